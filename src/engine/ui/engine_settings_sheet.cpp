#include "engine/ui/engine_settings_sheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "engine/ui/rules_page.h"
#include "engine/ui/search_mode_page.h"
#include "platform/codepage.h"
#include "platform/prompter.h"

namespace {

void Refuse(const char* utf8Text) {
    platform::AskUser(platform::Utf8ToGbk(utf8Text).value_or(""), {}, platform::Buttons::Ok, platform::Icon::Question);
}

void ReportUnsaved() {
    platform::AskUser(platform::Utf8ToGbk("设置未能保存到 setting.ini。").value_or(""), {}, platform::Buttons::Ok,
                      platform::Icon::Error);
}

}  // namespace

CMyPropertySheet::CMyPropertySheet(QWidget* parent)
    : QDialog(parent), tabs_(new QTabWidget(this)), searchMode_(new CSearchModePage), rules_(new CChessRulePage) {
    setWindowTitle(QString::fromUtf8("引擎设置"));
    tabs_->addTab(searchMode_, searchMode_->windowTitle());
    tabs_->addTab(rules_, rules_->windowTitle());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &CMyPropertySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMyPropertySheet::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
}

void CMyPropertySheet::accept() {
    const SearchModeSettings mode = searchMode_->Settings();
    if (mode.searchMode == 0 && !mode.checkDepth && !mode.checkTime) {
        tabs_->setCurrentWidget(searchMode_);
        Refuse("请选择一种深度/时间搜索模式！");
        return;
    }
    const bool searchModeSaved = searchMode_->SaveSettings();
    const bool rulesSaved = rules_->SaveSettings();
    if (!searchModeSaved || !rulesSaved) {
        ReportUnsaved();
        return;
    }
    QDialog::accept();
}
