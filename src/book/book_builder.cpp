#include "book/book_builder.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

#include "base/program_folder.h"
#include "book/builder_files.h"
#include "book/builder_texts.h"
#include "book/ordered_reading.h"
#include "book/record_walk.h"
#include "core/chess_game.h"
#include "core/records/record.h"
#include "platform/format_text.h"
#include "platform/ticks.h"

namespace {

struct ReaderContext {
    std::unique_ptr<CChessGame> game = std::make_unique<CChessGame>();
    CChessRecord record;
};

// More readers than this only compete with the one thread that takes their results in order.
constexpr unsigned kDefaultReaderThreads = 4;

int ReaderThreads(int wanted) {
    if (wanted > 0) return wanted;
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kDefaultReaderThreads));
}

}  // namespace

void BuilderEvents::LogChanged(const std::string&) {}
void BuilderEvents::Progress(int, int) {}
platform::Answer BuilderEvents::Ask(const platform::Question& question) { return platform::AskUser(question); }
void BuilderEvents::ReleaseFile(const std::string&) {}
void BuilderEvents::ReopenFile(const std::string&) {}

CBookBuilder::CBookBuilder(const BookBuildSettings& settings, BuilderEvents& events)
    : m_settings(settings), m_events(events) {}

int CBookBuilder::Run() {
    m_bRunning = true;
    m_error.clear();
    m_counts = {};
    m_fileMd5List.Clear();
    m_stats.Clear();
    m_progressRange = 0;
    int result = 0;
    if (!builder::FolderExists(m_settings.m_strFolder)) {
        // A mistyped folder would otherwise give an empty book, after the old one was replaced.
        Fail(platform::FormatText(builder_texts::kNoRecordsFolder, m_settings.m_strFolder.c_str()),
             "no records folder");
    } else if (m_settings.m_nType >= 1 && m_settings.m_nType <= kGameDatabaseType) {
        if (m_settings.m_bUpload)
            RunUpload();
        else if (m_settings.m_nType == kGameDatabaseType)
            RunGameDatabase();
        else
            result = RunBook();
    }
    m_counts.seconds = static_cast<double>(platform::TickCount64() - m_startTick) / 1000.0;
    m_fileMd5List.Clear();
    m_stats.Clear();
    m_bStop = false;
    m_bRunning = false;
    return result;
}

void CBookBuilder::CountGames() {
    m_counts.filesFound = CountRecordFiles(m_settings.m_strFolder, m_settings.m_bSubDirInclude != 0, m_bStop);
    SetProgressRange(m_counts.filesFound);
}

void CBookBuilder::ReadingPass(const Extract& extract, const std::function<bool(GameReading&)>& take) {
    const bool listFailures = !m_settings.m_bUpload;
    // Only a book run reports the files with identical bytes, and every run starts without digests.
    const bool keepDigests = !m_settings.m_bUpload && m_settings.m_nType != kGameDatabaseType;
    const std::string errorList = ReportFile("err.txt");
    RecordGameWalk walk(m_settings.m_strFolder, m_settings.m_bSubDirInclude != 0, m_bStop);
    std::function<std::optional<GameSource>()> nextGame = [&] { return walk.Next(); };
    std::function<std::unique_ptr<ReaderContext>()> makeContext = [] { return std::make_unique<ReaderContext>(); };
    std::function<GameReading(ReaderContext&, GameSource&)> read = [&](ReaderContext& context, GameSource& source) {
        GameReading reading;
        try {
            if (ReadGameLine(source, m_settings, *context.game, context.record, reading) > 0) {
                reading.kept = KeepsGame(m_settings, reading.result, reading.moves);
                extract(*context.game, context.record, reading);
            }
        } catch (const std::exception&) {
            // A game the reading thread could not finish (out of memory) counts as unreadable.
            GameReading failed;
            failed.md5 = reading.md5;
            failed.readFailed = true;
            failed.drop = GameDrop::UNREADABLE;
            reading = std::move(failed);
        }
        reading.path = std::move(source.name);
        reading.number = source.number;
        return reading;
    };
    int filesRead = 0;
    std::function<bool(GameReading&)> takeInOrder = [&](GameReading& reading) {
        if (m_bStop) return false;
        if (keepDigests) m_fileMd5List.Add(reading.path, reading.md5);
        if (reading.readFailed) {
            if (listFailures) builder::AppendToFile(errorList, reading.path + "\r\n");
        } else {
            ++m_counts.gamesRead;
        }
        if (reading.result > 0)
            ++m_counts.gamesAccepted;
        else
            ++m_counts.rejected;
        CountDrop(reading.drop);
        const bool more = take(reading);
        // The bar counts files. A file that came after the counting pass must not take it past
        // its end.
        if (reading.number == 1) SetProgress(std::min(++filesRead, m_progressRange));
        return more;
    };
    ReadInOrder(ReaderThreads(m_settings.m_nReaderThreads), nextGame, makeContext, read, takeInOrder);
}

