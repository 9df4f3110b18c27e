// The board click routine on a real document, run on the test thread as the control thread
// runs it: selection, refusals and the rule questions answered from a script, stepping a loaded
// record, cutting a game of the program's own, SHIFT marks and CTRL writes into a real book file.
#include "view/board_click.h"

#include "control/control_fixture.h"

#include "book/book_file.h"
#include "book/book_statements.h"
#include "common/gbk_text.h"
#include "view/record_cut.h"

#include <optional>

namespace {

using namespace control_test;

// The square of a coordinate such as "h2": file letter and rank digit as in engine lines.
int SquareOf(const char* coordinate) { return (12 - (coordinate[1] - '0')) * 16 + (coordinate[0] - 'a' + 3); }

const std::string kSuicideQuestion = Gbk("这步棋是自杀性着法！\n是否更换别的着法？");
const std::string kRecordMode = Gbk("打谱模式下不能改步!\r\n\r\n可同时按下SHIFT键分析该着法!");
const std::string kCutQuestion = Gbk("走棋后，将会清除后续着法和注释。\n是否继续？");
// "Insert move: " with the move h0g2 in Chinese notation (knight two forward to three).
const std::string kInsertH0g2 = Gbk("插入着法： 马二进三");
// "Opening book {mine} already has this move! Play it?"
const std::string kAlreadyInMine = Gbk("开局库 {mine} 中已有此着法！\r\n走这步棋吗？");

class BoardClickTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        ResetBookSlotWords();
        geometry.SetPieceSize(42, 42);
        geometry.Layout(600, true, true);
        platform::MainBus().Attach(verdict);
        MakeRoutine();
    }
    void TearDown() override {
        routine.reset();
        platform::MainBus().Detach(verdict);
        ResetBookSlotWords();
        ControlTest::TearDown();
    }
    void MakeRoutine() {
        BoardClickServices s;
        s.playSound = [this](const char* file) { sounds.emplace_back(file); };
        s.repaint = [this] { ++repaints; };
        s.setPendingMove = [this](int move) { pending.push_back(move); };
        s.stopSearchTimer = [this] { ++timerStops; };
        s.truncateGame = [this] { CutRecordAfterPly({doc->Game(), shared, 0, &history, nullptr, &verdict}); };
        s.chooseBook = [this] { return chosenBook; };
        s.editBookEntry = [this](BookEntryValues& values) {
            entryCaptions.push_back(values.caption);
            if (!entry) return false;
            const std::string caption = values.caption;
            values = *entry;
            values.caption = caption;
            return true;
        };
        s.updateBookPanes = [this] { ++bookPaneUpdates; };
        s.showBusyWindow = [this](bool shown) { busy.push_back(shown); };
        routine = std::make_unique<BoardClick>(BoardClickParts{doc->Game(), doc->Ctrl(), doc->Clocks(), doc->Flags(),
                                                               doc->Books(), doc->m_strRecordPath, shared, s});
    }
    int Click(const char* coordinate, int flags = MK_LBUTTON) {
        shared.StoreClick(geometry.SquareCentre(SquareOf(coordinate)), flags, geometry);
        return routine->Process();
    }
    // Both clicks of a move; the second click's result.
    int ClickMoveOnBoard(const char* iccs, int flags = MK_LBUTTON) {
        const std::string text(iccs);
        EXPECT_EQ(Click(text.substr(0, 2).c_str(), flags), kClickNothing);
        return Click(text.substr(2, 2).c_str(), flags);
    }
    void PlayRecord(std::initializer_list<const char*> moves) {
        CChessGame& game = doc->Game();
        for (const char* move : moves) game.MakeMove(IccsToMove(move));
        game.m_nLastPly = game.m_nPly;
    }
    std::vector<std::string> AskedTexts() const {
        std::vector<std::string> texts;
        for (const auto& q : prompter.Asked()) texts.push_back(q.text);
        return texts;
    }

    ViewGeometry geometry;
    ViewSharedState shared;
    std::unique_ptr<BoardClick> routine;
    std::vector<std::string> sounds;
    std::vector<int> pending;
    std::vector<std::string> entryCaptions;
    std::optional<int> chosenBook;
    std::optional<BookEntryValues> entry;
    std::vector<bool> busy;             // the busy window shown (true) and hidden (false), in order
    platform::RecordingTarget verdict;  // where the end of the game shows
    int repaints = 0, timerStops = 0, bookPaneUpdates = 0;
};

