#pragma once
// Messages the mouse and mouse-pad pages send to the main window (synchronously).
// WM_DEVICE_PROFILE_INDEX and WM_DEVICE_STATUS are declared with the page base.
#include "TarnockUSBDevice.h"

class CTarnockUSBDevice;
// The status poll of the mouse and the mouse pad: with the command channel open, reads the
// 6-byte status at address 0; on success byte 3 becomes 1 over the 2.4 GHz receiver (else 0),
// the power panel (when there is one) shows it and the main window (when set) is sent
// WM_DEVICE_STATUS with byte 4. Returns whether the status was read.
bool PollPageDeviceStatus(CTarnockUSBDevice& page);
