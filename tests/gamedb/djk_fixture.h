#pragma once
// A game database built once by the builder's game-database run from the 1,125 real games, and
// a fresh copy of it for each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "core/chess_game.h"

class SqliteDb;

class DjkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    DjkTest();

    // The copy's path.
    std::string Database() const { return (m_folder / "djkall.db3").string(); }
    std::string Sql(const std::string& command) const;
    // A game at the start position after the coordinate moves.
    static std::unique_ptr<CChessGame> GameAfter(const std::vector<std::string>& moves);
    // Imports the real collection's first two games, from files of their own, into the database.
    void ImportTwoGames(SqliteDb& db) const;

    TempFolder m_folder;

private:
    static TempFolder* m_built;
};

// The real collection's games, one PGN text each. The collection has no results or dates; each
// game gets one from its index (red won, draw, black won in turn, and a day of 2001 onwards), so
// that the statistics have all three results to count.
std::vector<std::string> RealGames();

// Waits for the handle's reader to end on its own, with a generous time-out.
class DjkRowFill;
bool ReaderEnds(const DjkRowFill& fill);
