#include "base/setting_file.h"

#include <gtest/gtest.h>

#include "base/program_folder.h"
#include "common/gbk_text.h"
#include "common/temp_folder.h"

namespace {

// The program folder points at a fresh folder for each test.
class SettingFileTest : public testing::Test {
protected:
    void SetUp() override { SetProgramFolder(m_folder.path().string()); }
    void TearDown() override { SetProgramFolder(""); }

    std::filesystem::path IniPath() const { return m_folder / "setting.ini"; }

    TempFolder m_folder;
};

std::string ChineseCharacters(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += Gbk("中");
    return text;
}

TEST(ProgramFolder, IsTheExecutablesFolderWithAFinalSlash) {
    SetProgramFolder("");
    EXPECT_EQ(ProgramFolder(), std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/");
    SetProgramFolder("/opt/qorvel");
    EXPECT_EQ(ProgramFolder(), "/opt/qorvel/");
    SetProgramFolder("");
}

TEST_F(SettingFileTest, PathIsSettingIniInTheProgramFolder) {
    EXPECT_EQ(SettingFile().Path(), m_folder.path().string() + "/setting.ini");
}

TEST_F(SettingFileTest, BeforeTheFileExistsEveryReadGivesItsDefault) {
    const SettingFile settings;
    EXPECT_EQ(settings.ReadSettingInt("OTHER", "Ver", 0), 0);
    EXPECT_EQ(settings.ReadSettingInt("OTHER", "Ver", 20160710), 20160710);
    EXPECT_EQ(settings.ReadSettingString("OTHER", "UserName", "guest"), "guest");
    EXPECT_EQ(settings.ReadSettingString("OTHER", "UserName", ""), "");
    EXPECT_FALSE(std::filesystem::exists(IniPath()));  // reads create nothing
}

TEST_F(SettingFileTest, IntegersAreWrittenAsPlainDecimalText) {
    const SettingFile settings;
    ASSERT_TRUE(settings.WriteSettingInt("Engines", "HashSize", -5));
    ASSERT_TRUE(settings.WriteSettingInt("Engines", "MultiThreads", 7));
    ASSERT_TRUE(settings.WriteSettingInt("Engines", "Min", -2147483647 - 1));
    EXPECT_EQ(ReadBytes(IniPath()), "[Engines]\r\nHashSize=-5\r\nMultiThreads=7\r\nMin=-2147483648\r\n");
    EXPECT_EQ(settings.ReadSettingInt("Engines", "HashSize", 0), -5);
    EXPECT_EQ(settings.ReadSettingInt("engines", "multithreads", 0), 7);
    EXPECT_EQ(settings.ReadSettingInt("Engines", "Min", 0), -2147483647 - 1);
}

TEST_F(SettingFileTest, ReadAndWriteObjectsShareTheFile) {
    const SettingFile reader;
    const SettingFile writer;
    ASSERT_TRUE(writer.WriteSettingString("OTHER", "UserName", Gbk("红方")));
    EXPECT_EQ(reader.ReadSettingString("OTHER", "UserName", ""), Gbk("红方"));
    ASSERT_TRUE(writer.WriteSettingString("OTHER", "UserName", "b"));
    EXPECT_EQ(reader.ReadSettingString("OTHER", "UserName", ""), "b");  // nothing cached
}

TEST_F(SettingFileTest, LongStringsComeBackCutTo254Bytes) {
    const SettingFile settings;
    struct Case {
        const char* name;
        std::string value;
        std::string expected;
    };
    const Case cases[] = {
        {"300 ASCII characters", std::string(300, 'x'), std::string(254, 'x')},
        {"254 characters stay whole", std::string(254, 'y'), std::string(254, 'y')},
        {"150 GBK characters", ChineseCharacters(150), ChineseCharacters(127)},
        {"no half character", "a" + ChineseCharacters(150), "a" + ChineseCharacters(126)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(settings.WriteSettingString("OTHER", "Long", c.value));
        EXPECT_EQ(settings.ReadSettingString("OTHER", "Long", ""), c.expected);
    }
    EXPECT_EQ(settings.ReadSettingString("OTHER", "Absent", std::string(300, 'd')), std::string(254, 'd'));
}

TEST_F(SettingFileTest, WritingIntoANewSectionAddsIt) {
    const SettingFile settings;
    ASSERT_TRUE(settings.WriteSettingInt("OTHER", "Ver", kSettingsVersion));
    ASSERT_TRUE(settings.WriteSettingString("Image", "BoardImageName", "wood.bmp"));
    EXPECT_EQ(ReadBytes(IniPath()), "[OTHER]\r\nVer=20160710\r\n[Image]\r\nBoardImageName=wood.bmp\r\n");
}

TEST_F(SettingFileTest, ProgramFolderWithGbkName) {
    const std::string gbkFolder = m_folder.path().string() + Gbk("/棋");
    std::filesystem::create_directory(m_folder / "棋");
    SetProgramFolder(gbkFolder);
    const SettingFile settings;
    ASSERT_TRUE(settings.WriteSettingInt("OTHER", "Ver", 1));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "棋" / "setting.ini"));
    EXPECT_EQ(settings.ReadSettingInt("OTHER", "Ver", 0), 1);
}

TEST_F(SettingFileTest, UnusableFilesGiveDefaultsAndRefusedWrites) {
    std::filesystem::create_directory(IniPath());  // cannot be read as a file
    const SettingFile settings;
    EXPECT_EQ(settings.ReadSettingInt("OTHER", "Ver", 5), 5);
    EXPECT_EQ(settings.ReadSettingString("OTHER", "UserName", "x"), "x");
    EXPECT_FALSE(settings.WriteSettingInt("OTHER", "Ver", 1));

    SetProgramFolder(m_folder.path().string() + "/\xBA");  // no GBK text
    EXPECT_EQ(SettingFile().ReadSettingInt("OTHER", "Ver", 6), 6);
    EXPECT_FALSE(SettingFile().WriteSettingInt("OTHER", "Ver", 1));
}

}  // namespace
