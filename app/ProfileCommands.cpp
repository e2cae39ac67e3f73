#include "ProfileCommands.h"
#include "JsonFile.h"
#include "MsgWnd.h"

using namespace DuiLib;

namespace {

enum class Kind { Null, Number, Text, Array, Object };

Kind KindOf(const Json::Value& v) {
    switch (v.type()) {
    case Json::nullValue: return Kind::Null;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
    case Json::booleanValue: return Kind::Number;
    case Json::stringValue: return Kind::Text;
    case Json::arrayValue: return Kind::Array;
    default: return Kind::Object;
    }
}

bool IsText(const Json::Value& v) { return v.isString(); }

bool IsMacroEvent(const Json::Value& e) {
    if (!e.isObject()) return false;
    const Json::Value& action = e["Action"];
    const Json::Value& button = e["Button"];
    const Json::Value& type = e["Type"];
    const Json::Value& delay = e["Delay"];
    if (!action.isNull() && !action.isString()) return false;
    if (!button.isNull() && !button.isNumeric()) return false;
    if (!type.isNull() && !type.isNumeric()) return false;
    return delay.isNull() || delay.isNumeric() || delay.isString();
}

FileDialogRunner& DialogRunner() {
    static FileDialogRunner runner;
    return runner;
}

MessageBoxRunner& BoxRunner() {
    static MessageBoxRunner runner;
    return runner;
}

}  // namespace

bool HasTemplateShape(const Json::Value& candidate, const Json::Value& templ) {
    Kind want = KindOf(templ);
    Kind have = KindOf(candidate);
    if (want == Kind::Null || have == Kind::Null) return true;
    if (want != have) return false;
    if (want == Kind::Object) {
        for (const std::string& key : templ.getMemberNames())
            if (candidate.isMember(key) && !HasTemplateShape(candidate[key], templ[key])) return false;
    } else if (want == Kind::Array && !templ.empty()) {
        for (Json::ArrayIndex i = 0; i < candidate.size(); ++i) {
            Json::ArrayIndex t = i < templ.size() ? i : templ.size() - 1;
            if (!HasTemplateShape(candidate[i], templ[t])) return false;
        }
    }
    return true;
}

bool IsImportableProfile(const Json::Value& doc, const Json::Value& templ) {
    if (!doc.isObject()) return false;
    if (!IsText(doc["profilename"]) || !IsText(doc["profileUUID"])) return false;
    return HasTemplateShape(doc, templ);
}

bool IsImportableMacro(const Json::Value& doc) {
    if (!doc.isObject()) return false;
    const Json::Value& name = doc["MacroName"];
    if (!name.isNull() && !name.isString()) return false;
    const Json::Value& events = doc["Events"];
    if (!events.isArray()) return false;
    for (const Json::Value& e : events)
        if (!IsMacroEvent(e)) return false;
    return true;
}

bool IsImportableRecoil(const Json::Value& doc, const Json::Value& templ) {
    if (!doc.isObject() || !templ.isObject()) return false;
    const Json::Value& events = doc["Events"];
    const Json::Value& templEvents = templ["Events"];
    if (!events.isArray() || !templEvents.isArray() || events.size() != templEvents.size()) return false;
    // Every member an event of the template has, each event here has too, of the same kind.
    for (Json::ArrayIndex i = 0; i < events.size(); ++i) {
        const Json::Value& e = events[i];
        const Json::Value& t = templEvents[i];
        if (!e.isObject() || !t.isObject()) return false;
        for (const std::string& key : t.getMemberNames())
            if (KindOf(e[key]) != KindOf(t[key])) return false;
    }
    return HasTemplateShape(doc, templ);
}

Json::Value ReadImportFile(const CDuiString& path) {
    Json::Value doc;
    if (CJsonFile::ReadJsonDocument(path, doc) != JsonReadStatus::Ok) return Json::Value();
    return doc;
}

const wchar_t kProfileFileFilter[] = L"Profile Files(*.json)\0*.json;\0";
const wchar_t kMacroFileFilter[] = L"Macro Files(*.mac)\0*.mac;\0";
const wchar_t kShootFileFilter[] = L"Shoot Files(*.shoot)\0*.shoot;\0";

std::wstring DefaultExtensionOf(LPCTSTR filter) {
    if (!filter) return {};
    const wchar_t* pattern = filter + wcslen(filter) + 1;
    const wchar_t* dot = wcschr(pattern, L'.');
    if (!dot) return {};
    std::wstring ext;
    for (const wchar_t* p = dot + 1; *p && *p != L';' && *p != L'*' && *p != L'?'; ++p) ext += *p;
    return ext;
}

void SetFileDialogRunner(FileDialogRunner runner) { DialogRunner() = std::move(runner); }

bool RunFileDialog(OPENFILENAMEW& ofn, bool save) {
    if (DialogRunner()) return DialogRunner()(ofn, save);
    return (save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn)) != FALSE;
}

void SetMessageBoxRunner(MessageBoxRunner runner) { BoxRunner() = std::move(runner); }

int RunMessageBox(HWND owner, LPCTSTR text, bool textIsKey, int buttonMode, int dpi) {
    if (BoxRunner()) return BoxRunner()(owner, text, textIsKey, buttonMode, dpi);
    return ShowMsgBox(owner, L"", text, dpi, textIsKey, buttonMode);
}