TEST_F(BoardClickTest, FirstClickSelectsAnOwnPieceAndTheSecondHandsOnTheMove) {
    EXPECT_EQ(Click("e5"), kClickNothing) << "an empty square";
    EXPECT_EQ(Click("h9"), kClickNothing) << "a piece of the side not to move";
    EXPECT_EQ(shared.m_nSelPiece, 0);
    EXPECT_EQ(Click("e4"), kClickNothing) << "nothing selected, so no move";

    EXPECT_EQ(Click("b2"), kClickNothing);
    EXPECT_EQ(shared.m_nSelPiece, doc->Game().m_board[SquareOf("b2")]);
    EXPECT_EQ(Click("h2"), kClickNothing) << "another own piece takes the selection";
    const int cannon = doc->Game().m_board[SquareOf("h2")];
    EXPECT_EQ(shared.m_nSelPiece, cannon);
    EXPECT_EQ(shared.m_nMarkMove, SquareOf("h2") << 8);
    EXPECT_EQ(sounds, (std::vector<std::string>{"pick.wav", "pick.wav"}));
    EXPECT_TRUE(doc->Clocks().IsClockRunning()) << "the first selection starts red's clock";

    EXPECT_EQ(Click("g4"), kClickNothing) << "a cannon does not move diagonally";
    EXPECT_EQ(sounds.back(), "deng.wav");
    EXPECT_EQ(shared.m_nSelPiece, cannon) << "an illegal target keeps the selection";

    EXPECT_EQ(Click("e2"), kClickPendingMove);
    EXPECT_EQ(pending, (std::vector<int>{IccsToMove("h2e2")}));
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST_F(BoardClickTest, AnIllegalTargetWhileTheEngineThinksDropsTheSelection) {
    PlayRecord({"h2e2", "h9g7"});
    ASSERT_EQ(Click("b0"), kClickNothing);
    g_bEngineThinking = 1;
    EXPECT_EQ(Click("b5"), kClickNothing) << "a knight does not go there";
    g_bEngineThinking = 0;
    EXPECT_EQ(shared.m_nSelPiece, 0);
    EXPECT_EQ(shared.m_nMarkMove, IccsToMove("h9g7")) << "the last move's mark comes back";
    EXPECT_TRUE(pending.empty());
}

TEST_F(BoardClickTest, TheSuicideQuestionIsAskedOnlyWithTheHintOption) {
    struct Case {
        const char* name;
        int hint;
        platform::Answer answer;
        int result;
        bool asked;
    };
    const Case cases[] = {
        {"hint off: played without a question", 0, platform::Answer::None, kClickPendingMove, false},
        {"Yes: another move is wanted", 1, platform::Answer::Yes, kClickNothing, true},
        {"No: played all the same", 1, platform::Answer::No, kClickPendingMove, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The red rook on e1 shields its king from the black rook on e8.
        SetFen("3k5/4r4/9/9/9/9/9/9/4R4/4K4 w - - 0 1");
        doc->Clocks().m_bHintHumanBanMove = c.hint;
        const std::size_t asked = prompter.Asked().size();
        pending.clear();
        if (c.asked) prompter.Expect(c.answer);
        EXPECT_EQ(ClickMoveOnBoard("e1a1"), c.result);
        ASSERT_EQ(prompter.Asked().size(), asked + (c.asked ? 1 : 0));
        if (c.asked) {
            EXPECT_EQ(prompter.Asked().back().text, kSuicideQuestion);
        }
        EXPECT_EQ(pending.size(), c.result == kClickPendingMove ? 1u : 0u);
        if (c.result == kClickNothing) {
            EXPECT_EQ(shared.m_nSelPiece, 0) << "Yes drops the selection";
        }
    }
}

TEST_F(BoardClickTest, ALoadedRecordStepsOnItsOwnNextMoveAndRefusesOthers) {
    PlayRecord({"h2e2", "h9g7", "h0g2", "i9h9"});
    doc->Game().UndoMove();
    doc->Game().UndoMove();  // shown at ply 3 of 5
    doc->m_strRecordPath = "game.pgn";

    EXPECT_EQ(ClickMoveOnBoard("b0c2"), kClickNothing);
    EXPECT_EQ(AskedTexts(), (std::vector<std::string>{kRecordMode}));
    EXPECT_EQ(g_bUserNavigate, 0);

    EXPECT_EQ(ClickMoveOnBoard("h0g2"), kClickReplayStep);
    EXPECT_EQ(g_bUserNavigate, 1);
    EXPECT_EQ(shared.m_nReqPly, 4);
    EXPECT_EQ(shared.m_nReqSelectRow, 1);
    EXPECT_EQ(shared.m_nReqSetEngine, 1);
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(doc->Game().m_nLastPly, 5) << "the record stays whole";
}

TEST_F(BoardClickTest, AnotherMoveInsideAGameOfTheProgramAsksBeforeCuttingTheRecord) {
    PlayRecord({"h2e2", "h9g7", "h0g2", "i9h9"});
    doc->Game().UndoMove();
    doc->Game().UndoMove();
    doc->m_strRecordPath = "qvxn";

    prompter.Expect(platform::Answer::Cancel);
    EXPECT_EQ(ClickMoveOnBoard("b0c2"), kClickNothing);
    EXPECT_EQ(doc->Game().m_nLastPly, 5) << "Cancel keeps the later moves";

    prompter.Expect(platform::Answer::Ok);
    EXPECT_EQ(ClickMoveOnBoard("b0c2"), kClickPendingMove);
    EXPECT_EQ(AskedTexts(), (std::vector<std::string>{kCutQuestion, kCutQuestion}));
    EXPECT_EQ(doc->Game().m_nLastPly, 3);
    EXPECT_EQ(doc->Game().m_history[3], 0u);
    EXPECT_EQ(pending, (std::vector<int>{IccsToMove("b0c2")}));
    ASSERT_FALSE(history.Records().empty());
    EXPECT_EQ(history.Records().front().message.id, platform::UM_HISMOVE_TRUNCATE);
}

// A user steps back from a game's end and plays on: the moves that ended it go, and so does its
// verdict, told to the window that shows it.
TEST_F(BoardClickTest, PlayingOnFromBeforeAGamesEndTakesBackItsVerdict) {
    PlayRecord({"h2e2", "h9g7", "h0g2", "i9h9"});
    g_nGameResult = 1;
    doc->Game().UndoMove();
    doc->Game().UndoMove();
    doc->m_strRecordPath = "qvxn";
    prompter.Expect(platform::Answer::Ok);
    EXPECT_EQ(ClickMoveOnBoard("b0c2"), kClickPendingMove);
    EXPECT_EQ(g_nGameResult, 0);
    platform::MainBus().DispatchPending();
    const auto records = verdict.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message.id, platform::UM_GAMEVERDICT);
    const auto* text = std::any_cast<std::string>(&records[0].message.payload);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "") << "no verdict any more";
}

