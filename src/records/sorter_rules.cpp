#include "records/sorter_rules.h"

#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/chess_types.h"
#include "core/records/record.h"
#include "records/gbk_search.h"
#include "records/tool_words.h"

namespace records {

namespace {

namespace words = tool_words;

using WordList = std::vector<std::string_view>;

struct EndWords {
    WordList words;
    const char* folder;
};
const std::array<EndWords, END_KIND_COUNT> kEndWords = {{
    {{words::kDisconnectWord}, words::kDisconnectFolder},
    {{words::kGameTimeWord, words::kMoveTimeWord, words::kByoYomiWord}, words::kTimeoutFolder},
    {{words::kAgreedDrawWord}, words::kAgreedDrawFolder},
    {{words::kResignWord}, words::kResignFolder},
}};

// A ladder's words: four marks of its kind ("F" for fast, "R" for slow, ...) and the ranks; the
// lowest rank ("9星", "9段") does not tell the kind.
struct Ladder {
    std::array<const char*, 7> ranks;
    std::array<const char*, 7> folders;
    std::array<const char*, 4> marks;
};
const Ladder kFast = {
    {words::kFastRank1, words::kFastRank2, words::kFastRank3, words::kFastRank4, words::kFastRank5, words::kFastRank6,
     words::kFastRank7},
    {words::kFastRankFolder1, words::kFastRankFolder2, words::kFastRankFolder3, words::kFastRankFolder4,
     words::kFastRankFolder5, words::kFastRankFolder6, words::kFastRankFolder7},
    {"F", "f", words::kString, words::kStar},
};
const Ladder kSlow = {
    {words::kSlowRank1, words::kSlowRank2, words::kSlowRank3, words::kSlowRank4, words::kSlowRank5, words::kSlowRank6,
     words::kSlowRank7},
    {words::kSlowRankFolder1, words::kSlowRankFolder2, words::kSlowRankFolder3, words::kSlowRankFolder4,
     words::kSlowRankFolder5, words::kSlowRankFolder6, words::kSlowRankFolder7},
    {"R", "r", words::kGrade, words::kDan},
};

std::string Folder(std::initializer_list<std::string_view> names) {
    std::string path;
    for (std::string_view name : names) {
        path += name;
        path += '/';
    }
    return path;
}

bool ContainsAny(std::string_view text, const WordList& words) {
    for (std::string_view word : words)
        if (GbkContains(text, word)) return true;
    return false;
}

// Ranks stand in a platform name in brackets: "name(rank)" or "(rank)name".
bool NameHoldsRank(std::string_view name, std::string_view rank) {
    return GbkContains(name, std::string(rank) + ")") || GbkContains(name, "(" + std::string(rank));
}

bool TitleOfLadder(std::string_view title, const Ladder& ladder) {
    for (const char* mark : ladder.marks)
        if (GbkContains(title, mark)) return true;
    for (size_t k = 1; k < ladder.ranks.size(); ++k)
        if (GbkContains(title, ladder.ranks[k])) return true;
    return false;
}

// In a name the marks count only before the closing bracket, the ranks on either side.
bool NameOfLadder(std::string_view name, const Ladder& ladder) {
    for (const char* mark : ladder.marks)
        if (GbkContains(name, std::string(mark) + ")")) return true;
    for (size_t k = 1; k < ladder.ranks.size(); ++k)
        if (NameHoldsRank(name, ladder.ranks[k])) return true;
    return false;
}

bool OfLadder(const CChessRecord& record, const Ladder& ladder) {
    return TitleOfLadder(record.m_strRedTitle, ladder) || NameOfLadder(record.m_strRed, ladder) ||
           TitleOfLadder(record.m_strBlackTitle, ladder) || NameOfLadder(record.m_strBlack, ladder);
}

bool ReachesLevel(const std::string& title, const std::string& name, const Ladder& ladder, int level) {
    for (int k = level; k <= 7; ++k) {
        const char* rank = ladder.ranks[k - 1];
        if (GbkContains(title, rank) || NameHoldsRank(name, rank)) return true;
    }
    return false;
}

bool PlayersReachLevel(const CChessRecord& record, const Ladder& ladder, int level) {
    const bool red = ReachesLevel(record.m_strRedTitle, record.m_strRed, ladder, level);
    if (level == 7) return red || ReachesLevel(record.m_strBlackTitle, record.m_strBlack, ladder, level);
    return red && ReachesLevel(record.m_strBlackTitle, record.m_strBlack, ladder, level);
}

std::string ResultFolder(int result) {
    switch (result) {
        case RESULT_REDWIN:
            return "win/";
        case RESULT_DRAW:
            return "draw/";
        case RESULT_BLACKWIN:
            return "lost/";
        default:
            return "";
    }
}

int EndKindOf(const CChessRecord& record, const SorterRules& rules) {
    for (int kind = 0; kind < END_KIND_COUNT; ++kind)
        if (rules.endKinds[kind] && ContainsAny(record.m_strEndText, kEndWords[kind].words)) return kind;
    return -1;
}

// The part of a name before its bracket, unless the bracket opens the name.
std::string_view PlainName(std::string_view name) {
    const size_t bracket = name.find('(');
    return bracket == std::string_view::npos || bracket == 0 ? name : name.substr(0, bracket);
}

}  // namespace

SortChoice ChooseSortFolder(const CChessRecord* record, const SorterRules& rules) {
    if (record == nullptr) return {Folder({words::kOtherFolder, "unknown"}), SortCount::ReadFailure};
    const int end = EndKindOf(*record, rules);
    if (end >= 0) return {Folder({kEndWords[end].folder}), SortCount::NotCounted};
    const std::string result = ResultFolder(record->m_nResult);
    const bool fast = OfLadder(*record, kFast);
    if (!fast && !OfLadder(*record, kSlow))
        return {Folder({words::kOtherFolder, "unknown"}) + result, SortCount::Unclassified};
    const bool arena = record->m_strSite == words::kArenaSite;
    if (!arena)
        return {Folder({words::kOtherFolder, fast ? "fast" : "slow"}) + result,
                fast ? SortCount::OtherFast : SortCount::OtherSlow};
    const Ladder& ladder = fast ? kFast : kSlow;
    const SortCount count = fast ? SortCount::ArenaFast : SortCount::ArenaSlow;
    if (rules.rankLevel >= 1 && rules.rankLevel <= 7 && PlayersReachLevel(*record, ladder, rules.rankLevel))
        return {Folder({words::kArenaFolder, ladder.folders[rules.rankLevel - 1]}) + result, count};
    return {Folder({words::kArenaFolder, fast ? "fast" : "slow"}) + result, count};
}

PlayerChoice ChoosePlayerFolder(const CChessRecord& record, const SorterRules& rules) {
    const std::string& name = rules.playerName;
    bool first;
    if (PlainName(record.m_strRed) == name)
        first = true;
    else if (PlainName(record.m_strBlack) == name)
        first = false;
    else
        return {};
    const int end = EndKindOf(record, rules);
    if (end >= 0) return {Folder({name, kEndWords[end].folder}), PlayerCount::NotCounted};
    const std::string_view line = record.m_strSubtitle;
    const bool redWon = GbkContains(line, words::kWinDashes) || GbkContains(line, words::kWinBlanks);
    const bool drawn = GbkContains(line, words::kDrawDashes) || GbkContains(line, words::kDrawBlanks);
    const bool redLost = GbkContains(line, words::kLossDashes) || GbkContains(line, words::kLossBlanks);
    const char* side = first ? words::kFirstMoverFolder : words::kSecondMoverFolder;
    // The words are red's view: for the player with black a red loss is a win.
    const bool won = first ? redWon : redLost;
    const bool lost = first ? redLost : redWon;
    if (won) return {Folder({name, side, words::kWinFolder}), PlayerCount::Win};
    if (drawn) return {Folder({name, side, words::kDrawFolder}), PlayerCount::Draw};
    if (lost) return {Folder({name, side, words::kLossFolder}), PlayerCount::Loss};
    return {Folder({name}), PlayerCount::NotCounted};
}

std::vector<std::string> SorterFolders(const SorterRules& rules) {
    std::vector<std::string> folders;
    static const char* const kResults[] = {"win/", "lost/", "draw/"};
    auto withResults = [&folders](const std::string& folder) {
        folders.push_back(folder);
        for (const char* result : kResults) folders.push_back(folder + result);
    };
    if (rules.mode == SorterMode::ByTimeControl) {
        folders.push_back(Folder({words::kArenaFolder}));
        folders.push_back(Folder({words::kOtherFolder}));
        for (const char* kind : {"fast", "slow"}) withResults(Folder({words::kArenaFolder, kind}));
        for (const char* kind : {"fast", "slow", "unknown"}) withResults(Folder({words::kOtherFolder, kind}));
        if (rules.rankLevel >= 1 && rules.rankLevel <= 7) {
            withResults(Folder({words::kArenaFolder, kFast.folders[rules.rankLevel - 1]}));
            withResults(Folder({words::kArenaFolder, kSlow.folders[rules.rankLevel - 1]}));
        }
        for (int kind = 0; kind < END_KIND_COUNT; ++kind)
            if (rules.endKinds[kind]) folders.push_back(Folder({kEndWords[kind].folder}));
        return folders;
    }
    const std::string& name = rules.playerName;
    folders.push_back(Folder({name}));
    for (const char* side : {words::kFirstMoverFolder, words::kSecondMoverFolder})
        folders.push_back(Folder({name, side}));
    for (const char* side : {words::kFirstMoverFolder, words::kSecondMoverFolder})
        for (const char* result : {words::kWinFolder, words::kDrawFolder, words::kLossFolder})
            folders.push_back(Folder({name, side, result}));
    for (int kind = 0; kind < END_KIND_COUNT; ++kind)
        if (rules.endKinds[kind]) folders.push_back(Folder({name, kEndWords[kind].folder}));
    return folders;
}

std::string TrimmedName(const std::string& name) {
    const char* blanks = " \t\r\n\v\f";
    const size_t first = name.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return name.substr(first, name.find_last_not_of(blanks) - first + 1);
}

}  // namespace records
