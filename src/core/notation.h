// Moves as text: coordinate text (h2e2) and Chinese notation (炮二平五, in GBK).
#pragma once

#include <cstdint>
#include <string>

#include "core/chess_types.h"

class ChessPosition;

// Four lower-case coordinate characters → MOVE; 0 when a character is not a file a-i or a rank
// 0-9 (the text may be shorter than four characters only if it ends early: then 0 as well).
MOVE IccsToMove(const char* text);
// The four coordinate characters of m.
std::string MoveToIccs(MOVE m);
// "H2-E2" (upper-case letters, separator in the middle) → MOVE; 0 when malformed.
MOVE IccsDashTextToMove(const char* text);

// Eight GBK bytes of m played on board (the position before the move); eight zero bytes for
// m = 0 or an empty from-square.
std::string MoveToChinese(MOVE m, const int board[256]);
// The same eight bytes for m played in position, written into out as the history keeps them.
void WriteMoveToChinese(MOVE m, const ChessPosition& position, char out[8]);
// For colour 0 black / 1 red: column (3..11) of the first file holding two or more of its pawns,
// with a second such column in bits 4..7; 0 when none.
int FindDoubledPawnFiles(int colour, const int board[256]);
// Kind code named by a two-byte character (GBK, traditional or Big5), -1 for none.
int ChinesePieceKind(const char* twoBytes);
// 1..9 for a digit or numeral (position words and directions count as 1, 2, 3), else 0.
int ChineseDigit(const char* twoBytes);
