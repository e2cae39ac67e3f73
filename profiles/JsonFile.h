#pragma once
// The JSON file functions. Every JSON file of the program (profiles, profile lists, light
// lists, macro lists and macro files, recoil patterns, palette, audio-light and settings files)
// is read with ReadJsonFile and written with WriteJsonFile. The class has no data: a class
// that works with JSON files holds one and calls through it (the functions are static, so
// CJsonFile::ReadJsonFile(path) works as well).
#include <string>
#include <json/json.h>
#include "UIString.h"

// How a document read went, for the callers that must not mistake a file they could not read
// for one that is not there.
enum class JsonReadStatus {
    Ok,          // parsed
    Missing,     // no such file, or an empty one
    Unreadable,  // the file is there but could not be opened or read whole
    Unparsable,  // read, but the text is not JSON
};

class CJsonFile {
public:
    // The local time to the millisecond, "%d_%02d_%02d_%02d_%02d_%02d_%03d"
    // (e.g. 2024_03_07_09_05_03_042): the id of a new profile or macro.
    static std::string FormatLocalTimeStamp();

    // The whole file as bytes (up to its first zero byte); empty when it cannot be read.
    static std::string ReadFileToString(const DuiLib::CDuiString& path);

    // The parsed document; a null value when the file is missing, empty or does not parse.
    static Json::Value ReadJsonFile(const DuiLib::CDuiString& path);

    // ReadJsonFile that also says why a document is null; document is null unless Ok.
    static JsonReadStatus ReadJsonDocument(const DuiLib::CDuiString& path, Json::Value& document);

    // Writes the value as styled JSON text followed by one more line break, with CR LF line
    // ends. The file is replaced atomically: the text goes to a temporary file beside it, which
    // then takes the file's place, so a failed write never leaves a half-written file.
    // Returns 0 on success and -1 when nothing could be written (the old file, if any, is
    // left as it was). Callers that ignore the result keep working as before.
    static int WriteJsonFile(const DuiLib::CDuiString& path, const Json::Value& value);

    // Moves a file that is there but cannot be used (it does not parse) out of the way, to
    // "<path>.damaged-<time stamp>" beside it, so that a fresh file can take its place without
    // the user's bytes being lost. Returns the new path, or "" when the file could not be moved
    // (the caller must then leave the file alone).
    static DuiLib::CDuiString SetAsideDamagedFile(const DuiLib::CDuiString& path);

    // The file name without folder and extension ("C:\a\My profile.old.json" -> "My profile.old").
    static DuiLib::CDuiString GetFileTitleFromPath(const DuiLib::CDuiString& path);
};

// Parses JSON text as every file read does: a UTF-8 byte-order mark at the start is skipped,
// and a text the parser throws on (nesting deeper than it allows) is a text that does not
// parse. root is null unless it returns true.
bool ParseJsonText(const std::string& text, Json::Value& root, bool collectComments);

// The text WriteJsonFile puts into a file for value (CR LF line ends, two at the end).
std::string FormatJsonFileText(const Json::Value& value);
