#pragma once
// What the window finder makes of the window under its cursor: ordered rules over the class of
// the window pointed at, the title and class of its top-level window and the title of the lobby
// window of the program that started it give the scheme name, the title text and how the board
// is read. The names hold the keywords the link start's identification rules demand. All texts
// are GBK; every test is a case-sensitive substring test unless it says "equals".
#include <array>
#include <optional>
#include <string>

struct FinderTexts {
    std::string pointedClass;  // the window under the cursor
    std::string rootTitle;     // its top-level window
    std::string rootClass;
    std::string lobbyTitle;  // "" when there is no lobby window
    int rootClientWidth = 0;
    int rootClientHeight = 0;

    // The root title without white space at either end: the name the rules test.
    std::string Name() const;
};

std::string TrimmedTitle(const std::string& title);

enum class FinderAction {
    None,                // nothing is read
    Generic,             // template calibration at the cursor
    Code,                // square-code calibration at the cursor for a layout code
    Classifier,          // the match client's classifier
    Post,                // the target-found notice shows the board
    ApolloCalibrations,  // three layout codes tried in turn (the Java client)
};

struct FinderOutcome {
    std::string rule;  // "F11", "S20"
    std::string name;
    std::string title;
    FinderAction action = FinderAction::None;
    int code = 0;      // of FinderAction::Code
    bool copy = true;  // name and title go into the fields and the scheme
    bool operator==(const FinderOutcome&) const = default;
};

// The first group, tried before anything is read.
std::optional<FinderOutcome> FirstGroupRule(const FinderTexts& texts);

// The second group, after the square-code reading at the cursor: `pitch` is the scheme's pitch it
// left, `startShown` whether the board it read shows the start position with red to move.
std::optional<FinderOutcome> SecondGroupRule(const FinderTexts& texts, int pitch, bool startShown);

// The three calibrations of the Java client's rule, in the order tried.
struct ApolloVariant {
    const char* name;
    int code;
};
extern const std::array<ApolloVariant, 3> kApolloVariants;
// The rule's base name, which the scheme takes back when no variant reads the start position.
extern const char* const kApolloName;

// The caption of a window no rule knows: lobby title, root title, pointed class and root class.
std::string UnknownWindowCaption(const FinderTexts& texts);
