#pragma once
// DhtmlXQ game text (bracketed tags in a web page or a text file) turned into a PGN record that
// the PGN reader plays back.
#include <filesystem>
#include <string>
#include <string_view>

namespace records {

// Result of turning one page into PGN text.
struct DhtmlXQText {
    enum class Outcome { Written, NoEvent, Refused };
    Outcome outcome = Outcome::Refused;
    std::string pgn;    // GBK, CR LF line ends; set when Written
    std::string error;  // GBK message; set when Refused
};

// The page's bytes (GBK) to PGN text. A page without "[DhtmlXQ_event]" gives NoEvent; a page
// whose start position or move list is cut short or leaves the board is Refused with a message.
DhtmlXQText DhtmlXQToPgn(std::string_view page);

// Outcome of converting one page file.
struct DhtmlXQFileResult {
    enum class Outcome { Written, NoEvent, Refused, TargetNotCreated };
    Outcome outcome = Outcome::Refused;
    std::string error;              // GBK; set when Refused
    std::filesystem::path written;  // the PGN file; set when Written
};

// Reads the page and, when it holds a game, writes the PGN text under `wanted` or, when a file
// of that name exists, under the next free numbered name. Nothing is written for the other
// outcomes.
DhtmlXQFileResult ConvertDhtmlXQFile(const std::filesystem::path& page, const std::filesystem::path& wanted);

// "%XX" bytes and "\uXXXX" UTF-16 units decoded into GBK; every other byte is kept.
std::string DecodeEscapedText(std::string_view text);

}  // namespace records
