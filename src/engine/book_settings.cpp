#include "engine/book_settings.h"

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "engine/book_page_settings.h"

CtrlBookSettings ReadCtrlBookSettings(const SettingFile& s) {
    const BookPageSettings page = BookPageSettings::Read(s, ProgramFolder());
    CtrlBookSettings set;
    set.use = page.use;
    set.Work = page.Work;
    return set;
}
