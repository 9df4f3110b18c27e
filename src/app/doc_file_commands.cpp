#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "app/chess_doc.h"
#include "base/shared_words.h"
#include "core/records/record.h"
#include "platform/file_names.h"
#include "platform/prompter.h"

namespace {

// The record formats are told by a part of the name (not only its end: "a.pgn.bak" counts), in
// either case; the name itself is never changed.
bool NamesRecordFormat(const std::string& path) {
    std::string lower = path;
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* extension : {".fen", ".pgn", ".xqf", ".mxq", ".che", ".chn", ".ccm"}) {
        const std::size_t at = lower.find(extension);
        if (at != std::string::npos && at > 0) return true;
    }
    return false;
}

}  // namespace

bool CChessDoc::OnNewDocument() {
    {
        std::lock_guard lock(g_csRequest);
        g_bNewDocument = 1;
    }
    // Before start-up has finished the control thread does not run requests yet.
    if (!g_bAppReady) NewGame();
    return true;
}

bool CChessDoc::OnOpenDocument(const std::string& path) {
    if (!NamesRecordFormat(path)) {
        // 仅支持打开png/mxq/xqf/fen/che/chn/ccm格式棋谱！
        platform::AskUser(
            "\xBD\xF6\xD6\xA7\xB3\xD6\xB4\xF2\xBF\xAApng/mxq/xqf/fen/che/chn/"
            "ccm\xB8\xF1\xCA\xBD\xC6\xE5\xC6\xD7\xA3\xA1");
        return false;
    }
    std::error_code error;
    auto scratch = std::make_unique<CChessGame>();
    CChessRecord record;
    const auto file = platform::ToOsPath(path);
    if (path.size() < 2 || !file || !std::filesystem::is_regular_file(*file, error) ||
        !record.ReadRecordFile(*scratch, path).ok) {
        // 打开文件失败，可能文件不存在或格式有误！
        platform::AskUser(
            "\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC\xA3\xAC\xBF\xC9\xC4\xDC\xCE\xC4\xBC\xFE\xB2\xBB\xB4\xE6"
            "\xD4\xDA\xBB\xF2\xB8\xF1\xCA\xBD\xD3\xD0\xCE\xF3\xA3\xA1");
        return false;
    }
    m_strRecordPath = path;
    std::lock_guard lock(g_csRequest);
    g_bDocOpened = 1;
    return true;
}

void CChessDoc::OnCloseDocument() { StopAll(); }
