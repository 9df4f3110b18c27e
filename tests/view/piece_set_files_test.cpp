#include "view/piece_set_files.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A folder listing standing in for the disk, so each naming variant is one line of a table.
struct Listing {
    std::set<std::string> files;
    bool operator()(const std::string& path) const { return files.count(path) != 0; }
};

Listing Folder(const std::string& set, std::initializer_list<const char*> names) {
    Listing listing;
    for (const char* name : names) listing.files.insert("/prog/Piece/" + set + "/" + name);
    return listing;
}

struct VariantCase {
    const char* name;
    std::initializer_list<const char*> files;
    const char* extension;
    PictureFormat format;
    const char* knight;  // file of slot 3, empty for no set
    const char* mark;
};

TEST(PieceSetFiles, FolderVariantFromTheFilesThatExist) {
    const VariantCase cases[] = {
        {"bh and mm", {"bh.png", "mm.png"}, "png", PictureFormat::Png, "bh.png", "mm.png"},
        {"bh and mask", {"bh.png", "mask.png"}, "PNG", PictureFormat::Png, "bh.png", "mask.png"},
        {"bn and mm", {"bn.gif", "mm.gif"}, "gif", PictureFormat::Gif, "bn.gif", "mm.gif"},
        {"bn and mask", {"bn.png", "mask.png"}, "png", PictureFormat::Png, "bn.png", "mask.png"},
        {"bh without a mark", {"bh.png"}, "png", PictureFormat::None, "", ""},
        {"no knight", {"mm.png", "bk.png"}, "png", PictureFormat::None, "", ""},
        {"bmp beside png kings",
         {"bh.png", "mm.png", "bk.png", "rk.png", "bh.bmp", "mm.bmp"},
         "bmp",
         PictureFormat::Png,
         "bh.png",
         "mm.png"},
        {"bmp with one png king", {"bh.bmp", "mm.bmp", "bk.png"}, "bmp", PictureFormat::Bmp, "bh.bmp", "mm.bmp"},
        {"too short an extension", {"bh.p", "mm.p"}, "p", PictureFormat::None, "", ""},
    };
    for (const VariantCase& c : cases) {
        const PieceSetFiles files = FindFolderSet("/prog/", "s", c.extension, Folder("s", c.files));
        EXPECT_EQ(files.format, c.format) << c.name;
        if (!files.HasFiles()) continue;
        EXPECT_EQ(files.paths[3], std::string("/prog/Piece/s/") + c.knight) << c.name;
        EXPECT_EQ(files.paths[kMarkSlot], std::string("/prog/Piece/s/") + c.mark) << c.name;
    }
}

TEST(PieceSetFiles, SlotNamesOfTheFourVariants) {
    const char* const expected[4] = {
        "bk br bc bh be bg bp rk rr rc rh re rg rp mm", "bk br bc bh be bg bp rk rr rc rh re rg rp mask",
        "bk br bc bn bb ba bp rk rr rc rn rb ra rp mm", "bk br bc bn bb ba bp rk rr rc rn rb ra rp mask"};
    for (int variant = 0; variant < 4; ++variant) {
        std::string names;
        for (int slot = 0; slot < kPieceSlots; ++slot) names += (slot ? " " : "") + PieceSlotName(variant, slot);
        EXPECT_EQ(names, expected[variant]);
    }
    EXPECT_EQ(PieceSlotName(4, 0), "");
}

TEST(PieceSetFiles, BuiltinIdsNameTheirFolders) {
    Listing all;
    for (const char* set : {"small", "middle", "large"})
        for (const char* name : {"bh.bmp", "mm.bmp", "bh.png", "mm.png"})
            all.files.insert(std::string("/prog/Piece/") + set + "/" + name);
    EXPECT_EQ(FindBuiltinSet("/prog/", kSmallSetId, all).paths[0], "/prog/Piece/small/bk.bmp");
    EXPECT_EQ(FindBuiltinSet("/prog/", kMiddleSetId, all).paths[0], "/prog/Piece/middle/bk.png");
    EXPECT_EQ(FindBuiltinSet("/prog/", kLargeSetId, all).paths[0], "/prog/Piece/large/bk.png");
    EXPECT_FALSE(FindBuiltinSet("/prog/", 32880, all).HasFiles());
    EXPECT_EQ(NormalizeBuiltinSetId(0), 32882);
    EXPECT_EQ(NormalizeBuiltinSetId(32880), 32880);
    EXPECT_FALSE(FindBuiltinSet("/prog/", 0, all).HasFiles());
}

TEST(PieceSetFiles, UserEntries) {
    struct Case {
        const char* entry;
        PictureFormat format;
        const char* king;
        const char* mark;
    } cases[] = {
        {"50*50 png|2|/sets/wood/", PictureFormat::Png, "/sets/wood/bk.png", "/sets/wood/mm.png"},
        {"50*50 BMP|1|/sets/a/", PictureFormat::Bmp, "/sets/a/bk.bmp", "/sets/a/mask.bmp"},
        {"1*1 gif|3|x/", PictureFormat::Gif, "x/bk.gif", "x/mask.gif"},
        {"50*50 jpg|0|/sets/a/", PictureFormat::None, "", ""},
        {"50*50 png|7|/sets/a/", PictureFormat::None, "", ""},
        {"short", PictureFormat::None, "", ""},
        {"50*50png|0|/sets/a/", PictureFormat::None, "", ""},
        {"50*50 png", PictureFormat::None, "", ""},
    };
    for (const Case& c : cases) {
        const PieceSetFiles files = ParseUserSetEntry(c.entry);
        EXPECT_EQ(files.format, c.format) << c.entry;
        if (!files.HasFiles()) continue;
        EXPECT_EQ(files.paths[0], c.king) << c.entry;
        EXPECT_EQ(files.paths[kMarkSlot], c.mark) << c.entry;
    }
}

TEST(PieceSetFiles, ColourKeyRule) {
    struct Case {
        PictureFormat format;
        bool hasAlpha;
        int cornerAlpha;
        bool keyed;
    } cases[] = {
        {PictureFormat::Bmp, false, 255, true}, {PictureFormat::Gif, true, 0, true},
        {PictureFormat::Png, false, 255, true}, {PictureFormat::Png, true, 0, false},
        {PictureFormat::Png, true, 255, false}, {PictureFormat::Png, true, 1, true},
        {PictureFormat::Png, true, 254, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NeedsColourKey(c.format, c.hasAlpha, c.cornerAlpha), c.keyed)
            << static_cast<int>(c.format) << " " << c.hasAlpha << " " << c.cornerAlpha;
    EXPECT_EQ(KeyPixel(0, 24, 24), std::make_pair(2, 2));
    EXPECT_EQ(KeyPixel(kMarkSlot, 24, 30), std::make_pair(12, 15));
}

}  // namespace
