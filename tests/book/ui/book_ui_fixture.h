#pragma once
// A program folder with a real book for the book windows: the start position's rows in slot 0,
// the game, the 64 books, a scripted prompter and screenshots under the build tree.
#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <string>

#include "book/book_slot.h"
#include "book/book_slots.h"
#include "common/gbk_text.h"
#include "common/screenshots.h"
#include "common/temp_folder.h"
#include "core/chess_game.h"
#include "platform/scripted_prompter.h"

class BookWindowTest : public ::testing::Test {
protected:
    BookWindowTest();  // the application exists before any widget of a test
    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string& name) const { return (folder / name).string(); }
    CBookSlot& Slot(int i) { return (*books)[static_cast<size_t>(i)]; }
    // Creates a book file in the folder with the start position's rows and opens it in the slot.
    void OpenBook(int slot, const std::string& name);
    // "vscore|vwin|vdraw|vlost|vvalid" of the move's row in a book of the folder, empty when none.
    std::string StoredRow(const std::string& book, const char* iccs) const;
    // The texts of the questions asked so far, in UTF-8.
    std::vector<std::string> Asked() const;

    TempFolder folder;
    std::unique_ptr<CChessGame> game;
    std::unique_ptr<std::array<CBookSlot, kBookSlots>> books;
    platform::ScriptedPrompter prompter{platform::MainBus()};
};
