#pragma once
// Where the tests find the checkout, its real game records, the build tree and the programs they
// start. Only the build's one generated source file holds these absolute paths: a checkout cloned
// elsewhere recompiles that file alone, and every test object still comes from the compiler cache.

#include <string>

// The checkout (res/, tests/data/ and the rest below it).
std::string SourceFolder();
// The real game records the tests read.
std::string DataFolder();
// The build tree (bin/, tools/, bench/, screenshots/).
std::string BuildFolder();
// The real xiangqi engine.
std::string FairyStockfishPath();
// The scripted engine that stands in for engines that cannot be had here.
std::string FakeEnginePath();
// The engine that checks every line against its protocol and plays legal moves.
std::string StrictEnginePath();
