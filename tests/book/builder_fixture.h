#pragma once
// A builder run on a scratch folder tree: the generated record files, the run's events kept for
// the test, and the sqlite3 tool to read what the run wrote.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "book/book_builder.h"
#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "generated_games.h"

// Every event of a run, with scripted answers to its yes/no questions (yes unless told otherwise).
class RecordedEvents : public BuilderEvents {
public:
    platform::Answer Ask(const platform::Question& question) override;
    void Progress(int position, int range) override;
    void ReleaseFile(const std::string& path) override;
    void ReopenFile(const std::string& path) override;

    std::vector<platform::Answer> answers;  // taken in order by the yes/no questions
    std::vector<platform::Question> questions;
    std::vector<std::pair<int, int>> progress;
    std::vector<std::string> fileEvents;  // "release PATH" and "reopen PATH"
    std::function<void(int position, int range)> onProgress;
    std::function<void(const std::string&)> onRelease, onReopen;
};

// The position key after the coordinate moves from the start, as books write it (decimal text).
std::string KeyAfter(const std::vector<std::string>& moves);
unsigned MoveOf(const std::string& iccs);

// The names of the files a builder run on the target makes beside it (its claim and temporary
// file, with any SQLite companions) that are still there.
std::vector<std::string> LeftBuildFiles(const std::string& target);

class BuilderTest : public ::testing::Test {
protected:
    // The program folder is the test's own: a book built whole keeps its check's verdict there.
    BuilderTest();
    ~BuilderTest() override;
    std::string Records() const { return (m_folder / "records").string(); }
    std::string Book() const { return (m_folder / "out" / "book.vyn").string(); }
    std::string Djk() const { return (m_folder / "out" / "DJK" / "djkall.db3").string(); }

    // The tree of record files every run below reads (described in builder_tree_test.cpp).
    void MakeTree();
    int Run();
    // "vmove|vscore|vwin|vdraw|vlost|vvalid|vindex" lines of the rows stored under a key.
    std::string RowsUnder(const std::string& key, const std::string& database = {}) const;
    std::string Sql(const std::string& command, const std::string& database = {}) const;

    TempFolder m_folder;
    BookBuildSettings m_settings;
    RecordedEvents m_events;
    std::unique_ptr<CBookBuilder> m_builder;
};
