#include "link/ui/toolbar_scheme_list.h"

#include <QComboBox>

#include "base/config_databases.h"
#include "base/setting_file.h"
#include "link/scheme_store.h"
#include "platform/qt/gbk_qstring.h"

void ComboSchemeList::Clear() { m_combo.clear(); }

void ComboSchemeList::Add(const std::string& text) { m_combo.addItem(platform::GbkToQString(text)); }

void ComboSchemeList::Remove(int index) { m_combo.removeItem(index); }

void ComboSchemeList::SelectWithNotification(int index) {
    m_combo.setCurrentIndex(index);
    OnLinkSchemeChosen(g_dbConnect, SettingFile(), index);
}
