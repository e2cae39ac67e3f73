#pragma once
// The headset's profile data: the base's members plus "SystemSetStages" (the audio settings),
// "EQHzValueInfo" (band values of the twelve equaliser presets) and the user's named custom
// equalisers ("CustomEQNameInfo", "CustomEQHzValueInfo"). An equaliser has ten bands.
#include <vector>
#include "BasicProfiledata.h"

class CHs4170Profiledata : public CBasicProfiledata {
public:
    static const int kBandCount = 10;
    static const int kCustomEqType = 13;

    CHs4170Profiledata();

    void SetSystemSetStages(int magicEnable, int magicType, int eqType, int customEqSeletIndex, int micInSelect,
                            int micInValue, int micMoniterSelect, int micMoniterValue);
    HeadsetAudioSettings GetSystemSetStages();

    // Band values of equaliser type t: t for the presets 1..12, preset 1 for 0 and for every
    // other type; type 13 (custom) has none here (nothing written, an empty list read).
    void SetEQHzValues(int eqType, const std::vector<int>& values);
    std::vector<int> GetEQHzValues(int eqType);

    void SetCustomEQNames(const std::vector<DuiLib::CDuiString>& names);
    std::vector<DuiLib::CDuiString> GetCustomEQNames();
    // Band values of custom equaliser slot (0 and up; a negative slot writes nothing and
    // reads ten zeros).
    void SetCustomEQHzValues(int slot, const std::vector<int>& values);
    std::vector<int> GetCustomEQHzValues(int slot);

protected:
    HeadsetAudioSettings m_audioSettings{};
};
