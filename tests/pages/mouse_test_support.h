#pragma once
// Shared by the mouse and mouse-pad page tests: pages with their state in reach, stand-ins for
// the key-button and selection-panel controls, a user data folder of the test's own and the
// simulated devices.
#include <fstream>
#include <string>
#include <json/json.h>
#include "PagesTestSupport.h"
#include "JsonFile.h"
#include "DeviceKeyButtonUI.h"
#include "SelectPanelUI.h"
#include "TarnockMouseDevice.h"

namespace mousetest {

using FakeSelectPanel = DuiLib::CSelectPanelUI;
inline DuiLib::CDeviceKeyButtonUI* KeyButton(LPCTSTR name, LPCTSTR userData = L"", LPCTSTR tip = L"") {
    auto* b = new DuiLib::CDeviceKeyButtonUI;
    b->SetName(name);
    b->SetUserData(userData);
    b->SetToolTip(tip);
    return b;
}

class TestMouse : public CTarnockMouseDevice {
public:
    TestMouse() { SetClock(pagetest::FakeClock::Ticks, pagetest::FakeClock::Sleep); }
    using CTarnockMouseDevice::m_defaultLightValues;
    using CTarnockMouseDevice::m_defaultLightNames;
    using CTarnockMouseDevice::m_deviceInfo;
    using CTarnockMouseDevice::m_effectPhase;
    using CTarnockMouseDevice::m_keyLevels;
    using CTarnockMouseDevice::m_columnMarks;
    using CTarnockMouseDevice::m_keyColourIndexes;
    using CTarnockMouseDevice::m_pulseState;
    using CTarnockMouseDevice::m_keyList;
    using CTarnockMouseDevice::m_macroNames;
    using CTarnockMouseDevice::m_ledLayout;
    using CTarnockMouseDevice::m_lightRecords;
    using CTarnockMouseDevice::m_recordCount;
    using CTarnockMouseDevice::m_systemStages;
    LedColour Led(int i) const { return m_ledColours[i]; }
    // A key button of the page's own at index i (the page's tree owns it), with a marker
    // tooltip that the display replaces when it describes the button.
    DuiLib::CControlUI* AddKeyButton(int i) {
        auto* b = KeyButton((L"key_" + std::to_wstring(i)).c_str());
        b->SetUserToolText(L"marker");
        Add(b);
        m_keyButtons[i] = b;
        return b;
    }
};

// A user data folder (LOCALAPPDATA) of the test's own, removed afterwards.
class UserFolder {
public:
    UserFolder();
    ~UserFolder();
    std::wstring Root() const { return m_root; }
    // The device folder's path inside it (with the trailing backslash).
    std::wstring Dir(const wchar_t* device) const;
    void Write(const wchar_t* device, const wchar_t* file, const Json::Value& value) const;
    Json::Value Read(const wchar_t* device, const wchar_t* file) const;

private:
    std::wstring m_root;
    std::wstring m_old;
    bool m_had = false;
};

// A macro list of names "m0".. with Guids "g0".. and, per macro, a file with that many events.
void WriteMacros(const UserFolder& folder, const wchar_t* device, const std::vector<int>& eventCounts);
Json::Value EventFile(int events);

class MousePageTest : public pagetest::SimPageTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Configured as the main window does: folder "mouse", kind 1, 11 keys, 15 LEDs.
    void Configure(TestMouse& page);
    void OpenWired(TestMouse& page);
    void OpenReceiver(TestMouse& page);
    SimDevice& Mouse() { return Sim(SimKind::Mouse); }
    // Requests with this command byte that reached the mouse.
    int CountRequests(BYTE command);
    UserFolder* folder = nullptr;
    TestMouse* page = nullptr;
};

} // namespace mousetest
