#include "platform/qt/gbk_qstring.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(GbkQString, ChineseTextBothWays) {
    const std::string gbk = "\xBA\xEC\xB7\xBD 1-0";  // "红方 1-0"
    const QString text = GbkToQString(gbk);
    EXPECT_EQ(text, QString::fromUtf8("\xE7\xBA\xA2\xE6\x96\xB9 1-0"));
    EXPECT_EQ(QStringToGbk(text), gbk);
}

TEST(GbkQString, CharacterOutsideGbkRoundTrips) {
    const QString text = QString::fromUtf8("\xF0\xA0\x80\x80\xF0\x9F\x98\x80");  // U+20000, U+1F600
    const std::string gbk = QStringToGbk(text);
    EXPECT_EQ(gbk, "\x95\x32\x82\x36\x94\x39\xFC\x36");
    EXPECT_EQ(GbkToQString(gbk), text);
}

TEST(GbkQString, BadBytesShowAsReplacementAndKeepTheRest) {
    EXPECT_EQ(GbkToQString("a\x80\xBA\xEC\xBA"), QString::fromUtf8("a\xEF\xBF\xBD\xE7\xBA\xA2\xEF\xBF\xBD"));
}

// Every GBK text shown in a window goes through here, 2 MB of garbage in a comment included.
TEST(GbkQString, LongBadTextShowsEveryByteAsAReplacement) {
    const QString text = GbkToQString(std::string(2 << 20, '\xFF') + "\xBA\xEC");
    ASSERT_EQ(text.size(), (2 << 20) + 1);
    EXPECT_EQ(text.front(), QChar(0xFFFD));
    EXPECT_EQ(text.back(), QChar(0x7EA2));  // 红
}

TEST(GbkQString, UnpairedSurrogateDoesNotStopTheConversion) {
    QString text = QStringLiteral("a");
    text.append(QChar(0xD800));
    text.append(QStringLiteral("b"));
    const std::string gbk = QStringToGbk(text);
    ASSERT_GE(gbk.size(), 3u);
    EXPECT_EQ(gbk.front(), 'a');
    EXPECT_EQ(gbk.back(), 'b');
}

}  // namespace
}  // namespace platform
