// An engine's turn beyond the search itself: book and cloud moves with the "Work" and
// "bLocalPri" settings, book-move-only mode, the analysis of a marked move, a ponder hit that the
// books answer, the book options an engine hears, the wait for an idle control thread, the
// whole-game analysis and the control thread's traces in the engine log.
#include "control/control_fixture.h"

#include "book/book_file.h"
#include "book/book_slot.h"
#include "core/chess_game.h"

namespace {

using namespace control_test;

const char kAnswersC3c4[] = "on-prefix go\nsay info depth 1 score 5 pv c3c4\nsay bestmove c3c4\n";

class EngineTurn : public ControlTest {
protected:
    void TearDown() override {
        g_bOnlyVynMove = 0;
        ControlTest::TearDown();
    }
    // The first "go" line the engine received; empty when none.
    static std::string FirstGo(const std::string& path) {
        for (const std::string& line : TestFolder::received(path))
            if (line.rfind("go", 0) == 0) return line;
        return {};
    }
    // The position-command prefix of the side's engine ("position fen" or "fen").
    std::string Prefix(int side) { return doc->Ctrl().m_cur[side >> 5].m_strPositionCmd; }
    static bool EndsWith(const std::string& text, const std::string& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
    // Red is played by an engine from the start position; waits until red has moved.
    void RedEngineMoves(const std::string& path, int protocol = PROTOCOL_UCI) {
        Load(SIDE_RED, path, protocol);
        doc->Control().ToggleEngineSide(SIDE_RED);
        doc->StartControlThread();
        ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 2; }));
    }
};

// ---- Book and cloud moves ----

TEST_F(EngineTurn, ABookMoveIsPlayedWithoutASearchUnlessTheEngineWorksMeanwhile) {
    for (const int work : {0, 1}) {
        SCOPED_TRACE(work ? "Work on" : "Work off");
        book = [](CChessGame& game) { return game.m_nPly == 1 ? IccsToMove("h2e2") : 0; };
        RecreateDocument();
        doc->Ctrl().m_bookSet.Work = work;
        const std::string path = Fake(
            "on-prefix go\n"
            "say info depth 1 score 5 pv b2e2\n"
            "on stop\n"
            "say bestmove b2e2\n");
        RedEngineMoves(path);
        EXPECT_EQ(PlayedAt(1), IccsToMove("h2e2")) << "the book's move, not the engine's";
        EXPECT_EQ(!FirstGo(path).empty(), work == 1);
        EXPECT_EQ(Received(path, "stop"), work == 1);
        // The engine told to stop at once gets the position alone, not the game.
        if (work) {
            EXPECT_TRUE(Received(path, Prefix(SIDE_RED) + " " + START_FEN));
        }
        EndDocument();
    }
}

