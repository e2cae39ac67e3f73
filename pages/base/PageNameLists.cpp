/*
 * Fills a page's name lists from the macro data and two JSON files, one of templates and one of
 * the user's. In the files, each key holds an array with one inner array per device kind, and only
 * the inner array for the given kind is read.
 */
#include "JsonFile.h"
#include "PageNameLists.h"
#include "StringHelpers.h"

using DuiLib::CDuiString;

namespace {
// Null when the key, the kind's position or the inner array is missing or of the wrong type. The
// result points into root, so root must outlive its use.
const Json::Value* KindList(const Json::Value& root, const char* key, int kind) {
    if (!root.isObject() || !root.isMember(key) || !root[key].isArray()) return nullptr;
    const Json::Value& list = root[key];
    if (kind < 0 || kind >= (int)list.size() || !list[kind].isArray()) return nullptr;
    return &list[kind];
}

// A missing or non-string name gives an empty text, so each element still gets an entry and
// positions stay in step.
CDuiString Text(const Json::Value& e, const char* key) {
    return Utf8ToDuiString(e.isObject() && e[key].isString() ? e[key].asString() : std::string());
}
} // namespace

void LoadPageNameLists(PageNameLists lists, int kind, const Json::Value& macros, const CDuiString& templateDir,
                       const CDuiString& userDir) {
    // The macro names are cleared in any case; the lists below only when their replacement was
    // found, so they otherwise keep what they held.
    lists.macroNames.clear();
    if (macros.isObject() && macros["MacroInfo"].isArray())
        for (const Json::Value& m : macros["MacroInfo"]) lists.macroNames.push_back(Text(m, "MacroName"));

    Json::Value defaults = CJsonFile::ReadJsonFile(templateDir + L"default_light.json");
    if (const Json::Value* list = KindList(defaults, "DefaultLightName", kind)) {
        lists.defaultLightNames.clear();
        lists.defaultLightVisible.clear();
        lists.defaultLightValues.clear();
        for (const Json::Value& e : *list) {
            const bool object = e.isObject();
            lists.defaultLightNames.push_back(Text(e, "LightName"));
            // All three lists get one entry per element and share their index. Only a real boolean
            // true counts as visible, and a missing or non-numeric value becomes 0.
            lists.defaultLightVisible.push_back(object && e["visible"].isBool() && e["visible"].asBool() ? 1 : 0);
            lists.defaultLightValues.push_back(object && e["value"].isNumeric() ? e["value"].asInt() : 0);
        }
    }
    if (const Json::Value* list = KindList(defaults, "AreaLightName", kind)) {
        lists.areaLightNames.clear();
        for (const Json::Value& e : *list) lists.areaLightNames.push_back(Text(e, "LightName"));
    }
    Json::Value user = CJsonFile::ReadJsonFile(userDir + L"vorma_light.config");
    if (const Json::Value* list = KindList(user, "LightInfo", kind)) {
        lists.userLightNames.clear();
        for (const Json::Value& e : *list) lists.userLightNames.push_back(Text(e, "LightName"));
    }
}
