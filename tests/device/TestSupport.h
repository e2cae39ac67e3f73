#pragma once
// Shared by the device-layer tests: the simulator installed around each test, a capture of the
// debug output, and a wall-clock stopwatch.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "SimHid.h"

class SimTest : public testing::Test {
protected:
    void SetUp() override {
        SimReset();
        SimInstall();
    }
    void TearDown() override {
        SimReset();
        SimUninstall();
    }
    SimDevice& Keyboard() { return SimGetDevice(SimKind::Keyboard); }
    SimDevice& Mouse() { return SimGetDevice(SimKind::Mouse); }
    SimDevice& Pad() { return SimGetDevice(SimKind::MousePad); }
    SimDevice& Headset() { return SimGetDevice(SimKind::Headset); }
};

// Collects the texts written to the debugger output while it lives.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    std::vector<std::wstring> Lines() const;
    bool Contains(const std::wstring& text) const;

private:
    void* m_handler;
};

inline DWORD Elapsed(DWORD start) { return GetTickCount() - start; }

// A text as the debug capture sees it: exact where the system passes wide text to the
// debugger, else in the ANSI code page (which may not hold every character).
std::wstring AsCaptured(const std::wstring& text);
