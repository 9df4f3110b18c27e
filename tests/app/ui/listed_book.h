#pragma once
// A book in the program folder's book list, in use on both sides, holding one row for the start
// position: what the frame's book tests start from.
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

inline void ListStartPositionBook(TestFolder& folder, const char* iccsMove, int score, int games) {
    std::filesystem::create_directories(folder.file("VYN"));
    const std::string book = folder.file("VYN/opening.vyn");
    ASSERT_TRUE(CreateBookFile(book));
    auto start = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition(START_FEN, start.get()), 1);
    start->ComputeKeys();
    CBookSlot slot;
    slot.Open(book);
    BookMove row;
    row.wMove = static_cast<std::uint16_t>(IccsToMove(iccsMove));
    row.nScore = score;
    row.nWin = games;
    row.nTotal = games;
    row.sValid = 1;
    ASSERT_TRUE(slot.InsertMove(start->m_key, row, start->m_mirrorKey, MirrorBookMove(row.wMove)));
    Sqlite3(folder.file("vyns.db"),
            "create table vyns([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vidx] INTEGER, [vname] TEXT, [vpath] TEXT, "
            "[vtype] INTEGER, [vside] INTEGER, [vuse] INTEGER);"
            "insert into vyns values(NULL,1,'opening','opening.vyn',0,3,1);");
}

}  // namespace shell_test
