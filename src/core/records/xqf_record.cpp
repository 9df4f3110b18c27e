// XQF records on a game: pieces from the header's slots, the main line of the move chain.
#include "core/records/record.h"
#include "core/records/record_dates.h"
#include "core/records/record_play.h"
#include "core/records/record_words.h"
#include "core/records/xqf_format.h"

namespace {

namespace xqf = records::xqf;

// Piece id of each header slot: red rook, knight, bishop, advisor, king, advisor, bishop,
// knight, rook, cannon, cannon, five pawns; then black's in the same order.
constexpr int kSlotPiece[32] = {34, 38, 40, 42, 32, 41, 39, 37, 33, 36, 35, 47, 46, 45, 44, 43,
                                17, 21, 23, 25, 16, 26, 24, 22, 18, 19, 20, 27, 28, 29, 30, 31};

int ResultOfByte(int value) {
    switch (value) {
        case 1:
            return RESULT_REDWIN;
        case 2:
            return RESULT_BLACKWIN;
        case 3:
            return RESULT_DRAW;
        default:
            return RESULT_NONE;
    }
}

int ByteOfResult(int result) {
    switch (result) {
        case RESULT_REDWIN:
            return 1;
        case RESULT_BLACKWIN:
            return 2;
        case RESULT_DRAW:
            return 3;
        default:
            return 0;
    }
}

int FileRankOf(int square) { return (SquareColumn(square) - 3) * 10 + (12 - SquareRow(square)); }
int SquareOf(int position) { return records::SquareOfFileRank(position / 10, position % 10); }

// A name that filled its field and was cut inside a bracket gets its closing bracket back.
std::string CloseCutName(std::string name) {
    if (name.size() == 15 && name[10] == '(' && name.find(')') == std::string::npos) name += ')';
    return name;
}

bool PlacePieces(CChessGame& game, const xqf::File& file) {
    records::ClearBoard(game);
    for (int slot = 0; slot < 32; ++slot) {
        const int position = file.positions[slot];
        if (position >= xqf::kOffBoard) continue;
        if (!records::PlacePiece(game, kSlotPiece[slot], SquareOf(position))) return false;
    }
    return true;
}

void TakeHeaderTexts(CChessRecord& record, const xqf::File& file) {
    record.m_strSubtitle = file.texts[xqf::TITLE];
    record.m_strEvent = file.texts[xqf::EVENT];
    record.m_strDate = records::NormalizeDate(file.texts[xqf::DATE]);
    record.m_strSite = file.texts[xqf::SITE];
    record.m_strRed = CloseCutName(file.texts[xqf::RED]);
    record.m_strBlack = CloseCutName(file.texts[xqf::BLACK]);
    record.m_strTimeControl = file.texts[xqf::TIME_CONTROL];
    record.m_strRedTime = file.texts[xqf::RED_TIME];
    record.m_strBlackTime = file.texts[xqf::BLACK_TIME];
    record.m_strCommenter = file.texts[xqf::COMMENTER];
    record.m_strAuthor = file.texts[xqf::AUTHOR];
}

}  // namespace

RecordReadResult CChessRecord::ReadXqf(CChessGame& game, std::string_view bytes) {
    xqf::File file;
    std::string error;
    // The game holds at most MAX_PLIES - 1 moves; the moves after them are never decoded.
    if (!xqf::Parse(bytes, file, error, MAX_PLIES - 1)) return {false, error, platform::Icon::None};
    char name[8];
    std::snprintf(name, sizeof name, "XQ%2d", file.version);
    m_strGame = name;
    if (!PlacePieces(game, file)) return {false, "XQF header places two pieces on one square", platform::Icon::None};
    m_nResult = ResultOfByte(file.resultByte);
    TakeHeaderTexts(*this, file);

    // The side to move is the colour of the piece that makes the first move; without moves, the
    // header's word for it (a position set up with black to move and saved before any move).
    int side = file.blackToMove ? SIDE_BLACK : SIDE_RED;
    if (!file.mainLine.empty()) {
        const int piece = game.m_board[SquareOf(file.mainLine[0].from)];
        if (piece != 0) side = (piece & SIDE_RED) ? SIDE_RED : SIDE_BLACK;
    }
    records::StartFromBoard(game, side);
    game.m_comments[0] = file.rootComment;
    for (const xqf::Move& move : file.mainLine) {
        if (!records::HasRoomForMove(game)) break;
        if (!records::PlayRecordMove(game, MakeMoveCode(SquareOf(move.from), SquareOf(move.to)))) {
            BuildTitle(game.m_nLastPly);
            return {false, "XQF record holds a move that is not legal", platform::Icon::None};
        }
        game.m_comments[game.m_nPly - 1] = move.comment;
    }
    const std::string& lastComment = game.m_comments[game.m_nPly - 1];
    if (m_nResult == RESULT_NONE && (lastComment.find(records::words::kRedWins) != std::string::npos ||
                                     lastComment.find(records::words::kRedSideWins) != std::string::npos))
        m_nResult = RESULT_REDWIN;
    BuildTitle(game.m_nLastPly);
    return {true, "", platform::Icon::None};
}

void CChessRecord::WriteXqf(const CChessGame& game, std::string& out) {
    // The start position comes from the start FEN, so the game itself is not moved back.
    int board[256] = {}, pieceSquare[48] = {}, side = SIDE_RED;
    FenToBoard(records::StartFenOf(game).c_str(), board, pieceSquare, &side);
    xqf::File file;
    for (int slot = 0; slot < 32; ++slot) {
        const int square = pieceSquare[kSlotPiece[slot]];
        file.positions[slot] = square != 0 ? FileRankOf(square) : 255;
    }
    file.resultByte = ByteOfResult(m_nResult);
    file.blackToMove = side == SIDE_BLACK;
    file.texts = {m_strSubtitle,    m_strEvent,   m_strDate,      m_strSite,      m_strRed,   m_strBlack,
                  m_strTimeControl, m_strRedTime, m_strBlackTime, m_strCommenter, m_strAuthor};
    file.rootComment = game.m_comments[0];
    for (int ply = 1; ply < game.m_nLastPly; ++ply) {
        const MOVE m = static_cast<MOVE>(game.m_history[ply] & 0xFFFF);
        file.mainLine.push_back({FileRankOf(MoveFrom(m)), FileRankOf(MoveTo(m)), game.m_comments[ply]});
    }
    m_strGame = "XQ\x0a";
    out += xqf::EncodeVersion10(file);
}
