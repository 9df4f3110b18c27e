// The book run: record files read into move statistics and written as an opening book.
#include "book/book_builder.h"
#include "book/book_writer.h"
#include "book/builder_files.h"
#include "book/builder_texts.h"
#include "platform/format_text.h"
#include "platform/safe_file_writer.h"

using platform::FormatText;
namespace texts = builder_texts;

int CBookBuilder::RunBook() {
    const BookBuildSettings& s = m_settings;
    const bool merging = s.m_bCombine != 0;
    const bool inMemory = !s.m_bLarge && !merging;
    // The new book's question warns that the file is overwritten: a book not there yet is made
    // without it. A merge always asks (and advises on the loss weight).
    if (merging || builder::FileExists(s.m_strOutput)) {
        std::string question =
            FormatText(merging ? texts::kMergeBookQuestion : texts::kNewBookQuestion, s.m_strOutput.c_str());
        if (merging && s.m_nLostWeight > 0) question += texts::kMergeLossWeightAdvice;
        if (!AskYesNo(question)) return 0;
    }

    SetLog(texts::kBookRunStart);
    CBookWriter writer;
    std::string error;
    if (!writer.Prepare(s.m_strOutput, merging, inMemory, &error)) {
        Fail(FormatText(texts::kOutputFailed, s.m_strOutput.c_str(), error.c_str()), error);
        return 0;
    }
    BookRowRules rules;
    rules.rules = ReadFilterRules(s.m_strFilterFile);
    rules.weights = {s.m_nWinWeight, s.m_nDrawWeight, s.m_nLostWeight};
    rules.maxScore = s.m_bMaxScore != 0;
    rules.fixScore = s.m_bFixScore != 0;
    rules.maxScoreValue = s.m_nMaxScore;
    rules.winRatio = s.m_fWinRatio;
    m_stats.SetWeights(rules.weights);

    CountGames();
    AppendLog(FormatText(texts::kBookFilesFound, s.m_strFolder.c_str(), m_counts.filesFound));
    StartClock();
    try {
        // Each kept game goes into the statistics (or the file) as soon as it is read, in the
        // files' order, so a stop keeps every game read so far.
        ReadingPass(
            [&](CChessGame& game, const CChessRecord&, GameReading& reading) {
                if (reading.kept)
                    reading.occurrences = BookOccurrences(game, reading.moves, reading.result, s.m_nPickUpPly);
            },
            [&](GameReading& reading) {
                if (!reading.kept) {
                    // Read and accepted, but too short for a book line or not of the book's side.
                    if (reading.result > 0) ++m_counts.droppedFiltered;
                    return true;
                }
                ++m_counts.linesKept;
                CountResult(reading.result);
                for (const BookOccurrence& o : reading.occurrences) {
                    if (inMemory) {
                        m_stats.AddMove(o.key, o.mirrorKey, o.move, o.mirrorMove, o.outcome, o.ply);
                    } else {
                        writer.MergeMove(o, rules);
                        ++m_counts.positions;
                    }
                }
                return true;
            });
    } catch (const SqliteError& failure) {
        Fail(FormatText(texts::kOutputFailed, s.m_strOutput.c_str(), failure.what()), failure.what());
        return 0;
    }

    const int filtered = m_counts.gamesAccepted - m_counts.linesKept;
    if (s.m_nType == 2)
        AppendLog(FormatText(texts::kStatsRedGood, m_counts.redWins, filtered, m_counts.linesKept));
    else if (s.m_nType == 3)
        AppendLog(FormatText(texts::kStatsBlackGood, m_counts.blackWins, filtered, m_counts.linesKept));
    else
        AppendLog(FormatText(texts::kStatsCombined, m_counts.redWins, m_counts.draws, m_counts.blackWins, filtered,
                             m_counts.linesKept));
    // A book of no game would replace the user's book with an empty one: the run fails, and says
    // why the games were dropped.
    if (m_counts.linesKept == 0) {
        Fail(DroppedText() + texts::kEmptyBook, "no game for the book");
        return 0;
    }
    AppendLog(DroppedText());
    ReportDuplicates();
    AppendLog(inMemory ? texts::kGatheringBook : texts::kWritingBook);

    try {
        if (inMemory) WriteGathered(writer, rules);
        writer.Commit();
        m_counts.rowsWritten = writer.RowsWritten();
        // Games may all be kept and still give no row that passes the rules.
        if (!merging && m_counts.rowsWritten == 0) {
            Fail(texts::kEmptyBook, "no row for the book");
            return 0;
        }
        AppendLog(ElapsedText());
        if (!m_bStop && AskYesNo(texts::kRepairQuestion)) writer.Repair();
    } catch (const SqliteError& failure) {
        Fail(FormatText(texts::kOutputFailed, s.m_strOutput.c_str(), failure.what()), failure.what());
        return 0;
    }
    m_counts.rowsWritten = writer.RowsWritten();
    if (!writer.PutInPlace([&] { m_events.ReleaseFile(s.m_strOutput); }, [&] { m_events.ReopenFile(s.m_strOutput); },
                           &error)) {
        Fail(FormatText(texts::kOutputFailed, s.m_strOutput.c_str(), error.c_str()), error);
        return 0;
    }
    LogConditions(rules);
    AppendLog(texts::kBookDone);
    return 1;
}

void CBookBuilder::WriteGathered(CBookWriter& writer, const BookRowRules& rules) {
    m_counts.positions = static_cast<std::int64_t>(m_stats.Positions());
    SetProgressRange(static_cast<int>(m_stats.Positions()));
    AppendLog(texts::kWritingBook);
    // A stop during the reading leaves the games read so far, and they are written whole; a stop
    // during the writing ends it at the next position.
    const bool stoppedWhileReading = m_bStop;
    std::size_t current = 0;
    m_stats.TakeSorted([&](std::size_t position, BookKey key, unsigned move, const MoveStat& stat) {
        if (position != current) {
            if (m_bStop && !stoppedWhileReading) return false;
            current = position;
            SetProgress(static_cast<int>(position));
        }
        writer.WriteGathered(key, move, stat, rules);
        return true;
    });
}

void CBookBuilder::ReportDuplicates() {
    const std::string reportPath = ReportFile("dup.txt");
    AppendLog(texts::kDupReportStart);
    AppendLog(FormatText(texts::kDupReportFile, reportPath.c_str()));
    // Digests that could not all be kept skip the rest of the report.
    if (const std::optional<std::vector<FileDigest>> duplicates = m_fileMd5List.Duplicates(m_bStop)) {
        m_counts.duplicates = static_cast<int>(duplicates->size());
        platform::WriteFileSafely(reportPath, DuplicateReportText(*duplicates));
    }
    m_fileMd5List.Clear();
}

void CBookBuilder::LogConditions(const BookRowRules& rules) {
    const BookBuildSettings& s = m_settings;
    AppendLog(FormatText(texts::kConditions, s.m_nPickUpPly, s.m_nLeastMoves, static_cast<double>(s.m_fWinRatio)));
    for (size_t i = 0; i < rules.rules.size() && i < kMaxFilterRules && rules.rules[i].start >= 1; ++i) {
        const FilterRule& r = rules.rules[i];
        AppendLog(FormatText(texts::kRuleLine, r.start, r.end, r.leastGames, r.leastWins, s.m_nWinWeight,
                             s.m_nDrawWeight, -s.m_nLostWeight, r.leastScore));
    }
}
