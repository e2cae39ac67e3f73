#pragma once
// The per-page command channel: owns the device's wired record and its 2.4 GHz receiver record
// and speaks the 64-byte request / answer protocol over them.
#include "HidCommandPacket.h"
#include "HidDevice.h"
#include "CCriticalSection.h"

class CHidCommandChannel {
public:
    CHidCommandChannel();
    ~CHidCommandChannel();
    CHidCommandChannel(const CHidCommandChannel&) = delete;
    CHidCommandChannel& operator=(const CHidCommandChannel&) = delete;

    // Set-up (UI thread). Opens the receiver record (receiver TRUE) or the wired record on the
    // path under the I/O lock; on success sets the open flag and the link mode.
    BOOL OpenInterface(const wchar_t* path, BOOL receiver);
    // Clears the open flag and closes both records.
    void CloseInterfaces();
    // HID_LINK_24G: 24-byte chunks; anything else: wired mode, 56-byte chunks.
    void SetLinkMode(int mode);
    // Refuses (0) a length above 512, else stores it (1).
    int SetMaxLength(int length);

    // One full exchange: the request padded or cut to 64 bytes, written, and up to two answers
    // read until one carries the request's command byte. 1, 0, -1 or -101.
    int Transact(const BYTE* request, int requestLength, BYTE* answer, int answerLength, int* bytesRead);
    // The light frame's exchange: wired record, one answer, no comparison, no debug output.
    int TransactQuiet(const BYTE* request, int requestLength, BYTE* answer, int answerLength, int* bytesRead);

    // Commands; each returns the result codes of HidCommandPacket.h.
    int BeginConfig();
    int EndConfig(); // waits 10 ms before sending
    int EnterSoftwareLighting();
    int ReadDeviceInfo(BYTE* info); // 34 bytes, filled only when every chunk succeeded
    int WriteKeyTable(const BYTE* table, int bank);
    int WriteMacroData(const BYTE* data, int count);
    int WriteShootData(const BYTE* data, int count); // 56-byte chunks in both link modes
    int ReadLedLayout(BYTE* buffer);                  // max data length bytes
    int ReadKeyMap(BYTE* buffer);                     // max data length / 3 bytes
    int WriteKeyColours(const BYTE* data, int count, int index, int stride);
    int StreamLightFrame(const BYTE* data, int count);
    // A frame made when CommandSerial() was madeAtSerial: its chunks are dropped (and count as
    // sent) once a full transaction has begun since, as they are while one runs.
    int StreamLightFrame(const BYTE* data, int count, LONG madeAtSerial);
    // Counts the full transactions begun; a frame sender on another thread compares it.
    LONG CommandSerial() const { return m_commandSerial; }
    int WriteBlock(const BYTE* data, int count, int address);
    int ReadBlock(BYTE* buffer, int count, int address);
    int ReadStatus(BYTE* buffer, int count, int address); // count at most 56
    // TRUE at once in wired mode; over 2.4 GHz TRUE when the receiver says its device answers.
    BOOL QueryOnline();
    // The same query, telling a receiver that answered "not reachable" (Offline) from one that
    // did not answer at all (NoAnswer: the write or the read timed out or failed).
    enum class OnlineAnswer { Online, Offline, NoAnswer };
    OnlineAnswer QueryOnlineAnswer();

    // Fields, as the pages and the main window use them.
    USHORT m_maxDataLength;      // LED layout and key table transfers; never above 512
    volatile BYTE m_busy;        // set for the whole of a full transaction
    volatile BOOL m_isOpen;      // set by the owner once an interface record is open
    volatile BOOL m_sameMode;    // kept for the page; the channel neither reads nor writes it
    HidDevice m_wiredDevice;     // the wired vendor interface
    HidDevice m_wirelessDevice;  // the same interface through the 2.4 GHz receiver
    CCriticalSection m_ioLock;          // around each write and each batch of reads
    CCriticalSection m_transactionLock; // per chunk of every command but the light commands
    CCriticalSection m_lightLock;       // per chunk of key colours and light frames
    volatile BOOL m_is24G;
    BYTE m_chunkSize;

private:
    volatile LONG m_commandSerial;

    // Transaction: the full exchange under the transaction lock. Light: the full exchange under
    // the light lock. LightFrame: the quiet exchange under the light lock, a chunk dropped
    // while a full transaction is running or over 2.4 GHz.
    enum class ChunkMode { Transaction, Light, LightFrame };
    // One command over count bytes in chunks of chunkSize, addresses from baseAddress. With
    // data, each chunk's bytes are sent; with out, each answer's bytes are copied there.
    int RunChunked(BYTE command, const BYTE* data, BYTE* out, int count, int baseAddress, int chunkSize,
                   ChunkMode mode = ChunkMode::Transaction, LONG frameSerial = 0);
    int SendSingle(BYTE command, BYTE length, int address, HidCommandPacket* answer);
    HidDevice& ActiveDevice() { return m_is24G ? m_wirelessDevice : m_wiredDevice; }
    DWORD ActiveTimeout() const { return m_is24G ? HID_24G_TIMEOUT_MS : HID_WIRED_TIMEOUT_MS; }
};

// Writes a title and the 64 bytes as two lines of 32 hexadecimal bytes to the debug output.
void DumpHidPacket(const wchar_t* title, const BYTE* packet);
