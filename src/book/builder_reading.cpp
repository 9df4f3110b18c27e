#include "book/builder_reading.h"

#include <algorithm>

#include "base/md5.h"
#include "book/builder_files.h"
#include "book/record_walk.h"
#include "core/chess_game.h"
#include "core/chess_types.h"
#include "core/records/record.h"

namespace {

// A display line that holds one of these characters is no file-name-safe line; such games are
// left out. The search walks GBK characters, whose second byte may equal one of them.
bool HoldsFileNameUnsafeCharacter(const std::string& gbk) {
    constexpr std::string_view kUnsafe = "?\\/:*<>|\"";
    for (size_t i = 0; i < gbk.size(); ++i) {
        const auto byte = static_cast<unsigned char>(gbk[i]);
        if (byte >= 0x81 && i + 1 < gbk.size()) {
            ++i;
            continue;
        }
        if (kUnsafe.find(gbk[i]) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace

int ReadGameLine(const GameSource& source, const BookBuildSettings& settings, CChessGame& game, CChessRecord& record,
                 GameReading& reading) {
    auto drop = [&reading](GameDrop why) {
        reading.drop = why;
        reading.readFailed = why == GameDrop::UNREADABLE;
        return 0;
    };
    std::string fileBytes;
    std::string_view bytes = source.bytes;
    if (source.streamed) {
        if (source.step != records::GameStep::GAME) return drop(GameDrop::UNREADABLE);
    } else {
        if (!builder::ReadRecordBytes(source.path, fileBytes)) {
            reading.md5 = builder::FileMd5(source.path);
            return drop(GameDrop::UNREADABLE);
        }
        bytes = fileBytes;
    }
    reading.md5 = GetMD5String(bytes);
    // A game read only up to a move that cannot be played is not the game its result belongs to:
    // it is left out and listed with the games that cannot be read.
    const RecordReadResult read = record.ReadRecord(game, bytes, source.path);
    if (!read.ok || read.ReadInPart()) return drop(GameDrop::UNREADABLE);
    int result = record.m_nResult;
    if (result < 1 || result > 3) {
        if (!settings.m_bUnknownAsDraw) return drop(GameDrop::NO_RESULT);
        result = 2;
    }
    if (game.m_nLastPly < settings.m_nLeastMoves) return drop(GameDrop::FILTERED);
    if (record.m_strRed.find("--") != std::string::npos || record.m_strBlack.find("--") != std::string::npos)
        return drop(GameDrop::FILTERED);
    if (HoldsFileNameUnsafeCharacter(record.m_strSubtitle)) return drop(GameDrop::FILTERED);
    while (game.m_nPly > 1) game.UndoMove();
    reading.result = result;
    reading.moves = game.m_nLastPly - 1;
    return result;
}

bool KeepsGame(const BookBuildSettings& settings, int result, int moves) {
    if (moves < settings.m_nLeastMoves) return false;
    switch (settings.m_nType) {
        case 1:
        case kGameDatabaseType:
            return true;
        case 2:
            return result == 1;
        case 3:
            return result == 3;
        default:
            return false;
    }
}

std::vector<BookOccurrence> BookOccurrences(const CChessGame& game, int moves, int result, int pickUpPly) {
    // The result for red: +1 red won, -1 black won, 0 draw.
    const int redValue = result == 1 ? 1 : result == 3 ? -1 : 0;
    const int last = std::min(pickUpPly, moves - 1);
    std::vector<BookOccurrence> occurrences;
    occurrences.reserve(static_cast<size_t>(std::max(last, 0)));
    for (int ply = 1; ply <= last; ++ply) {
        const int mover = ply % 2 == 1 ? game.m_nStartSide : OpponentOf(game.m_nStartSide);
        const auto move = static_cast<std::uint16_t>(game.m_history[ply] & 0xFFFF);
        occurrences.push_back({game.m_keyHistory[ply - 1], game.m_mirrorKeyHistory[ply - 1], move, MirrorBookMove(move),
                               static_cast<std::int16_t>(mover == SIDE_RED ? redValue : -redValue),
                               static_cast<std::int16_t>(ply)});
    }
    return occurrences;
}
