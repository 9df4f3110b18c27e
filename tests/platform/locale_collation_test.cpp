#include "platform/locale_collation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/gbk_text.h"
#include "platform/positioned_file.h"

namespace platform {
namespace {

TEST(LocaleCollation, StringSortWithOptionalCaseFolding) {
    struct Row {
        std::u16string a, b;
        bool ignoreCase;
        int expected;
    };
    const std::vector<Row> rows = {
        {u"a", u"A", false, -1},           {u"a", u"A", true, 0},
        {u"a", u"B", false, -1},           {u"9", u"a", false, -1},
        {u"-", u"1", false, -1},           {u"co-op", u"coat", false, -1},
        {u"it's", u"its", false, -1},      {u"abc", u"abc", false, 0},
        {u"a\u0001", u"a", false, 1},      {u"A\u0001", u"a", true, 1},
        {u"\u4E2D", u"\u4E2E", false, -1},
    };
    for (const auto& r : rows) EXPECT_EQ(CompareLocaleText(r.a, r.b, r.ignoreCase), r.expected);
    EXPECT_EQ(CompareLocaleGbkText(Gbk("中"), Gbk("中"), false), 0);
    EXPECT_EQ(CompareLocaleGbkText("abc", "ABD", true), -1);
    EXPECT_EQ(LocaleUpperCase(u"stra\u00DFe"), u"STRASSE");
    EXPECT_EQ(LocaleLowerCase(u"ABC"), u"abc");
}

TEST(TemporaryFiles, AreCreatedEmptyWithTheirPrefix) {
    int error = -1;
    std::string name = createTemporaryFile("VDB", error);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(error, 0);
    EXPECT_NE(name.find("/VDB"), std::string::npos);
    EXPECT_TRUE(fileExists(name));
    EXPECT_EQ(removeFile(name), 0);
}

}  // namespace
}  // namespace platform
