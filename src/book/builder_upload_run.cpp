// The upload run: the positions and moves of the record files as lines of a list.
#include <set>

#include "book/book_builder.h"
#include "book/builder_files.h"
#include "book/builder_texts.h"
#include "core/chess_game.h"
#include "core/notation.h"
#include "platform/format_text.h"

using platform::FormatText;
namespace texts = builder_texts;

namespace {

// "FEN,move" before each move of a game standing at its start, each line once per game. The
// position is the FEN's placement and side letter.
std::vector<std::string> UploadLines(CChessGame& game, int moves) {
    std::vector<MOVE> line;
    for (int i = 1; i <= moves; ++i) line.push_back(static_cast<MOVE>(game.m_history[i] & 0xFFFF));
    std::vector<std::string> lines;
    std::set<std::string> written;
    for (MOVE move : line) {
        std::string fen = game.GetFen(game.m_nPly);
        fen.resize(std::min(fen.size(), fen.find(' ') + 2));
        std::string text = fen + "," + MoveToIccs(move) + "\r\n";
        if (written.insert(text).second) lines.push_back(std::move(text));
        game.MakeMove(move);
    }
    return lines;
}

}  // namespace

void CBookBuilder::RunUpload() {
    SetLog(texts::kUploadRunStart);
    CountGames();
    AppendLog(FormatText(texts::kUploadFilesFound, m_settings.m_strFolder.c_str(), m_counts.filesFound));
    StartClock();
    const std::string list = FolderFile("senddata.txt");
    ReadingPass([](CChessGame& game, const CChessRecord&,
                   GameReading& reading) { reading.uploadLines = UploadLines(game, reading.moves); },
                [&](GameReading& reading) {
                    if (reading.result == 0) return true;
                    if (reading.kept) ++m_counts.linesKept;
                    CountResult(reading.result);
                    std::string bytes;
                    for (const std::string& line : reading.uploadLines) bytes += line;
                    builder::AppendToFile(list, bytes);
                    m_counts.rowsWritten += static_cast<std::int64_t>(reading.uploadLines.size());
                    return true;
                });
    AppendLog(texts::kUploadDone);
    m_events.Progress(0, m_counts.filesFound);
}
