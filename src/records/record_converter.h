#pragma once
// The batch converter's run: every record of one input format in a folder (and, when asked, its
// sub-folders) written again in an output format, arena games ("华山") in one tree and the rest
// in another; files that cannot be converted are copied unchanged into "未转换". Nothing in the
// output tree is ever replaced: a name that is taken gets " (2)", " (3)", ...
#include <string>

#include "records/run_log.h"

namespace records {

enum class ConverterInput { Pgn = 0, Xqf = 1, Mxq = 2, WebPage = 3 };
enum class ConverterOutput { Pgn = 0, IccsPgn = 1, Mxq = 2 };

// Extension text (without the dot) of each format, as the format combos give them.
const char* ExtensionOf(ConverterInput input);
const char* ExtensionOf(ConverterOutput output);

struct ConverterSettings {
    std::string inputFolder;   // GBK, as typed
    std::string outputFolder;  // GBK, as typed
    ConverterInput input = ConverterInput::Pgn;
    ConverterOutput output = ConverterOutput::Pgn;
    bool nameByTitle = true;  // name output files after the game's title and list index
    bool withSubFolders = false;
};

struct ConverterOutcome {
    enum class End { NotStarted, Completed, Stopped };
    End end = End::NotStarted;
    std::string error;  // GBK message when not started
    int total = 0;
    int arenaConverted = 0;
    int otherConverted = 0;
    int notConverted = 0;  // copied unchanged
    int failed = 0;        // a write, copy or move that failed
    int readInPart = 0;    // games read only up to a move that cannot be played: copied unchanged
};

ConverterOutcome RunRecordConverter(const ConverterSettings& settings, const RunReport& report);

}  // namespace records
