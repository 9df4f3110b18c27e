#pragma once
// The program folder: the folder of the executable, where "setting.ini" and the program's other
// files live. Its files are named by prefixing it.

#include <string>

// The folder as GBK text, ending in "/". Throws std::runtime_error when the executable's path
// cannot be read or is not valid UTF-8.
std::string ProgramFolder();

// Points the program folder elsewhere (tests); an empty folder returns to the executable's.
// A missing final "/" is added.
void SetProgramFolder(std::string gbkFolder);
