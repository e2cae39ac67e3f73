#pragma once
// CTarnockMousePadDevice: the page of the lighting mouse pad (15 LEDs, no keys, no power
// status, one second interface). It edits only the pad's lighting; the program streams it
// always, and the pad keeps one settings record per onboard profile.
#include "BasicProfiledata.h"
#include "MousePageMessages.h"
#include "TarnockUSBDevice.h"

// Read at p x 25 and written at p x 64 on purpose: that is how the pad's firmware lays out and
// takes its records, and every write goes to onboard profile 0 (the page passes slot 0).
constexpr int MOUSEPAD_RECORD_SIZE = 21;
constexpr int MOUSEPAD_READ_SIZE = 27;
constexpr int MOUSEPAD_READ_STRIDE = 25;
constexpr int MOUSEPAD_WRITE_STRIDE = 64;

// The LED pairs the group chase lights together.
extern const int MousePadLedPairTable[7][2];

class CTarnockMousePadDevice : public CTarnockUSBDevice {
public:
    CTarnockMousePadDevice();
    ~CTarnockMousePadDevice() override;
    static DuiLib::CControlUI* CreateControl();
    LPCTSTR GetClass() const override;

    void InitPage() override;
    int ApplyProfile() override;
    void EffectBreathing() override;
    void EffectStatic() override;
    void EffectSpectrum() override;
    void EffectFlash() override;
    void SendLightFrame() override;
    void OnDeviceConnected() override;
    void ReloadDeviceSettings() override;
    void PollDeviceStatus() override;
    int LoadProfile() override;
    void RefreshControls() override;
    void LoadDefaultProfile() override;
    int WriteLightSettings(int slot, int, int, int, int) override;
    void LoadNameLists() override;
    void LightMarkedLeds() override;
    void SetProfilePaths() override;
    DuiLib::CDuiString GetProfilePath() override;
    void SaveProfile() override;
    void SetDeviceKindIndex(int kind) override;
    void SetLightSettings(LightInfo info) override;
    void BuildPage() override;
    void EffectWave() override;
    void EffectGroupChase() override;
    void EffectLedChase() override;
    // The light thread reads the mode and the speed index from the settings record.
    int GetThreadLightMode() override { return m_record[1]; }
    int GetThreadSpeedIndex() override { return m_record[3]; }

    void ReadDeviceInfo();
    int ReadLightSettings(int& profileIndex, int unused = 0);
    // Rotates the first count column marks (at most 23) by one place: towards higher numbers
    // when direction is non-zero.
    void RotateMarkRange(int count, int direction);

    void OpenSyncInterface(const wchar_t* path);
    void CloseSyncInterface();
    void StartSyncThread();
    void StopSyncThread();

    const BYTE* GetSettingsRecord() const { return m_record; }
    CBasicProfiledata& ProfileData() { return m_profile; }

protected:
    void ChaseStep(bool groups);

    CBasicProfiledata m_profile;
    BYTE m_record[MOUSEPAD_RECORD_SIZE] = {};
    BYTE m_chaseCounter = 0;
};
