#pragma once
// CTarnockMousePadDevice: the page of the lighting mouse pad (15 LEDs, no keys, no power
// status, one second interface). It edits only the pad's lighting; the program streams it
// always, and the pad keeps one settings record per onboard profile.
#include "BasicProfiledata.h"
#include "PageNameLists.h"
#include "TarnockUSBDevice.h"

// Read at p x 25 and written at p x 64 on purpose: that is how the pad's firmware lays out and
// takes its records, and every write goes to onboard profile 0 (the page passes slot 0).
constexpr int MOUSEPAD_RECORD_SIZE = sizeof(MousePadSettingsRecord);
constexpr int MOUSEPAD_READ_SIZE = 27;
constexpr int MOUSEPAD_READ_STRIDE = 25;
constexpr int MOUSEPAD_WRITE_STRIDE = 64;
// The modes the pad has a code for.
constexpr int MOUSEPAD_MODE_COUNT = 9;

class CTarnockMousePadDevice : public CTarnockUSBDevice {
public:
    CTarnockMousePadDevice();
    ~CTarnockMousePadDevice() override;
    static DuiLib::CControlUI* CreateControl();
    LPCTSTR GetClass() const override;

    void InitPage() override;
    int ApplyProfile() override;
    void OnDeviceConnected() override;
    void ReloadDeviceSettings() override;
    void PollDeviceStatus() override;
    int LoadProfile() override;
    void RefreshControls() override;
    void LoadDefaultProfile() override;
    int WriteLightSettings(int slot, int, int, int, int) override;
    void LoadNameLists() override;
    void BuildPage() override;
    void EffectWave() override;
    void EffectGroupChase() override;
    void EffectLedChase() override;
    // The light thread reads the mode and the speed index from the settings record.
    int GetThreadLightMode() override { return m_record.light.mode; }
    int GetThreadSpeedIndex() override { return m_record.light.speed; }

    void ReadDeviceInfo();
    int ReadLightSettings(int& profileIndex, int unused = 0);

    void OpenSyncInterface(const wchar_t* path);
    void CloseSyncInterface();
    void StartSyncThread();
    void StopSyncThread();

    const BYTE* GetSettingsRecord() const { return m_record.Bytes(); }
    CBasicProfiledata& ProfileData() { return m_profile; }

protected:
    CBasicProfiledata m_profile;
    MousePadSettingsRecord m_record{};
};
