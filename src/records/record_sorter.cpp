#include "records/record_sorter.h"

#include <memory>

#include "core/chess_game.h"
#include "core/records/record.h"
#include "core/records/record_games.h"
#include "platform/file_names.h"
#include "records/record_file_lists.h"
#include "records/record_file_ops.h"
#include "records/tool_words.h"

namespace records {

namespace fs = std::filesystem;
namespace words = tool_words;

namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// A player name becomes a folder name: it may not leave the output folder.
bool UsableAsFolderName(const fs::path& name) {
    const std::string text = name.string();
    return text.find('/') == std::string::npos && text.find('\\') == std::string::npos &&
           text.find("..") == std::string::npos && text != ".";
}

struct SorterRun {
    const SorterSettings& settings;
    SorterRules rules;
    fs::path input, output;
    std::string inputText, outputText;  // GBK, ending in "/"
    RunLog log;
    SorterOutcome outcome;
    std::unique_ptr<CChessGame> game = std::make_unique<CChessGame>();
    CChessRecord record;

    SorterRun(const SorterSettings& s, const RunReport& report) : settings(s), log(report) {}

    bool Check();
    void MakeOutputFolders();
    // One game to file away: the whole file (number 0, a file of one game) or game `number` of
    // a file of many, whose bytes are written on their own.
    struct SortedGame {
        const fs::path& file;
        int number;
        const std::string& bytes;
    };
    void SortFile(const fs::path& file);
    void SortGame(const SortedGame& sorted, bool read);
    void CopyInto(const SortedGame& sorted, const std::string& folder, bool& copied);
    void Summary();
};

bool SorterRun::Check() {
    auto refuse = [this](const char* message) {
        outcome.error = message;
        return false;
    };
    if (settings.inputFolder.empty() || settings.outputFolder.empty()) return refuse(words::kNoFolder);
    rules.mode = settings.mode;
    rules.rankLevel = settings.rankLevel;
    for (int kind = 0; kind < END_KIND_COUNT; ++kind) rules.endKinds[kind] = settings.endKinds[kind];
    if (rules.mode == SorterMode::ByPlayer) {
        rules.playerName = TrimmedName(settings.playerName);
        if (rules.playerName.empty()) return refuse(words::kNoPlayerName);
        const std::optional<fs::path> name = platform::ToOsPath(rules.playerName);
        if (!name) return refuse(words::kBadFolder);
        if (!UsableAsFolderName(*name)) return refuse(words::kBadPlayerName);
    }
    inputText = WithSlash(settings.inputFolder);
    outputText = WithSlash(settings.outputFolder);
    const std::optional<fs::path> in = platform::ToOsPath(inputText), out = platform::ToOsPath(outputText);
    if (!in || !out) return refuse(words::kBadFolder);
    input = *in;
    output = *out;
    return true;
}

void SorterRun::MakeOutputFolders() {
    std::vector<std::string> folders = {""};
    for (const std::string& folder : SorterFolders(rules)) folders.push_back(folder);
    for (const std::string& folder : folders) {
        const fs::path path = output / *platform::ToOsPath(folder);
        if (!MakeFolders(path)) log.Append(words::kFolderFailed + TextOfPath(path) + "\r\n");
    }
}

void SorterRun::CopyInto(const SortedGame& sorted, const std::string& folder, bool& copied) {
    const fs::path into = output / *platform::ToOsPath(folder);
    // Games of one name from different folders are different games: the later takes the next
    // free numbered name. The same file sorted again is there already. A game of a file of many
    // becomes a file of its own, named by its number.
    fs::path target;
    if (sorted.number == 0) {
        target = into / sorted.file.filename();
        copied = CopyUnlessPresent(sorted.file, target).has_value();
    } else {
        fs::path name = sorted.file.stem();
        name += "-" + std::to_string(sorted.number);
        name += sorted.file.extension();
        target = into / name;
        copied = WriteUnlessPresent(target, sorted.bytes).has_value();
    }
    if (copied) return;
    ++outcome.failed;
    log.Append(words::kCopyFailed + TextOfPath(target) + "\r\n");
    log.Show();
}

void SorterRun::SortFile(const fs::path& file) {
    const std::string gbkPath = platform::FromOsPath(file).value_or("");
    RecordFileGames games(gbkPath);
    std::string bytes;
    bool anyGame = false;
    for (GameStep step; (step = games.Next(bytes)) != GameStep::END;) {
        anyGame = true;
        game->Clear();
        const bool read = step == GameStep::GAME && record.ReadRecord(*game, bytes, gbkPath).ok;
        const int number = games.IsCollection() ? games.Number() : 0;
        // A game of a file of many that has no bytes (too large) cannot be written on its own.
        if (number != 0 && step != GameStep::GAME) continue;
        SortGame({file, number, bytes}, read);
        if (step == GameStep::UNREADABLE || number == 0) break;
    }
    if (!anyGame) SortGame({file, 0, {}}, false);
}

void SorterRun::SortGame(const SortedGame& sorted, bool read) {
    bool copied = false;
    if (rules.mode == SorterMode::ByTimeControl) {
        const SortChoice choice = ChooseSortFolder(read ? &record : nullptr, rules);
        CopyInto(sorted, choice.folder, copied);
        if (!copied) return;
        switch (choice.count) {
            case SortCount::ArenaFast:
            case SortCount::ArenaSlow:
                ++outcome.arena;
                break;
            case SortCount::NotCounted:
                break;
            default:
                ++outcome.other;
                break;
        }
        return;
    }
    if (!read) return;
    const PlayerChoice choice = ChoosePlayerFolder(record, rules);
    if (choice.count == PlayerCount::NotPlayersGame) return;
    CopyInto(sorted, choice.folder, copied);
    if (!copied) return;
    if (choice.count == PlayerCount::Win) ++outcome.wins;
    if (choice.count == PlayerCount::Draw) ++outcome.draws;
    if (choice.count == PlayerCount::Loss) ++outcome.losses;
}

void SorterRun::Summary() {
    if (rules.mode == SorterMode::ByTimeControl) {
        log.Append(words::kExport + outputText + words::kArenaFolder + "/" + words::kSorterOutputKinds);
        log.AppendCounts(words::kFileCount, outcome.arena);
        log.Append(words::kExport + outputText + words::kOtherFolder + "/" + words::kSorterOutputKinds);
        log.AppendCounts(words::kSorterDone, outcome.other);
    } else {
        log.Append(words::kExport + outputText + rules.playerName + words::kSorterOutputKinds);
        log.AppendCounts(words::kSorterPlayerDone, outcome.wins + outcome.draws + outcome.losses, outcome.wins,
                         outcome.draws, outcome.losses);
    }
    if (outcome.failed > 0) log.AppendCounts(words::kFailedCount, outcome.failed);
}

}  // namespace

SorterOutcome RunRecordSorter(const SorterSettings& settings, const RunReport& report) {
    SorterRun run(settings, report);
    if (!run.Check()) return run.outcome;
    run.MakeOutputFolders();
    run.log.Append(words::kCountingLine);
    run.log.Show();
    const FileListing listing = FindRecordFiles(run.input);
    for (const fs::path& folder : listing.unlistedFolders)
        run.log.Append(words::kListFailed + TextOfPath(folder) + "\r\n");
    run.outcome.total = static_cast<int>(listing.files.size());
    run.log.Append(words::kImport + run.inputText + words::kSorterInputKinds);
    run.log.AppendCounts(words::kSorterTotal, run.outcome.total);
    run.log.Show();
    run.outcome.end = SorterOutcome::End::Stopped;
    for (size_t i = 0; i < listing.files.size(); ++i) {
        if (run.log.StopRequested()) return run.outcome;
        run.SortFile(listing.files[i]);
        run.log.ShowPercent(static_cast<int>(i) + 1, run.outcome.total);
    }
    run.Summary();
    run.log.Show();
    run.outcome.end = SorterOutcome::End::Completed;
    return run.outcome;
}

}  // namespace records
