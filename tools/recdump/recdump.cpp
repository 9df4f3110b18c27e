// recdump FILE: reads a record file through the program's record dispatch and prints, in UTF-8,
// one "tag: value" line per header field, "fen: " and the start FEN, one line per move
// "ply coordinate-move chinese-move", then "result: " and the result code. On failure the
// reason goes to standard error and the exit status is 1.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/chess_game.h"
#include "core/records/record.h"
#include "core/records/record_codepage.h"
#include "core/records/record_play.h"
#include "platform/file_names.h"

namespace {

void PrintHeader(const CChessRecord& record) {
    const std::vector<std::pair<const char*, const std::string*>> fields = {
        {"Game", &record.m_strGame},
        {"Event", &record.m_strEvent},
        {"Site", &record.m_strSite},
        {"Date", &record.m_strDate},
        {"Round", &record.m_strRound},
        {"RedTeam", &record.m_strRedTeam},
        {"Red", &record.m_strRed},
        {"RedTitle", &record.m_strRedTitle},
        {"BlackTeam", &record.m_strBlackTeam},
        {"Black", &record.m_strBlack},
        {"BlackTitle", &record.m_strBlackTitle},
        {"ECCO", &record.m_strEcco},
        {"Opening", &record.m_strOpening},
        {"Variation", &record.m_strVariation},
        {"Format", &record.m_strFormat},
        {"TimeControl", &record.m_strTimeControl},
        {"RedTime", &record.m_strRedTime},
        {"BlackTime", &record.m_strBlackTime},
        {"Commenter", &record.m_strCommenter},
        {"Author", &record.m_strAuthor},
        {"Title", &record.m_strTitle},
        {"Subtitle", &record.m_strSubtitle},
    };
    for (const auto& [tag, value] : fields) std::printf("%s: %s\n", tag, records::GbkToUtf8(*value).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: recdump FILE\n");
        return 2;
    }
    // The name comes from the system in UTF-8; the program holds paths in GBK.
    const std::optional<std::string> path = platform::FromOsPath(argv[1]);
    if (!path) {
        std::fprintf(stderr, "recdump: %s: the name is not UTF-8\n", argv[1]);
        return 1;
    }
    auto game = std::make_unique<CChessGame>();
    CChessRecord record;
    const RecordReadResult result = record.ReadRecordFile(*game, *path);
    if (!result.ok) {
        std::fprintf(stderr, "recdump: %s: %s\n", argv[1], records::GbkToUtf8(result.error).c_str());
        return 1;
    }
    PrintHeader(record);
    std::printf("fen: %s\n", game->m_szStartFen);
    for (int ply = 1; ply < game->m_nLastPly; ++ply) {
        const MOVE m = static_cast<MOVE>(game->m_history[ply] & 0xFFFF);
        std::printf("%d %s %s\n", ply, records::CoordinateText(m).c_str(),
                    records::GbkToUtf8(game->NotationAt(ply)).c_str());
    }
    std::printf("result: %d\n", record.m_nResult);
    return 0;
}
