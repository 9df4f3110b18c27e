// The parts of a builder run that must cost the same memory for any number of record files: the
// ordered reading with its bounded look-ahead, the folder walk one file at a time, and the file
// digests kept in a temporary database until the duplicate report.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "book/duplicate_report.h"
#include "book/ordered_reading.h"
#include "book/record_walk.h"
#include "common/gbk_text.h"
#include "common/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct NoContext {};

// Runs ReadInOrder over `count` inputs; reads of even inputs take a little longer, so later
// inputs finish first. A slow take keeps the readers waiting for room. Returns the inputs in the
// order they were taken.
std::vector<int> TakenOrder(int count, int threads, int stopAfter, int* inputsHandedOut, bool slowTake = false) {
    int next = 0;
    std::function<std::optional<int>()> source = [&]() -> std::optional<int> {
        if (next == count) return std::nullopt;
        return next++;
    };
    std::function<std::unique_ptr<NoContext>()> makeContext = [] { return std::make_unique<NoContext>(); };
    std::function<int(NoContext&, int&)> read = [](NoContext&, int& input) {
        if (input % 2 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        return input;
    };
    std::vector<int> taken;
    std::function<bool(int&)> take = [&](int& result) {
        if (slowTake) std::this_thread::sleep_for(std::chrono::microseconds(300));
        taken.push_back(result);
        return static_cast<int>(taken.size()) < stopAfter;
    };
    ReadInOrder(threads, source, makeContext, read, take);
    *inputsHandedOut = next;
    return taken;
}

TEST(OrderedReadingTest, ResultsComeInTheInputsOrderAndAStopEndsTheInputs) {
    struct Case {
        int count, threads, stopAfter;
        bool slowTake = false;
    };
    // With a slow take the readers fill their window and wait for room again and again.
    for (const Case c : {Case{0, 3, 100}, Case{1, 4, 100}, Case{2000, 4, 1 << 30}, Case{2000, 1, 1 << 30},
                         Case{5000, 4, 10}, Case{700, 2, 1 << 30, true}, Case{300, 1, 250, true}}) {
        int handedOut = 0;
        const std::vector<int> taken = TakenOrder(c.count, c.threads, c.stopAfter, &handedOut, c.slowTake);
        const int expected = std::min(c.count, c.stopAfter);
        ASSERT_EQ(static_cast<int>(taken.size()), expected) << c.count << " inputs, " << c.threads << " threads";
        for (int i = 0; i < expected; ++i) ASSERT_EQ(taken[i], i);
        // The readers never run further ahead of the taker than their window (64 a thread).
        EXPECT_LE(handedOut, expected + 64 * c.threads) << c.count << " inputs, " << c.threads << " threads";
    }
}

// A take that fails (the output's disk is full) ends the reading with its error; the readers are
// stopped first, whatever they were doing.
TEST(OrderedReadingTest, AFailingTakeEndsTheReadingWithItsError) {
    int next = 0;
    std::function<std::optional<int>()> source = [&]() -> std::optional<int> {
        if (next == 10000) return std::nullopt;
        return next++;
    };
    std::function<std::unique_ptr<NoContext>()> makeContext = [] { return std::make_unique<NoContext>(); };
    std::function<int(NoContext&, int&)> read = [](NoContext&, int& input) { return input; };
    std::function<bool(int&)> take = [](int& result) {
        if (result == 100) throw std::runtime_error("disk full");
        return true;
    };
    EXPECT_THROW(ReadInOrder(4, source, makeContext, read, take), std::runtime_error);
    EXPECT_LE(next, 101 + 64 * 4);
}

void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << file.filename().string();
}

std::vector<std::string> Walked(const fs::path& root, bool subFolders) {
    std::atomic<bool> stop{false};
    RecordFileWalk walk(root.string(), subFolders, stop);
    std::vector<std::string> files;
    while (const std::optional<std::string> file = walk.Next()) files.push_back(fs::relative(*file, root).string());
    EXPECT_EQ(CountRecordFiles(root.string(), subFolders, stop), static_cast<int>(files.size()));
    return files;
}

TEST(RecordFileWalkTest, FilesBeforeSubFoldersInNameOrderAndALinkBackIsNotWalkedAgain) {
    TempFolder folder;
    const fs::path root = folder / "records";
    for (const char* name : {"b.pgn", "a.XQF", "notes.txt", "s1/z.mxq", "s1/deep/y.pgn", "s0/empty/.keep", "s2/x.pgn"})
        Touch(root / name);
    fs::create_directory_symlink(root, root / "s1" / "loop");

    EXPECT_EQ(Walked(root, true),
              (std::vector<std::string>{"a.XQF", "b.pgn", "s1/z.mxq", "s1/deep/y.pgn", "s2/x.pgn"}));
    EXPECT_EQ(Walked(root, false), (std::vector<std::string>{"a.XQF", "b.pgn"}));
    EXPECT_TRUE(Walked(folder / "missing", true).empty());
}

TEST(RecordFileWalkTest, AStopEndsTheWalk) {
    TempFolder folder;
    for (const char* name : {"a.pgn", "b.pgn", "sub/c.pgn"}) Touch(folder / name);
    std::atomic<bool> stop{false};
    RecordFileWalk walk(folder.path().string(), true, stop);
    ASSERT_TRUE(walk.Next());
    stop = true;
    EXPECT_FALSE(walk.Next());
}

TEST(FileDigestsTest, DuplicatesGroupedByDigestInWalkingOrder) {
    std::atomic<bool> stop{false};
    FileDigests digests;
    EXPECT_EQ(digests.Duplicates(stop)->size(), 0u);
    // Paths are GBK bytes ("\xC6\xE5" is a Chinese character), kept as they are.
    const std::vector<FileDigest> met = {{"r/b.pgn", "BB"}, {Gbk("r/棋.pgn"), "AA"}, {"r/unread1.pgn", ""},
                                         {"r/c.pgn", "BB"}, {"r/a.pgn", "AA"},       {"r/unread2.pgn", ""},
                                         {"r/b.pgn", "BB"}, {"r/only.pgn", "CC"},    {"r/d.pgn", "BB"}};
    for (const FileDigest& file : met) digests.Add(file.path, file.md5);

    const std::optional<std::vector<FileDigest>> duplicates = digests.Duplicates(stop);
    ASSERT_TRUE(duplicates);
    std::string listed;
    for (const FileDigest& file : *duplicates) listed += file.path + " " + file.md5 + "\n";
    EXPECT_EQ(listed, Gbk("r/棋.pgn AA\nr/a.pgn AA\nr/b.pgn BB\nr/c.pgn BB\nr/d.pgn BB\n"));

    digests.Clear();
    digests.Add("r/e.pgn", "EE");
    EXPECT_EQ(digests.Duplicates(stop)->size(), 0u);
}

}  // namespace
