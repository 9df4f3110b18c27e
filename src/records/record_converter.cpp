#include "records/record_converter.h"

#include <memory>
#include <optional>

#include "core/chess_game.h"
#include "core/records/record.h"
#include "core/records/record_games.h"
#include "platform/file_names.h"
#include "platform/format_text.h"
#include "platform/safe_file_writer.h"
#include "records/dhtmlxq_reader.h"
#include "records/gbk_search.h"
#include "records/record_file_lists.h"
#include "records/record_file_ops.h"
#include "records/tool_words.h"

namespace records {

namespace fs = std::filesystem;
namespace words = tool_words;

const char* ExtensionOf(ConverterInput input) {
    switch (input) {
        case ConverterInput::Xqf:
            return "xqf";
        case ConverterInput::Mxq:
            return "mxq";
        case ConverterInput::WebPage:
            return "htm";
        default:
            return "pgn";
    }
}

const char* ExtensionOf(ConverterOutput output) { return output == ConverterOutput::Mxq ? "mxq" : "pgn"; }

namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

fs::path WithExtension(const fs::path& name, const char* extension) {
    fs::path renamed = name;
    renamed.replace_extension(extension);
    return renamed;
}

// Game `number` of a file of many games takes the file's name with its number ("a.pgn": "a-12.pgn");
// 0 keeps the name.
fs::path NumberedName(const fs::path& name, int number) {
    if (number == 0) return name;
    fs::path numbered = name.stem();
    numbered += "-" + std::to_string(number);
    numbered += name.extension();
    return numbered;
}

struct ConverterRun {
    const ConverterSettings& settings;
    fs::path output;
    std::string inputText, outputText;  // GBK, ending in "/"
    bool webPages = false;
    RunLog log;
    ConverterOutcome outcome;
    std::unique_ptr<CChessGame> game = std::make_unique<CChessGame>();
    CChessRecord record;
    fs::path input;

    ConverterRun(const ConverterSettings& s, const RunReport& report) : settings(s), log(report) {}

