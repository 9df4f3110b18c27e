#include "book_ui_fixture.h"

#include <filesystem>
#include <thread>

#include "base/program_folder.h"
#include "base/shared_words.h"
#include "book/book_file.h"
#include "book/book_fixture.h"
#include "book/book_lookup.h"
#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "core/fen.h"
#include "core/notation.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/qt_test_app.h"

namespace fs = std::filesystem;

BookWindowTest::BookWindowTest() { platform::QtTestApp(); }

void BookWindowTest::SetUp() {
    platform::MainBus().SetGuiThread(std::this_thread::get_id());
    platform::InstallPrompter(&prompter);
    prompter.SetFallback(platform::Answer::Ok);
    ResetSharedWords();
    ResetBookSlotWords();
    SetProgramFolder(folder.path().string() + "/");
    fs::create_directories(folder / "VYN");
    game = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition(START_FEN, game.get()), 1);
    game->ComputeKeys();
    game->m_bookSet.bOnlyShow = 1;
    books = std::make_unique<std::array<CBookSlot, kBookSlots>>();
}

void BookWindowTest::TearDown() {
    books.reset();
    platform::InstallPrompter(nullptr);
    ResetBookSlotWords();
    ResetSharedWords();
    SetProgramFolder("");
}

void BookWindowTest::OpenBook(int slot, const std::string& name) {
    ASSERT_TRUE(CreateBookFile(Path(name)));
    CBookSlot& book = Slot(slot);
    book.Open(Path(name));
    ASSERT_TRUE(book.IsOpen());
    book.m_nSide = 3;
    book.m_bInUse = 1;
    const BookMove rows[] = {BookRow(IccsToMove("h2e2"), 10, 3, 2, 5, 1, Gbk("中炮")),
                             BookRow(IccsToMove("h0g2"), 5, 1, 0, 0, 1), BookRow(IccsToMove("c3c4"), 0, 0, 0, 0, 0)};
    for (const BookMove& row : rows)
        ASSERT_TRUE(book.InsertMove(game->m_key, row, game->m_mirrorKey, MirrorBookMove(row.wMove)));
}

std::string BookWindowTest::StoredRow(const std::string& book, const char* iccs) const {
    return RunSqlite3(folder / book, "select vscore,vwin,vdraw,vlost,vvalid from qvvyn where vmove=" +
                                         std::to_string(IccsToMove(iccs)) + ";");
}

std::vector<std::string> BookWindowTest::Asked() const {
    std::vector<std::string> texts;
    for (const platform::Question& question : prompter.Asked()) texts.push_back(Utf8(question.text));
    return texts;
}
