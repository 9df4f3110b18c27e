#pragma once
// Text rules of the engine list: display names, unique names and engine paths.

#include <string>
#include <string_view>

// "[" and "]" become "(" and ")"; the name is cut before an "@@" that is not at its start.
std::string CleanEngineName(std::string name);

// Comparison of unique names: ASCII letters without regard to case; the bytes of GBK
// characters (0x80 and above, lead and trail) are compared as they are.
bool SameEngineName(std::string_view a, std::string_view b);
// The engine family that takes its own option words: its reported name holds "ggchess".
bool IsGgChessName(const std::string& idName);

// "%s_%02d": the suffix that makes a name unique.
std::string NumberedName(const std::string& name, int number);

// The engine's name as the status bar shows it: an engine that is loaded but plays no side (and
// does not analyse) is marked "(未执子)", so that the user knows to give it a side.
std::string EngineStatusName(const std::string& name, bool working);
// Whether a name from EngineStatusName carries that mark.
bool NamesAnEngineWithoutSide(const std::string& statusName);

// Paths: absolute when they start with '/'; compared with case.
bool IsAbsolutePath(std::string_view path);
// The full file name of an engine path kept relative to the program folder (folder ends in '/').
std::string EngineFullPath(const std::string& folder, const std::string& path);
// The path as the list keeps it: relative when it lies inside the program folder.
std::string EngineListPath(const std::string& folder, const std::string& full);
// The folder of a full file name, with its trailing '/'.
std::string EngineFolderOf(const std::string& full);
// The unique-name candidate of a new engine file: its file name, lower-cased, without ".exe".
std::string EngineNameCandidate(const std::string& full);