TEST_F(EngineTurn, BookAndCloudMovesInTheOrderOfTheSettings) {
    struct Case {
        const char* name;
        int localPri;
        int autoMove;
        int pauseBook;
        const char* bookMove;  // nullptr: the books have none
        std::vector<std::uint32_t> cloudRows;
        bool endgameTable;
        const char* played;
        const char* goTail;  // nullptr: no search at all
    };
    const std::uint32_t b2e2 = IccsToMove("b2e2"), h2e2 = IccsToMove("h2e2"), c3c4 = IccsToMove("c3c4");
    const Case cases[] = {
        {"BookFirst", 1, 1, 0, "h2e2", {b2e2}, false, "h2e2", nullptr},
        {"CloudFirst", 0, 1, 0, "h2e2", {b2e2}, false, "b2e2", nullptr},
        {"CloudWhenTheBooksHaveNone", 1, 1, 0, nullptr, {b2e2}, false, "b2e2", nullptr},
        {"NoAutomaticCloudMoves", 1, 0, 0, nullptr, {b2e2}, false, "c3c4", "depth 3"},
        {"BookMovesPaused", 1, 1, 1, "h2e2", {b2e2}, false, "c3c4", "depth 3"},
        {"AnIllegalCloudRowIsDropped", 0, 1, 0, nullptr, {IccsToMove("a0a5")}, false, "c3c4", "depth 3"},
        {"MarkedCloudRowsLimitTheSearch",
         1,
         1,
         0,
         nullptr,
         {b2e2 | MF_MARKED, IccsToMove("a0a5") | MF_MARKED, c3c4, h2e2 | MF_MARKED},
         false,
         "c3c4",
         " searchmoves b2e2 h2e2"},
        {"TheEndgameTablesMoveGoesToTheEngine", 1, 1, 0, nullptr, {b2e2}, true, "c3c4", " egtbmove b2e2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MOVE bookMove = c.bookMove ? IccsToMove(c.bookMove) : 0;
        book = [bookMove](CChessGame& game) { return game.m_nPly == 1 ? bookMove : MOVE{0}; };
        cloud = [&c] { return CloudReply{c.cloudRows, c.endgameTable}; };
        RecreateDocument();
        doc->Game().m_bookSet.bLocalPri = c.localPri;
        doc->Ctrl().m_bookSet.use.bAutoMove = c.autoMove;
        doc->Ctrl().m_bPauseVynMove = c.pauseBook;
        const std::string path = Fake(kAnswersC3c4);
        RedEngineMoves(path);
        EXPECT_EQ(PlayedAt(1), IccsToMove(c.played));
        const std::string go = FirstGo(path);
        if (c.goTail) {
            EXPECT_TRUE(EndsWith(go, c.goTail)) << go;
        } else {
            EXPECT_EQ(go, "");
        }
        EndDocument();
    }
}

// A real book file: red's moves of one game, written by the book's own writer. The engine plays
// them from the book while the ply is within the book ply, and searches after it.
TEST_F(EngineTurn, TheOpenBooksMovesArePlayedUpToTheBookPly) {
    for (const int bookPly : {120, 2}) {
        SCOPED_TRACE(bookPly);
        const std::string file = folder.file("book-" + std::to_string(bookPly) + ".obk");
        ASSERT_TRUE(CreateBookFile(file));
        auto line = std::make_unique<CChessGame>();
        ASSERT_EQ(SetPosition(START_FEN, line.get()), 1);
        for (const char* move : {"h2e2", "h9g7", "h0g2", "i9h9"}) line->MakeMove(IccsToMove(move));
        line->m_nLastPly = line->m_nPly;
        CBookSlot& slot = doc->Books()[0];
        slot.Open(file);
        ASSERT_TRUE(slot.IsOpen());
        slot.m_nSide = 3;  // the book serves both sides
        slot.m_bInUse = 1;
        AddGameOptions options;
        options.score = 10;
        ASSERT_TRUE(slot.AddGame(*line, 1, 1, line->m_nLastPly, options, RESULT_REDWIN));
        doc->Game().m_bookSet.BookPly = bookPly;

        const std::string path = Fake(kAnswersC3c4);
        RedEngineMoves(path);
        EXPECT_EQ(PlayedAt(1), IccsToMove("h2e2"));
        EXPECT_EQ(FirstGo(path), "") << "the first move comes from the book";
        ClickMove("h9g7");
        ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 4; }));
        EXPECT_EQ(PlayedAt(3), IccsToMove(bookPly == 120 ? "h0g2" : "c3c4"));
        EXPECT_EQ(FirstGo(path).empty(), bookPly == 120);
        EndDocument();
        RecreateDocument();
    }
}

// The settings sheet's OK hands the book settings to the controller and the game.
TEST_F(EngineTurn, TheSettingsRequestReadsTheBookSettingsAgain) {
    SettingFile settings;
    settings.WriteSettingInt("SetUIBook", "Work", 1);
    settings.WriteSettingInt("SetUIBook", "BookPly", 7);
    settings.WriteSettingInt("SetUIBook", "bLocalPri", 0);
    settings.WriteSettingInt("SetUIBook", "bAutoMove", 1);
    EXPECT_EQ(doc->Ctrl().m_bookSet.Work, 0) << "read when the controller was made";
    doc->StartControlThread();
    {
        std::lock_guard lock(g_csRequest);
        g_nSettingsRequest = 1;
    }
    ASSERT_TRUE(PumpUntil([] { return g_nSettingsRequest == 0; }));
    EXPECT_EQ(doc->Ctrl().m_bookSet.Work, 1);
    EXPECT_EQ(doc->Ctrl().m_bookSet.use.bAutoMove, 1);
    EXPECT_EQ(doc->Game().m_bookSet.BookPly, 7);
    EXPECT_EQ(doc->Game().m_bookSet.bLocalPri, 0);
}

