#include "records/association_types.h"

#include "base/setting_file.h"
#include "records/tool_words.h"

namespace records {

namespace words = tool_words;

namespace {
constexpr char kSection[] = "RegisterChessFile";
}  // namespace

const std::array<RecordFileType, kRecordFileTypeCount> kRecordFileTypes = {{
    {"FenQipu", ".fen", "application/x-xiangqi-fen", words::kFenDescription, true},
    {"PgnQipu", ".pgn", "application/x-xiangqi-pgn", words::kPgnDescription, true},
    {"XqfQipu", ".xqf", "application/x-xiangqi-xqf", words::kXqfDescription, false},
    {"MxqQipu", ".mxq", "application/x-xiangqi-mxq", words::kMxqDescription, false},
    {"CheQipu", ".che", "application/x-xiangqi-che", words::kCheDescription, false},
    {"ChnQipu", ".chn", "application/x-xiangqi-chn", words::kChnDescription, false},
    {"CcmQipu", ".ccm", "application/x-xiangqi-ccm", words::kCcmDescription, false},
}};

AssociationChoices LoadAssociationChoices(const SettingFile& settings) {
    AssociationChoices choices{};
    for (int i = 0; i < kRecordFileTypeCount; ++i)
        choices[i] = settings.ReadSettingInt(kSection, kRecordFileTypes[i].settingKey, 1) != 0;
    return choices;
}

bool SaveAssociationChoices(const SettingFile& settings, const AssociationChoices& choices) {
    bool stored = true;
    for (int i = 0; i < kRecordFileTypeCount; ++i)
        stored = settings.WriteSettingInt(kSection, kRecordFileTypes[i].settingKey, choices[i] ? 1 : 0) && stored;
    return stored;
}

}  // namespace records
