// The status bar's texts from the engine status block.
#include <gtest/gtest.h>

#include <string_view>

#include "app/status_texts.h"
#include "common/gbk_text.h"
#include "engine/engine_names.h"

namespace {

ENGINE_STATUS Status(int flags) {
    ENGINE_STATUS status;
    status.flags = flags;
    status.moveText = Gbk("炮二平五");
    return status;
}

TEST(StatusTexts, CurrentMoveWithItsCount) {
    struct Case {
        unsigned count;
        const char* suffix;
    };
    for (const Case& c : {Case{999, "(999)"}, Case{1000, "(1K)"}, Case{25400, "(25K)"}, Case{0, ""}}) {
        ENGINE_STATUS status = Status(SF_CURMOVE | SF_CURMOVECOUNT);
        status.count = c.count;
        const StatusTexts texts = EngineStatusTexts(status, true, {});
        EXPECT_EQ(*texts[0], status.moveText + c.suffix) << c.count;
        EXPECT_EQ(status.flags, 0);
    }
    ENGINE_STATUS plain = Status(SF_CURMOVE);
    plain.count = 12;
    EXPECT_EQ(*EngineStatusTexts(plain, true, {})[0], plain.moveText);
}

TEST(StatusTexts, DepthScoreTimeAndSpeed) {
    ENGINE_STATUS status = Status(SF_TIME | SF_DEPTH | SF_SCORE | SF_NPS);
    status.time = 4500;
    status.depth = 17;
    status.score = -35;
    status.nps = 1234567;
    StatusTexts texts = EngineStatusTexts(status, true, {});
    EXPECT_EQ(*texts[4], "time 4s");
    EXPECT_EQ(*texts[1], "depth 17");
    EXPECT_EQ(*texts[2], "score -35");
    EXPECT_EQ(*texts[3], "nps 1234K");
    EXPECT_FALSE(texts[0] || texts[5] || texts[6] || texts[7]);

    // Without a speed of its own: nodes per millisecond, only with a time other than 0.
    status = Status(SF_TIME | SF_NODES);
    status.time = 2000;
    status.nodes = 3000000;
    EXPECT_EQ(*EngineStatusTexts(status, true, {})[3], "nps 1500K");
    status = Status(SF_TIME | SF_NODES);
    status.time = 0;
    EXPECT_FALSE(EngineStatusTexts(status, true, {})[3]);
}

TEST(StatusTexts, ResetEmptiesTheSearchPanesAndNamesTheEngine) {
    ENGINE_STATUS status = Status(SF_RESET | SF_DEPTH);
    status.name = "Fairy-Stockfish";
    const StatusTexts texts = EngineStatusTexts(status, true, {});
    for (int pane = 0; pane <= 4; ++pane) EXPECT_EQ(*texts[pane], "") << pane;
    EXPECT_EQ(*texts[7], "Fairy-Stockfish");
    EXPECT_EQ(status.flags, SF_DEPTH);  // only the reset flag is used up
}

TEST(StatusTexts, ThreadsAndHashOnceStartUpHasFinished) {
    ENGINE_STATUS status = Status(SF_THREADSHASH);
    EXPECT_FALSE(EngineStatusTexts(status, false, {})[5]);
    struct Case {
        ThreadsHashSettings settings;
        const char* text;
    };
    for (const Case& c :
         {Case{{false, 0, 1}, "T:1 H:128"}, Case{{false, 7, 3}, "T:8 H:256"}, Case{{false, -5, -1}, "T:1 H:128"},
          Case{{false, 3, 12}, "T:4 H:65536"}, Case{{false, 0, 40}, "T:1 H:65536"}, Case{{false, 300, 0}, "T:128 H:64"},
          Case{{true, 3, 3}, "T:? H:?"}}) {
        status = Status(SF_THREADSHASH);
        EXPECT_EQ(*EngineStatusTexts(status, true, c.settings)[5], c.text);
    }
}

TEST(StatusTexts, ABlockWithoutFlagsChangesNothing) {
    ENGINE_STATUS status = Status(0);
    for (const auto& text : EngineStatusTexts(status, true, {})) EXPECT_FALSE(text);
}

}  // namespace

// The last pane takes the engine's name only when it changes: the control thread's repeats leave
// a note or the curve's point where it is; the engine losing its side at a game's end leaves the
// game's note, and the engine playing again takes the pane back.
TEST(LastStatusPaneTest, TheNameIsWrittenWhenItChangesAndANoteStandsUntilTheEnginePlaysAgain) {
    const std::string playing = "fsf", idle = EngineStatusName("fsf", false), other = "eleeye";
    struct Step {
        const char* what;
        bool note;         // a note is shown before the name comes
        std::string name;  // the name the control thread sends
        bool written;
    };
    const Step steps[] = {
        {"first name", false, playing, true},
        {"a repeat", false, playing, false},
        {"a repeat after a note", true, playing, false},
        {"the game ends after its note", false, idle, false},
        {"repeated", false, idle, false},
        {"the engine plays again", false, playing, true},
        {"it loses its side without a note", false, idle, true},
        {"a note, then another engine", true, other, true},
        {"a note after the change stands against a repeat", true, other, false},
        // A new game or a pasted position empties the pane: the next repeat writes the name.
        {"emptied", false, other, true},
        {"a repeat after that", false, other, false},
    };
    LastStatusPane pane;
    for (const Step& step : steps) {
        if (step.note) pane.NoteShown();
        if (std::string_view(step.what) == "emptied") pane.Cleared();
        const std::optional<std::string> text = pane.EngineName(step.name);
        EXPECT_EQ(text.has_value(), step.written) << step.what;
        if (text) {
            EXPECT_EQ(*text, step.name) << step.what;
        }
    }
}