// In book-move-only mode the engine may choose only moves of allowed rows of the main book list.
TEST_F(EngineTurn, BookMoveOnlyModeLimitsTheEngineToTheBooksRows) {
    struct Case {
        const char* name;
        int protocol;
        bool rows;
    };
    const Case cases[] = {{"UciWithRows", PROTOCOL_UCI, true},
                          {"UciWithoutRows", PROTOCOL_UCI, false},
                          {"UcciWithRows", PROTOCOL_UCCI, true},
                          {"UcciWithoutRows", PROTOCOL_UCCI, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // h2e2 is an allowed row; b2e2 a row that is not allowed.
        bookLists = [&c](CChessGame& game) {
            BookMove rows[2];
            rows[0].wMove = IccsToMove("h2e2");
            rows[0].sValid = 1;
            rows[0].nScore = 10;
            rows[1].wMove = IccsToMove("b2e2");
            rows[1].nScore = 20;
            game.BuildMoveList(0, rows, c.rows ? 2 : 0, false);
        };
        RecreateDocument();
        doc->Ctrl().m_bPauseVynMove = 1;  // the engine searches; the books choose nothing
        g_bOnlyVynMove = 1;
        const std::string path =
            c.protocol == PROTOCOL_UCI
                ? Fake("on-prefix go\nsay bestmove h2e2\n")
                : folder.addFakeEngine(
                      "engines/only-" + std::to_string(++fakes),
                      "on ucci\nsay ucciok\non isready\nsay readyok\non-prefix go\nsay bestmove h2e2\n");
        RedEngineMoves(path, c.protocol);
        const std::string go = FirstGo(path);
        const Lines got = TestFolder::received(path);
        const auto ban =
            std::find_if(got.begin(), got.end(), [](const std::string& l) { return l.rfind("banmoves", 0) == 0; });
        if (c.protocol == PROTOCOL_UCI) {
            EXPECT_EQ(go, c.rows ? "go depth 3 searchmoves h2e2" : "go depth 3");
            EXPECT_EQ(ban, got.end());
        } else {
            ASSERT_NE(ban, got.end());
            // Every legal move of the start position (44) is banned but the allowed row's.
            const auto words = std::count(ban->begin(), ban->end(), ' ');
            EXPECT_EQ(words, c.rows ? 43 : 44) << *ban;
            EXPECT_EQ(ban->find("h2e2") == std::string::npos, c.rows) << *ban;
            EXPECT_NE(ban->find("b2e2"), std::string::npos);
        }
        EndDocument();
    }
}

// "Analyse the chosen move": the engine searches the position after the marked move.
TEST_F(EngineTurn, AMarkedMoveIsAnalysedFromThePositionAfterIt) {
    const std::string path = Fake(
        "on-prefix go\n"
        "say info depth 1 score 5 pv h9g7\n"
        "on stop\n"
        "say bestmove h9g7\n");
    Load(SIDE_RED, path);
    CChessGame& game = doc->Game();
    game.RefreshMoveList();
    const MOVE marked = IccsToMove("h2e2");
    for (int i = 0; i < game.m_nMoves; ++i)
        if ((game.m_moves[i] & 0xFFFF) == marked) game.m_moves[i] |= MF_MARKED;
    game.m_bOnlyMarked = 1;
    doc->Ctrl().m_bAnalysis = 1;
    g_nCtrlState = 7;
    auto after = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition(START_FEN, after.get()), 1);
    after->MakeMove(marked);
    const std::string expected = Prefix(SIDE_RED) + " " + BoardToFen(after->m_board, SIDE_BLACK);
    doc->StartControlThread();
    ASSERT_TRUE(PumpUntil([&] { return Received(path, expected) && ReceivedStarting(path, "go infinite"); }));
    EXPECT_EQ(doc->Game().m_nPly, 1) << "the analysis plays nothing";
}

// ---- Thinking without playing ----

// An evaluation asks for the engine's evaluation ("go depth 0") and stores its score for the ply;
// an analysis searches without limit. Neither plays a move.
TEST_F(EngineTurn, BeginThinkingEvaluatesOrAnalysesThePosition) {
    for (const int mode : {256, 128}) {
        SCOPED_TRACE(mode);
        const std::string path = Fake(
            "on-prefix go depth\n"
            "say info depth 3 score 23 pv b9c7\n"
            "say bestmove b9c7\n"
            "on-prefix go infinite\n"
            "say info depth 3 score 23 pv b9c7\n"
            "on stop\n"
            "say bestmove b9c7\n");
        Load(SIDE_BLACK, path);
        ASSERT_EQ(doc->Control().PlayMove(IccsToMove("h2e2"), 0, false), 0);
        doc->Control().BeginThinking(mode);
        EXPECT_EQ(doc->Ctrl().m_bAnalysis, 1);
        EXPECT_EQ(doc->Ctrl().m_nEngineSides, 0);
        doc->StartControlThread();
        if (mode == 256) {
            // The evaluation's state ends once its score is stored.
            ASSERT_TRUE(PumpUntil([&] { return g_nCtrlState != kStateEvaluate; }));
            EXPECT_EQ(doc->Game().m_score[2], -23) << "black's 23, from red's side";
            EXPECT_TRUE(Received(path, "go depth 0")) << Dump();
        } else {
            ASSERT_TRUE(PumpUntil([&] { return Received(path, "go infinite"); }));
            EXPECT_EQ(g_nCtrlState, 7);
        }
        // The published ply: the thread steps through the game while it builds its commands.
        EXPECT_EQ(doc->PlayedPly(), 2) << "nothing is played";
        EndDocument();
        RecreateDocument();
    }
}

