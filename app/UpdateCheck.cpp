#include "UpdateCheck.h"

#include <json/json.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "HttpClient.h"
#include "StringHelpers.h"
#include "UpdateSettings.h"

namespace {

constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quellon-RGB";
constexpr DWORD kVersionChars = 260;

UpdateInfo FailedCheck() {
    UpdateInfo info;
    info.name = Utf8ToCString(kNoLinkServer);
    return info;
}

// A member that must be a text when present; null counts as absent.
bool ReadText(const Json::Value& root, const char* key, CString& out) {
    const Json::Value& v = root[key];
    if (v.isNull()) return true;
    if (!v.isString()) return false;
    out = Utf8ToCString(v.asString().c_str());
    return true;
}

// The offered version as text: a text, or a number in its decimal form.
bool ReadVersionText(const Json::Value& v, std::string& out) {
    switch (v.type()) {
    case Json::stringValue:
    case Json::realValue:
        out = v.asString();
        return true;
    case Json::intValue:
        out = std::to_string(v.asLargestInt());
        return true;
    case Json::uintValue:
        out = std::to_string(v.asLargestUInt());
        return true;
    default:
        return false;
    }
}

// The leading digits of text in base 16 or 10, saturated at 32 bits; false when there are none.
bool ParseLeadingDigits(const std::string& text, bool hex, uint32_t& value) {
    uint64_t n = 0;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        n = n * (hex ? 16 : 10) + (uint64_t)d;
        if (n > 0xFFFFFFFFull) n = 0xFFFFFFFFull;
    }
    value = (uint32_t)n;
    return i > 0;
}

}  // namespace

UpdateIdentityList MakeUpdateIdentityList(const ProductIdentityRow* table, int rowCount,
                                          const std::vector<int>& tabReleaseNumbers, int installedVersion) {
    UpdateIdentityList list;
    if (!table || rowCount <= 0) return list;
    for (int i = 0; i < rowCount; ++i) {
        ProductIdentityRow row = table[i];
        row.version = 0;
        list.push_back(row);
    }
    for (size_t k = 0; k < tabReleaseNumbers.size() && k < list.size(); ++k)
        list[k].version = tabReleaseNumbers[k] & 0xFFFF;
    list.back().version = installedVersion;
    return list;
}

int GetInstalledVersion() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 0;
    // Any value type is accepted. A value that is not a text, or a text stored without its zero,
    // comes back unterminated: terminate it ourselves, and take one that fills the whole buffer
    // without a terminator as unreadable rather than cut it.
    wchar_t text[kVersionChars] = {};
    DWORD bytes = kVersionChars * sizeof(wchar_t);
    LONG rc = RegQueryValueExW(key, L"DisplayVersion", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &bytes);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return 0;
    DWORD chars = bytes / sizeof(wchar_t);
    if (chars >= kVersionChars) {
        if (text[kVersionChars - 1] != L'\0') return 0;
    } else {
        text[chars] = L'\0';
    }

    char* ansi = WideToAnsiAlloc(text);
    if (!ansi) return 0;
    RemoveChar(ansi, '.');
    long value = strtol(ansi, nullptr, 10);
    free(ansi);
    return (int)value;
}

CString BuildUpdateKey(const ProductIdentityRow& row) {
    if (row.version == 0) return CString(L"NULL");
    CString key;
    key.Format(L"%s", row.company.GetData());
    key.AppendFormat(L"_%d", row.kind);
    key.AppendFormat(L"_%s", row.modelCode.GetData());
    key.AppendFormat(L"_%s", row.typeCode.GetData());
    key.AppendFormat(L"_%d", row.flag);
    return key;
}

std::vector<char> BuildUpdateRequestBody(const CString& appKey, int version, bool hexVersion) {
    CString text;
    text.Format(L"app_key=%s", appKey.GetString());
    if (hexVersion)
        text.AppendFormat(L"&version=%x", (unsigned)version);
    else
        text.AppendFormat(L"&version=%d", version);
    std::string utf8 = WideToUtf8(text.GetString());
    std::vector<char> body(utf8.begin(), utf8.end());
    body.push_back('\0');  // the service receives the terminator too, and Content-Length counts it
    return body;
}

UpdateInfo CheckUpdate(const CString& appKey, int version, bool hexVersion) {
    CString url = GetUpdateServiceBaseUrl() + L"updates";
    std::vector<char> body = BuildUpdateRequestBody(appKey, version, hexVersion);

    HttpClientInit();
    std::vector<char> reply(kUpdateReplyCapacity, 0);
    HttpReplyInfo replyInfo;
    int received = HttpRequest(L"POST", url.GetString(), body.data(), (DWORD)body.size(), reply.data(),
                               (DWORD)reply.size(), false, &replyInfo);
    // Not sent, nothing received, cut short, or an error status: the service gave no answer.
    if (received <= 0 || !replyInfo.complete || replyInfo.statusCode < 200 || replyInfo.statusCode > 299)
        return FailedCheck();

    try {
        const char* begin = reply.data();
        const char* end = begin + strnlen(begin, reply.size());
        Json::Value root;
        Json::Reader reader;
        if (!reader.parse(begin, end, root) || !root.isObject()) return FailedCheck();

        UpdateInfo info;
        if (!ReadText(root, "path", info.downloadPath) || !ReadText(root, "name", info.name) ||
            !ReadText(root, "version_name", info.versionName))
            return FailedCheck();

        const Json::Value& deviceId = root["device_id"];
        if (!deviceId.isNull()) {
            if (!deviceId.isInt()) return FailedCheck();
            info.deviceId = deviceId.asInt();
        }

        std::string versionText;
        uint32_t offered = 0;
        if (!ReadVersionText(root["version"], versionText) || !ParseLeadingDigits(versionText, hexVersion, offered))
            return FailedCheck();
        info.newVersionText = L"V" + Utf8ToCString(versionText.c_str());

        if (hexVersion) {
            info.currentVersionText.Format(L"V%04x", (unsigned)version);
        } else {
            info.currentVersionText.Format(L"V%d", version);
            info.newVersionText = info.versionName;
        }
        // Compared wide, so that an offered number above the signed range still counts as newer.
        info.state = (int64_t)offered > (int64_t)version ? kUpdateStateOffered : kUpdateStateUpToDate;
        return info;
    } catch (...) {
        return FailedCheck();
    }
}
