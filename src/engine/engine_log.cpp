#include "engine/engine_log.h"

#include "base/markup_escape.h"
#include "platform/file_names.h"

std::string FormatLogEntry(const std::string& text, const char* colour) {
    return std::string("<font color=\"#") + colour + "\">" + text + "</font><br>";
}

bool EngineLog::Open(const std::string& path, bool reopen) {
    if (path.empty()) return false;
    if (m_file) {
        if (!reopen && path == m_path) return true;
        Close();
    }
    // Append mode: the file is created when missing, never truncated, written at its end.
    const std::optional<std::filesystem::path> file = platform::ToOsPath(path);
    m_file = file ? std::fopen(file->c_str(), "ab") : nullptr;
    if (!m_file) return false;
    m_path = path;
    // The header is markup of our own and goes in unescaped. Its texts are GBK bytes:
    // the font name and the title "engine communication log".
    WriteRaw("<pre>", LOG_SECTION);
    WriteRaw("<table width=100% bgcolor=#CFCFE5><tr> <td> <font face=宋体 size=+8>", LOG_SECTION);
    WriteRaw("引擎通讯日志", LOG_SECTION);
    WriteRaw("</font></table><table width=* cellspacing=0 cellpadding=0><tr><td width=*><pre>", LOG_SECTION);
    return true;
}

void EngineLog::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_path.clear();
}

void EngineLog::Write(const std::string& text, const char* colour) { WriteRaw(MarkupEscaped(text), colour); }

void EngineLog::WriteRaw(const std::string& html, const char* colour) {
    if (!m_file) return;
    std::string entry = FormatLogEntry(html, colour);
    std::fwrite(entry.data(), 1, entry.size(), m_file);
    std::fflush(m_file);  // the log is read while engines still run, and must survive a crash
}
