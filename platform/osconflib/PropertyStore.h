#pragma once
// The simulated chip's memory: the text of every property value written, per device id and
// property name, kept in one text file so that it outlives the loaded library.
//
// File format (UTF-8 text, one value per line): device id, a tab, the property name, a tab, the
// value text. Lines that do not have this form are skipped when the file is read.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

class PropertyStore {
public:
    // An empty folder selects the default (environment variable, then the local application-data
    // folder). Drops the values held in memory; the next access reads the new folder's file.
    void SetFolder(const std::wstring& folder);
    std::wstring FilePath() const;

    bool Get(int32_t deviceId, const std::wstring& name, std::string& text);
    // Keeps the value and rewrites the file; false (and nothing changed) when the file cannot be
    // written.
    bool Set(int32_t deviceId, const std::wstring& name, const std::string& text);
    // Forgets every value and deletes the file.
    void Clear();
    // Forgets the values held in memory; the next access reads the file again.
    void Unload() { loaded_ = false; values_.clear(); }

private:
    using Key = std::pair<int32_t, std::wstring>;
    void EnsureLoaded();
    bool Save(const std::map<Key, std::string>& values) const;

    std::wstring folder_;
    bool loaded_ = false;
    std::map<Key, std::string> values_;
};
