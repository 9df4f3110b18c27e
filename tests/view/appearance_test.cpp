// The appearance commands over a temporary program folder: the background and board pictures'
// cycling order (the board's grid overlays never chosen), and the toggles, background mode and
// transparency with their settings keys.
#include "view/appearance.h"

#include <gtest/gtest.h>

#include "../common/temp_folder.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "platform/command_ids.h"

using namespace platform::command_ids;

namespace {

class PictureFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(folder / "pictures");
        for (const char* name : {"002.png", "001.jpg", "xy1.png", "xy2.png", "003.bmp", ".hidden.jpg"})
            WriteBytes(folder / "pictures" / name, "x");
        std::filesystem::create_directory(folder / "pictures" / "sub");
        std::filesystem::create_directory(folder / "empty");
        path = folder.path().string() + "/pictures/";
    }
    std::string At(const char* name) const { return path + name; }
    TempFolder folder;
    std::string path;
};

TEST_F(PictureFolder, BackgroundsCycleThroughEveryVisibleFile) {
    EXPECT_EQ(PictureFolderFiles(path),
              (std::vector<std::string>{At("001.jpg"), At("002.png"), At("003.bmp"), At("xy1.png"), At("xy2.png")}));
    const std::pair<const char*, const char*> steps[] = {
        {"001.jpg", "002.png"}, {"002.png", "003.bmp"}, {"003.bmp", "xy1.png"},
        {"xy1.png", "xy2.png"}, {"xy2.png", "001.jpg"}, {"gone.jpg", "001.jpg"},
    };
    for (auto [current, next] : steps) EXPECT_EQ(NextPictureFile(path, At(current), false), At(next)) << current;
    EXPECT_EQ(NextPictureFile(path, "", false), At("001.jpg"));
}

TEST_F(PictureFolder, BoardPicturesSkipTheGridOverlays) {
    const std::pair<const char*, const char*> steps[] = {
        {"001.jpg", "002.png"}, {"002.png", "003.bmp"},  {"003.bmp", "001.jpg"},
        {"xy1.png", "001.jpg"}, {"gone.jpg", "001.jpg"},
    };
    for (auto [current, next] : steps) EXPECT_EQ(NextPictureFile(path, At(current), true), At(next)) << current;
}

TEST_F(PictureFolder, EmptyOrMissingFolderOffersNothing) {
    EXPECT_EQ(NextPictureFile(folder.path().string() + "/empty/", "", false), std::nullopt);
    EXPECT_EQ(NextPictureFile(folder.path().string() + "/missing/", "", true), std::nullopt);
}

class AppearanceKeys : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(folder.path().string()); }
    void TearDown() override { SetProgramFolder(""); }
    int Stored(const char* key) const { return SettingFile().ReadSettingInt("Image", key, -1); }
    TempFolder folder;
};

TEST_F(AppearanceKeys, TogglesFlipAndWriteTheirKeys) {
    struct Case {
        unsigned command;
        const char* key;
        bool startsOn;
        bool writtenAtOnce;
        ToggleEffect offEffect, onEffect;
    };
    const Case cases[] = {
        {ID_BOARD_DRAW_ARROWS, "DrawArrow", false, true, ToggleEffect::ClearArrows, ToggleEffect::Nothing},
        {ID_BOARD_BOTTOM_CLOCK, "BottomTimeCtrl", true, false, ToggleEffect::Relayout, ToggleEffect::Relayout},
        {ID_BOARD_FIXED, "FixedBoard", true, true, ToggleEffect::Relayout, ToggleEffect::Relayout},
        {ID_ENGINE_AUTO_PRIORITY, "AutoLevel", false, true, ToggleEffect::Nothing, ToggleEffect::Nothing},
        {ID_BOARD_DRAW_GRID, "DrawCoord", true, true, ToggleEffect::RedrawBoard, ToggleEffect::RedrawBoard},
        {ID_BOARD_DRAW_DIGITS, "DrawDigit", true, true, ToggleEffect::RedrawBoard, ToggleEffect::RedrawBoard},
    };
    const SettingFile settings;
    AppearanceSettings appearance = AppearanceSettings::Read(settings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(appearance.IsOn(c.command), c.startsOn);
        const ToggleEffect first = appearance.Toggle(c.command, settings);
        EXPECT_EQ(appearance.IsOn(c.command), !c.startsOn);
        EXPECT_EQ(first, c.startsOn ? c.offEffect : c.onEffect);
        EXPECT_EQ(Stored(c.key), c.writtenAtOnce ? (c.startsOn ? 0 : 1) : -1);
        const ToggleEffect second = appearance.Toggle(c.command, settings);
        EXPECT_EQ(second, c.startsOn ? c.onEffect : c.offEffect);
        EXPECT_EQ(appearance.IsOn(c.command), c.startsOn);
    }
    EXPECT_EQ(appearance.Toggle(ID_BOARD_NEXT_BACKGROUND, settings), ToggleEffect::Nothing);
    EXPECT_FALSE(appearance.IsOn(ID_BOARD_NEXT_BACKGROUND));
    // Shut-down writes every value, the bottom clock's too; the next start reads them back.
    appearance.Toggle(ID_BOARD_BOTTOM_CLOCK, settings);
    appearance.Write(settings);
    EXPECT_EQ(Stored("BottomTimeCtrl"), 0);
    EXPECT_FALSE(AppearanceSettings::Read(settings).IsOn(ID_BOARD_BOTTOM_CLOCK));
}

TEST_F(AppearanceKeys, BackgroundModeAndTransparency) {
    const SettingFile settings;
    AppearanceSettings appearance = AppearanceSettings::Read(settings);
    EXPECT_EQ(appearance.BackgroundMode(), kBackgroundStretch);
    EXPECT_EQ(appearance.Transparency(), 128);
    appearance.SetBackgroundMode(kBackgroundTile);
    EXPECT_EQ(appearance.BackgroundMode(), kBackgroundTile);
    for (auto [given, kept] : {std::pair{300, 255}, {-5, 0}, {77, 77}}) {
        appearance.SetTransparency(given);
        EXPECT_EQ(appearance.Transparency(), kept);
    }
    appearance.Write(settings);
    EXPECT_EQ(Stored("BackgroundStretchMode"), 0);
    EXPECT_EQ(Stored("BoardTransparent"), 77);
    const AppearanceSettings again = AppearanceSettings::Read(settings);
    EXPECT_EQ(again.BackgroundMode(), kBackgroundTile);
    EXPECT_EQ(again.Transparency(), 77);
}

}  // namespace
