#pragma once
// The settings the sorter's and the converter's dialogs keep: [FileClassify] InputFolder and
// OutputFolder; [FileConvert] the folders, bCheckOfnFormat, bSubDirInclude, InputStyle and
// OutputStyle. Each run starts from them and writes them back when it starts.
#include "records/record_converter.h"
#include "records/record_sorter.h"

class SettingFile;

namespace records {

// The folder a dialog offers before anything was chosen: the file system's root.
inline constexpr char kDefaultToolFolder[] = "/";

// Fills the folders of `settings`; the rest stays as the dialog set it.
void LoadSorterFolders(const SettingFile& file, SorterSettings& settings);
bool SaveSorterFolders(const SettingFile& file, const SorterSettings& settings);

ConverterSettings LoadConverterSettings(const SettingFile& file);
bool SaveConverterSettings(const SettingFile& file, const ConverterSettings& settings);

}  // namespace records
