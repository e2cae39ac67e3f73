#pragma once
// The keyboard's profile data: the base's members plus "SystemStages" (key repeat, polling
// rate and key flags) and "CustomLightMode" (the per-key colour layouts of light mode 20).
#include <array>
#include <cstdint>
#include <vector>
#include "BasicProfiledata.h"

class CKeyboardProfiledata : public CBasicProfiledata {
public:
    CKeyboardProfiledata();

    // The six system values as three words, the first of each pair in the low half:
    // (Repeat | RepeatDelay << 16), (Key6Flag | PollingRate << 16), (WFlag | WinFlag << 16).
    void SetSystemStages(uint32_t a, uint32_t b, uint32_t c);
    std::array<uint32_t, 3> GetSystemStages();

    // Writes the colours into layout [group] (entries beyond the list's length are kept).
    void SetLightColorInfo(const std::vector<KeyColour>& colours, int group);
    // count colours of layout [group]; missing entries are filled with black in the profile.
    std::vector<KeyColour> GetLightColorInfo(int group, int count);

    // The custom colour area of group g starts at g x 512 in the keyboard's 16-bit address space.
    static const int kCustomGroupCount = 0x10000 / 512;
    void SetCustomLightModeGroupIndex(int group);
    int GetCustomLightModeGroupIndex();

protected:
    std::array<uint32_t, 3> m_systemStages{};
    std::vector<KeyColour> m_keyColours;
    int m_customGroupIndex = 0;
};
