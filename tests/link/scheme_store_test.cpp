// Link schemes in a real "connect.db" made as start-up makes it, read back through the store and
// with the sqlite3 tool.
#include "link/scheme_store.h"

#include <gtest/gtest.h>

#include "base/config_databases.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "common/test_folder.h"
#include "link/link_state.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace scheme_store_cases {

// "天天象棋" and "象棋" in GBK.
const std::string kTiantian = Gbk("天天象棋");
const std::string kXiangqi = Gbk("象棋");

PieceTemplateSet Pictures(int seed) {
    PieceTemplateSet set;
    for (std::size_t i = 0; i < set.bytes.size(); ++i) set.bytes[i] = static_cast<std::uint8_t>((i * 7 + seed) % 251);
    return set;
}

ConnScheme CodeScheme(const std::string& name, int n) {
    ConnScheme s;
    s.vname = name;
    s.vtitle = kXiangqi;
    s.vx = 10 + n;
    s.vy = 20 + n;
    s.vfx = 30 + n;
    s.vfy = 40 + n;
    s.vr = 8;
    s.vw = 57;
    for (int i = 0; i < 14; ++i)
        s.codes[i] = 0x10000000u * static_cast<std::uint32_t>(i) + static_cast<std::uint32_t>(n);
    s.codes[13] = 0xFFFFFFFFu;
    return s;
}

ConnScheme PictureScheme(const std::string& name, int boardType, int n) {
    ConnScheme s;
    s.vname = name;
    s.vtitle = "Board";
    s.vx = 1 + n;
    s.vy = 2 + n;
    s.vfx = 3;
    s.vfy = 4;
    s.vw = 50;
    s.vh = 50;
    s.vr = 9;
    s.vbt = boardType;
    s.vmt = boardType * 10 + 1;
    s.templates = Pictures(n);
    s.hasTemplates = true;
    return s;
}

class SchemeStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenConfigDatabases(folder.path().string() + "/");
        ASSERT_TRUE(g_dbConnect.isOpen());
    }
    void TearDown() override { CloseConfigDatabases(); }

    std::string Sql(const std::string& command) { return Sqlite3((folder / "connect.db").string(), command); }
    SchemeId Insert(const ConnScheme& scheme) {
        const auto id = InsertScheme(g_dbConnect, scheme);
        EXPECT_TRUE(id.has_value());
        return id.value_or(SchemeId{});
    }

    TempFolder folder;
};

