/*
 * Plays one light effect in step across the mice, keyboards, mouse pads and headsets that take
 * part. LightSyncThread wakes about every millisecond, counts ticks and, once enough have passed
 * for the chosen speed, has SyncStep work out the next colour, which BroadcastSyncColor sets on
 * the LEDs. The effects keep their place in one shared state, so the devices show the same colour.
 * m_pageListLock guards the page lists during both the participant check and the broadcast. Apart
 * from this, a small thread function opens system control panels.
 */
#include "LightSync.h"
#include <algorithm>
#include <shellapi.h>
#include "DebugOutput.h"
#include "EffectTables.h"
#include "MainWnd.h"
#include "StringHelpers.h"
#include "TarnockHS4170Device.h"
#include "TarnockKeyboardDevice.h"
#include "TarnockMouseDevice.h"
#include "TarnockMousePadDevice.h"

SyncLightSetting g_syncLightSetting;

namespace {
// Ticks between steps by speed index; 5..14 step on every pass.
constexpr BYTE kSyncIntervals[SYNC_SPEED_INDEXES] = {28, 23, 18, 13, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int kWheelTurn = 192;
SyncEffectState g_syncState;

BYTE Level(const SyncLightSetting& s) {
    int index = std::min<int>(s.brightness, (int)std::size(BrightnessLevelTable) - 1);
    return BrightnessLevelTable[index];
}

SyncColour Wheel(BYTE position, BYTE level) {
    const RgbTriple& c = ColourWheelTable[position];
    return SyncColour{c[0], c[1], c[2], level};
}

// At the end the wheel restarts at 0 and drops any remainder. Steps of 16 from 0 give 12
// positions, 0 to 176, because 176 + 16 = 192 wraps.
BYTE Advance(BYTE position, int step) { return (BYTE)((position + step) >= kWheelTurn ? 0 : position + step); }
}

BYTE SyncStepInterval(int speed) {
    return kSyncIntervals[std::clamp(speed, 0, SYNC_SPEED_INDEXES - 1)];
}

SyncColour SyncStepBreathing(const SyncLightSetting& s, SyncEffectState& state) {
    state.breathing = CycleByteIndex(s.direction != 0, 128, state.breathing, 1);
    SyncColour colour{s.red, s.green, s.blue, 0};
    if (s.colourful) {
        if (state.breathing <= 1) state.breathingColour = Advance(state.breathingColour, 16);
        colour = Wheel(state.breathingColour, 0);
    }
    // The curve scales the chosen brightness: level 200 with a curve value of 128 gives 200 * 128
    // / 256 = 100.
    colour.level = (BYTE)(Level(s) * BreathingCurveTable[state.breathing] / 256);
    return colour;
}

SyncColour SyncStepStatic(const SyncLightSetting& s) { return SyncColour{s.red, s.green, s.blue, Level(s)}; }

SyncColour SyncStepBlink(const SyncLightSetting& s, SyncEffectState& state, DWORD now) {
    DWORD pace = (DWORD)SyncStepInterval(s.speed) * SYNC_BLINK_UNIT_MS;
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps to 0. From speed
    // 5 up the pace is 0, so the light toggles on every call.
    if (now - state.lastBlinkChange >= pace) {
        state.blinkLit = !state.blinkLit;
        state.lastBlinkChange = now;
        // The position moves on both toggles, so successive lit phases lie 28 apart, except around
        // the wrap, where 182 goes to 0.
        state.blink = (BYTE)(state.blink + 14 >= kWheelTurn ? 0 : state.blink + 14);
    }
    if (!state.blinkLit) return SyncColour{};
    if (s.colourful) return Wheel(state.blink, Level(s));
    return SyncStepStatic(s);
}

SyncColour SyncStepColorWheel(const SyncLightSetting& s, SyncEffectState& state) {
    state.wheel = Advance(state.wheel, 1);
    return Wheel(state.wheel, Level(s));
}

SyncColour SyncStepOff() { return SyncColour{}; }

bool SyncStep(const SyncLightSetting& s, SyncEffectState& state, DWORD now, SyncColour& out) {
    switch (s.effect) {
    case SYNC_EFFECT_BREATHING: out = SyncStepBreathing(s, state); return true;
    case SYNC_EFFECT_STATIC: out = SyncStepStatic(s); return true;
    case SYNC_EFFECT_BLINK: out = SyncStepBlink(s, state, now); return true;
    case SYNC_EFFECT_COLOR_WHEEL: out = SyncStepColorWheel(s, state); return true;
    case SYNC_EFFECT_OFF: out = SyncStepOff(); return true;
    default: return false;
    }
}

namespace {
template <typename Page> bool TakesPart(const std::vector<Page*>& pages) {
    for (Page* page : pages) {
        CHidCommandChannel& channel = page->CommandChannel();
        if (channel.m_isOpen && channel.m_sameMode) return true;
    }
    return false;
}

template <typename Page> void Colour(const std::vector<Page*>& pages, DWORD word) {
    for (Page* page : pages) {
        if (!page->CommandChannel().m_sameMode) continue;
        for (int led = 0; led < page->GetLedCount(); ++led) page->SetLedColour(led, word);
    }
}
}

bool CMainWnd::HasSyncParticipant() {
    CSingleLock lock(&m_pageListLock, TRUE);
    return TakesPart(m_pages.mice) || TakesPart(m_pages.keyboards) || TakesPart(m_pages.mousePads) ||
           TakesPart(m_pages.headsets);
}

void CMainWnd::BroadcastSyncColor(BYTE red, BYTE green, BYTE blue, BYTE level) {
    // Red is the lowest byte and level the highest: red 1, green 2, blue 3 and level 4 make
    // 0x04030201.
    DWORD word = (DWORD)red | (DWORD)green << 8 | (DWORD)blue << 16 | (DWORD)level << 24;
    CSingleLock lock(&m_pageListLock, TRUE);
    Colour(m_pages.mice, word);
    Colour(m_pages.mousePads, word);
    Colour(m_pages.headsets, word);
    Colour(m_pages.keyboards, word);
}

unsigned __stdcall LightSyncThread(void* param) {
    auto* p = static_cast<MainWndThreadParam*>(param);
    ResetEvent(p->stopEvent);
    int ticks = 0;
    DWORD lastTick = GetTickCount();
    for (;;) {
        if (WaitForSingleObject(p->stopEvent, 1) != WAIT_TIMEOUT) {
            DebugOutput(L"同步灯光线程设定退出");
            return 0;
        }
        if (!p->mainWnd->HasSyncParticipant()) {
            // Idle: look again in a second, but leave at once when told to stop.
            if (WaitForSingleObject(p->stopEvent, SYNC_IDLE_WAIT_MS) != WAIT_TIMEOUT) {
                DebugOutput(L"同步灯光线程设定退出");
                return 0;
            }
            continue;
        }
        DWORD now = GetTickCount();
        // ticks rises by at most one per pass, and only when more than 1 ms has gone by, so it
        // counts clock advances, not milliseconds.
        if (now - lastTick > 1) {
            lastTick = now;
            ++ticks;
        }
        SyncLightSetting setting = g_syncLightSetting;
        if (setting.effect > SYNC_EFFECT_OFF) continue;
        // ticks is cleared only when a step is due. It goes on rising while the effect lies above
        // SYNC_EFFECT_OFF, so a valid effect chosen later can start at once.
        if (ticks < SyncStepInterval(setting.speed)) continue;
        ticks = 0;
        SyncColour c;
        if (SyncStep(setting, g_syncState, now, c)) p->mainWnd->BroadcastSyncColor(c.red, c.green, c.blue, c.level);
    }
}

unsigned __stdcall CMainWnd::OpenControlPanelThread(void* n) {
    // n is a number carried in the pointer, not an address. 0 opens the keyboard page of main.cpl
    // and 1 the mouse page; other values do nothing.
    switch ((int)(INT_PTR)n) {
    case 0:
        ShellExecuteW(nullptr, L"open", L"rundll32.exe", L"shell32.dll,Control_RunDLL main.cpl @1", nullptr, SW_SHOW);
        break;
    case 1:
        ShellExecuteW(nullptr, L"open", L"rundll32.exe", L"shell32.dll,Control_RunDLL main.cpl @0", nullptr, SW_SHOW);
        break;
    default:
        break;
    }
    return 0;
}
