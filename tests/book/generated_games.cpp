#include "generated_games.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "core/fen.h"
#include "core/notation.h"
#include "core/records/record.h"

std::unique_ptr<CChessGame> PlayGame(const GameSpec& spec) {
    auto game = std::make_unique<CChessGame>();
    if (!SetPosition(spec.fen.c_str(), game.get())) throw std::runtime_error("start position " + spec.fen);
    std::mt19937_64 random(spec.seed);
    for (int ply = 0; ply < spec.moves; ++ply) {
        uint32_t list[128];
        const int count = game->GenLegalMoveCodes(list);
        if (count == 0) break;
        MOVE move;
        if (ply < static_cast<int>(spec.opening.size())) {
            move = IccsToMove(spec.opening[ply].c_str());
            bool legal = false;
            for (int i = 0; i < count; ++i) legal = legal || (list[i] & 0xFFFF) == move;
            if (!legal) throw std::runtime_error("opening move not legal: " + spec.opening[ply]);
        } else {
            move = static_cast<MOVE>(list[random() % static_cast<unsigned>(count)] & 0xFFFF);
        }
        const std::string chinese = MoveToChinese(move, game->m_board);
        game->MakeMove(move);
        std::copy_n(chinese.data(), 8, game->m_notation[game->m_nPly - 1]);
    }
    game->m_nLastPly = game->m_nPly;
    return game;
}

std::string RecordBytes(const GameSpec& spec, const std::string& fileName) {
    std::unique_ptr<CChessGame> game = PlayGame(spec);
    CChessRecord record;
    record.m_strRed = spec.red;
    record.m_strBlack = spec.black;
    record.m_strDate = spec.date;
    record.m_strEvent = "Generated";
    record.m_nResult = spec.result;
    std::string bytes;
    if (!record.WriteRecord(*game, bytes, fileName, /*bIccs=*/true, /*bComments=*/false))
        throw std::runtime_error("no writer for " + fileName);
    return bytes;
}

void WriteGameFile(const std::filesystem::path& file, const GameSpec& spec) {
    const std::string bytes = RecordBytes(spec, file.filename().string());
    std::ofstream(file, std::ios::binary) << bytes;
}

GameSpec RandomGameSpec(std::uint64_t seed) {
    std::mt19937_64 random(seed * 0x9E3779B97F4A7C15ull + 1);
    GameSpec spec;
    spec.seed = seed;
    spec.moves = 40 + static_cast<int>(random() % 121);
    spec.result = 1 + static_cast<int>(random() % 3);
    return spec;
}
