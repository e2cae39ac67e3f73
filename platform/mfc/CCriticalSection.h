#pragma once
// The class library's critical section: Lock and Unlock over a Win32 critical section.
#include <windows.h>

class CCriticalSection {
public:
    CCriticalSection() { InitializeCriticalSection(&m_sect); }
    ~CCriticalSection() { DeleteCriticalSection(&m_sect); }
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    BOOL Lock() { EnterCriticalSection(&m_sect); return TRUE; }
    BOOL Unlock() { LeaveCriticalSection(&m_sect); return TRUE; }
    operator CRITICAL_SECTION*() { return &m_sect; }

    CRITICAL_SECTION m_sect;
};

// Holds a critical section for the lifetime of the object.
class CSingleLock {
public:
    explicit CSingleLock(CCriticalSection* cs, BOOL initialLock = FALSE) : m_cs(cs) {
        if (initialLock) Lock();
    }
    ~CSingleLock() { Unlock(); }
    BOOL Lock() { if (m_cs && !m_locked) { m_cs->Lock(); m_locked = true; } return TRUE; }
    BOOL Unlock() { if (m_cs && m_locked) { m_cs->Unlock(); m_locked = false; } return TRUE; }
    BOOL IsLocked() const { return m_locked; }
private:
    CCriticalSection* m_cs;
    bool m_locked = false;
};