    bool Check();
    void MakeOutputFolders();
    fs::path Folder(std::initializer_list<const char*> names) const;
    void ConvertFile(const fs::path& listed, int index);
    // One game of the file; `number` is its number in a file of many games, 0 in a file of one.
    void ConvertGame(const fs::path& listed, const fs::path& source, const std::string& bytes, int number, int index);
    void KeepUnconverted(const fs::path& listed, const std::string& bytes, int number);
    // Names the listed file (game `number` of it, in a file of many) in the log after `why`.
    void Tell(const char* why, const fs::path& listed, int number);
    void Failed(const char* what, const fs::path& path);
    void Summary();
};

bool ConverterRun::Check() {
    if (settings.inputFolder.empty() || settings.outputFolder.empty()) {
        outcome.error = words::kNoFolder;
        return false;
    }
    inputText = WithSlash(settings.inputFolder);
    outputText = WithSlash(settings.outputFolder);
    const std::optional<fs::path> in = platform::ToOsPath(inputText), out = platform::ToOsPath(outputText);
    if (!in || !out) {
        outcome.error = words::kBadFolder;
        return false;
    }
    input = *in;
    output = *out;
    webPages = settings.input == ConverterInput::WebPage;
    return true;
}

fs::path ConverterRun::Folder(std::initializer_list<const char*> names) const {
    fs::path folder = output;
    for (const char* name : names) folder /= *platform::ToOsPath(name);
    return folder;
}

void ConverterRun::MakeOutputFolders() {
    std::vector<fs::path> folders = {output, Folder({words::kArenaFolder, words::kConvertedFolder}),
                                     Folder({words::kArenaFolder, words::kUnconvertedFolder}),
                                     Folder({words::kOtherFolder, words::kConvertedFolder}),
                                     Folder({words::kOtherFolder, words::kUnconvertedFolder})};
    if (webPages) folders.push_back(Folder({words::kWebFolder}));
    for (const fs::path& folder : folders)
        if (!MakeFolders(folder)) Failed(words::kFolderFailed, folder);
}

void ConverterRun::Tell(const char* why, const fs::path& listed, int number) {
    log.Append(why + TextOfPath(listed) + (number ? " #" + std::to_string(number) : "") + "\r\n");
}

void ConverterRun::Failed(const char* what, const fs::path& path) {
    log.Append(what + TextOfPath(path) + "\r\n");
    log.Show();
}

// The listed file, unchanged, into "未转换" (web pages: "东萍棋谱"); a game of a file of many
// games goes there as a file of its own.
void ConverterRun::KeepUnconverted(const fs::path& listed, const std::string& bytes, int number) {
    const fs::path folder =
        webPages ? Folder({words::kWebFolder}) : Folder({words::kOtherFolder, words::kUnconvertedFolder});
    const fs::path wanted = folder / NumberedName(listed.filename(), number);
    if (number == 0 ? CopyToFreeName(listed, wanted) : WriteToFreeName(wanted, bytes)) {
        ++outcome.notConverted;
        return;
    }
    ++outcome.failed;
    Failed(words::kCopyFailed, wanted);
}

void ConverterRun::ConvertFile(const fs::path& listed, int index) {
    fs::path source = listed;
    if (webPages) {
        const fs::path wanted = Folder({words::kWebFolder}) / WithExtension(listed.filename(), ".pgn");
        const DhtmlXQFileResult page = ConvertDhtmlXQFile(listed, wanted);
        switch (page.outcome) {
            case DhtmlXQFileResult::Outcome::NoEvent:
                return;
            case DhtmlXQFileResult::Outcome::Refused:
                log.Append(TextOfPath(listed) + ": " + page.error + "\r\n");
                KeepUnconverted(listed, {}, 0);
                return;
            case DhtmlXQFileResult::Outcome::TargetNotCreated:
                ++outcome.failed;
                Failed(words::kWriteFailed, wanted);
                return;
            case DhtmlXQFileResult::Outcome::Written:
                source = page.written;
                break;
        }
    }
    // Each game of a PGN file of many becomes a file of its own, numbered after the file's name.
    RecordFileGames games(platform::FromOsPath(source).value_or(""));
    std::string bytes;
    bool anyGame = false;
    for (GameStep step; (step = games.Next(bytes)) != GameStep::END;) {
        anyGame = true;
        const int number = games.IsCollection() ? games.Number() : 0;
        if (step == GameStep::GAME) {
            ConvertGame(listed, source, bytes, number, index);
            continue;
        }
        Tell(words::kNotRead, listed, number);
        // A file that cannot be read, or is one game too large, is kept as it is; a game too large
        // in a file of many has no bytes to keep, and the others go on.
        if (number == 0 || step == GameStep::UNREADABLE) {
            KeepUnconverted(listed, {}, 0);
            break;
        }
        ++outcome.failed;
    }
    if (!anyGame) {
        Tell(words::kNotRead, listed, 0);
        KeepUnconverted(listed, {}, 0);
    }
}

void ConverterRun::ConvertGame(const fs::path& listed, const fs::path& source, const std::string& bytes, int number,
                               int index) {
    const char* outputExtension = ExtensionOf(settings.output);
    game->Clear();
    const RecordReadResult read = record.ReadRecord(*game, bytes, platform::FromOsPath(source).value_or(""));
    if (!read.ok) {
        Tell(words::kNotRead, listed, number);
        KeepUnconverted(listed, bytes, number);
        return;
    }
    if (GbkContains(record.m_strRed, "--") || GbkContains(record.m_strBlack, "--")) {
        Tell(words::kDashedNameNotConverted, listed, number);
        KeepUnconverted(listed, bytes, number);
        return;
    }
    // Written, a game read up to a move that cannot be played would be a shorter game than the
    // file's: it is kept as it is, and said to be so.
    if (read.ReadInPart()) {
        Tell(words::kBadMoveNotConverted, listed, number);
        ++outcome.readInPart;
        KeepUnconverted(listed, bytes, number);
        return;
    }
    fs::path finalName =
        WithExtension(NumberedName(listed.filename(), number), (std::string(".") + outputExtension).c_str());
    // A title may hold characters no file name can: the "??" of a game without names or result,
    // a ":" or "/" of a player's title. They are replaced as the title's names are, and the game
    // is converted; only a title that is no GBK text keeps the file's own name.
    if (settings.nameByTitle) {
        const std::optional<fs::path> titled =
            platform::ToOsPath(record.m_strTitle + platform::FormatText(" %d.", index) + outputExtension);
        if (titled) finalName = platform::FileNameSafeText(titled->string());
    }
    const bool arena = record.m_strSite == words::kArenaSite;
    const fs::path writeFolder =
        webPages ? Folder({words::kWebFolder})
                 : Folder({arena ? words::kArenaFolder : words::kOtherFolder, words::kUnconvertedFolder});
    const fs::path doneFolder =
        webPages ? Folder({words::kWebFolder})
                 : Folder({arena ? words::kArenaFolder : words::kOtherFolder, words::kConvertedFolder});
    const fs::path wanted = writeFolder / WithExtension(NumberedName(source.filename(), number),
                                                        (std::string(".") + outputExtension).c_str());

    std::string out;
    record.WriteRecord(*game, out, wanted.string(), settings.output == ConverterOutput::IccsPgn, false);
    // The page's own PGN file is the run's to rewrite; any other file there stays as it is.
    std::optional<fs::path> written;
    for (int attempt = 0; attempt < 2 && !written; ++attempt) {
        if (wanted == source)
            written = platform::WriteOsFileSafely(wanted, out) ? std::optional<fs::path>(wanted) : std::nullopt;
        else
            written = WriteToFreeName(wanted, out);
    }
    if (!written) {
        ++outcome.failed;
        Failed(words::kWriteFailed, wanted);
        return;
    }
    const fs::path target = doneFolder / finalName;
    if (target != wanted && !MoveToFreeName(*written, target)) {
        ++outcome.failed;
        Failed(words::kMoveFailed, target);
        return;
    }
    ++(arena ? outcome.arenaConverted : outcome.otherConverted);
}

// Converted and not converted are counted apart: the files copied unchanged are named in the log
// with their reason, and the export lines count what was written in the output format.
void ConverterRun::Summary() {
    const std::string outputKind = std::string(words::kInFolder) + ExtensionOf(settings.output);
    if (webPages) {
        log.Append(words::kExport + outputText + words::kWebFolder + "/" + outputKind);
        log.AppendCounts(words::kConverterDone, outcome.arenaConverted + outcome.otherConverted);
    } else {
        log.Append(words::kExport + outputText + words::kArenaFolder + "/" + outputKind);
        log.AppendCounts(words::kFileCount, outcome.arenaConverted);
        log.Append(words::kExport + outputText + words::kOtherFolder + "/" + outputKind);
        log.AppendCounts(words::kConverterDone, outcome.otherConverted);
    }
    if (outcome.notConverted > 0) log.AppendCounts(words::kUnconvertedCount, outcome.notConverted);
    if (outcome.readInPart > 0) log.AppendCounts(words::kBadMoveCount, outcome.readInPart);
    if (outcome.failed > 0) log.AppendCounts(words::kFailedCount, outcome.failed);
}

}  // namespace

