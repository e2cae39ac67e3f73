#pragma once
// The update check's question and answer: which products are asked about (the update identity
// list), the key by which the service knows a product, the installed application version, and one
// query of the update service with its answer. The check only informs; it downloads nothing.
#include <vector>

#include "Afx.h"
#include "DeviceTables.h"  // ProductIdentityRow, the product identity table

// The rows the settings window is given, one per product identity row, versions filled in.
using UpdateIdentityList = std::vector<ProductIdentityRow>;

// One answer of the update service.
struct UpdateInfo {
    int state = 0;     // 1 = a newer version is offered; 7 = up to date (other values belong to the list row)
    int deviceId = 0;  // the reply's "device_id"; kept, not used further
    CString name;      // the reply's "name"; "NO_LINK_SERVER" when the check failed
    CString currentVersionText;
    CString versionName;
    CString newVersionText;
    CString downloadPath;
    CString localFile;  // filled by the update list
};

// The update state values this module gives.
inline constexpr int kUpdateStateOffered = 1;
inline constexpr int kUpdateStateUpToDate = 7;

// The capacity of the reply buffer of one query.
inline constexpr unsigned kUpdateReplyCapacity = 102400;

// Builds the update identity list: one row per table row (version 0), then tab k's release number
// into row k (rows beyond the table are skipped), then the application row (the last) gets
// installedVersion. tabReleaseNumbers holds, per device tab in order, the release number of the
// tab's device when its command channel is open, else 0.
UpdateIdentityList MakeUpdateIdentityList(const ProductIdentityRow* table, int rowCount,
                                          const std::vector<int>& tabReleaseNumbers, int installedVersion);

// The installed application version: "DisplayVersion" of the current user's uninstall key of the
// product, its dots removed, read as a decimal number (1.0.5 gives 105); 0 when it cannot be read.
int GetInstalledVersion();

// The row's key for the service: "NULL" when the row's version is 0, else
// company_kind_modelCode_typeCode_flag.
CString BuildUpdateKey(const ProductIdentityRow& row);

// The form body of a query, as it is sent: the UTF-8 text followed by one zero byte.
std::vector<char> BuildUpdateRequestBody(const CString& appKey, int version, bool hexVersion);

// One query of the update service at the configured base address followed by "updates".
// Every failed check (not sent, no or incomplete reply, an HTTP error status, a reply that is not a
// JSON object of the expected member types or that carries no version) comes back with
// name "NO_LINK_SERVER" and the other fields at their construction values, so that it is never
// taken for "up to date".
UpdateInfo CheckUpdate(const CString& appKey, int version, bool hexVersion);
