#pragma once
// The layout store "bcg.xml" in the program folder: the window layout (toolbars, panes, the
// main window's place) and the frame's look, as named text values. A first start is a start
// without this file; a settings-version change moves it aside as "bcg_old.xml".
#include <cstddef>
#include <map>
#include <optional>
#include <string>

// The largest layout file read; a real one is a few kilobytes.
constexpr std::size_t kLayoutFileLimit = 4 * 1024 * 1024;

class WorkspaceStore {
public:
    // The store of the program folder.
    WorkspaceStore();

    const std::string& Path() const { return m_path; }
    bool FileExists() const;

    // Reads the whole file; a missing or unreadable file (also one that is no regular file or is
    // larger than kLayoutFileLimit) leaves the store empty (the layout then starts from its defaults). False when the
    // file was there but could not be read whole: the entries read whole are kept.
    bool Load();
    // Writes every value through a temporary file and a rename. False when it could not.
    bool Save() const;

    std::optional<std::string> Get(const std::string& key) const;
    int GetInt(const std::string& key, int fallback) const;
    void Set(const std::string& key, std::string value);
    void SetInt(const std::string& key, int value);

private:
    std::string m_path;  // GBK
    std::map<std::string, std::string> m_values;
};

// The settings version check of start-up: when [OTHER] Ver is not the program's version, an
// existing layout file is moved to "bcg_old.xml" (replacing an older one) and the version is
// written. Returns true when the layout file exists afterwards (a normal start).
bool CheckSettingsVersion();