ConverterOutcome RunRecordConverter(const ConverterSettings& settings, const RunReport& report) {
    ConverterRun run(settings, report);
    if (!run.Check()) return run.outcome;
    run.MakeOutputFolders();
    run.log.Append(words::kCountingLine);
    run.log.Show();
    const FileListing listing = FindConvertibleFiles(run.input, ExtensionOf(settings.input), settings.withSubFolders);
    for (const fs::path& folder : listing.unlistedFolders)
        run.log.Append(words::kListFailed + TextOfPath(folder) + "\r\n");
    run.outcome.total = static_cast<int>(listing.files.size());
    run.outcome.end = ConverterOutcome::End::Stopped;
    if (run.log.StopRequested()) return run.outcome;
    run.log.Append(words::kImport + run.inputText + words::kInFolder + ExtensionOf(settings.input) +
                   words::kConverterInputKinds);
    run.log.AppendCounts(words::kConverterTotal, run.outcome.total);
    run.log.Show();
    for (size_t i = 0; i < listing.files.size(); ++i) {
        if (run.log.StopRequested()) return run.outcome;
        run.ConvertFile(listing.files[i], static_cast<int>(i));
        run.log.ShowPercent(static_cast<int>(i) + 1, run.outcome.total);
    }
    run.Summary();
    run.log.Show();
    run.outcome.end = ConverterOutcome::End::Completed;
    return run.outcome;
}

}  // namespace records
