#include "engine/engine_log.h"

#include "common/gbk_text.h"
#include "common/test_folder.h"

#include <gtest/gtest.h>

namespace {

const std::string kHeader =
    Gbk("<font color=\"#008000\"><pre></font><br>"
        "<font color=\"#008000\"><table width=100% bgcolor=#CFCFE5><tr> <td> <font face=宋体 "
        "size=+8></font><br>"
        "<font color=\"#008000\">引擎通讯日志</font><br>"
        "<font color=\"#008000\"></font></table><table width=* cellspacing=0 cellpadding=0><tr><td "
        "width=*><pre></font><br>");

TEST(EngineLog, HeaderAndEntriesStandOnOneLine) {
    TestFolder folder;
    EngineLog log;
    ASSERT_TRUE(log.Open(folder.file("log.htm"), true));
    log.Write("ucci", LOG_SENT);
    log.Write("bestmove h2e2", LOG_RED);
    log.Write("id name x", LOG_BLACK);
    log.Write("// Match Rule", LOG_SECTION);
    log.Write("trace", LOG_TRACE);
    log.Close();
    EXPECT_EQ(folder.read("log.htm"), kHeader +
                                          "<font color=\"#FF00FF\">ucci</font><br>"
                                          "<font color=\"#FF0000\">bestmove h2e2</font><br>"
                                          "<font color=\"#000080\">id name x</font><br>"
                                          "<font color=\"#008000\">// Match Rule</font><br>"
                                          "<font color=\"#0000FF\">trace</font><br>");
}

TEST(EngineLog, EngineTextCannotInjectMarkup) {
    TestFolder folder;
    EngineLog log;
    ASSERT_TRUE(log.Open(folder.file("log.htm"), true));
    log.Write("id name <script>alert(\"x\")</script> & co", LOG_RED);
    log.Close();
    std::string text = folder.read("log.htm").substr(kHeader.size());
    EXPECT_EQ(text,
              "<font color=\"#FF0000\">id name &lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; co</font><br>");
}

TEST(EngineLog, ReopeningAppendsAndWritesTheHeaderOnlyWhenAsked) {
    TestFolder folder;
    folder.write("log.htm", "old");
    EngineLog log;
    ASSERT_TRUE(log.Open(folder.file("log.htm"), true));
    ASSERT_TRUE(log.Open(folder.file("log.htm"), false));  // same path, keep it
    log.Write("a", LOG_SENT);
    ASSERT_TRUE(log.Open(folder.file("log.htm"), true));  // reopen: a second header at the end
    log.Close();
    EXPECT_EQ(folder.read("log.htm"), "old" + kHeader + "<font color=\"#FF00FF\">a</font><br>" + kHeader);
}

TEST(EngineLog, UnwritablePathLeavesTheLogClosed) {
    EngineLog log;
    EXPECT_FALSE(log.Open("/proc/no/such/folder/log.htm", true));
    EXPECT_FALSE(log.IsOpen());
    EXPECT_FALSE(log.Open("", true));
    log.Write("x", LOG_SENT);  // nothing happens
}

}  // namespace
