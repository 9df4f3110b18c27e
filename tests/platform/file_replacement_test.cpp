// Replacing a file by a rename: a regular file or a free name takes the new file; a FIFO, a
// folder, a device, or a link to one of them stays as it was, and so does the new file.
#include "platform/file_replacement.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "common/special_files.h"
#include "common/temp_folder.h"
#include "platform/positioned_file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(FileReplacement, ARegularFileOrAFreeNameTakesTheNewFile) {
    struct Case {
        const char* name;
        void (*plant)(const fs::path& at);
    };
    const Case cases[] = {
        {"a free name", [](const fs::path&) {}},
        {"a regular file", [](const fs::path& at) { WriteBytes(at, "old"); }},
        {"a link to a regular file",
         [](const fs::path& at) {
             WriteBytes(at.string() + ".planted", "old");
             fs::create_symlink(at.string() + ".planted", at);
         }},
        {"a link to nothing", [](const fs::path& at) { fs::create_symlink(at.string() + ".missing", at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path target = folder / "book.obk";
        c.plant(target);
        WriteBytes(folder / "new", "new");
        EXPECT_FALSE(WhyNotReplaceable(target));
        std::string error;
        ASSERT_TRUE(ReplaceByRename(folder / "new", target, &error)) << error;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        EXPECT_EQ(ReadBytes(target), "new");
        EXPECT_FALSE(fs::exists(folder / "new"));
    }
}

// The same refusal by each way in: the rename with a reason, and the database engine's rename
// with an error code.
TEST(FileReplacement, NothingButARegularFileIsReplaced) {
    for (const SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(SpecialFileName(kind));
        TempFolder folder;
        const fs::path target = folder / "book.obk";
        if (!PlantSpecialFile(kind, target)) {
            std::cout << "not made here: " << SpecialFileName(kind) << "\n";
            continue;
        }
        WriteBytes(folder / "new", "new");
        EXPECT_EQ(WhyNotReplaceable(target), std::optional<std::string>("not a regular file"));
        std::string error;
        EXPECT_FALSE(ReplaceByRename(folder / "new", target, &error));
        EXPECT_EQ(error, "cannot replace " + target.string() + ": not a regular file");
        EXPECT_EQ(renameFile((folder / "new").string(), target.string()), EPERM);
        EXPECT_TRUE(SpecialFileStands(kind, target));
        EXPECT_EQ(ReadBytes(folder / "new"), "new");
    }
}

TEST(FileReplacement, AFailedRenameSaysWhy) {
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(ReplaceByRename(folder / "missing", folder / "book.obk", &error));
    EXPECT_EQ(error, "cannot replace " + (folder / "book.obk").string() + ": No such file or directory");
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "book.obk")));
}

// A link an earlier start set aside goes, what it names stays; anything else at the set-aside
// name is replaced only when it is a regular file.
TEST(FileReplacement, ASetAsideNameLosesALinkButNoFileOfAnotherKind) {
    TempFolder folder;
    const fs::path aside = folder / "bcg_old.xml";
    for (const SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(SpecialFileName(kind));
        fs::remove_all(aside);
        fs::remove(aside.string() + ".planted");
        if (!PlantSpecialFile(kind, aside)) continue;
        WriteBytes(folder / "bcg.xml", "layout");
        const bool link = kind == SpecialFile::LinkToFifo || kind == SpecialFile::LinkToDevice;
        std::string error;
        EXPECT_EQ(SetAsideByRename(folder / "bcg.xml", aside, &error), link) << error;
        if (link) {
            EXPECT_EQ(ReadBytes(aside), "layout");
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(aside.string() + ".planted")));
            EXPECT_TRUE(fs::exists(fs::symlink_status(aside.string() + ".planted")));
        } else {
            EXPECT_TRUE(SpecialFileStands(kind, aside));
            EXPECT_EQ(ReadBytes(folder / "bcg.xml"), "layout");
        }
    }
}

}  // namespace
}  // namespace platform