// ---- Pondering ----

TEST_F(EngineTurn, APonderHitThatTheBooksAnswerStopsTheEngineAndPlaysTheBookReply) {
    book = [](CChessGame& game) { return game.m_nPly == 4 ? IccsToMove("b7e7") : MOVE{0}; };
    RecreateDocument();
    ASSERT_TRUE(doc->Ctrl().OpenLog(folder.file("ponder.htm"), 1));
    doc->Ctrl().m_bLog = 1;
    const std::string path = StartPonderingAfterH2e2(kPonderOnH0g2);
    ASSERT_FALSE(HasFailure());
    ClickMove("h0g2");
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 5; }));
    EXPECT_EQ(PlayedAt(4), IccsToMove("b7e7")) << "the book's reply, not the engine's answer";
    EXPECT_TRUE(Received(path, "stop"));
    EXPECT_FALSE(Received(path, "ponderhit"));
    // State 3 with the book's reply as the user's move, pondering on, black's engine, no ponder
    // move left.
    const std::string trace = "\r\num7 3,0,2,0,2,1,16,16," + std::to_string(IccsToMove("b7e7")) + ",";
    EXPECT_NE(folder.read("ponder.htm").find(trace), std::string::npos) << trace;
}

// ---- Book options ----

TEST_F(EngineTurn, BookOptionsFollowTheEngineSettingsInTheEnginesProtocol) {
    struct Case {
        const char* name;
        int protocol;
        int useBook;
        int autoLoadBook;
        int useEndgame;
        Lines lines;
    };
    const Case cases[] = {
        {"UcciBookOff", PROTOCOL_UCCI, 0, 0, 0, {"setoption usebook false", "setoption useegtb false"}},
        {"UcciBookOn",
         PROTOCOL_UCCI,
         1,
         0,
         1,
         {"setoption usebook true", "setoption bookfiles books/main.obk", "setoption useegtb true",
          "setoption egtbpaths egtb"}},
        {"UcciEngineLoadsItsOwnBook", PROTOCOL_UCCI, 1, 1, 0, {"setoption usebook true", "setoption useegtb false"}},
        {"Uci",
         PROTOCOL_UCI,
         1,
         0,
         1,
         {"setoption name OwnBook value true", "setoption name BookFile value books/main.obk",
          "setoption name NalimovPath value egtb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingFile settings;
        settings.WriteSettingInt("EngingSet", "UseOpenningBook", c.useBook);
        settings.WriteSettingInt("EngingSet", "AutoLoadOpenningBook", c.autoLoadBook);
        settings.WriteSettingString("EngingSet", "OpenningBookFile", "books/main.obk");
        settings.WriteSettingInt("EngingSet", "UseEndGameBook", c.useEndgame);
        settings.WriteSettingString("EngingSet", "EndGameBookFile", "egtb");
        const std::string path = folder.addFakeEngine(
            "engines/book-options-" + std::to_string(++fakes),
            c.protocol == PROTOCOL_UCCI ? "on ucci\n" + kUcciOptions + "say ucciok\non isready\nsay readyok\n"
                                        : kHandshake);
        Load(SIDE_RED, path, c.protocol);
        Lines book;
        for (const std::string& line : TestFolder::received(path)) {
            if (line.find("ook") != std::string::npos || line.find("egtb") != std::string::npos ||
                line.find("Nalimov") != std::string::npos)
                book.push_back(line);
        }
        EXPECT_EQ(book, c.lines);
        doc->Ctrl().QuitEngine(SIDE_RED);
    }
}

// ---- Waiting for the control thread ----

TEST_F(EngineTurn, WaitingForAnIdleThreadStopsTheSearchAndTakesTheEnginesOff) {
    const std::string path = Fake(
        "on-prefix go\n"
        "say info depth 1 score 5 pv h2e2\n"
        "on stop\n"
        "say bestmove h2e2\n");
    Load(SIDE_RED, path);
    doc->Clocks().m_nDepth = 60;
    doc->Control().ToggleEngineSide(SIDE_RED);
    doc->StartControlThread();
    ASSERT_TRUE(PumpUntil([&] { return g_bEngineThinking != 0; }));
    EXPECT_EQ(doc->Control().WaitEngineThreadIdle(), 1);
    EXPECT_EQ(doc->Ctrl().m_nEngineSides, 0);
    EXPECT_EQ(g_bCtrlBusy, 1) << "the thread has left its engine loop";
    EXPECT_TRUE(Received(path, "stop"));
    EXPECT_EQ(doc->Game().m_nPly, 1) << "the stopped search's answer is not played";
}

// ---- Whole-game analysis ----

TEST_F(EngineTurn, TheWholeGameAnalysisScoresEveryPlyAndReturnsToThePlyShown) {
    const std::string path = Fake(
        "on-prefix go\n"
        "say info depth 1 score 9 pv a3a4\n"
        "say info depth 2 score 17 pv a3a4\n"
        "say bestmove a3a4\n");
    Load(SIDE_RED, path);
    for (const char* move : {"h2e2", "h9g7", "h0g2", "i9h9"}) {
        ASSERT_EQ(doc->Control().PlayMove(IccsToMove(move), 0, false), 0) << move;
    }
    CChessGame& game = doc->Game();
    game.UndoMove();
    game.UndoMove();
    ASSERT_EQ(game.m_nPly, 3);
    ASSERT_EQ(game.m_nLastPly, 5);
    // The frame runs the analysis when the control thread sends it the command, as the
    // document's command handler does.
    frame.SetReply([this](const platform::Message& m) {
        if (m.id == platform::WM_COMMAND && m.wparam == platform::ID_ANALYZE_GAME) doc->Control().AnalyzeWholeGame();
        return platform::LResult{0};
    });
    const std::size_t curveBefore = curve.Records().size();
    doc->StartControlThread();
    {
        std::lock_guard lock(g_csRequest);
        g_nCtrlEvent = 20;
    }
    ASSERT_TRUE(PumpUntil([&] { return g_nCtrlEvent == 0 && curve.Records().size() > curveBefore; }));
    // Scores from red's side: the engine's 17 for the side to move.
    for (int ply = 1; ply <= 5; ++ply) EXPECT_EQ(game.m_score[ply], ply % 2 ? 17 : -17) << ply;
    EXPECT_EQ(game.m_nPly, 3);
    EXPECT_EQ(game.m_nLastPly, 5);
    EXPECT_EQ(curve.Records().back().message.lparam, 3);
    const Lines got = TestFolder::received(path);
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& l) { return l.rfind("go", 0) == 0; }), 5);
    EXPECT_TRUE(Received(path, Prefix(SIDE_RED) + " " + START_FEN + " moves h2e2 h9g7 h0g2 i9h9"));
}

