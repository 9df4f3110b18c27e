#include "play/game_record.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/chess_game.h"
#include "core/records/record.h"
#include "platform/codepage.h"
#include "platform/file_names.h"
#include "platform/local_time.h"
#include "platform/safe_file_writer.h"
#include "play/game_players.h"
#include "play/text_format.h"
#include "play/verdict_texts.h"

namespace play {
namespace {

// True when black made move k (1-based) of a game that black or red started.
bool BlackMadeMove(const CChessGame& game, int k) {
    const bool startSideMoved = (k & 1) != 0;
    return (game.m_nStartSide == SIDE_BLACK) == startSideMoved;
}

int RedScore(const CChessGame& game, int k) { return k < 0 ? 0 : game.m_score[k]; }

bool Exists(const std::string& gbkPath) {
    const auto path = platform::ToOsPath(gbkPath);
    std::error_code error;
    return path && std::filesystem::exists(*path, error);
}

}  // namespace

int FinalScore(const CChessGame& game, const std::string& verdict) {
    const int last = game.m_nLastPly - 1;
    int score = RedScore(game, last);
    if (verdict.find(kTimeLossMark) != std::string::npos && score == 0 && game.m_nLastPly > 1) {
        score = RedScore(game, last - 1);
    }
    return score;
}

SideTimes MoveTimeTotals(const CChessGame& game) {
    SideTimes times;
    const int lastMove = game.m_nPly - 1;
    const int end = std::min(lastMove + (lastMove & 1), MAX_PLIES - 1);
    for (int k = 1; k <= end; ++k) {
        (BlackMadeMove(game, k) ? times.black : times.red) += game.m_moveTime[k];
    }
    return times;
}

std::string AppendSummary(const std::string& verdict, int score, const SideTimes& times) {
    std::string text = verdict + FormatText(kSummary, score, times.black / 1000.0, times.red / 1000.0,
                                            (times.black + times.red) / 1000.0);
    const std::size_t room = kVerdictTextCapacity - 1;
    if (text.size() > room) text.resize(platform::GbkPrefixLength(text, room));
    return text;
}

std::string TimeControlText(const ClockValues& s) {
    switch (s.timeMode) {
        case 2:
            return FormatText("*%d", s.timePerMove / 1000);
        case 32:
            return FormatText("%d:%d", s.periodMoves1, s.periodTime1 / 60000);
        case 64:
            return FormatText("%d+%d+%d %d", s.baseTime / 60000, s.stepTime / 60000, s.byoYomi / 1000,
                              s.increment / 1000);
        default:
            return {};
    }
}

namespace {

void SetUsedTimes(CChessRecord& header, int redUsed, int blackUsed) {
    header.m_strBlackTime = FormatText("%.3f", blackUsed / 1000.0);
    header.m_strRedTime = FormatText("%.3f", redUsed / 1000.0);
}

}  // namespace

void FillGameHeader(CChessRecord& header, const HeaderPlayers& players, std::time_t now) {
    header.Clear();
    header.m_strDate = platform::LocalTime("%Y.%m.%d", now);
    header.m_strRed = players.red;
    header.m_strBlack = players.black;
    SetUsedTimes(header, players.redUsed, players.blackUsed);
    header.m_strTimeControl = TimeControlText(players.timeControl);
}

void NameCarriedOnGame(CChessRecord& header, const GamePlayers& players, const SideTimes& used,
                       const ClockValues& clock) {
    header.m_strRed = players.NameBeside(1, header.m_strRed);
    header.m_strBlack = players.NameBeside(0, header.m_strBlack);
    SetUsedTimes(header, used.red, used.black);
    if (header.m_strTimeControl.empty()) header.m_strTimeControl = TimeControlText(clock);
}

GameAutoSaver::GameAutoSaver(std::string logFolder) : m_folder(std::move(logFolder)) {}

std::string GameAutoSaver::MakePath(std::time_t now) const {
    const std::string stem = m_folder + platform::LocalTime("%Y.%m.%d %H.%M.%S", now);
    std::string path = stem + ".pgn";
    for (int n = 2; Exists(path); ++n) path = stem + FormatText(" (%d)", n) + ".pgn";
    return path;
}

bool GameAutoSaver::SameGameAsSaved(const CChessGame& game) const {
    if (game.m_keyHistory[0] != m_savedStartKey) return false;
    // Every move but the newest must be the saved game's: the newest may follow a take-back.
    const int moves = game.m_nLastPly - 1;
    const std::size_t common = std::min<std::size_t>(m_savedMoves.size(), moves > 0 ? moves - 1 : 0);
    for (std::size_t k = 0; k < common; ++k) {
        if ((game.m_history[k + 1] & 0xFFFF) != m_savedMoves[k]) return false;
    }
    return true;
}

// A one-move game's end is found at the next turn: saving it again is no new game.
bool GameAutoSaver::FirstMoveSaved(const CChessGame& game) const {
    return !m_path.empty() && m_savedMoves.size() == 1 && game.m_keyHistory[0] == m_savedStartKey &&
           m_savedMoves[0] == (game.m_history[1] & 0xFFFF);
}

bool GameAutoSaver::Save(const CChessGame& game, CChessRecord& header, int result, std::time_t now,
                         std::string* error) {
    if ((game.m_nPly == 2 && !FirstMoveSaved(game)) || !SameGameAsSaved(game)) NewGame();
    const auto folder = platform::ToOsPath(m_folder);
    std::error_code folderError;
    if (folder) std::filesystem::create_directories(*folder, folderError);
    if (!folder || folderError) {
        if (error) *error = "cannot make the folder " + m_folder;
        return false;
    }
    const std::string path = m_path.empty() ? MakePath(now) : m_path;
    header.m_nResult = result;
    std::string bytes;
    header.WriteRecord(game, bytes, path, false, true);
    if (!platform::WriteFileSafely(path, bytes, error)) return false;
    m_path = path;
    m_savedStartKey = game.m_keyHistory[0];
    m_savedMoves.clear();
    for (int k = 1; k < game.m_nLastPly; ++k) m_savedMoves.push_back(game.m_history[k] & 0xFFFF);
    return true;
}

}  // namespace play
