#include "recorded_line.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "core/records/record.h"

RecordedLine RecordedLine::Of(const CChessGame& game) {
    RecordedLine line;
    line.startSide = game.m_nStartSide;
    line.lastPly = game.m_nLastPly;
    line.history.assign(game.m_history, game.m_history + game.m_nLastPly);
    line.history.push_back(0);  // no move after the last recorded one
    line.keys.assign(game.m_keyHistory, game.m_keyHistory + game.m_nLastPly);
    line.mirrorKeys.assign(game.m_mirrorKeyHistory, game.m_mirrorKeyHistory + game.m_nLastPly);
    return line;
}

void ReadPgnCollection(const std::string& path, CChessGame& game, const std::function<void(CChessGame&)>& each) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string_view rest = text;
    while (!rest.empty()) {
        CChessRecord record;
        size_t consumed = 0;
        const bool read = record.ReadPgn(game, rest, &consumed).ok;
        if (consumed == 0) break;
        rest.remove_prefix(consumed);
        if (read) each(game);
    }
}

std::vector<RecordedLine> ReadRecordedLines(const std::string& path) {
    std::vector<RecordedLine> lines;
    auto game = std::make_unique<CChessGame>();
    ReadPgnCollection(path, *game, [&](CChessGame& g) { lines.push_back(RecordedLine::Of(g)); });
    return lines;
}