TEST_F(BoardClickTest, ShiftMarksALegalMoveForAnalysis) {
    EXPECT_EQ(ClickMoveOnBoard("h2e2", MK_LBUTTON | MK_SHIFT), kClickMarked);
    int marked = 0;
    const CChessGame& game = doc->Game();
    for (int i = 0; i < game.m_nMoves; ++i)
        if (game.m_moves[i] & MF_MARKED) {
            ++marked;
            EXPECT_EQ(game.m_moves[i] & 0xFFFF, IccsToMove("h2e2"));
        }
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(timerStops, 1);
    EXPECT_TRUE(pending.empty());

    // A move that leaves the own king open is in no list: marked, nothing is.
    SetFen("3k5/4r4/9/9/9/9/9/9/4R4/4K4 w - - 0 1");
    EXPECT_EQ(ClickMoveOnBoard("e1a1", MK_LBUTTON | MK_SHIFT), kClickMarked);
    for (int i = 0; i < doc->Game().m_nMoves; ++i) EXPECT_EQ(doc->Game().m_moves[i] & MF_MARKED, 0u);
}

TEST_F(BoardClickTest, CtrlAddsANewMoveToTheChosenBookAndAsksBeforePlayingAKnownOne) {
    const std::string path = folder.path() + "mine.vyn";
    ASSERT_TRUE(CreateBookFile(path));
    CBookSlot& slot = doc->Books()[2];
    slot.Open(path);
    ASSERT_TRUE(slot.IsOpen());
    slot.m_nSide = 3;
    PlayRecord({"h2e2", "h9g7"});
    doc->Game().ComputeKeys();
    const BookKey key = doc->Game().m_key, mirrorKey = doc->Game().m_mirrorKey;
    auto storedUnder = [&](BookKey k) {
        return Sqlite3(path,
                       "select vmove||' '||vscore||' '||vwin||' '||vdraw||' '||vlost||' '||vvalid from qvvyn "
                       "where vkey=" +
                           book_sql::KeyLiteral(k) + ";");
    };

    // No book chosen in the panes: the chooser asks, and cancelling it adds nothing.
    EXPECT_EQ(ClickMoveOnBoard("h0g2", MK_LBUTTON | MK_CONTROL), kClickNothing);
    chosenBook = 2;
    EXPECT_EQ(ClickMoveOnBoard("h0g2", MK_LBUTTON | MK_CONTROL), kClickNothing) << "the entry dialog cancelled";
    EXPECT_EQ(Sqlite3(path, "select count(*) from qvvyn;"), "0\n");
    EXPECT_TRUE(busy.empty()) << "nothing was written";

    entry = BookEntryValues{};
    entry->win = 3;
    entry->draw = 1;
    entry->lost = 2;
    entry->score = 7;
    entry->memo = "good";
    EXPECT_EQ(ClickMoveOnBoard("h0g2", MK_LBUTTON | MK_CONTROL), kClickAddedToBook);
    EXPECT_EQ(entryCaptions.back(), kInsertH0g2);
    EXPECT_EQ(bookPaneUpdates, 1);
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(storedUnder(key), std::to_string(IccsToMove("h0g2")) + " 7 3 1 2 1\n");
    EXPECT_EQ(storedUnder(mirrorKey), "") << "the mirror image is found through the row itself";
    EXPECT_EQ(busy, (std::vector<bool>{true, false})) << "the busy window shows while the book is written";

    // The lists now hold the row: the move is known, and the user is asked whether to play it.
    prompter.Expect(platform::Answer::Cancel);
    EXPECT_EQ(ClickMoveOnBoard("h0g2", MK_LBUTTON | MK_CONTROL), kClickNothing);
    prompter.Expect(platform::Answer::Ok);
    EXPECT_EQ(ClickMoveOnBoard("h0g2", MK_LBUTTON | MK_CONTROL), kClickPendingMove);
    EXPECT_EQ(AskedTexts(), (std::vector<std::string>{kAlreadyInMine, kAlreadyInMine}));
    EXPECT_EQ(pending, (std::vector<int>{IccsToMove("h0g2")}));
    EXPECT_EQ(Sqlite3(path, "select count(*) from qvvyn;"), "1\n");
}

