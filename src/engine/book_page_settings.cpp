#include "engine/book_page_settings.h"

#include <cstdio>
#include <cstdlib>

#include "base/setting_file.h"
#include "engine/engine_names.h"

namespace {

constexpr const char* kSection = "SetUIBook";

}  // namespace

BookPageSettings BookPageSettings::Read(const SettingFile& file, const std::string& folder) {
    auto read = [&file](const char* key, int fallback) { return file.ReadSettingInt(kSection, key, fallback); };
    BookPageSettings s;
    BookUseSettings& u = s.use;
    u.OccurCount = read("OccurCount", 0);
    u.BookPly = read("BookPly", 120);
    u.bEqual = read("bEqual", 0);
    u.MoveScore = read("MoveScore", 0);
    u.fMinRatio = std::strtof(file.ReadSettingString(kSection, "fMinRatio", "0.00").c_str(), nullptr);
    u.ScoreOrWinrate = read("ScoreOrWinrate", 0);
    s.Work = read("Work", 0);
    u.BestValue = read("BestValue", 1);
    u.bLocalPri = read("bLocalPri", 1);
    u.bOnlyShow = read("bOnlyShow", 0);
    u.NetVyn = read("NetVyn", 0);
    u.bAutoStudy = read("bAutoStudy", 0);
    u.bAutoMove = read("bAutoMove", 0);
    u.bOnlyEndGame = read("bOnlyEndGame", 0);
    s.NetMoveTime = read("NetMoveTime", 2000);
    s.bAutoBest = read("bAutoBest", 0);
    s.NetvynUrl = file.ReadSettingString(kSection, "NetvynUrl", "");
    s.bUseDjk = read("bUseDjk", 0);
    s.DjkFile = file.ReadSettingString(kSection, "DjkFile", "DJK/djkall.db3");
    if (!IsAbsolutePath(s.DjkFile)) s.DjkFile = folder + s.DjkFile;
    s.bAutoSearch = read("bAutoSearch", 0);
    s.ChooseIndex = read("ChooseIndex", 0);
    s.bNetvynPly = read("bNetvynPly", 0);
    s.bDtctb = read("bDtctb", 1);
    return s;
}

bool BookPageSettings::Save(const std::string& folder) const {
    const SettingFile file;
    bool stored = true;
    auto number = [&](const char* key, int value) { stored = file.WriteSettingInt(kSection, key, value) && stored; };
    auto text = [&](const char* key, const std::string& value) {
        stored = file.WriteSettingString(kSection, key, value) && stored;
    };
    number("BookPly", use.BookPly);
    number("MoveScore", use.MoveScore);
    number("OccurCount", use.OccurCount);
    number("BestValue", use.BestValue);
    number("ScoreOrWinrate", use.ScoreOrWinrate);
    number("Work", Work);
    number("NetVyn", use.NetVyn);
    number("NetMoveTime", NetMoveTime);
    number("bAutoMove", use.bAutoMove);
    number("bAutoStudy", use.bAutoStudy);
    number("bAutoBest", bAutoBest);
    number("bLocalPri", use.bLocalPri);
    number("bEqual", use.bEqual);
    number("bAutoSearch", bAutoSearch);
    number("bUseDjk", bUseDjk);
    number("bOnlyShow", use.bOnlyShow);
    number("bOnlyEndGame", use.bOnlyEndGame);
    // Paths compare with case on Linux, so only the folder exactly as it is counts as inside it.
    const bool inFolder = !folder.empty() && DjkFile.size() > folder.size() && DjkFile.starts_with(folder);
    text("DjkFile", inFolder ? DjkFile.substr(folder.size()) : DjkFile);
    char ratio[64];
    std::snprintf(ratio, sizeof ratio, "%f", static_cast<double>(use.fMinRatio));
    text("fMinRatio", ratio);
    text("NetvynUrl", NetvynUrl);
    number("ChooseIndex", ChooseIndex);
    number("bNetvynPly", bNetvynPly);
    number("bDtctb", bDtctb);
    return stored;
}
