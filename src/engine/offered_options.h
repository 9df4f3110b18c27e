#pragma once
// What an engine offered when it identified itself decides what it is told: an option line
// goes only to an engine that offered the option, a UCCI engine counts in seconds unless it
// offered "usemillisec" or is a UCI engine underneath, and a UCI engine that said it plays many
// variants is told to play xiangqi and writes its ranks from 1.

#include <string>
#include <vector>

class CPlayer;

// The option a "setoption" line sets, in lower case: "setoption name <name> [value ...]" (UCI)
// or "setoption <name> [...]" (UCCI and the families that follow its form). Empty for any other
// line.
std::string OptionOfLine(const std::string& line);
bool OffersOption(const std::vector<std::string>& offered, const std::string& lowerName);
// True when the line may go to the engine: it sets no option, or one the engine offered.
bool OptionLineOffered(const CPlayer& player, const std::string& line);
// An engine ponders ("go ponder", then "ponderhit" or "stop") only when it offered a ponder
// option: "Ponder" in UCI, "ponder" in UCCI. One that did not may take the line for a search of
// its own, or refuse it.
bool OffersPondering(const CPlayer& player);

// A UCI engine that answers "ucci" as well (fairy-stockfish) lists its options under their UCI
// names ("UCI_Variant", "UCI_Chess960") and reads its UCCI times in milliseconds, as in UCI; it
// refuses "usemillisec", having no other unit.
bool ListsUciOptions(const std::vector<std::string>& offered);
// A UCCI engine that did not offer "usemillisec" reads its times in seconds, unless it is a UCI
// engine answering in UCCI.
bool CountsInSeconds(const CPlayer& player);
// The time values of a UCCI "go" line ("time", "opptime", "increment", "oppincrement"), in
// milliseconds as built, turned into whole seconds (at least 1 for a positive time).
std::string GoTimesInSeconds(const std::string& go);

// The position prefix an entry of the list is used with. UCI engines were once stored with the
// bare "fen" prefix, which a UCI engine ignores as an unknown command: such an entry gets the
// UCI "position fen".
std::string PositionPrefixFor(int protocol, const std::string& stored);

// Move texts of a line to an engine that writes ranks 1 to 10 (the moves of "position",
// "go ... searchmoves" and "banmoves" lines), and back from its lines (its "bestmove" and "info"
// lines) to this program's ranks 0 to 9. Other lines pass unchanged.
std::string MovesToRanksFromOne(const std::string& line);
std::string MovesFromRanksFromOne(const std::string& line);
