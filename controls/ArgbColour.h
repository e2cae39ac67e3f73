#pragma once
// Colours as the UI library draws them: 0xAARRGGBB.
#include <windows.h>
#include <cstdint>

// An opaque colour of the three channels.
inline DWORD OpaqueArgb(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | (DWORD)red << 16 | (DWORD)green << 8 | blue;
}
