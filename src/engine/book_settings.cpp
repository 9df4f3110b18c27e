#include "engine/book_settings.h"

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "engine/book_page_settings.h"

BookUseSettings ReadBookUseSettings(const SettingFile& s) { return BookPageSettings::Read(s, ProgramFolder()).use; }

CtrlBookSettings ReadCtrlBookSettings(const SettingFile& s) {
    const BookPageSettings page = BookPageSettings::Read(s, ProgramFolder());
    CtrlBookSettings set;
    set.use = page.use;
    set.Work = page.Work;
    return set;
}
