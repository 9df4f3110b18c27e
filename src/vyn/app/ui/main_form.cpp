#include "vyn/app/ui/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>

#include "platform/prompter.h"
#include "platform/qt/desktop_opener.h"
#include "platform/qt/gbk_qstring.h"
#include "ui_main_form.h"
#include "vyn/components/component.h"

namespace {

std::optional<QString> AskForSourceFile(QWidget* parent, const QString& initialFile) {
    const QString chosen =
        QFileDialog::getOpenFileName(parent, {}, initialFile, QString::fromUtf8("开局库文件 (*.vyn)"));
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

// The database components' questions and notices (a book to repair or convert on opening, what
// the repair did) in message boxes under the program's name.
bool ShowComponentPrompt(vyn::TPromptKind kind, const std::string& text) {
    const std::string caption = platform::QStringToGbk(QApplication::applicationName());
    switch (kind) {
        case vyn::TPromptKind::Confirmation:
            return platform::AskUser(text, caption, platform::Buttons::YesNo, platform::Icon::Question) ==
                   platform::Answer::Yes;
        case vyn::TPromptKind::Information:
            platform::AskUser(text, caption, platform::Buttons::Ok, platform::Icon::Information);
            return true;
        case vyn::TPromptKind::Warning:
            platform::AskUser(text, caption, platform::Buttons::Ok, platform::Icon::Warning);
            return true;
    }
    return false;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent)
    : QWidget(parent),
      ChooseSourceFile(AskForSourceFile),
      OpenFolder(platform::OpenOnDesktop),
      m_ui(new Ui::TMainForm) {
    m_ui->setupUi(this);
    connect(m_ui->Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, &TMainForm::Button2Click);
    connect(m_ui->Button3, &QPushButton::clicked, this, &TMainForm::Button3Click);
    vyn::SetPromptPresenter(ShowComponentPrompt);
}

TMainForm::~TMainForm() { vyn::SetPromptPresenter(nullptr); }

void TMainForm::Button1Click() {
    const std::string source = platform::QStringToGbk(m_ui->Edit1->text());
    const std::string target = platform::QStringToGbk(m_ui->Edit2->text());
    // A click that arrives while a conversion dispatches its messages waits for its turn: the
    // conversion holds the target file, the table and the database.
    m_ui->Button1->setEnabled(false);
    m_converting = true;
    std::optional<std::string> failure;
    try {
        m_converter.Convert(source, target, *this);
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        // Not one of ours: shown without a message, as the application shows such errors.
        failure = std::string();
    }
    m_converting = false;
    m_ui->Button1->setEnabled(true);
    if (failure) ShowError(*failure);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (m_converting) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TMainForm::Button2Click() {
    const std::optional<QString> chosen = ChooseSourceFile(this, m_ui->Edit1->text());
    if (!chosen) return;
    m_ui->Edit1->setText(*chosen);
    m_ui->Edit1->setCursorPosition(0);
    const std::string source = platform::QStringToGbk(*chosen);
    const std::string target = platform::QStringToGbk(m_ui->Edit2->text());
    m_ui->Edit2->setText(platform::GbkToQString(vyn::TargetFileFor(source, target)));
    SetCaption(vyn::captions::kTitle);
}

void TMainForm::Button3Click() {
    const std::string folder = vyn::SourceFolderOf(platform::QStringToGbk(m_ui->Edit1->text()));
    if (!folder.empty()) OpenFolder(folder);
}

void TMainForm::SetCaption(const std::string& gbk) { setWindowTitle(platform::GbkToQString(gbk)); }

void TMainForm::SetProgressPosition(int position) { m_ui->ProgressBar1->setValue(position); }

void TMainForm::SetProgressMax(int maximum) { m_ui->ProgressBar1->setMaximum(maximum); }

void TMainForm::SetProgressMin(int minimum) { m_ui->ProgressBar1->setMinimum(minimum); }

void TMainForm::StepProgressBy(int delta) { m_ui->ProgressBar1->setValue(m_ui->ProgressBar1->value() + delta); }

void TMainForm::ProcessMessages() { QApplication::processEvents(); }

void TMainForm::ShowError(const std::string& message) {
    platform::AskUser(vyn::ErrorBoxText(message), platform::QStringToGbk(QApplication::applicationName()),
                      platform::Buttons::Ok, platform::Icon::Error);
}
