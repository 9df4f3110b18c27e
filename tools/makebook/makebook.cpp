// makebook [--mode memory|large|merge|djk] [--type 1|2|3] [--threads N] [--repair] [--log]
//          FOLDER OUTPUT
// Runs the builder on a folder of record files without windows: an opening book in the in-memory,
// large or merge mode, or the game database (djk, written to OUTPUT). The other builder settings
// come from "setting.ini" in the program folder, with the builder's defaults where it has none.
// The run's questions are answered yes, the repair question only with --repair. Prints the run's
// counts as "name: value" lines (and with --log the run's log after them), in UTF-8. Exit status
// 0 when the run ended normally, 1 when it failed (the reason on standard error), 2 for bad usage.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "book/book_builder.h"
#include "book/builder_texts.h"
#include "platform/codepage.h"
#include "platform/process_usage.h"

namespace {

class ConsoleEvents : public BuilderEvents {
public:
    explicit ConsoleEvents(bool repair) : m_repair(repair) {}
    platform::Answer Ask(const platform::Question& question) override {
        if (question.buttons == platform::Buttons::YesNo)
            return question.text == builder_texts::kRepairQuestion && !m_repair ? platform::Answer::No
                                                                                : platform::Answer::Yes;
        std::fprintf(stderr, "%s\n", Utf8(question.text).c_str());
        return platform::Answer::Ok;
    }
    static std::string Utf8(const std::string& gbk) {
        return platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf8, gbk, "?");
    }

private:
    bool m_repair;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: makebook [--mode memory|large|merge|djk] [--type 1|2|3] [--threads N] [--repair] [--log] "
                 "FOLDER OUTPUT\n");
    return 2;
}

std::optional<std::string> Gbk(const char* utf8) { return platform::Utf8ToGbk(utf8); }

}  // namespace

int main(int argc, char** argv) {
    BookBuildSettings settings = ReadBookBuildSettings();
    bool repair = false, printLog = false;
    std::string mode;
    int arg = 1;
    for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg) {
        const std::string option = argv[arg];
        const bool hasValue = arg + 1 < argc;
        if (option == "--mode" && hasValue) {
            mode = argv[++arg];
        } else if (option == "--type" && hasValue) {
            settings.m_nType = std::atoi(argv[++arg]);
        } else if (option == "--threads" && hasValue) {
            settings.m_nReaderThreads = std::atoi(argv[++arg]);
        } else if (option == "--repair") {
            repair = true;
        } else if (option == "--log") {
            printLog = true;
        } else {
            return Usage();
        }
    }
    if (argc - arg != 2) return Usage();
    const std::optional<std::string> folder = Gbk(argv[arg]), output = Gbk(argv[arg + 1]);
    if (!folder || !output) return Usage();
    settings.m_strFolder = *folder;
    settings.m_strOutput = *output;
    if (mode == "memory") {
        settings.m_bLarge = settings.m_bCombine = 0;
    } else if (mode == "large") {
        settings.m_bLarge = 1;
        settings.m_bCombine = 0;
    } else if (mode == "merge") {
        settings.m_bCombine = 1;
    } else if (mode == "djk") {
        settings.m_nType = kGameDatabaseType;
        settings.m_strDjkFile = *output;
    } else if (!mode.empty()) {
        return Usage();
    }

    ConsoleEvents events(repair);
    CBookBuilder builder(settings, events);
    builder.Run();
    const BuilderCounts& c = builder.Counts();
    std::printf("files found: %d\n", c.filesFound);
    std::printf("games read: %d\n", c.gamesRead);
    std::printf("games accepted: %d\n", c.gamesAccepted);
    std::printf("rejected: %d\n", c.rejected);
    std::printf("duplicates: %d\n", c.duplicates);
    std::printf("positions: %lld\n", static_cast<long long>(c.positions));
    std::printf("rows written: %lld\n", static_cast<long long>(c.rowsWritten));
    std::printf("seconds: %.3f\n", c.seconds);
    std::printf("peak memory kB: %lld\n", static_cast<long long>(platform::PeakResidentKilobytes()));
    if (printLog) std::printf("%s", ConsoleEvents::Utf8(builder.Log()).c_str());
    if (!builder.Error().empty()) {
        std::fprintf(stderr, "makebook: %s\n", ConsoleEvents::Utf8(builder.Error()).c_str());
        return 1;
    }
    return 0;
}
