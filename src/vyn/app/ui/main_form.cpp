#include "vyn/app/ui/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "ui_main_form.h"

namespace {

std::optional<QString> AskForSourceFile(QWidget* parent, const QString& initialFile) {
    const QString chosen =
        QFileDialog::getOpenFileName(parent, {}, initialFile, QString::fromUtf8("开局库文件 (*.vyn)"));
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

void OpenFolderInShell(const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }

}  // namespace

TMainForm::TMainForm(QWidget* parent)
    : QWidget(parent), ChooseSourceFile(AskForSourceFile), OpenFolder(OpenFolderInShell), ui_(new Ui::TMainForm) {
    ui_->setupUi(this);
    connect(ui_->Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TMainForm::Button2Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TMainForm::Button3Click);
}

TMainForm::~TMainForm() = default;

void TMainForm::Button1Click() {
    const std::string source = platform::QStringToGbk(ui_->Edit1->text());
    const std::string target = platform::QStringToGbk(ui_->Edit2->text());
    // A click that arrives while a conversion dispatches its messages waits for its turn: the
    // conversion holds the target file, the table and the database.
    ui_->Button1->setEnabled(false);
    converting_ = true;
    std::optional<std::string> failure;
    try {
        converter_.Convert(source, target, *this);
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        // Not one of ours: shown without a message, as the application shows such errors.
        failure = std::string();
    }
    converting_ = false;
    ui_->Button1->setEnabled(true);
    if (failure) ShowError(*failure);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (converting_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TMainForm::Button2Click() {
    const std::optional<QString> chosen = ChooseSourceFile(this, ui_->Edit1->text());
    if (!chosen) return;
    ui_->Edit1->setText(*chosen);
    ui_->Edit1->setCursorPosition(0);
    const std::string source = platform::QStringToGbk(*chosen);
    const std::string target = platform::QStringToGbk(ui_->Edit2->text());
    ui_->Edit2->setText(platform::GbkToQString(vyn::TargetFileFor(source, target)));
    SetCaption(vyn::captions::kTitle);
}

void TMainForm::Button3Click() {
    const std::string folder = vyn::SourceFolderOf(platform::QStringToGbk(ui_->Edit1->text()));
    if (!folder.empty()) OpenFolder(platform::GbkToQString(folder));
}

void TMainForm::SetCaption(const std::string& gbk) { setWindowTitle(platform::GbkToQString(gbk)); }

void TMainForm::SetProgressPosition(int position) { ui_->ProgressBar1->setValue(position); }

void TMainForm::SetProgressMax(int maximum) { ui_->ProgressBar1->setMaximum(maximum); }

void TMainForm::SetProgressMin(int minimum) { ui_->ProgressBar1->setMinimum(minimum); }

void TMainForm::StepProgressBy(int delta) { ui_->ProgressBar1->setValue(ui_->ProgressBar1->value() + delta); }

void TMainForm::ProcessMessages() { QApplication::processEvents(); }

void TMainForm::ShowError(const std::string& message) {
    platform::AskUser(vyn::ErrorBoxText(message), platform::QStringToGbk(QApplication::applicationName()),
                      platform::Buttons::Ok, platform::Icon::Error);
}