TEST_F(SchemeStoreTest, EachSchemeGoesToItsTableAndLoadsBackAsStored) {
    struct Case {
        const char* what;
        ConnScheme scheme;
        SchemeTable table;
    };
    ConnScheme plain = CodeScheme(kTiantian, 1);
    ConnScheme finderMade = CodeScheme("finder", 2);  // board type 0: codes
    ConnScheme otherType = CodeScheme("other", 3);
    otherType.vbt = 801;  // the classifier's schemes keep codes too
    const Case cases[] = {
        {"codes, Chinese name", plain, SchemeTable::Conn},
        {"codes, board type 0", finderMade, SchemeTable::Conn},
        {"codes, board type 801", otherType, SchemeTable::Conn},
        {"pictures, board type 901", PictureScheme(kXiangqi, 901, 4), SchemeTable::Connex},
        {"pictures, board type 418", PictureScheme("deep", 418, 5), SchemeTable::Connex},
        {"pictures, board type 419", PictureScheme("deep2", 419, 6), SchemeTable::Connex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SchemeId id = Insert(c.scheme);
        EXPECT_EQ(id.table, c.table);
        ConnScheme expected = c.scheme;
        if (c.table == SchemeTable::Conn) {
            // conn keeps no vertical pitch, input code, board type or pictures.
            expected.vh = expected.vmt = expected.vbt = 0;
        } else {
            expected.codes = {};  // connex keeps no piece codes
        }
        EXPECT_EQ(LoadScheme(g_dbConnect, id), expected);
    }
}

TEST_F(SchemeStoreTest, TheToolSeesNamesAsUtf8WithAZeroByteAndCodesAsUnsignedNumbers) {
    Insert(CodeScheme(kTiantian, 1));
    Insert(PictureScheme(kXiangqi, 901, 0));
    // 天天象棋 in UTF-8, then one zero byte; 象棋 likewise.
    EXPECT_EQ(Sql("select id, typeof(vname), hex(vname), hex(vtitle), vx, vy, vfx, vfy, vw, vr, vrk, vra, vbp "
                  "from conn;"),
              "1|blob|E5A4A9E5A4A9E8B1A1E6A38B00|E8B1A1E6A38B00|11|21|31|41|57|8|1|268435457|4294967295\n");
    EXPECT_EQ(
        Sql("select id, hex(vname), vx, vy, vfx, vfy, vw, vh, vr, vmt, vbt, length(vpic), hex(substr(vpic, 1, 4)), "
            "hex(substr(vpic, 16797, 4)) from connex;"),
        "1|E8B1A1E6A38B00|1|2|3|4|50|50|9|9011|901|16800|00070E15|686F767D\n");
}

TEST_F(SchemeStoreTest, LoadingASchemeLeavesNothingOfTheOneBefore) {
    const SchemeId pictures = Insert(PictureScheme("pictures", 901, 3));
    const SchemeId codes = Insert(CodeScheme("codes", 1));
    g_connScheme.Set(*LoadScheme(g_dbConnect, pictures));
    EXPECT_FALSE(g_connScheme.Get().templates[0].empty());

    g_connScheme.Set(*LoadScheme(g_dbConnect, codes));
    const CurrentScheme::Snapshot now = g_connScheme.Get();
    EXPECT_EQ(now.scheme.vbt, 0) << "the next insert must go to conn";
    EXPECT_EQ(now.scheme.vh, 0);
    EXPECT_EQ(now.scheme.vmt, 0);
    EXPECT_FALSE(now.scheme.hasTemplates);
    EXPECT_TRUE(now.templates[0].empty());
    EXPECT_EQ(TableFor(now.scheme), SchemeTable::Conn);
}

TEST_F(SchemeStoreTest, PictureBlobsShorterThanFourteenPicturesMeanNone) {
    struct Case {
        const char* what;
        const char* blob;
        bool hasTemplates;
    };
    const Case cases[] = {
        {"two bytes", "x'0102'", false},    {"one byte short", "zeroblob(16799)", false}, {"NULL", "NULL", false},
        {"exact", "zeroblob(16800)", true}, {"longer", "zeroblob(17000)", true},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sql(std::string("insert into connex values (NULL, 'n', 't', 1, 2, 3, 4, 5, 6, 7, 8, 901, ") + c.blob + ");");
        const auto scheme = LoadScheme(g_dbConnect, {SchemeTable::Connex, ++id});
        ASSERT_TRUE(scheme.has_value());
        EXPECT_EQ(scheme->hasTemplates, c.hasTemplates);
        EXPECT_EQ(scheme->templates.bytes, PieceTemplateSet{}.bytes);
        EXPECT_EQ(scheme->vname, "n") << "a name stored as plain text reads as well";
        EXPECT_EQ(scheme->vr, 7);
    }
    // Only the first 16800 bytes of a longer block are pictures.
    Sql("update connex set vpic = zeroblob(16799) || x'AB' || x'CDEF' where id = 5;");
    const auto longer = LoadScheme(g_dbConnect, {SchemeTable::Connex, 5});
    ASSERT_TRUE(longer.has_value());
    EXPECT_EQ(longer->templates.bytes[16799], 0xAB);
}

TEST_F(SchemeStoreTest, UpdatesRenamesAndDeletesChangeTheirRowOnly) {
    const SchemeId a = Insert(CodeScheme("a", 1));
    const SchemeId b = Insert(CodeScheme("b", 2));
    const SchemeId c = Insert(PictureScheme("c", 901, 3));

    ConnScheme changed = CodeScheme(kTiantian, 9);
    ASSERT_TRUE(UpdateScheme(g_dbConnect, b, changed));
    EXPECT_EQ(LoadScheme(g_dbConnect, b), changed);
    ConnScheme changedPictures = PictureScheme("c2", 418, 7);
    ASSERT_TRUE(UpdateScheme(g_dbConnect, c, changedPictures));
    changedPictures.codes = {};
    EXPECT_EQ(LoadScheme(g_dbConnect, c), changedPictures);

    ASSERT_TRUE(RenameScheme(g_dbConnect, a, kXiangqi, "title"));
    EXPECT_EQ(Sql("select hex(vname), hex(vtitle), vx, vrk from conn order by id;"),
              "E8B1A1E6A38B00|7469746C6500|11|1\nE5A4A9E5A4A9E8B1A1E6A38B00|E8B1A1E6A38B00|19|9\n");

    ASSERT_TRUE(DeleteScheme(g_dbConnect, a));
    EXPECT_EQ(Sql("select id from conn;"), "2\n");
    // AUTOINCREMENT never gives a deleted id again: the new scheme is listed last.
    const SchemeId d = Insert(CodeScheme("d", 4));
    EXPECT_EQ(d.id, 3);
    const auto list = ListSchemes(g_dbConnect);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(list->at(1).name, "d");
    EXPECT_EQ(list->at(2).id, c);
}

TEST_F(SchemeStoreTest, WritesThatChangeNothingAreReportedAsFailures) {
    Insert(CodeScheme("a", 1));
    const SchemeId missing{SchemeTable::Conn, 99};
    const SchemeId missingPictures{SchemeTable::Connex, 1};
    EXPECT_FALSE(UpdateScheme(g_dbConnect, missing, CodeScheme("x", 1)));
    EXPECT_FALSE(UpdateScheme(g_dbConnect, missingPictures, PictureScheme("x", 901, 1)));
    EXPECT_FALSE(RenameScheme(g_dbConnect, missing, "x", "y"));
    EXPECT_FALSE(DeleteScheme(g_dbConnect, missing));
    EXPECT_FALSE(LoadScheme(g_dbConnect, missing).has_value());

    // A table that is gone: nothing is written, and the failure is told.
    Sql("drop table connex;");
    EXPECT_FALSE(InsertScheme(g_dbConnect, PictureScheme("x", 901, 1)).has_value());
    EXPECT_FALSE(ListSchemes(g_dbConnect).has_value());
    EXPECT_EQ(Sql("select count(*) from conn;"), "1\n");

    CloseConfigDatabases();
    EXPECT_FALSE(InsertScheme(g_dbConnect, CodeScheme("x", 1)).has_value());
    EXPECT_FALSE(ListSchemes(g_dbConnect).has_value());
}

TEST_F(SchemeStoreTest, TheListRunsThroughConnThenConnexAndAddressesEveryRow) {
    // More rows than the original's id table held, in both tables, and a conn id above 10000.
    for (int i = 0; i < 110; ++i) Insert(CodeScheme("code" + std::to_string(i), i));
    for (int i = 0; i < 3; ++i) Insert(PictureScheme("picture" + std::to_string(i), 901, i));
    Sql("insert into conn (id, vname, vtitle, vx) values (10050, 'far', 't', 77);");

    const auto list = ListSchemes(g_dbConnect);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 114u);
    EXPECT_EQ(list->at(0).name, "code0");
    EXPECT_EQ(list->at(110).id, (SchemeId{SchemeTable::Conn, 10050}));
    EXPECT_EQ(list->at(112).id, (SchemeId{SchemeTable::Connex, 2}));
    EXPECT_EQ(list->at(112).name, "picture1");
    EXPECT_EQ(LoadScheme(g_dbConnect, list->at(110).id)->vx, 77);
    EXPECT_EQ(SchemeItemText(list->at(112).name, 113), "picture1@@113");
    EXPECT_EQ(SchemeItemText(kXiangqi, 3), kXiangqi + "@@03");

    struct Case {
        int index;
        const char* name;
    };
    const Case cases[] = {{0, "code0"},      {109, "code109"}, {110, "far"}, {111, "picture0"},
                          {113, "picture2"}, {114, nullptr},   {-1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const SchemeChoice choice = ChooseScheme(g_dbConnect, c.index);
        EXPECT_EQ(choice.count, 114);
        ASSERT_EQ(choice.scheme.has_value(), c.name != nullptr);
        if (c.name) {
            EXPECT_EQ(choice.scheme->vname, c.name);
        }
    }
}

TEST_F(SchemeStoreTest, TheComboChoiceMakesTheSchemeCurrentAndRemembersIt) {
    SetProgramFolder(folder.path().string());
    SettingFile settings;
    Insert(CodeScheme("a", 1));
    Insert(CodeScheme("b", 2));
    for (int i = 0; i < 3; ++i) Insert(PictureScheme("p" + std::to_string(i), 901, i));

    // Two conn rows and three connex rows: index 3 is the second connex row.
    OnLinkSchemeChosen(g_dbConnect, settings, 3);
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "p1");
    EXPECT_FALSE(g_connScheme.Get().templates[13].empty());
    EXPECT_EQ(settings.ReadSettingInt("MyConnect", "ChooseIndex", -1), 3);
    EXPECT_EQ(g_nSchemeCount, 5);

    // No row at the index: the scheme and the remembered index stay, the count is taken again.
    Insert(CodeScheme("c", 3));
    OnLinkSchemeChosen(g_dbConnect, settings, 9);
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "p1");
    EXPECT_EQ(settings.ReadSettingInt("MyConnect", "ChooseIndex", -1), 3);
    EXPECT_EQ(g_nSchemeCount, 6);

    // A closed database is opened in the program folder first.
    CloseConfigDatabases();
    OnLinkSchemeChosen(g_dbConnect, settings, 0);
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "a");
    EXPECT_EQ(settings.ReadSettingInt("MyConnect", "ChooseIndex", -1), 0);
    SetProgramFolder("");
    g_connScheme.Set({});
    ResetLinkState();
}

TEST(SchemeTemplates, PicturesAreTwentyByTwentyBlueGreenRedFromTheBytes) {
    const PieceTemplateSet set = Pictures(5);
    const SchemeTemplates images = TemplateImages(set);
    for (int i : {0, 6, 13}) {
        SCOPED_TRACE(i);
        ASSERT_EQ(images[i].rows, 20);
        ASSERT_EQ(images[i].cols, 20);
        ASSERT_EQ(images[i].type(), CV_8UC3);
        for (auto [y, x] : {std::pair{0, 0}, {0, 19}, {19, 0}, {7, 11}}) {
            const std::size_t at = 1200u * i + (y * 20u + x) * 3u;
            const cv::Vec3b pixel = images[i].at<cv::Vec3b>(y, x);
            EXPECT_EQ(pixel[0], set.bytes[at]);
            EXPECT_EQ(pixel[1], set.bytes[at + 1]);
            EXPECT_EQ(pixel[2], set.bytes[at + 2]);
        }
    }
}

}  // namespace scheme_store_cases
}  // namespace
