// Choosing the reader or writer of a record file by its name, and the file-level entry points.
#include <cctype>
#include <cstdio>

#include "core/records/record.h"
#include "core/records/record_file.h"
#include "core/records/record_play.h"
#include "platform/safe_file_writer.h"

namespace {

constexpr size_t kFenLineLimit = 10368;

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Finds `extension` in `name` after its first character, without regard to case.
bool HasExtension(std::string_view name, std::string_view extension) {
    for (size_t at = 1; at + extension.size() <= name.size(); ++at) {
        bool same = true;
        for (size_t i = 0; i < extension.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[at + i])) == extension[i];
        if (same) return true;
    }
    return false;
}

}  // namespace

RecordFormat RecordFormatOfName(std::string_view fileName) {
    const std::string_view name = FileNameOf(fileName);
    struct Choice {
        const char* extension;
        RecordFormat format;
    };
    for (Choice choice : {Choice{".pgn", RF_PGN}, Choice{".mxq", RF_MXQ}, Choice{".xqf", RF_XQF},
                          Choice{".che", RF_CHE}, Choice{".chn", RF_CHN}, Choice{".ccm", RF_CCM}})
        if (HasExtension(name, choice.extension)) return choice.format;
    return RF_FEN;
}

RecordReadResult CChessRecord::ReadFenRecord(CChessGame& game, std::string_view text) {
    size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) end = text.size();
    const std::string line(text.substr(0, std::min(end, kFenLineLimit)));
    if (line.empty()) return {false, "empty FEN file", platform::Icon::None};
    game.Clear();
    if (!SetPosition(line.c_str(), &game)) return {false, "FEN cannot be read", platform::Icon::None};
    return {true, "", platform::Icon::None};
}

RecordReadResult CChessRecord::ReadRecord(CChessGame& game, std::string_view bytes, std::string_view fileName) {
    Clear();
    m_strFileName = std::string(fileName);
    const RecordFormat format = RecordFormatOfName(fileName);
    RecordReadResult result;
    switch (format) {
        case RF_PGN:
            result = ReadPgn(game, bytes);
            break;
        case RF_MXQ:
            result = ReadMxq(game, bytes);
            break;
        case RF_XQF:
            result = ReadXqf(game, bytes);
            break;
        case RF_CHE:
            result = ReadCheRecord(game, bytes);
            break;
        case RF_CHN:
            result = ReadChnRecord(game, bytes);
            break;
        case RF_CCM:
            result = ReadCcmRecord(game, bytes);
            break;
        case RF_FEN:
            result = ReadFenRecord(game, bytes);
            break;
    }
    if (!result.ok) {
        const std::string keepName = m_strFileName;
        Clear();
        m_strFileName = keepName;
        return result;
    }
    m_nFormat = format;
    game.m_nLastPly = game.m_nPly;
    return result;
}

RecordReadResult CChessRecord::ReadRecordFile(CChessGame& game, const std::string& path) {
    std::string bytes;
    if (!records::ReadWholeFile(path, bytes)) {
        Clear();
        return {false, "cannot open or too large for a record: " + path, platform::Icon::None};
    }
    return ReadRecord(game, bytes, path);
}

bool CChessRecord::WriteRecord(const CChessGame& game, std::string& out, std::string_view fileName, bool bIccs,
                               bool bComments) {
    const std::string_view name = FileNameOf(fileName);
    if (HasExtension(name, ".pgn")) {
        WritePgn(game, out, bIccs, bComments);
    } else if (HasExtension(name, ".xqf")) {
        WriteXqf(game, out);
    } else if (HasExtension(name, ".mxq")) {
        WriteMxq(game, out);
    } else if (HasExtension(name, ".fen")) {
        out += records::CurrentFenText(game);
    } else {
        return false;
    }
    return true;
}

int CChessRecord::ReadFile(CChessGame* game, const std::string& path) {
    const RecordReadResult result = ReadRecordFile(*game, path);
    if (result.ok) {
        g_nGameResult = m_nResult;
    } else if (result.icon != platform::Icon::None) {
        platform::AskUser(result.error, {}, platform::Buttons::Ok, result.icon);
    }
    return result.ok ? 1 : 0;
}

int CChessRecord::WriteFile(CChessGame* game, const std::string& path, bool bIccs, bool bComments) {
    m_nResult = g_nGameResult;
    std::string bytes;
    if (!WriteRecord(*game, bytes, path, bIccs, bComments)) return 0;
    return platform::WriteFileSafely(path, bytes) ? 1 : 0;
}
