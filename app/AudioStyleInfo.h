#pragma once
// The program-wide audio styles: four named colour groups, one of them current. They live in
// the "Device"/"AudioLightInfo" member of "AudioFile.json" and are sent to the companion.
#include <windows.h>
#include <string>

struct AudioStyleInfo {
    BYTE currentGroup = 0;           // 0..3
    std::wstring names[4];
    BYTE colours[4][3] = {};         // red, green, blue of each group on the 0..9 scale
};
