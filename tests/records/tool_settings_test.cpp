// The sorter's and converter's settings in the settings file.
#include "records/tool_settings.h"

#include <gtest/gtest.h>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/temp_folder.h"
#include "records/tool_test_support.h"

namespace {

class ToolSettings : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(m_folder.path().string()); }
    void TearDown() override { SetProgramFolder(""); }
    TempFolder m_folder;
};

TEST_F(ToolSettings, DefaultsAndRoundTrips) {
    const SettingFile file;
    records::ConverterSettings converter = records::LoadConverterSettings(file);
    EXPECT_EQ(converter.inputFolder, "/");
    EXPECT_EQ(converter.outputFolder, "/");
    EXPECT_TRUE(converter.nameByTitle);
    EXPECT_FALSE(converter.withSubFolders);
    EXPECT_EQ(converter.input, records::ConverterInput::Pgn);
    EXPECT_EQ(converter.output, records::ConverterOutput::Pgn);

    converter.inputFolder = Gbk("/data/棋谱");
    converter.outputFolder = "/data/out";
    converter.nameByTitle = false;
    converter.withSubFolders = true;
    converter.input = records::ConverterInput::WebPage;
    converter.output = records::ConverterOutput::Mxq;
    ASSERT_TRUE(records::SaveConverterSettings(file, converter));
    const records::ConverterSettings back = records::LoadConverterSettings(file);
    EXPECT_EQ(back.inputFolder, converter.inputFolder);
    EXPECT_EQ(back.outputFolder, "/data/out");
    EXPECT_FALSE(back.nameByTitle);
    EXPECT_TRUE(back.withSubFolders);
    EXPECT_EQ(back.input, records::ConverterInput::WebPage);
    EXPECT_EQ(back.output, records::ConverterOutput::Mxq);
    const std::string ini = ReadBytes(m_folder / "setting.ini");
    for (const char* line : {"[FileConvert]", "InputStyle=3", "OutputStyle=2", "bCheckOfnFormat=0", "bSubDirInclude=1"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;

    records::SorterSettings sorter;
    records::LoadSorterFolders(file, sorter);
    EXPECT_EQ(sorter.inputFolder, "/");
    sorter.inputFolder = "/in";
    sorter.outputFolder = "/out";
    ASSERT_TRUE(records::SaveSorterFolders(file, sorter));
    records::SorterSettings sorterBack;
    records::LoadSorterFolders(file, sorterBack);
    EXPECT_EQ(sorterBack.inputFolder, "/in");
    EXPECT_EQ(sorterBack.outputFolder, "/out");
}

TEST_F(ToolSettings, FormatIndexesTheCombosDoNotListFallBackToTheFirst) {
    const SettingFile file;
    file.WriteSettingInt("FileConvert", "InputStyle", 9);
    file.WriteSettingInt("FileConvert", "OutputStyle", -1);
    const records::ConverterSettings settings = records::LoadConverterSettings(file);
    EXPECT_EQ(settings.input, records::ConverterInput::Pgn);
    EXPECT_EQ(settings.output, records::ConverterOutput::Pgn);
}

}  // namespace
