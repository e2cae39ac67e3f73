#pragma once
// The lighting-sync thread: while the user has put the connected devices on one common effect,
// it steps that effect and writes the same colour into every LED of every synchronised page.
#include <windows.h>

// The one effect that the same-mode command writes and the sync thread reads.
struct SyncLightSetting {
    BYTE effect = 0;       // 0 breathing, 1 static, 2 blink, 3 colour wheel, 4 off
    BYTE brightness = 0;   // index into the brightness levels
    BYTE speed = 0;        // 0..4 paced, 5..14 every pass
    BYTE direction = 0;
    BYTE colourful = 0;
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
};
extern SyncLightSetting g_syncLightSetting;

enum SyncEffect : BYTE {
    SYNC_EFFECT_BREATHING = 0,
    SYNC_EFFECT_STATIC = 1,
    SYNC_EFFECT_BLINK = 2,
    SYNC_EFFECT_COLOR_WHEEL = 3,
    SYNC_EFFECT_OFF = 4,
};

constexpr int SYNC_SPEED_INDEXES = 15;
constexpr DWORD SYNC_IDLE_WAIT_MS = 1000;
constexpr DWORD SYNC_BLINK_UNIT_MS = 200;

// Counted ticks between two steps for a speed index (clamped to the table).
BYTE SyncStepInterval(int speed);

// Positions of the common effect, kept from one run to the next.
struct SyncEffectState {
    BYTE breathing = 0;        // 0..127
    BYTE breathingColour = 0;  // 0..191
    BYTE wheel = 0;            // 0..191
    BYTE blink = 0;            // 0..191
    BYTE blinkLit = 0;
    DWORD lastBlinkChange = 0;
};

struct SyncColour {
    BYTE red = 0, green = 0, blue = 0, level = 0;
    bool operator==(const SyncColour&) const = default;
};

// One step of the effect kind (0..4): moves the state and gives the colour to broadcast.
// now is the system tick count (the blink's pace). False for a kind above 4 (no step).
bool SyncStep(const SyncLightSetting& setting, SyncEffectState& state, DWORD now, SyncColour& out);
SyncColour SyncStepBreathing(const SyncLightSetting& setting, SyncEffectState& state);
SyncColour SyncStepStatic(const SyncLightSetting& setting);
SyncColour SyncStepBlink(const SyncLightSetting& setting, SyncEffectState& state, DWORD now);
SyncColour SyncStepColorWheel(const SyncLightSetting& setting, SyncEffectState& state);
SyncColour SyncStepOff();

// The thread procedure (param: MainWndThreadParam*), worker slot 8.
unsigned __stdcall LightSyncThread(void* param);
