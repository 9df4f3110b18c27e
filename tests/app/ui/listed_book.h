#pragma once
// A book holding one row for the start position; listed in the program folder's book list and in
// use on both sides, what the frame's book tests start from.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "book/book_file.h"
#include "book/book_slot.h"
#include "common/test_folder.h"
#include "core/fen.h"
#include "core/notation.h"

namespace shell_test {

// A new book file at `path` holding one move of the start position.
inline void WriteStartPositionBook(const std::string& path, const char* iccsMove, int score, int games) {
    ASSERT_TRUE(CreateBookFile(path));
    auto start = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition(START_FEN, start.get()), 1);
    start->ComputeKeys();
    CBookSlot slot;
    slot.Open(path);
    BookMove row;
    row.wMove = static_cast<std::uint16_t>(IccsToMove(iccsMove));
    row.nScore = score;
    row.nWin = games;
    row.nTotal = games;
    row.sValid = 1;
    ASSERT_TRUE(slot.InsertMove(start->m_key, row, start->m_mirrorKey, MirrorBookMove(row.wMove)));
}

inline void ListStartPositionBook(TestFolder& folder, const char* iccsMove, int score, int games) {
    std::filesystem::create_directories(folder.file("VYN"));
    ASSERT_NO_FATAL_FAILURE(WriteStartPositionBook(folder.file("VYN/opening.vyn"), iccsMove, score, games));
    Sqlite3(folder.file("vyns.db"),
            "create table vyns([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vidx] INTEGER, [vname] TEXT, [vpath] TEXT, "
            "[vtype] INTEGER, [vside] INTEGER, [vuse] INTEGER);"
            "insert into vyns values(NULL,1,'opening','opening.vyn',0,3,1);");
}

}  // namespace shell_test
