#pragma once
// The builder dialog's values: the run's settings and the keys of section "EngingSet" that only
// travel through the dialog (the old rule triples and bKeepBan), read, written back, and the
// default filter file that a first opening creates.
#include <array>
#include <ctime>
#include <string>

#include "book/builder_settings.h"

struct BuilderDialogValues {
    BookBuildSettings run;
    int bKeepBan = 0;
    // Min1 Win1 Score1 Min2 Win2 Score2 Min3 Win3 Score3.
    std::array<int, 9> legacyRules{1, 0, 0, 1, 0, 0, 1, 0, 0};
};

// The stored values, a new output name "qv<time>.vyn" in the program folder and type 1; creates
// the filter file with its commented default rules when none is there.
BuilderDialogValues ReadBuilderDialogValues(std::time_t now);
// Writes every kept key back, in the dialog's order.
void SaveBuilderDialogValues(const BuilderDialogValues& values);
// "qv%Y.%m.%d %H.%M.%S.vyn" in the program folder.
std::string DefaultBookOutput(std::time_t now);
// Writes the default rule file when no file is at the path; false when it could not be written.
bool EnsureFilterFile(const std::string& gbkPath);
