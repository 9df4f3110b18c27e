#pragma once
// Which program a window belongs to: ordered rules over its class name, its title and the
// current scheme's name give the platform code (what the poll does for that program) and the
// input code (how moves are put into its window). The first rule that applies decides; several
// keywords are substrings of others, so the order matters. All texts are GBK bytes and every test
// is a case-sensitive substring test unless it says "equals".
#include <optional>
#include <string>

// Platform codes (the same numbers serve as input codes).
inline constexpr int kPlatformUnknown = 0;
inline constexpr int kPlatformFixedLayout = 6;  // drawn at a fixed size, read by image difference
inline constexpr int kPlatformDarkMark = 14;    // marks the last destination with a dark patch
inline constexpr int kPlatformQorvel = 54;      // another copy of this program

struct LinkCodes {
    int platform = kPlatformUnknown;
    int input = kPlatformUnknown;
    bool operator==(const LinkCodes&) const = default;
};

// A top-level window as the rules see it.
struct TopLevelTexts {
    std::string title;
    std::string windowClass;     // trailing white space removed
    std::string untrimmedClass;  // as read
    std::string schemeName;
    bool largeEnough = false;  // at least 10 pitches high and 9 wide
    int platformSoFar = 0;     // the platform code of the pass so far (0: none identified yet)
};

enum class TopLevelVerdict { Skip, Identified, Unidentified };

struct TopLevelResult {
    TopLevelVerdict verdict = TopLevelVerdict::Skip;
    LinkCodes codes;   // of an identified window; unidentified windows have 0 / 0
    std::string rule;  // the rule that decided ("T3"), "" when none did
};

TopLevelResult IdentifyTopLevel(const TopLevelTexts& texts);

// A descendant of the target window as the rules see it.
struct ChildTexts {
    std::string windowClass;
    std::string text;      // the child's own window text
    std::string topTitle;  // the target window's title
    std::string topClass;  // the target window's class
    std::string schemeName;
    bool largeEnough = false;
};

enum class ChildVerdict { Ignore, TakeChild, ClearChild };

struct ChildResult {
    ChildVerdict verdict = ChildVerdict::Ignore;
    LinkCodes codes;
    std::string group;  // "C7"
};

ChildResult IdentifyBoardChild(const ChildTexts& texts);

// Whether a window of this size holds a board of this pitch: at least 10 pitches high and 9 wide.
bool LargeEnoughForPitch(int width, int height, int pitch);
