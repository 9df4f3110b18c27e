#pragma once
// The program's own files at start-up, before anything reads them: a settings or layout file that
// cannot be used as it stands (a FIFO, a device or a folder under its name, or a size no file the
// program writes has) is renamed aside ("setting.ini" to "setting_old.ini", "bcg.xml" to
// "bcg_old.xml", as a settings-version change does), so the program starts from its defaults and
// the user still has the file. Each returns the notice to show the user (GBK), empty when nothing
// was wrong.
#include <string>
#include <vector>

// Looks at "setting.ini" and "bcg.xml"; run before the settings version check.
std::vector<std::string> SetAsideUnusableProgramFiles();

// A layout file that was read but not whole (the entries read whole are in use): renamed aside
// the same way, so that the exit's save does not overwrite what could not be read.
std::string SetAsideDamagedLayout();
