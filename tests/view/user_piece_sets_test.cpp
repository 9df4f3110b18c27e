// The user's piece sets in "setting.ini": a chosen folder is checked by its file names and its
// mark's size and recorded in the first free of ten entries; removing one frees it and sends a
// stored choice of that set back to the small built-in set.
#include "view/user_piece_sets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/test_folder.h"
#include "platform/command_ids.h"

namespace {

struct FolderCase {
    const char* name;
    std::set<std::string> files;  // in the folder
    PictureFormat format;         // the file dialog's filter
    std::pair<int, int> markSize;
    AddSetOutcome outcome;
    std::string value;  // after the folder path's start
};

class UserPieceSets : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolder(folder.path());
        settings.BuildSettingPath();
    }
    void TearDown() override { SetProgramFolder(""); }

    AddSetResult Add(const std::set<std::string>& files, PictureFormat format, std::pair<int, int> markSize = {42, 42},
                     const std::string& set = "/sets/mine/") {
        const auto exists = [&](const std::string& path) {
            return path.starts_with(set) && files.contains(path.substr(set.size()));
        };
        const auto size = [&](const std::string& path) -> std::optional<std::pair<int, int>> {
            sizedPath = path;
            return markSize.first > 0 ? std::optional(markSize) : std::nullopt;
        };
        return AddUserPieceSet(settings, set + "rk.png", format, size, exists);
    }

    TestFolder folder;
    SettingFile settings;
    std::string sizedPath;
};

TEST_F(UserPieceSets, FoldersAreCheckedByTheirFileNamesAndMarkSize) {
    const FolderCase cases[] = {
        {"variant 0", {"bh.png", "mm.png"}, PictureFormat::Png, {42, 42}, AddSetOutcome::Added, "42*42 PNG|0|"},
        {"variant 1 with mask",
         {"bh.png", "mask.png"},
         PictureFormat::Png,
         {42, 42},
         AddSetOutcome::Added,
         "42*42 PNG|1|"},
        {"variant 2", {"bn.bmp", "mm.bmp"}, PictureFormat::Bmp, {30, 30}, AddSetOutcome::Added, "30*30 BMP|2|"},
        {"variant 3", {"bn.gif", "mask.gif"}, PictureFormat::Gif, {64, 64}, AddSetOutcome::Added, "64*64 GIF|3|"},
        {"gif without a mark", {"bn.gif", "rk.gif"}, PictureFormat::Gif, {42, 42}, AddSetOutcome::BadFileNames, ""},
        {"no knight", {"bk.png", "mm.png"}, PictureFormat::Png, {42, 42}, AddSetOutcome::BadFileNames, ""},
        {"png through the bmp filter",
         {"bh.png", "mm.png"},
         PictureFormat::Bmp,
         {42, 42},
         AddSetOutcome::BadFileNames,
         ""},
        {"mark not square", {"bh.png", "mm.png"}, PictureFormat::Png, {40, 42}, AddSetOutcome::NotSquare, ""},
        {"mark unreadable", {"bh.png", "mm.png"}, PictureFormat::Png, {0, 0}, AddSetOutcome::Unreadable, ""},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AddSetResult result = Add(c.files, c.format, c.markSize);
        EXPECT_EQ(result.outcome, c.outcome);
        if (c.outcome != AddSetOutcome::Added) {
            EXPECT_FALSE(AddSetMessage(c.outcome).empty());
            continue;
        }
        EXPECT_EQ(result.value, c.value + "/sets/mine/");
        EXPECT_EQ(settings.ReadSettingString("Piece", result.key, ""), result.value);
        EXPECT_TRUE(RemoveUserPieceSet(settings, result.key));
    }
    EXPECT_TRUE(ReadUserPieceSets(settings).empty());
    // The size is read from the mark file the variant names.
    Add({"bh.png", "mask.png"}, PictureFormat::Png);
    EXPECT_EQ(sizedPath, "/sets/mine/mask.png");
    EXPECT_EQ(AddSetMessage(AddSetOutcome::Added), "");
}

TEST_F(UserPieceSets, TenEntriesAtMostAndARemovedKeyIsReused) {
    for (int i = 0; i < kUserPieceSetEntries; ++i) {
        const AddSetResult added =
            Add({"bh.png", "mm.png"}, PictureFormat::Png, {42, 42}, "/s" + std::to_string(i) + "/");
        EXPECT_EQ(added.outcome, AddSetOutcome::Added);
        EXPECT_EQ(added.key, std::to_string(45000 + i));
    }
    const AddSetResult full = Add({"bh.png", "mm.png"}, PictureFormat::Png, {42, 42}, "/eleventh/");
    EXPECT_EQ(full.outcome, AddSetOutcome::Full);
    EXPECT_EQ(SettingFile().ReadSettingString("Piece", "45010", "none"), "none");

    const std::vector<UserPieceSetRow> rows = ReadUserPieceSets(settings);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[3].key, "45003");
    EXPECT_EQ(rows[3].size, "42*42");
    EXPECT_EQ(rows[3].format, "PNG");
    EXPECT_EQ(rows[3].folder, "/s3/");

    // The removed set was the stored choice: the next start loads the small built-in set.
    settings.WriteSettingInt("Image", "PieceImageIndex", 45003);
    ASSERT_TRUE(RemoveUserPieceSet(settings, "45003"));
    EXPECT_EQ(settings.ReadSettingInt("Image", "PieceImageIndex", 0), platform::ID_PIECES_SMALL);
    EXPECT_EQ(ReadUserPieceSets(settings).size(), 9u);
    EXPECT_EQ(Add({"bh.png", "mm.png"}, PictureFormat::Png, {42, 42}, "/again/").key, "45003");
    // Another set's removal leaves the choice alone; a key that names no entry changes nothing.
    settings.WriteSettingInt("Image", "PieceImageIndex", 45001);
    ASSERT_TRUE(RemoveUserPieceSet(settings, "45005"));
    EXPECT_EQ(settings.ReadSettingInt("Image", "PieceImageIndex", 0), 45001);
    EXPECT_FALSE(RemoveUserPieceSet(settings, ""));
    EXPECT_FALSE(RemoveUserPieceSet(settings, "Image"));
    EXPECT_FALSE(RemoveUserPieceSet(settings, "32886"));
}

TEST_F(UserPieceSets, EntriesEditedByHandAreShownAsTheyStand) {
    settings.WriteSettingString("Piece", "45002", "oddvalue");
    settings.WriteSettingString("Piece", "45004", "42*42 PNG|12|/two/digits/");
    const std::vector<UserPieceSetRow> rows = ReadUserPieceSets(settings);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size, "oddvalue");
    EXPECT_EQ(rows[0].format, "");
    EXPECT_EQ(rows[1].format, "PNG");
    EXPECT_EQ(rows[1].folder, "|/two/digits/");
}

}  // namespace
