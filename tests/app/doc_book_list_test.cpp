// The book list opens its books into the document's slots at start-up: in list order, only the
// books in use that open, each with its type and sides, and the main game's book list follows.
#include "app/chess_doc.h"

#include "base/config_databases.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "book/book_file.h"
#include "book/book_lookup.h"
#include "core/fen.h"
#include "core/notation.h"
#include "platform/recording_target.h"
#include "platform/scripted_prompter.h"
#include "platform/window_messages.h"

#include "common/engine_fixture.h"
#include "ui/listed_book.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

namespace {

class DocBookListTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ResetSharedWords();
        ResetBookSlotWords();
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        for (auto* target : {&frame, &bookMoves, &auxBook}) platform::MainBus().Attach(*target);
        platform::InstallPrompter(&prompter);
        CChessDoc::Windows windows;
        windows.control.frame = &frame;
        windows.play.bookMoves = &bookMoves;
        windows.play.auxBook = &auxBook;
        doc = std::make_unique<CChessDoc>(windows, folder.path() + "LOG/");
    }
    void TearDown() override {
        doc.reset();
        for (auto* target : {&frame, &bookMoves, &auxBook}) platform::MainBus().Detach(*target);
        platform::InstallPrompter(nullptr);
        ResetSharedWords();
        ResetBookSlotWords();
        EngineFixture::TearDown();
    }
    // A book holding one move of the start position.
    static void MakeBook(const std::string& path, const char* iccs) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        shell_test::WriteStartPositionBook(path, iccs, 10, 0);
    }
    void List(int index, const std::string& path, int type, int side, int use) {
        g_dbVyns.exec("insert into vyns values(NULL," + std::to_string(index) + ",'b','" + path + "'," +
                      std::to_string(type) + "," + std::to_string(side) + "," + std::to_string(use) + ");");
    }
    int ChangedNotes(platform::RecordingTarget& pane) {
        int n = 0;
        for (const auto& r : pane.Records())
            n += r.message.id == platform::UM_VYNLIST_CHANGED &&
                 r.message.wparam == reinterpret_cast<platform::WParam>(&doc->Game());
        return n;
    }

    platform::RecordingTarget frame, bookMoves, auxBook;
    platform::ScriptedPrompter prompter{platform::MainBus()};
    std::unique_ptr<CChessDoc> doc;
};

TEST_F(DocBookListTest, BooksInUseThatOpenFillTheSlotsInListOrder) {
    const std::string elsewhere = folder.path() + "elsewhere/second.vyn";
    MakeBook(folder.path() + "VYN/first.vyn", "h2e2");
    MakeBook(elsewhere, "b2e2");
    MakeBook(folder.path() + "VYN/unused.vyn", "c3c4");
    // Listed out of order: the list index decides.
    List(4, "unused.vyn", 0, 3, 0);
    List(3, elsewhere, 2, 1, 1);
    List(1, "first.vyn", 0, 3, 1);
    List(2, "missing.vyn", 1, 2, 1);
    g_nMainBookSel = 5;

    doc->OnLoadVynList();

    std::span<CBookSlot> books = doc->Books();
    ASSERT_TRUE(books[0].IsOpen());
    EXPECT_EQ(books[0].m_szPath, folder.path() + "VYN/first.vyn");
    EXPECT_EQ(books[0].m_nType, 0);
    EXPECT_EQ(books[0].m_nSide, 3);
    EXPECT_EQ(books[0].m_bInUse, 1);
    // The missing book left its slot to the next row.
    ASSERT_TRUE(books[1].IsOpen());
    EXPECT_EQ(books[1].m_szPath, elsewhere);
    EXPECT_EQ(books[1].m_nType, 2);
    EXPECT_EQ(books[1].m_nSide, 1);
    EXPECT_FALSE(books[2].IsOpen());
    EXPECT_EQ(books[2].m_bInUse, 0);

    EXPECT_EQ(g_nMainBookSel, 0);
    EXPECT_EQ(ChangedNotes(bookMoves), 1);
    EXPECT_EQ(ChangedNotes(auxBook), 1);
    // The main list holds the first book's move for the start position.
    CChessGame& game = doc->Game();
    ASSERT_EQ(game.m_nBookMoves, 1);
    EXPECT_EQ(game.m_bookMoves[0].wMove, IccsToMove("h2e2"));
}

TEST_F(DocBookListTest, NothingIsOpenedWithoutTheMainWindow) {
    MakeBook(folder.path() + "VYN/first.vyn", "h2e2");
    List(1, "first.vyn", 0, 3, 1);
    doc.reset();
    CChessDoc::Windows windowless;
    doc = std::make_unique<CChessDoc>(windowless, folder.path() + "LOG/");
    doc->OnLoadVynList();
    EXPECT_FALSE(doc->Books()[0].IsOpen());
}

TEST_F(DocBookListTest, TheBookMoveOnlyAndHumanMachineModesAreReadAtStartUp) {
    EXPECT_EQ(g_bOnlyVynMove, 0);
    EXPECT_EQ(g_bManualPlay, 0);
    doc.reset();
    SettingFile().WriteSettingInt("Engines", "OnlyVynMove", 1);
    SettingFile().WriteSettingInt("MyConnect", "ManualPlay", 1);
    doc = std::make_unique<CChessDoc>(CChessDoc::Windows{}, folder.path() + "LOG/");
    EXPECT_EQ(g_bOnlyVynMove, 1);
    EXPECT_EQ(g_bManualPlay, 1);
    g_bOnlyVynMove = 0;
    g_bManualPlay = 0;
}

}  // namespace