// ---- Traces ----

TEST_F(EngineTurn, TheTurnAndTheUsersMoveLeaveTracesInTheEngineLog) {
    const std::string log = folder.file("trace.htm");
    ASSERT_TRUE(doc->Ctrl().OpenLog(log, 1));
    doc->Ctrl().m_bLog = 1;
    const std::string path = StartAnalysing(
        "on-prefix go\n"
        "say info depth 1 score 5 pv b2e2\n"
        "on stop\n"
        "say bestmove b2e2\n");
    ASSERT_FALSE(HasFailure());
    ClickMove("h2e2");
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 2 && SentEndingWith(path, " h2e2"); }));
    const std::string text = folder.read("trace.htm");
    // State 7, no link (side 2), no online game (side 2), no pondering, no engine side, red's engine.
    for (const std::string& trace :
         {std::string("\r\nVYN: 7,0,2,0,2,0,0,32,0,0,1,0,0,1\r\n"),
          "\r\nct1:" + Prefix(SIDE_RED) + " " + START_FEN + "-7\r\nct2:-0\r\n",
          std::string("\r\n7,0,2,0,2,0,0,32,1,1\r\n"),
          std::string("\r\num1 3,0,2,0,2,0,0,32,") + std::to_string(IccsToMove("h2e2")) + ",0,0\r\n",
          std::string("\r\nGetBM: 3,0,2,0,2,0,0,32,")}) {
        EXPECT_NE(text.find(trace), std::string::npos) << trace;
    }
}

}  // namespace
