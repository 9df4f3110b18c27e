#pragma once
// Choosing the move the books offer for the side to move.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "book/book_move.h"

// A source of pseudo-random values 0..32767 for picking among equal candidates.
using BookRandomSource = std::function<int()>;

// The program's source: the C library generator of the original platform, seeded with the current
// time in seconds before every choice, so two choices within one second on the same rows agree.
int TimeSeededBookRandom();
// The first value that generator gives after being seeded with `seed`.
int FirstRandAfterSeed(std::uint32_t seed);

// Replaces the process-wide source (tests inject a scripted one); an empty function restores
// the program's source.
void SetBookRandomSource(BookRandomSource source);

// Indexes of the rows a choice picks from, in row order (empty when the ply is beyond the book
// ply limit or books are only shown).
std::vector<int> BookCandidates(std::span<const BookMove> rows, const BookUseSettings& settings, int ply);

// The chosen move (no flags), 0 when none.
int ChooseBookMove(std::span<const BookMove> rows, const BookUseSettings& settings, int ply);
