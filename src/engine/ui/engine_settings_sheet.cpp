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
      tabs_(new QTabWidget(this)),
      searchMode_(new CSearchModePage),
      book_(new COpeningBookPage(std::move(bookServices))),
      engine_(new CEngineCustomPage),
      rules_(new CChessRulePage) {
    setObjectName("EngineSettingsSheet");
    setWindowTitle(QString::fromUtf8("引擎设置"));
    for (QWidget* page : {static_cast<QWidget*>(searchMode_), static_cast<QWidget*>(book_),
                          static_cast<QWidget*>(engine_), static_cast<QWidget*>(rules_)})
        tabs_->addTab(page, page->windowTitle());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setCenterButtons(true);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CMyPropertySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMyPropertySheet::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
    const int page = SettingFile().ReadSettingInt(kSheetSection, "ActivePage", 0);
    tabs_->setCurrentIndex(page >= 0 && page < tabs_->count() ? page : 0);
}

bool CMyPropertySheet::ApplySearchMode() {
    const SearchModeSettings mode = searchMode_->Settings();
    if (mode.searchMode == 0 && !mode.checkDepth && !mode.checkTime) {
        Refuse("请选择一种深度/时间搜索模式！");
        return false;
    }
    if (searchMode_->SaveSettings()) return true;
    ReportUnsaved();
    return false;
}

void CMyPropertySheet::accept() {
    // Each page is shown when it refuses, so the user sees what to mend.
    const std::pair<QWidget*, std::function<bool()>> steps[] = {
        {book_, [this] { return book_->Apply(); }},
        {searchMode_, [this] { return ApplySearchMode(); }},
        {engine_, [this] { return engine_->Apply(); }},
        {rules_,
         [this] {
             if (rules_->SaveSettings()) return true;
             ReportUnsaved();
             return false;
         }},
    };
    for (const auto& [page, apply] : steps) {
        if (apply()) continue;
        tabs_->setCurrentWidget(page);
        return;
    }
    SettingFile().WriteSettingInt(kSheetSection, "ActivePage", tabs_->currentIndex());
    SavePlacement();
    QDialog::accept();
}

// The first show places the sheet where it was last left, else centred over its parent.
void CMyPropertySheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (initDone_) return;
    RestorePlacement();
    initDone_ = true;
}

void CMyPropertySheet::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (initDone_ && event->oldSize().isValid() && event->oldSize() != event->size()) SavePlacement();
}

void CMyPropertySheet::RestorePlacement() {
    const std::string text = SettingFile().ReadSettingString(kSheetSection, "WindowPlacement", "");
    int left = 0, top = 0, right = 0, bottom = 0, shown = 0, flags = 0;
    if (!text.empty() &&
        std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d", &left, &top, &right, &bottom, &shown, &flags) == 6 &&
        right > left && bottom > top) {
        setGeometry(left, top, right - left, bottom - top);
        return;
    }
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