void CBookBuilder::CountResult(int result) {
    if (result == 1) ++m_counts.redWins;
    if (result == 2) ++m_counts.draws;
    if (result == 3) ++m_counts.blackWins;
}

void CBookBuilder::CountDrop(GameDrop drop) {
    if (drop == GameDrop::UNREADABLE) ++m_counts.droppedUnreadable;
    if (drop == GameDrop::NO_RESULT) ++m_counts.droppedNoResult;
    if (drop == GameDrop::FILTERED) ++m_counts.droppedFiltered;
}

std::string CBookBuilder::DroppedText() const {
    const int dropped = m_counts.droppedUnreadable + m_counts.droppedNoResult + m_counts.droppedFiltered;
    if (dropped == 0) return {};
    return platform::FormatText(builder_texts::kDroppedGames, dropped, m_counts.droppedNoResult,
                                m_counts.droppedFiltered, m_counts.droppedUnreadable);
}

std::string CBookBuilder::FolderFile(const std::string& name) const {
    const std::string& folder = m_settings.m_strFolder;
    return folder + (folder.empty() || folder.back() != '/' ? "/" : "") + name;
}

std::string CBookBuilder::ReportFile(const std::string& name) const {
    // Beside the file the run writes: the records folder is the user's collection, and a folder
    // of records from elsewhere may not be the user's to write in.
    const std::string& output =
        m_settings.m_nType == kGameDatabaseType ? m_settings.m_strDjkFile : m_settings.m_strOutput;
    const size_t slash = output.rfind('/');
    return (slash == std::string::npos ? ProgramFolder() : output.substr(0, slash + 1)) + name;
}

bool CBookBuilder::AskYesNo(const std::string& text) {
    return m_events.Ask({text, {}, platform::Buttons::YesNo, platform::Icon::Question}) == platform::Answer::Yes;
}

void CBookBuilder::Fail(const std::string& logText, const std::string& reason) {
    m_error = reason;
    AppendLog(logText);
    m_events.Ask({logText, {}, platform::Buttons::Ok, platform::Icon::Error});
}

void CBookBuilder::SetLog(const std::string& text) {
    m_strLog = text;
    m_events.LogChanged(m_strLog);
}

void CBookBuilder::AppendLog(const std::string& text) {
    m_strLog += text;
    m_events.LogChanged(m_strLog);
}

void CBookBuilder::SetProgressRange(int range) {
    m_progressRange = range;
    m_lastProgressTick = platform::TickCount64();
    m_events.Progress(0, range);
}

void CBookBuilder::SetProgress(int position) {
    const std::uint64_t now = platform::TickCount64();
    if (position < m_progressRange &&
        now - m_lastProgressTick < static_cast<std::uint64_t>(m_settings.m_nProgressIntervalMs))
        return;
    m_lastProgressTick = now;
    m_events.Progress(position, m_progressRange);
}

void CBookBuilder::StartClock() { m_startTick = platform::TickCount64(); }

std::string CBookBuilder::ElapsedText() const {
    const std::uint64_t seconds = (platform::TickCount64() - m_startTick) / 1000;
    return platform::FormatText(builder_texts::kElapsed, static_cast<int>(seconds / 86400),
                                static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
                                static_cast<int>(seconds % 60));
}
