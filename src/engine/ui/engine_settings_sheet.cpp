#include "engine/ui/engine_settings_sheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>

#include "base/setting_file.h"
#include "engine/ui/engine_custom_page.h"
#include "engine/ui/rules_page.h"
#include "engine/ui/search_mode_page.h"
#include "platform/codepage.h"
#include "platform/prompter.h"

namespace {

constexpr const char* kSheetSection = "EngineSettingSheet";

void Refuse(const char* utf8Text) {
    platform::AskUser(platform::Utf8ToGbk(utf8Text).value_or(""), {}, platform::Buttons::Ok, platform::Icon::Question);
}

void ReportUnsaved() {
    platform::AskUser(platform::Utf8ToGbk("设置未能保存到 setting.ini。").value_or(""), {}, platform::Buttons::Ok,
                      platform::Icon::Error);
}

}  // namespace

CMyPropertySheet::CMyPropertySheet(QWidget* parent, BookPageServices bookServices)
    : QDialog(parent),
      m_tabs(new QTabWidget(this)),
      m_searchMode(new CSearchModePage),
      m_book(new COpeningBookPage(std::move(bookServices))),
      m_engine(new CEngineCustomPage),
      m_rules(new CChessRulePage) {
    setObjectName("EngineSettingsSheet");
    setWindowTitle(QString::fromUtf8("引擎设置"));
    for (QWidget* page : {static_cast<QWidget*>(m_searchMode), static_cast<QWidget*>(m_book),
                          static_cast<QWidget*>(m_engine), static_cast<QWidget*>(m_rules)})
        m_tabs->addTab(page, page->windowTitle());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setCenterButtons(true);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CMyPropertySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMyPropertySheet::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    const int page = SettingFile().ReadSettingInt(kSheetSection, "ActivePage", 0);
    m_tabs->setCurrentIndex(page >= 0 && page < m_tabs->count() ? page : 0);
}

bool CMyPropertySheet::ApplySearchMode() {
    const SearchModeSettings mode = m_searchMode->Settings();
    if (mode.searchMode == 0 && !mode.checkDepth && !mode.checkTime) {
        Refuse("请选择一种深度/时间搜索模式！");
        return false;
    }
    if (m_searchMode->SaveSettings()) return true;
    ReportUnsaved();
    return false;
}

void CMyPropertySheet::accept() {
    // Each page is shown when it refuses, so the user sees what to mend.
    const std::pair<QWidget*, std::function<bool()>> steps[] = {
        {m_book, [this] { return m_book->Apply(); }},
        {m_searchMode, [this] { return ApplySearchMode(); }},
        {m_engine, [this] { return m_engine->Apply(); }},
        {m_rules,
         [this] {
             if (m_rules->SaveSettings()) return true;
             ReportUnsaved();
             return false;
         }},
    };
    for (const auto& [page, apply] : steps) {
        if (apply()) continue;
        m_tabs->setCurrentWidget(page);
        return;
    }
    SettingFile().WriteSettingInt(kSheetSection, "ActivePage", m_tabs->currentIndex());
    SavePlacement();
    QDialog::accept();
}

// The first show gives the sheet the size it was last left at and centres it over the main window.
void CMyPropertySheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_initDone) return;
    RestorePlacement();
    m_initDone = true;
}

void CMyPropertySheet::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_initDone && event->oldSize().isValid() && event->oldSize() != event->size()) SavePlacement();
}

void CMyPropertySheet::RestorePlacement() {
    const std::string text = SettingFile().ReadSettingString(kSheetSection, "WindowPlacement", "");
    int left = 0, top = 0, right = 0, bottom = 0, shown = 0, flags = 0;
    if (!text.empty() &&
        std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d", &left, &top, &right, &bottom, &shown, &flags) == 6 &&
        right > left && bottom > top)
        setGeometry(left, top, right - left, bottom - top);
    if (QWidget* owner = parentWidget()) {
        QRect frame = geometry();
        frame.moveCenter(owner->window()->geometry().center());
        move(frame.topLeft());
    }
}

void CMyPropertySheet::SavePlacement() const {
    const QRect r = geometry();
    char text[96];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d", r.left(), r.top(), r.left() + r.width(), r.top() + r.height(),
                  1, 0);
    SettingFile().WriteSettingString(kSheetSection, "WindowPlacement", text);
}
