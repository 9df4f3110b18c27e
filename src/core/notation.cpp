#include "core/notation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "core/chess_game.h"
#include "core/chess_types.h"
#include "core/move_tables.h"

namespace {

// Writer's characters, GBK, indexed [colour 0 black / 1 red]. Each is two bytes (and the
// literal's terminator) held in the table itself: the notation copies them from a computed
// address, where a table of pointers cost a load more per character.
// Piece names by kind: 将车炮马象士卒 / 帅车炮马相仕兵.
const char kPieceNames[2][7][3] = {{"将", "车", "炮", "马", "象", "士", "卒"},
                                   {"帅", "车", "炮", "马", "相", "仕", "兵"}};
// Numbers 1..9: full-width digits for black, Chinese numerals 一..九 for red.
const char kNumbers[2][10][3] = {{"", "１", "２", "３", "４", "５", "６", "７", "８", "９"},
                                 {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"}};
const char kNoNumber[] = "  ";  // a file or distance off the board
// Directions by step towards the mover's front: 退 (back), 平 (across), 进 (forward).
const char kDirections[3][3] = {"退", "平", "进"};
const char kFront[] = "前";
const char kMiddle[] = "中";
const char kRear[] = "后";

struct CharCode {
    unsigned char lead, trail;
    int value;
};

// Piece characters the readers accept: GBK simplified and traditional forms, and Big5.
constexpr CharCode kPieceChars[] = {
    {0xCB, 0xA7, KIND_KING},    {0xBD, 0xAB, KIND_KING},    {0x8E, 0x9B, KIND_KING},    // 帅 将 帥
    {0xAB, 0xD3, KIND_KING},    {0xB1, 0x4E, KIND_KING},                                // Big5 帥 將
    {0xB3, 0xB5, KIND_ROOK},    {0xDC, 0x87, KIND_ROOK},    {0xA8, 0xAE, KIND_ROOK},    // 车 車 Big5 車
    {0xC5, 0xDA, KIND_CANNON},  {0xB3, 0x68, KIND_CANNON},  {0xAC, 0xB6, KIND_CANNON},  // 炮 砲 Big5 炮
    {0xC2, 0xED, KIND_KNIGHT},  {0xF1, 0x52, KIND_KNIGHT},  {0xB0, 0xA8, KIND_KNIGHT},  // 马 馬 Big5 馬
    {0xCF, 0xE0, KIND_BISHOP},  {0xCF, 0xF3, KIND_BISHOP},                              // 相 象
    {0xAC, 0xDB, KIND_BISHOP},  {0xB6, 0x48, KIND_BISHOP},                              // Big5 相 象
    {0xCA, 0xBF, KIND_ADVISOR}, {0xCA, 0xCB, KIND_ADVISOR},                             // 士 仕
    {0xA4, 0x68, KIND_ADVISOR}, {0xA5, 0x4B, KIND_ADVISOR},                             // Big5 士 仕
    {0xB1, 0xF8, KIND_PAWN},    {0xD7, 0xE4, KIND_PAWN},                                // 兵 卒
    {0xA7, 0x4C, KIND_PAWN},    {0xA8, 0xF2, KIND_PAWN},                                // Big5 兵 卒
};

// Numerals and position or direction words: GBK, the GBK traditional forms, and Big5.
constexpr CharCode kDigitChars[] = {
    {0xD2, 0xBB, 1}, {0xB6, 0xFE, 2}, {0xC8, 0xFD, 3}, {0xCB, 0xC4, 4}, {0xCE, 0xE5, 5},  // 一..五
    {0xC1, 0xF9, 6}, {0xC6, 0xDF, 7}, {0xB0, 0xCB, 8}, {0xBE, 0xC5, 9},                   // 六..九
    {0xBD, 0xF8, 1}, {0xC6, 0xBD, 2}, {0xCD, 0xCB, 3},                                    // 进 平 退
    {0xC7, 0xB0, 1}, {0xD6, 0xD0, 2}, {0xBA, 0xF3, 3},                                    // 前 中 后
    {0xDF, 0x4D, 1}, {0xE1, 0xE1, 3},                                                     // 進 後
    {0xA4, 0x40, 1}, {0xA4, 0x47, 2}, {0xA4, 0x54, 3}, {0xA5, 0x7C, 4}, {0xA4, 0xAD, 5},  // Big5 一..五
    {0xA4, 0xBB, 6}, {0xA4, 0x43, 7}, {0xA4, 0x4B, 8}, {0xA4, 0x45, 9},                   // Big5 六..九
    {0xAB, 0x65, 1}, {0xB6, 0x69, 1}, {0xA4, 0xA4, 2}, {0xA5, 0xAD, 2},                   // Big5 前 進 中 平
    {0xAB, 0xE1, 3}, {0xB0, 0x68, 3},                                                     // Big5 後 退
};

constexpr int CodeOf(const char* twoBytes) {
    return static_cast<unsigned char>(twoBytes[0]) << 8 | static_cast<unsigned char>(twoBytes[1]);
}

// What each two-byte code is among the writer's own characters (see WriteChinese): by colour
// (black 0, red 1), a piece name (bit colour), a numeral (bit 2 + colour), a direction (bit 4).
constexpr std::array<std::uint8_t, 65536> WriterFormTable() {
    std::array<std::uint8_t, 65536> table{};
    auto mark = [&](const char* twoBytes, int bit) { table[CodeOf(twoBytes)] |= static_cast<std::uint8_t>(1 << bit); };
    for (int colour = 0; colour < 2; ++colour) {
        for (const char* name : kPieceNames[colour]) mark(name, colour);
        for (int number = 1; number <= 9; ++number) mark(kNumbers[colour][number], 2 + colour);
    }
    for (const char* direction : kDirections) mark(direction, 4);
    return table;
}

// The value of every two-byte code (its low byte, signed), built from a list at compile time:
// reading a Chinese move looks up four characters, and searching the lists one entry after the
// other took a fifth of the instructions of reading a Chinese-notation game. The first entry of a
// code counts. Its high byte holds the code's writer forms, so that the look-up of a character's
// value tells them too: a table of their own took four look-ups more a move.
using CodeTable = std::array<std::uint16_t, 65536>;

constexpr std::uint16_t Entry(int value, std::uint8_t forms) {
    return static_cast<std::uint16_t>(forms << 8 | static_cast<std::uint8_t>(value));
}

template <size_t N>
constexpr CodeTable MakeCodeTable(const CharCode (&codes)[N], int none) {
    const std::array<std::uint8_t, 65536> forms = WriterFormTable();
    std::array<int, 65536> values{};
    for (int& value : values) value = none;
    for (size_t i = N; i-- > 0;) values[codes[i].lead << 8 | codes[i].trail] = codes[i].value;
    CodeTable table{};
    for (size_t code = 0; code < table.size(); ++code) table[code] = Entry(values[code], forms[code]);
    return table;
}

// The numerals' table with the digits of every width: an ASCII digit at the end of a text or a
// line ("1" and a NUL or CR), the GBK full-width digits １..９ and the Big5 ones. None of their
// codes is in the list, so one look-up answers what took a test of each form first.
constexpr CodeTable DigitTable() {
    CodeTable table = MakeCodeTable(kDigitChars, 0);
    for (int digit = 1; digit <= 9; ++digit) {
        for (const int code :
             {('0' + digit) << 8, ('0' + digit) << 8 | '\r', 0xA3 << 8 | (0xB0 + digit), 0xA2 << 8 | (0xAF + digit)})
            table[code] = Entry(digit, static_cast<std::uint8_t>(table[code] >> 8));
    }
    return table;
}

constexpr CodeTable kPieceKinds = MakeCodeTable(kPieceChars, -1);
constexpr CodeTable kDigitValues = DigitTable();

// A code's entry, its value and its writer forms.
unsigned EntryOf(const CodeTable& table, const char* twoBytes) { return table[CodeOf(twoBytes)]; }
int ValueOf(unsigned entry) { return static_cast<std::int8_t>(entry & 0xFF); }
unsigned FormsOf(unsigned entry) { return entry >> 8; }

// File number (1..9) of a column for a colour, and back.
int FileNumber(int colour, int column) { return colour == 0 ? column - 2 : 12 - column; }
int FileColumn(int colour, int number) { return colour == 0 ? number + 2 : 12 - number; }

}  // namespace

MOVE IccsToMove(const char* text) {
    for (int i = 0; i < 4; ++i) {
        char c = text[i];
        bool ok = (i % 2 == 0) ? (c >= 'a' && c <= 'i') : (c >= '0' && c <= '9');
        if (!ok) return 0;
    }
    int from = (60 - text[1]) * 16 + (text[0] - 94);
    int to = (60 - text[3]) * 16 + (text[2] - 94);
    return MakeMoveCode(from, to);
}

std::string MoveToIccs(MOVE m) {
    int from = MoveFrom(m), to = MoveTo(m);
    return {static_cast<char>((from & 15) + 94), static_cast<char>(60 - (from >> 4)), static_cast<char>((to & 15) + 94),
            static_cast<char>(60 - (to >> 4))};
}

MOVE IccsDashTextToMove(const char* text) {
    for (int i : {0, 3})
        if (text[i] < 'A' || text[i] > 'I' || text[i + 1] < '0' || text[i + 1] > '9') return 0;
    if (text[2] == '\0') return 0;
    int from = (60 - text[1]) * 16 + (text[0] - 62);
    int to = (60 - text[4]) * 16 + (text[3] - 62);
    return MakeMoveCode(from, to);
}

int FindDoubledPawnFiles(int colour, const int board[256]) {
    int result = 0;
    for (int col = 3; col <= 11; ++col) {
        int pawns = 0;
        for (int row = 3; row <= 12; ++row) {
            int piece = board[row << 4 | col];
            if (piece && g_pieceKind[piece] == KIND_PAWN && (piece >> 5) == colour) ++pawns;
        }
        if (pawns < 2) continue;
        if (result == 0) {
            result = col;
        } else {
            return result | col << 4;
        }
    }
    return result;
}

namespace {

// Pieces of the mover's type on its file: how many, and how many of them stand on its row or
// above it (black's back rank is the top). Only rooks, cannons, knights and pawns ask.
struct FileMates {
    int count = 0, atOrAbove = 0;
};

// From a bare board: every square of the file is looked at. The type of an empty square (0, the
// black king's) never equals the type of a piece that asks.
FileMates MatesOnBoard(const int board[256], int from) {
    const int type = g_pieceType[board[from]], column = from & 15, fromRow = from >> 4;
    FileMates mates;
    for (int row = 3; row <= 12; ++row) {
        const int same = g_pieceType[board[row << 4 | column]] == type;
        mates.count += same;
        mates.atOrAbove += same & (row <= fromRow);
    }
    return mates;
}

// From the piece list: only the pieces of the mover's kind are looked at. A loop over the file's
// occupied squares was mispredicted on most moves a record reader wrote, and one over a fixed
// five ids per kind took two fifths of the notation's instructions.
FileMates MatesInPosition(const ChessPosition& position, int from) {
    const int piece = position.m_board[from];
    const int column = from & 15, fromRow = from >> 4;
    FileMates mates;
    auto count = [&](int square) {
        const int same = (square & 15) == column;  // a piece off the board (square 0) is on no file
        mates.count += same;
        mates.atOrAbove += same & ((square >> 4) <= fromRow);
    };
    if (g_pieceKind[piece] == KIND_PAWN) {
        const int* const pawns = position.m_pieceSquare + SideOf(piece) + 11;
        for (int i = 0; i < 5; ++i) count(pawns[i]);
    } else {
        // Rooks, cannons and knights have two ids each, an odd one and the even one after it.
        const int partner = ((piece - 1) ^ 1) + 1;
        count(from);
        count(position.m_pieceSquare[partner]);
    }
    return mates;
}

const char* FileName(int colour, int column) {
    const int n = FileNumber(colour, column);
    return n >= 1 && n <= 9 ? kNumbers[colour][n] : kNoNumber;
}

// The notation is four two-byte characters written straight into place: reading a record gives
// every move its notation, and building it through string concatenation cost a quarter of the
// PGN reader's time. countMates(from) gives the FileMates of the piece on from.
template <typename CountMates>
void WriteChinese(MOVE m, const int board[256], CountMates countMates, char out[8]) {
    const int from = MoveFrom(m), to = MoveTo(m);
    const int piece = board[from];
    if (m == 0 || piece < 16 || piece >= 48) {
        std::memset(out, 0, 8);
        return;
    }
    const int colour = piece >> 5, kind = g_pieceKind[piece];
    const int fromCol = from & 15, toCol = to & 15, fromRow = from >> 4, toRow = to >> 4;

    // The first two characters: piece and file, or position word and piece (or file).
    const char* characters[2] = {kPieceNames[colour][kind], FileName(colour, fromCol)};
    if (kind == KIND_ROOK || kind == KIND_CANNON || kind == KIND_KNIGHT || kind == KIND_PAWN) {
        // g pieces of this type stand on the file, the mover being the h-th from the top.
        const FileMates mates = countMates(from);
        const int g = mates.count, h = mates.atOrAbove;
        // Only a file shared with pieces of the same type needs to know about a second pawn file.
        auto follower = [&] {
            const bool secondPawnFile = kind == KIND_PAWN && (FindDoubledPawnFiles(colour, board) >> 4) != 0;
            return secondPawnFile ? FileName(colour, fromCol) : kPieceNames[colour][kind];
        };
        if (g == 2) {
            bool front = colour == 1 ? h == 1 : h == 2;
            characters[0] = front ? kFront : kRear;
            characters[1] = follower();
        } else if (g == 3) {
            characters[0] = h == 2 ? kMiddle : ((h == 1) == (colour == 1) ? kFront : kRear);
            characters[1] = follower();
        } else if (g >= 4) {
            const int ordinal = colour == 0 ? g - h + 1 : h;
            characters[0] = kNumbers[colour][ordinal];
            characters[1] = kPieceNames[colour][kind];
        }
    }

    // Direction and target are picked by arithmetic and from tables: branches on them were
    // mispredicted on two of every three moves a record reader wrote.
    static constexpr bool kNamesTargetFile[7] = {false, false, false, true, true, true, false};
    const int rowStep = (toRow > fromRow) - (toRow < fromRow);  // towards red's side: 1
    const int rows = std::abs(toRow - fromRow);
    const int target = (toRow == fromRow) | kNamesTargetFile[kind] ? FileNumber(colour, toCol) : rows;
    std::memcpy(out, characters[0], 2);
    std::memcpy(out + 2, characters[1], 2);
    std::memcpy(out + 4, kDirections[1 + rowStep * (1 - 2 * colour)], 2);
    std::memcpy(out + 6, target >= 1 && target <= 9 ? kNumbers[colour][target] : kNoNumber, 2);
}

}  // namespace

std::string MoveToChinese(MOVE m, const int board[256]) {
    std::string text(8, '\0');
    auto mates = [board](int from) { return MatesOnBoard(board, from); };
    WriteChinese(m, board, mates, text.data());
    return text;
}

void WriteMoveToChinese(MOVE m, const ChessPosition& position, char out[8]) {
    auto mates = [&position](int from) { return MatesInPosition(position, from); };
    WriteChinese(m, position.m_board, mates, out);
}

namespace {

// The look-ups of the reading of a move, inside it (a call apiece was a tenth of its instructions).
int PieceKindOf(const char* twoBytes) { return ValueOf(EntryOf(kPieceKinds, twoBytes)); }
int DigitOf(const char* twoBytes) { return ValueOf(EntryOf(kDigitValues, twoBytes)); }

// The two pieces nearest the top of a file among `Count` pieces at `squares` (0 for none),
// taken from the piece list without a branch on what stands where: a walk down the file's ten
// squares was mispredicted on most moves of a record.
struct TopOfFile {
    int first = 0, second = 0;
};

template <int Count>
TopOfFile PiecesOnFile(const int* squares, int column) {
    constexpr int kNone = 0x100;
    int first = kNone, second = kNone;
    for (int i = 0; i < Count; ++i) {
        const int square = squares[i];
        const int key = (square & 15) == column ? square : kNone;  // off the board: square 0, no file
        second = std::min(second, std::max(first, key));
        first = std::min(first, key);
    }
    return {first & (kNone - 1), second & (kNone - 1)};
}

// True when the four characters of a move read as a piece and its file (their table entries)
// are exactly those the writer gives the move: the piece's name and the file's number in its
// colour's own forms, and a direction and a target in the writer's forms (whose values are those
// read, which resolved the move by the same rules the writer names it by). Pieces that share the
// file with one of their kind are named otherwise. The forms come with the values looked up:
// comparing each character with the writer's for the value read took a twentieth of the
// instructions of reading a Chinese move.
bool IsOwnForm(const unsigned (&entries)[4], int colour, int kind, int from, bool fileShared) {
    static constexpr bool kNamedByPlace[7] = {false, true, true, true, false, false, true};
    const unsigned forms = FormsOf(entries[0]) >> colour & FormsOf(entries[1]) >> (2 + colour) &
                           FormsOf(entries[2]) >> 4 & FormsOf(entries[3]) >> (2 + colour);
    // The king is found without its file: the file written must be the one it stands on.
    return (forms & 1) != 0 && ValueOf(entries[1]) == FileNumber(colour, from & 15) &&
           !(fileShared && kNamedByPlace[kind]);
}

}  // namespace

int ChinesePieceKind(const char* twoBytes) { return PieceKindOf(twoBytes); }

int ChineseDigit(const char* twoBytes) { return DigitOf(twoBytes); }

MOVE CChessGame::ChineseToMove(std::string_view notation) const {
    if (notation.size() < 8) return 0;
    return ChineseToMove(notation.data(), notation.data() + 4);
}

MOVE CChessGame::ChineseToMove(const char* first, const char* last) const {
    bool ownForm = false;
    return ChineseToMove(first, last, ownForm);
}

MOVE CChessGame::ChineseToMove(const char* first, const char* last, bool& ownForm) const {
    ownForm = false;
    const int side = m_nSide, colour = side >> 5;
    const int forward = side == SIDE_BLACK ? 1 : -1;  // row step of an advance
    // A piece and its file, then a direction and a target: looked up once, forms and all.
    const unsigned entries[4] = {EntryOf(kPieceKinds, first), EntryOf(kDigitValues, first + 2),
                                 EntryOf(kDigitValues, last), EntryOf(kDigitValues, last + 2)};
    int candidateA = 0, candidateB = 0, kind = ValueOf(entries[0]);
    const bool namedByFile = kind >= 0;

    if (kind == KIND_KING) {
        candidateA = m_pieceSquare[side];
    } else if (kind >= 0) {
        const int n = ValueOf(entries[1]);
        if (n == 0) return 0;
        // Ids of a kind: rooks 1-2, cannons 3-4, knights 5-6, bishops 7-8, advisors 9-10, pawns 11-15.
        static constexpr int kFirstId[7] = {0, 1, 3, 5, 7, 9, 11};
        const int* const squares = m_pieceSquare + side + kFirstId[kind];
        const int column = FileColumn(colour, n);
        const TopOfFile found = kind == KIND_PAWN ? PiecesOnFile<5>(squares, column) : PiecesOnFile<2>(squares, column);
        candidateA = found.first;
        candidateB = found.second;
    } else {
        int n = DigitOf(first);
        if (n == 0) return 0;
        kind = PieceKindOf(first + 2);
        if (kind < 0) kind = KIND_PAWN;
        if (kind == KIND_PAWN) {
            int files = FindDoubledPawnFiles(colour, m_board);
            int col = files & 15;
            if (files >> 4) {
                const int named = ValueOf(entries[1]);
                col = named ? FileColumn(colour, named) : 0;
            }
            if (col == 0) return 0;
            int count = 0;
            for (int i = 0; i < 10 && count < n; ++i) {
                int row = side == SIDE_BLACK ? 12 - i : 3 + i;
                int piece = m_board[row << 4 | col];
                if ((piece & side) && g_pieceKind[piece] == KIND_PAWN) {
                    candidateA = row << 4 | col;
                    ++count;
                }
            }
        } else if (kind != KIND_KING && n <= 3) {
            static const int kFirstId[7] = {0, 1, 3, 5, 7, 9, 11};
            int sq1 = m_pieceSquare[side + kFirstId[kind]], sq2 = m_pieceSquare[side + kFirstId[kind] + 1];
            int lower = sq1 < sq2 ? sq1 : sq2, higher = sq1 < sq2 ? sq2 : sq1;
            bool wantFront = n == 1;
            // The front piece is red's smaller square and black's larger one.
            candidateA = (wantFront == (side == SIDE_RED)) ? lower : higher;
        } else {
            return 0;
        }
    }
    if (candidateA == 0) return 0;

    const int dir = ValueOf(entries[2]), t = ValueOf(entries[3]);
    if (dir == 0 || t == 0) return 0;
    const bool twoCandidates = candidateB != 0;
    const int rowStep = dir == 1 ? forward : -forward;
    // Which piece moves and where, by arithmetic and selections, not branches on the kind and the
    // direction: those were mispredicted on most moves of a record. Across, the second of two
    // pieces on the file moves (as the writer names them); a knight of two that can make the move
    // named; otherwise an advance moves the rear piece, a retreat the front one.
    const bool across = dir == 2, knight = kind == KIND_KNIGHT;
    const bool namesFile = knight || kind == KIND_BISHOP || kind == KIND_ADVISOR;  // its target is a file
    const int targetColumn = FileColumn(colour, t);
    auto knightRows = [targetColumn](int square) { return std::abs(targetColumn - (square & 15)) == 1 ? 2 : 1; };
    const int knightRowB = (candidateB >> 4) + knightRows(candidateB) * rowStep;
    const bool knightTakesB = knightRowB >= 3 && knightRowB <= 12;
    const bool advanceTakesB = (dir == 1) == (side == SIDE_RED);
    const bool takesB = twoCandidates && (across || (knight ? knightTakesB : advanceTakesB));
    const int from = takesB ? candidateB : candidateA;
    static constexpr int kDiagonalRows[7] = {0, 0, 0, 0, 2, 1, 0};  // bishops and advisors
    const int rows = across ? 0 : knight ? knightRows(from) : namesFile ? kDiagonalRows[kind] : t;
    const int toCol = across || namesFile ? targetColumn : from & 15;
    const int toRow = (from >> 4) + rows * rowStep;
    if (toRow < 3 || toRow > 12 || toCol < 3 || toCol > 11) return 0;
    ownForm = namedByFile && IsOwnForm(entries, colour, kind, from, twoCandidates);
    return MakeMoveCode(from, toRow << 4 | toCol);
}