// A write the book refuses leaves it as it was, and the user is told so; nothing is played.
TEST_F(BoardClickTest, ARefusedBookWriteIsReportedAndThePositionStays) {
    const std::string path = folder.path() + "mine.vyn";
    ASSERT_TRUE(CreateBookFile(path));
    Sqlite3(path, "create trigger refuse before insert on qvvyn begin select raise(abort,'disk full'); end;");
    CBookSlot& slot = doc->Books()[0];
    slot.Open(path);
    ASSERT_TRUE(slot.IsOpen());
    slot.m_nSide = 3;
    g_nMainBookSel = 1;
    entry = BookEntryValues{};
    EXPECT_EQ(ClickMoveOnBoard("h0g2", MK_LBUTTON | MK_CONTROL), kClickNothing);
    EXPECT_EQ(Sqlite3(path, "select count(*) from qvvyn;"), "0\n");
    EXPECT_EQ(AskedTexts(), (std::vector<std::string>{Gbk("写入开局库失败，开局库保持原样！")}));
    EXPECT_EQ(busy, (std::vector<bool>{true, false})) << "hidden before the user is told";
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(doc->Game().m_nPly, 1);
}

// The entry dialog may send the new row to another book than the one listed; when that book
// holds the move already its row stays as it was and the user is told, instead of being told
// nothing while the values typed in went nowhere.
TEST_F(BoardClickTest, CtrlIntoAnotherBookThatHoldsTheMoveKeepsItsRowAndSaysSo) {
    const std::string listed = folder.path() + "listed.vyn", other = folder.path() + "other.vyn";
    PlayRecord({"h2e2", "h9g7"});
    doc->Game().ComputeKeys();
    const CChessGame& game = doc->Game();
    for (const std::string& path : {listed, other}) ASSERT_TRUE(CreateBookFile(path));
    Sqlite3(other, "insert into qvvyn values(NULL," + book_sql::KeyLiteral(game.m_key) + "," +
                       std::to_string(IccsToMove("h0g2")) + ",5,1,0,0,1,x'00',0);");
    for (int i : {0, 1}) {
        CBookSlot& slot = doc->Books()[static_cast<size_t>(i)];
        slot.Open(i == 0 ? listed : other);
        ASSERT_TRUE(slot.IsOpen());
        slot.m_nSide = 3;
    }
    g_nMainBookSel = 1;
    entry = BookEntryValues{};
    entry->score = 50;
    entry->win = 9;
    entry->bookChoice = 2;
    EXPECT_EQ(ClickMoveOnBoard("h0g2", MK_LBUTTON | MK_CONTROL), kClickNothing);
    EXPECT_EQ(Sqlite3(other, "select vscore||' '||vwin from qvvyn;"), "5 1\n");
    EXPECT_EQ(Sqlite3(listed, "select count(*) from qvvyn;"), "0\n");
    EXPECT_EQ(AskedTexts(), (std::vector<std::string>{Gbk("开局库中已经存在此记录，无需插入！")}));
    EXPECT_TRUE(pending.empty());
}

}  // namespace
