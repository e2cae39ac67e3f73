/*
 * Holds the one process-wide pointer to the HID call table in use; it starts at the constant table
 * of real functions, and a null install puts it back there.
 */
#include "HidApi.h"
#include <atomic>

namespace {

// Filled by position: CancelIo and CloseHandle share a signature, so swapping them would still
// compile.
const HidApiTable kRealTable = {
    ::HidD_GetHidGuid,
    ::HidD_GetPreparsedData,
    ::HidD_FreePreparsedData,
    ::HidD_GetAttributes,
    ::HidD_SetOutputReport,
    ::HidP_GetCaps,
    ::HidP_GetSpecificButtonCaps,
    ::HidP_GetSpecificValueCaps,
    ::HidP_MaxUsageListLength,
    ::HidP_GetUsages,
    ::HidP_GetUsageValue,
    ::HidP_GetScaledUsageValue,
    ::SetupDiGetClassDevsW,
    ::SetupDiEnumDeviceInterfaces,
    ::SetupDiGetDeviceInterfaceDetailW,
    ::SetupDiDestroyDeviceInfoList,
    ::CreateFileW,
    ::ReadFile,
    ::WriteFile,
    ::GetOverlappedResult,
    ::CancelIo,
    ::CloseHandle,
};

// The release store pairs with the acquire load in HidApi(), so the installed table's contents are
// visible along with its pointer.
std::atomic<const HidApiTable*> g_table{&kRealTable};

} // namespace

const HidApiTable& HidApi() { return *g_table.load(std::memory_order_acquire); }

const HidApiTable& RealHidApi() { return kRealTable; }

void SetHidApi(const HidApiTable* table) { g_table.store(table ? table : &kRealTable, std::memory_order_release); }
