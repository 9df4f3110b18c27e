#pragma once
// The record formats the file commands accept, and the path the save dialog's choice names.
#include <string>

// Whether the name's last extension that names a record format, in any case, is one of these
// ("a.PGN" and "a.pgn.bak" are, "a.txt.bak" and ".pgn" are not), as that extension decides the
// format read or written. Saving knows fewer formats than opening.
bool NamesReadableRecord(const std::string& path);
bool NamesWritableRecord(const std::string& path);

// Entries of the save dialog's filter list, from 1, with the extension each forces.
enum SaveFilterEntry { SAVE_FEN = 1, SAVE_PGN, SAVE_ICCS_PGN, SAVE_MXQ, SAVE_XQF, SAVE_ANY };
inline constexpr int kSaveFilterCount = 6;
// The entry's description (GBK), its pattern in brackets.
const char* SaveFilterText(int entry);

// The chosen path with the entry's extension in place of whatever the user typed (the path's
// folder and file title kept as given); SAVE_ANY keeps the typed extension.
std::string SaveAsPath(const std::string& chosen, int entry);
