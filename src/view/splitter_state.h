#pragma once
// The first row of a pane's splitter keeps its height in the layout store, as "SplitterPos" in
// the splitter's own section, so a pane opens as the user left it.
#include <optional>
#include <string>

// The layout store as the panes see it: integer values by key. Null where there is no store.
class LayoutValues {
public:
    virtual ~LayoutValues() = default;
    // Whether the key was ever written; a written value may still fail to read as an integer.
    virtual bool Has(const std::string& key) const = 0;
    virtual std::optional<int> ReadInt(const std::string& key) const = 0;
    virtual void WriteInt(const std::string& key, int value) = 0;
};

inline constexpr int kSplitterLeastRow = 30;

// The key of a splitter's "SplitterPos": its section is the splitter section path followed by
// the splitter's name, formatted "%sBCGPSplitterEx-%d" with index 0.
std::string SplitterPosKey(const std::string& name);

struct SplitterRestore {
    bool restored = false;        // a stored value was used
    std::optional<int> idealRow;  // the first row's ideal height; none: leave the splitter alone
    int leastRow = kSplitterLeastRow;
};

// Without a store or a stored value the default size is used; a value that cannot be read sets
// nothing; a negative stored value gives the default size. A row is never given back smaller than
// `leastRow`: a height saved from a collapsed pane would hide what the row is for.
SplitterRestore LoadSplitterState(const LayoutValues* store, const std::string& name, int defaultSize,
                                  int leastRow = kSplitterLeastRow);
// Writes the first row's height (the default size when negative). False without a store.
bool SaveSplitterState(LayoutValues* store, const std::string& name, int firstRowHeight, int defaultSize);

// The grid's rows: the height its font gives, and 8 pixels more.
inline int GridRowHeight(int fontRowHeight) { return fontRowHeight + 8; }
