#pragma once
// Whether the document may write its one game over the record file it was read from. Other
// programs write to record files while the program shows them: a game changed in an editor, or
// games appended to a PGN file (which makes it a collection). A save in place looks at the file
// first, so that nothing another program wrote is lost without the user knowing.
#include <optional>
#include <string>

#include "platform/positioned_file.h"

enum class SaveInPlace {
    Write,       // the file is as the document read or last wrote it, or it is gone
    Changed,     // another program has written it since; it holds one game
    Collection,  // it holds several games now: one game written over it would lose the others
};

// What the file system tells of the record file at gbkPath now; nothing when it cannot be looked
// at (no such file, or a name the system cannot take).
std::optional<platform::FileStatus> RecordFileStatus(const std::string& gbkPath);

// What writing over the record file at gbkPath would do, given what it was when the document read
// or last wrote it (nothing: it could not be looked at then).
SaveInPlace CheckSaveInPlace(const std::string& gbkPath, const std::optional<platform::FileStatus>& asKnown);
