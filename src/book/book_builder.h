#pragma once
// The builder run: a folder of record files turned into an opening book, into the game
// database, or into an upload list. It runs on the caller's thread (the builder dialog starts a
// worker for it) and reports through BuilderEvents; record files are read on several threads.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "book/book_stat_table.h"
#include "book/builder_reading.h"
#include "book/builder_settings.h"
#include "book/duplicate_report.h"
#include "platform/prompter.h"

// What a run tells the windows that follow it. Every call comes from the run's thread.
class BuilderEvents {
public:
    virtual ~BuilderEvents() = default;
    // The run's whole log (GBK) after each change.
    virtual void LogChanged(const std::string& log);
    // The progress bar: position within 0..range. A few calls a second at most.
    virtual void Progress(int position, int range);
    // A question or message box of the run; the program's prompter unless overridden.
    virtual platform::Answer Ask(const platform::Question& question);
    // Whoever holds the output file open (book slots, the game-database pane) lets it go just
    // before the new file is renamed over it, and takes it up again right after.
    virtual void ReleaseFile(const std::string& gbkPath);
    virtual void ReopenFile(const std::string& gbkPath);
};

struct BuilderCounts {
    int filesFound = 0;
    int gamesRead = 0;      // games the record reader read (a PGN file may hold many)
    int gamesAccepted = 0;  // games that passed the reader's tests
    int rejected = 0;       // games read or tried and not accepted
    // Games not taken into the output, by reason: the reader refused them, they have no result,
    // or the run's tests left them out (too few moves, names, the run's type).
    int droppedUnreadable = 0, droppedNoResult = 0, droppedFiltered = 0;
    int redWins = 0, draws = 0, blackWins = 0;
    int linesKept = 0;  // accepted games the run's line test and type keep
    int duplicates = 0;
    std::int64_t positions = 0;  // book runs: positions in memory or moves merged; game database: position rows
    std::int64_t rowsWritten = 0;
    double seconds = 0;
};

class CBookBuilder {
public:
    CBookBuilder(const BookBuildSettings& settings, BuilderEvents& events);

    // The run (MakeBookThreadProc): 1 when a book run reached its end, 0 for every other run and
    // every early end. Each call starts afresh.
    int Run();

    // Set by the dialog's Exit; the run then closes with what it has.
    std::atomic<bool> m_bStop{false};
    // Set while Run works.
    std::atomic<bool> m_bRunning{false};

    const std::string& Log() const { return m_strLog; }
    const BuilderCounts& Counts() const { return m_counts; }
    // Why the run failed; empty after a run that ended normally or was declined.
    const std::string& Error() const { return m_error; }

private:
    int RunBook();
    void RunGameDatabase();
    void RunUpload();
    // The in-memory mode's rows, positions in ascending key order, until a stop.
    void WriteGathered(class CBookWriter& writer, const struct BookRowRules& rules);
    void ReportDuplicates();
    void LogConditions(const struct BookRowRules& rules);

    // Walks the folder again and reads its games in order, each game of a PGN file of many
    // included; `take` gets each reading after the
    // common counting, and returns false to end the pass. `extract` fills the run's part of an
    // accepted game on its thread.
    using Extract = std::function<void(CChessGame&, const CChessRecord&, GameReading&)>;
    void ReadingPass(const Extract& extract, const std::function<bool(GameReading&)>& take);
    // The counting pass: the number of record files, which sizes the progress bar.
    void CountGames();
    void CountResult(int result);
    bool AskYesNo(const std::string& text);
    void Fail(const std::string& logText, const std::string& reason);

    void SetLog(const std::string& text);
    void AppendLog(const std::string& text);
    void SetProgress(int position);
    void SetProgressRange(int range);
    void StartClock();
    std::string ElapsedText() const;
    void CountDrop(GameDrop drop);
    // The log's line of the games dropped and why; empty when none was.
    std::string DroppedText() const;
    // A report file of the run: beside the file it writes, never in the records folder.
    std::string ReportFile(const std::string& name) const;
    // A file of the records folder.
    std::string FolderFile(const std::string& name) const;

    BookBuildSettings m_settings;
    BuilderEvents& m_events;
    std::string m_strLog;
    std::string m_error;
    BuilderCounts m_counts;
    CBookStatTable m_stats;
    FileDigests m_fileMd5List;
    int m_progressRange = 0;
    std::uint64_t m_lastProgressTick = 0;
    std::uint64_t m_startTick = 0;
};
