#include "online/game_saver.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "core/chess_game.h"
#include "core/records/record.h"
#include "online/file_name_part.h"
#include "online/yt_session.h"
#include "platform/codepage.h"
#include "platform/file_names.h"
#include "platform/format_text.h"
#include "platform/safe_file_writer.h"

namespace online {
namespace {

constexpr int kSecondServer = 2;
constexpr int kLastMoveNumber = 2048;
constexpr std::size_t kNameBytes = 60;  // of each player's name in a file name
constexpr int kMaxClashSuffix = 999;

// 胜, 和, 负, and "x" for an unknown outcome.
const char* OutcomeWord(int outcome) {
    switch (outcome) {
        case 2:
            return "胜";
        case 1:
            return "和";
        case 0:
            return "负";
        default:
            return "x";
    }
}

const char* ResultText(int outcome) {
    switch (outcome) {
        case 2:
            return "1-0";
        case 1:
            return "1/2-1/2";
        case 0:
            return "0-1";
        default:
            return "*";
    }
}

// A tag value from the network cannot close its tag or start another: quotes, brackets and line
// ends become harmless look-alikes.
std::string TagValue(std::string_view text) {
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x81 && i + 1 < text.size()) {  // a two-byte GBK character stays whole
            value += text.substr(i, 2);
            ++i;
        } else if (c == '"') {
            value += '\'';
        } else if (c == '[') {
            value += '(';
        } else if (c == ']') {
            value += ')';
        } else if (c == '\\') {
            value += '/';
        } else if (c < 0x20) {
            value += ' ';
        } else {
            value += static_cast<char>(c);
        }
    }
    return value;
}

void AppendMoves(const CChessGame& game, std::string& out) {
    int side = game.m_nStartSide;
    int number = 1;
    bool lineOpen = false;
    for (int ply = 1; ply < game.m_nPly && ply < MAX_PLIES; ++ply) {
        if (!lineOpen) {
            out += platform::FormatText("%3d. ", number);
            if (side == SIDE_BLACK) out += std::string(8, ' ');
            lineOpen = true;
        }
        const std::string_view notation(game.m_notation[ply], 8);
        if (notation.find_first_not_of('\0') == std::string_view::npos) break;
        const std::string move(notation.substr(0, notation.find('\0')));
        if (side == SIDE_RED) {
            out += move + " ";
        } else {
            out += move + "\n";
            lineOpen = false;
            ++number;
        }
        if (!game.m_comments[ply].empty()) {
            if (lineOpen) out += "\n";
            out += "{" + game.m_comments[ply] + "}\n";
            lineOpen = false;
        }
        side = OpponentOf(side);
        if (number >= kLastMoveNumber) break;
    }
}

bool Exists(const std::string& gbkPath) {
    const std::optional<std::filesystem::path> path = platform::ToOsPath(gbkPath);
    std::error_code error;
    return !path || std::filesystem::exists(*path, error);
}

// The first of "name.ext", "name (2).ext", "name (3).ext" ... that no file has taken, for each
// of the extensions given; empty when all are taken.
std::string FreeStem(const std::string& stem, std::initializer_list<const char*> extensions) {
    for (int n = 1; n <= kMaxClashSuffix; ++n) {
        const std::string candidate = n == 1 ? stem : stem + platform::FormatText(" (%d)", n);
        bool taken = false;
        for (const char* extension : extensions) taken = taken || Exists(candidate + extension);
        if (!taken) return candidate;
    }
    return {};
}

bool Remove(const std::string& gbkPath) {
    const std::optional<std::filesystem::path> path = platform::ToOsPath(gbkPath);
    std::error_code error;
    return path && std::filesystem::remove(*path, error);
}

// Reads the PGN back and writes it again in the chosen style; the path that holds the game.
std::string Convert(const std::string& pgnPath, const std::string& stem, int style) {
    auto game = std::make_unique<CChessGame>();
    CChessRecord record;
    if (!record.ReadRecordFile(*game, pgnPath).ok) return pgnPath;
    std::string bytes;
    if (style == 1) {
        if (record.WriteRecord(*game, bytes, pgnPath, true, true)) platform::WriteFileSafely(pgnPath, bytes);
        return pgnPath;
    }
    const std::string mxqPath = stem + ".mxq";
    // The PGN goes only once the record is in place.
    if (!record.WriteRecord(*game, bytes, mxqPath, false, true) || !platform::WriteFileSafely(mxqPath, bytes))
        return pgnPath;
    Remove(pgnPath);
    return mxqPath;
}

}  // namespace

SavedGameInfo CurrentGameInfo() {
    const YTSession& s = g_ytSession;
    const SessionTexts t = s.Snapshot();
    SavedGameInfo info;
    info.red = t.m_szRedName.str();
    info.black = t.m_szBlackName.str();
    info.room = t.m_szRoom.str();
    info.serverId = s.m_nServerId;
    info.limitTime = s.m_nLimitTime;
    info.stepTime = s.m_nStepTime;
    info.byoTime = s.m_nByoTime;
    info.redClock = s.m_nRedClock;
    info.blackClock = s.m_nBlackClock;
    info.savedStyle = s.m_nSavedStyle;
    return info;
}

std::string OnlineGamePgn(const CChessGame& game, int outcome, const SavedGameInfo& info, const std::tm& when) {
    const char* event = info.serverId == kSecondServer ? "云天" : "弈天";
    std::string out = "[Game \"Chinese Chess\"]\n";
    out += platform::FormatText("[Event \"%s\"]\n", event);
    out += "[Site \"" + TagValue(info.room) + "\"]\n";
    out += platform::FormatText("[Date \"%04d-%02d-%02d\"]\n", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday);
    out += "[Red \"" + TagValue(info.red) + "\"]\n";
    out += "[Black \"" + TagValue(info.black) + "\"]\n";
    out += platform::FormatText("[TimeControl \"%d-%d-%d\"]\n", info.limitTime, info.stepTime, info.byoTime);
    out += platform::FormatText("[RedTime \"%d\"]\n", info.redClock);
    out += platform::FormatText("[BlackTime \"%d\"]\n", info.blackClock);
    out += platform::FormatText("[Result \"%s\"]\n", ResultText(outcome));
    AppendMoves(game, out);
    out += ResultText(outcome);
    out += "\n";
    return out;
}

std::string SaveOnlineGame(const CChessGame& game, int outcome, const SavedGameInfo& info, const std::string& folder,
                           const std::tm& when) {
    if (const auto osFolder = platform::ToOsPath(folder)) {
        std::error_code error;
        std::filesystem::create_directories(*osFolder, error);
    }
    const std::string name =
        platform::FormatText("%s %s %s %04d-%02d-%02d %02d-%02d", FileNamePart(info.red, kNameBytes).c_str(),
                             OutcomeWord(outcome), FileNamePart(info.black, kNameBytes).c_str(), when.tm_year + 1900,
                             when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min);
    const std::string stem = FreeStem(folder + name, {".pgn", ".mxq"});
    if (stem.empty()) return {};
    const std::string pgnPath = stem + ".pgn";
    if (!platform::WriteFileSafely(pgnPath, OnlineGamePgn(game, outcome, info, when))) return {};
    if (info.savedStyle == 1 || info.savedStyle == 2) return Convert(pgnPath, stem, info.savedStyle);
    return pgnPath;
}

}  // namespace online
