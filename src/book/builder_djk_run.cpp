// The game-database run: every accepted game of the record files into the game database.
#include <string>
#include <utility>

#include "book/book_builder.h"
#include "book/builder_files.h"
#include "book/builder_texts.h"
#include "book/djk_tables.h"
#include "platform/format_text.h"

using platform::FormatText;
namespace texts = builder_texts;

namespace {

// Whoever holds the game database open (the game-database pane) lets it go for the whole run and
// takes it up again at its end, however the run ends: a game deleted there while a merge copies
// the file would otherwise come back with the copy, and a connection kept over the rename would
// go on reading the replaced file.
class TargetReleased {
public:
    TargetReleased(BuilderEvents& events, std::string path) : m_events(events), m_path(std::move(path)) {
        m_events.ReleaseFile(m_path);
    }
    ~TargetReleased() { m_events.ReopenFile(m_path); }
    TargetReleased(const TargetReleased&) = delete;
    TargetReleased& operator=(const TargetReleased&) = delete;

private:
    BuilderEvents& m_events;
    std::string m_path;
};

}  // namespace

void CBookBuilder::RunGameDatabase() {
    const BookBuildSettings& s = m_settings;
    const std::string& target = s.m_strDjkFile;
    const bool merging = s.m_bCombine != 0;
    // Only a file that is there can be overwritten: a new game database is made without asking.
    if ((merging || builder::FileExists(target)) &&
        !AskYesNo(FormatText(merging ? texts::kMergeDjkQuestion : texts::kNewDjkQuestion, target.c_str())))
        return;
    const TargetReleased released(m_events, target);
    if (const size_t slash = target.rfind('/'); slash != std::string::npos && slash > 0)
        builder::CreateFolder(target.substr(0, slash));

    SetLog(texts::kDjkRunStart);
    CDjkWriter writer;
    std::string error;
    if (!writer.Prepare(target, merging, &error)) {
        Fail(FormatText(texts::kOutputFailed, target.c_str(), error.c_str()), error);
        return;
    }
    CountGames();
    AppendLog(FormatText(texts::kDjkFilesFound, s.m_strFolder.c_str(), m_counts.filesFound));
    StartClock();
    try {
        // A new file numbers its games 1, 2, 3 ...; a merge continues after the largest number.
        int running = 1;
        ReadingPass([](CChessGame& game, const CChessRecord& record,
                       GameReading& reading) { reading.djk = DjkGameOf(game, record, reading.moves); },
                    [&](GameReading& reading) {
                        if (reading.result == 0) return true;
                        writer.WriteGame(writer.NumberBase() + running, reading.djk, reading.result);
                        ++running;
                        if (reading.kept) ++m_counts.linesKept;
                        CountResult(reading.result);
                        return true;
                    });
        writer.Commit();
    } catch (const SqliteError& failure) {
        Fail(FormatText(texts::kOutputFailed, target.c_str(), failure.what()), failure.what());
        return;
    }
    m_counts.positions = writer.PositionRows();
    m_counts.rowsWritten = writer.RowsWritten();
    if (!writer.PutInPlace([] {}, [] {}, &error)) {
        Fail(FormatText(texts::kOutputFailed, target.c_str(), error.c_str()), error);
        return;
    }
    AppendLog(ElapsedText());
    const int games = m_counts.redWins + m_counts.draws + m_counts.blackWins;
    AppendLog(FormatText(texts::kStatsCombined, m_counts.redWins, m_counts.draws, m_counts.blackWins, m_counts.rejected,
                         games));
    AppendLog(DroppedText());
    AppendLog(FormatText(texts::kDjkDone, target.c_str()));
}
