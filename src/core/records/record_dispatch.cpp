// Choosing the reader or writer of a record file by its name, and the file-level entry points.
#include <cstdio>
#include <string>

#include "core/ascii_case.h"
#include "core/records/record.h"
#include "core/records/record_codepage.h"
#include "core/records/record_file.h"
#include "core/records/record_games.h"
#include "core/records/record_play.h"
#include "core/records/record_words.h"
#include "platform/format_text.h"
#include "platform/safe_file_writer.h"

namespace {

constexpr size_t kFenLineLimit = 10368;

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

struct FormatExtension {
    std::string_view extension;
    RecordFormat format;
};
constexpr FormatExtension kFormatExtensions[] = {{".pgn", RF_PGN}, {".mxq", RF_MXQ}, {".xqf", RF_XQF}, {".che", RF_CHE},
                                                 {".chn", RF_CHN}, {".ccm", RF_CCM}, {".fen", RF_FEN}};

const FormatExtension* FormatOfExtension(std::string_view extension) {
    for (const FormatExtension& known : kFormatExtensions)
        if (extension == known.extension) return &known;
    return nullptr;
}

}  // namespace

std::string RecordExtensionOf(std::string_view fileName) {
    const std::string_view name = FileNameOf(fileName);
    const std::string lower = LowerAscii(std::string(name));
    // A copy kept aside ("x.pgn.bak") or a name with dots of its own ("a.b.xqf.mxq"): the last
    // extension that names a record format is the format the file holds.
    std::string_view rest = lower;
    std::string_view last;
    for (size_t dot = rest.find_last_of('.'); dot != std::string_view::npos && dot != 0; dot = rest.find_last_of('.')) {
        const std::string_view extension = rest.substr(dot);
        if (last.empty()) last = extension;
        if (FormatOfExtension(extension) != nullptr) return std::string(extension);
        rest = rest.substr(0, dot);
    }
    return std::string(last);
}

RecordFormat RecordFormatOfName(std::string_view fileName) {
    const FormatExtension* known = FormatOfExtension(RecordExtensionOf(fileName));
    return known != nullptr ? known->format : RF_FEN;
}

RecordReadResult CChessRecord::ReadFenRecord(CChessGame& game, std::string_view text) {
    if (text.starts_with(records::kUtf8Mark)) text.remove_prefix(records::kUtf8Mark.size());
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

RecordReadResult CChessRecord::ReadRecordFile(CChessGame& game, const std::string& path, int gameNumber) {
    std::string bytes;
    const records::FileGameCount count = records::ReadGameOfFile(path, gameNumber, bytes);
    // The message names what went wrong: the file, the size of a game, or the number asked for.
    auto refuse = [&](std::string error) {
        Clear();
        m_strFileName = path;
        m_nGamesInFile = count.games;
        return RecordReadResult{false, std::move(error), platform::Icon::None, true};
    };
    if (!count.readable) return refuse(platform::FormatText(records::words::kCannotReadFile, path.c_str()));
    if (count.tooLarge) return refuse(platform::FormatText(records::words::kGameTooLarge, path.c_str()));
    if (count.games > 0 && (gameNumber < 1 || gameNumber > count.games))
        return refuse(platform::FormatText(records::words::kNoSuchGame, gameNumber, count.games, path.c_str()));
    RecordReadResult result = ReadRecord(game, bytes, path);
    m_nGamesInFile = count.games;
    m_nGameNumber = gameNumber;
    return result;
}

bool CChessRecord::WriteRecord(const CChessGame& game, std::string& out, std::string_view fileName, bool bIccs,
                               bool bComments) {
    // The writer goes by the rule the reader goes by, so that a file written is read back as
    // what it holds.
    const std::string extension = RecordExtensionOf(fileName);
    if (extension == ".pgn") {
        WritePgn(game, out, bIccs, bComments);
    } else if (extension == ".xqf") {
        WriteXqf(game, out);
    } else if (extension == ".mxq") {
        WriteMxq(game, out);
    } else if (extension == ".fen") {
        out += records::CurrentFenText(game);
    } else {
        return false;
    }
    return true;
}

int CChessRecord::WriteFile(CChessGame* game, const std::string& path, bool bIccs, bool bComments) {
    m_nResult = g_nGameResult;
    std::string bytes;
    if (!WriteRecord(*game, bytes, path, bIccs, bComments)) return 0;
    return platform::WriteFileSafely(path, bytes) ? 1 : 0;
}
