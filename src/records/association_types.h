#pragma once
// The seven record file types the program opens, as the association dialog lists them, and the
// dialog's check boxes kept in the settings file ([RegisterChessFile], one key a type, default on).
#include <array>

class SettingFile;

namespace records {

struct RecordFileType {
    const char* settingKey;   // key of [RegisterChessFile]
    const char* extension;    // with its dot
    const char* mimeType;     // the type the desktop knows files of this extension by
    const char* description;  // GBK
    bool text;                // a text format (a kind of text/plain), else binary
};

constexpr int kRecordFileTypeCount = 7;
extern const std::array<RecordFileType, kRecordFileTypeCount> kRecordFileTypes;

using AssociationChoices = std::array<bool, kRecordFileTypeCount>;

AssociationChoices LoadAssociationChoices(const SettingFile& settings);
// True when every key was stored.
bool SaveAssociationChoices(const SettingFile& settings, const AssociationChoices& choices);

}  // namespace records
