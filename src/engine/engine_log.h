#pragma once
// The engine communication log: an HTML file of font-coloured entries, appended to.

#include <cstdio>
#include <string>

// Colours of the entries.
inline constexpr const char* LOG_SENT = "FF00FF";
inline constexpr const char* LOG_BLACK = "000080";
inline constexpr const char* LOG_RED = "FF0000";
inline constexpr const char* LOG_SECTION = "008000";
inline constexpr const char* LOG_TRACE = "0000FF";

// One entry as it stands in the file (the text is put in unchanged).
std::string FormatLogEntry(const std::string& text, const char* colour);

class EngineLog {
public:
    EngineLog() = default;
    EngineLog(const EngineLog&) = delete;
    EngineLog& operator=(const EngineLog&) = delete;
    ~EngineLog() { Close(); }

    // Opens (creating, never truncating) and writes the header at the end. With reopen 0 an
    // already open log of the same path is kept as it is. Returns whether the log is open.
    bool Open(const std::string& path, bool reopen);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    const std::string& Path() const { return m_path; }

    // Appends one entry; the text is escaped. No line break follows it.
    void Write(const std::string& text, const char* colour);

private:
    void WriteRaw(const std::string& html, const char* colour);

    std::FILE* m_file = nullptr;
    std::string m_path;
};
