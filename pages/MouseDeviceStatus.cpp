/*
 * Passes one status read on to both the power panel and the main window; with the channel closed
 * or the read failed it returns before either of them is told anything.
 */
#include "MousePageMessages.h"
#include "MpDevicePowerUI.h"
#include "TarnockUSBDevice.h"

bool PollPageDeviceStatus(CTarnockUSBDevice& page) {
    CHidCommandChannel& channel = page.CommandChannel();
    if (!channel.m_isOpen) return false;
    BYTE status[sizeof(PowerStatusReport)] = {};
    if (channel.ReadStatus(status, (int)sizeof(status), 0) != HID_RESULT_OK) return false;
    status[3] = channel.m_is24G ? 1 : 0;
    if (CMpDevicePowerUI* panel = page.GetPowerControl()) panel->UpdatePowerStatus(status, (int)sizeof(status));
    if (HWND main = page.GetMainWindow()) SendMessageW(main, WM_DEVICE_STATUS, status[4], 0);
    return true;
}
