#include "book/ui/make_book_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <mutex>

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "book/book_slots.h"
#include "book/slot_release.h"
#include "platform/format_text.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"

namespace {

using platform::Gbk;

QLineEdit* NumberEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaximumWidth(90);
    return edit;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(name);
    return box;
}

// A whole number of a field within its range; the range message otherwise.
bool ReadNumber(QLineEdit* edit, int minimum, int maximum, int& value) {
    bool ok = false;
    const long long number = edit->text().toLongLong(&ok);
    if (!ok || number < minimum || number > maximum) {
        // "请输入一个介于 %d 和 %d 之间的整数。"
        platform::AskUser(platform::FormatText(Gbk("请输入一个介于 %d 和 %d 之间的整数。").c_str(), minimum, maximum),
                          {}, platform::Buttons::Ok, platform::Icon::Warning);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

constexpr int kMaxWeight = 100000000;

}  // namespace

// The run's reports reach the dialog on the GUI thread, queued; the dialog outlives the run.
class CMakeBookDlg::Events : public BuilderEvents {
public:
    Events(CMakeBookDlg& dialog, std::span<CBookSlot> books, BuilderFileHolder other)
        : m_dialog(dialog), m_release(books), m_other(std::move(other)) {}
    void LogChanged(const std::string& log) override {
        QMetaObject::invokeMethod(
            &m_dialog, [dialog = &m_dialog, text = platform::GbkToQString(log)] { dialog->AppendLogText(text); },
            Qt::QueuedConnection);
    }
    void Progress(int position, int range) override {
        QMetaObject::invokeMethod(
            &m_dialog,
            [dialog = &m_dialog, position, range] {
                dialog->m_progress->setRange(0, std::max(range, 1));
                dialog->m_progress->setValue(std::clamp(position, 0, std::max(range, 1)));
            },
            Qt::QueuedConnection);
    }
    void ReleaseFile(const std::string& gbkPath) override {
        {
            std::lock_guard lock(g_csBookMoves);
            m_release.Release(gbkPath);
        }
        if (m_other.release) m_other.release(gbkPath);
    }
    void ReopenFile(const std::string& gbkPath) override {
        {
            std::lock_guard lock(g_csBookMoves);
            m_release.Reopen();
        }
        if (m_other.reopen) m_other.reopen(gbkPath);
    }

private:
    CMakeBookDlg& m_dialog;
    SlotRelease m_release;
    BuilderFileHolder m_other;
};

CMakeBookDlg::CMakeBookDlg(std::span<CBookSlot> books, std::time_t now, QWidget* parent, BuilderFileHolder otherHolder)
    : QDialog(parent), m_books(books), m_values(ReadBuilderDialogValues(now)) {
    setObjectName("MakeBookDlg");
    setWindowTitle(QString::fromUtf8("开局/对局库制作工具"));
    m_events = std::make_unique<Events>(*this, books, std::move(otherHolder));
    BuildForm();
    ShowValues();
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

CMakeBookDlg::~CMakeBookDlg() {
    if (m_worker.joinable()) {
        if (m_builder) m_builder->m_bStop = true;
        m_worker.join();
    }
    SaveBuilderDialogValues(m_values);
}

void CMakeBookDlg::BuildForm() {
    auto browse = [this](QLineEdit* edit, const char* name, std::function<QString()> ask) {
        edit->setObjectName(name);
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        auto* button = new QToolButton(this);
        button->setText("...");
        connect(button, &QToolButton::clicked, this, [edit, ask] {
            if (const QString chosen = ask(); !chosen.isEmpty()) edit->setText(chosen);
        });
        row->addWidget(button);
        return row;
    };
    m_folder = new QLineEdit(this);
    m_output = new QLineEdit(this);
    m_filter = new QLineEdit(this);
    auto* files = new QGroupBox(QString::fromUtf8("目录文件"), this);
    auto* filesForm = new QFormLayout(files);
    filesForm->addRow(QString::fromUtf8("棋谱目录："), browse(m_folder, "folderEdit", [this] {
                          return QFileDialog::getExistingDirectory(this, {}, m_folder->text());
                      }));
    filesForm->addRow(QString::fromUtf8("输出文件："), browse(m_output, "outputEdit", [this] {
                          return QFileDialog::getSaveFileName(this, {}, m_output->text(),
                                                              QString::fromUtf8("开局库文件 (*.vyn);;所有文件 (*)"));
                      }));

    m_pickUpPly = NumberEdit(this, "pickUpPlyEdit");
    m_leastMoves = NumberEdit(this, "leastMovesEdit");
    m_winRatio = new QLineEdit(this);
    m_winRatio->setObjectName("winRatioEdit");
    m_winRatio->setMaximumWidth(90);
    m_winWeight = NumberEdit(this, "winWeightEdit");
    m_drawWeight = NumberEdit(this, "drawWeightEdit");
    m_lostWeight = NumberEdit(this, "lostWeightEdit");
    m_maxScore = new QLineEdit(this);
    m_maxScore->setObjectName("maxScoreEdit");
    m_maxScore->setMaximumWidth(90);
    m_combine = Check(this, "combineBox", "合并到现有库");
    m_large = Check(this, "largeBox", "制作大库");
    m_unknownAsDraw = Check(this, "unknownAsDrawBox", "结果不详作为和棋");
    m_capScore = Check(this, "capScoreBox", "限定最高分");
    m_fixScore = Check(this, "fixScoreBox", "最高分着法分值固定");
    m_upload = Check(this, "uploadBox", "上传棋谱");
    m_subDirs = Check(this, "subDirsBox", "包含子目录");
    m_keepBan = Check(this, "keepBanBox", "合并时保持禁着");
    m_upload->hide();
    m_keepBan->hide();

    auto* conditions = new QGroupBox(QString::fromUtf8("制作条件"), this);
    auto* grid = new QGridLayout(conditions);
    grid->addWidget(new QLabel(QString::fromUtf8("提取步数"), this), 0, 0);
    grid->addWidget(m_pickUpPly, 0, 1);
    grid->addWidget(new QLabel(QString::fromUtf8("棋谱最少步数"), this), 0, 2);
    grid->addWidget(m_leastMoves, 0, 3);
    grid->addWidget(new QLabel(QString::fromUtf8("最低胜率"), this), 0, 4);
    grid->addWidget(m_winRatio, 0, 5);
    auto* score = new QHBoxLayout;
    score->addWidget(new QLabel(QString::fromUtf8("分数 ＝ 胜 * "), this));
    score->addWidget(m_winWeight);
    score->addWidget(new QLabel(QString::fromUtf8("＋  和 * "), this));
    score->addWidget(m_drawWeight);
    score->addWidget(new QLabel(QString::fromUtf8("－  负 * "), this));
    score->addWidget(m_lostWeight);
    score->addStretch();
    grid->addLayout(score, 1, 0, 1, 6);
    grid->addWidget(m_combine, 2, 0, 1, 2);
    grid->addWidget(m_large, 2, 2, 1, 2);
    grid->addWidget(m_unknownAsDraw, 2, 4, 1, 2);
    grid->addWidget(m_capScore, 3, 0, 1, 2);
    grid->addWidget(m_maxScore, 3, 2);
    grid->addWidget(m_fixScore, 3, 3, 1, 2);
    grid->addWidget(m_upload, 3, 5);

    auto* filterBox = new QGroupBox(QString::fromUtf8("过滤"), this);
    auto* filterForm = new QFormLayout(filterBox);
    filterForm->addRow(QString::fromUtf8("配置文件："), browse(m_filter, "filterEdit", [this] {
                           return QFileDialog::getOpenFileName(this, {}, m_filter->text(),
                                                               QString::fromUtf8("文本文件 (*.txt);;所有文件 (*)"));
                       }));

    auto* typeBox = new QGroupBox(QString::fromUtf8("类型"), this);
    auto* types = new QHBoxLayout(typeBox);
    m_type = new QButtonGroup(this);
    const std::pair<int, const char*> typeRadios[] = {
        {1, "界面综合开局库"}, {2, "界面红好开局库"}, {3, "界面黑好开局库"}, {kGameDatabaseType, "对局库(djkall)"}};
    for (const auto& [type, text] : typeRadios) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), typeBox);
        radio->setObjectName(QStringLiteral("typeRadio%1").arg(type));
        m_type->addButton(radio, type);
        types->addWidget(radio);
    }
    connect(m_type, &QButtonGroup::idClicked, this, [this](int type) { OnType(type); });

    m_progress = new QProgressBar(this);
    m_progress->setObjectName("progressBar");
    m_progress->setValue(0);
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName("logEdit");
    m_log->setReadOnly(true);
    m_log->setMinimumHeight(120);

    m_start = new QPushButton(QString::fromUtf8("开始制作(&S)"), this);
    m_start->setObjectName("startButton");
    auto* save = new QPushButton(QString::fromUtf8("保存设置"), this);
    save->setObjectName("saveButton");
    auto* exit = new QPushButton(QString::fromUtf8("退出(&Q)"), this);
    exit->setObjectName("exitButton");
    for (QPushButton* button : {m_start, save, exit}) button->setAutoDefault(false);
    connect(m_start, &QPushButton::clicked, this, &CMakeBookDlg::OnStart);
    connect(save, &QPushButton::clicked, this, &CMakeBookDlg::OnSaveSettings);
    connect(exit, &QPushButton::clicked, this, &CMakeBookDlg::OnExit);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_subDirs);
    buttons->addWidget(m_keepBan);
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(save);
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(files);
    layout->addWidget(conditions);
    layout->addWidget(filterBox);
    layout->addWidget(typeBox);
    layout->addWidget(m_progress);
    layout->addWidget(m_log, 1);
    layout->addLayout(buttons);
}

void CMakeBookDlg::ShowValues() {
    const BookBuildSettings& s = m_values.run;
    m_folder->setText(platform::GbkToQString(s.m_strFolder));
    m_output->setText(platform::GbkToQString(s.m_strOutput));
    m_filter->setText(platform::GbkToQString(s.m_strFilterFile));
    m_pickUpPly->setText(QString::number(s.m_nPickUpPly));
    m_leastMoves->setText(QString::number(s.m_nLeastMoves));
    m_winRatio->setText(QString::number(s.m_fWinRatio, 'f', 2));
    m_winWeight->setText(QString::number(s.m_nWinWeight));
    m_drawWeight->setText(QString::number(s.m_nDrawWeight));
    m_lostWeight->setText(QString::number(s.m_nLostWeight));
    m_maxScore->setText(QString::number(s.m_nMaxScore));
    m_combine->setChecked(s.m_bCombine != 0);
    m_large->setChecked(s.m_bLarge != 0);
    m_unknownAsDraw->setChecked(s.m_bUnknownAsDraw != 0);
    m_capScore->setChecked(s.m_bMaxScore != 0);
    m_fixScore->setChecked(s.m_bFixScore != 0);
    m_upload->setChecked(s.m_bUpload != 0);
    m_subDirs->setChecked(s.m_bSubDirInclude != 0);
    m_keepBan->setChecked(m_values.bKeepBan != 0);
    m_type->button(1)->setChecked(true);
    OnType(1);
}

bool CMakeBookDlg::ReadControls() {
    BookBuildSettings& s = m_values.run;
    if (!ReadNumber(m_pickUpPly, 1, 2048, s.m_nPickUpPly) || !ReadNumber(m_leastMoves, 1, 2048, s.m_nLeastMoves))
        return false;
    bool ok = false;
    const double ratio = m_winRatio->text().toDouble(&ok);
    if (!ok || ratio < 0 || ratio > 1) {
        platform::AskUser(Gbk("请输入一个介于 0 和 1 之间的数。"), {}, platform::Buttons::Ok, platform::Icon::Warning);
        m_winRatio->setFocus();
        return false;
    }
    s.m_fWinRatio = static_cast<float>(ratio);
    if (!ReadNumber(m_winWeight, 0, kMaxWeight, s.m_nWinWeight) ||
        !ReadNumber(m_drawWeight, 0, kMaxWeight, s.m_nDrawWeight) ||
        !ReadNumber(m_lostWeight, 0, kMaxWeight, s.m_nLostWeight) ||
        !ReadNumber(m_maxScore, 0, kMaxWeight, s.m_nMaxScore))
        return false;
    s.m_bCombine = m_combine->isChecked();
    s.m_bLarge = m_large->isChecked();
    s.m_bUnknownAsDraw = m_unknownAsDraw->isChecked();
    s.m_bMaxScore = m_capScore->isChecked();
    s.m_bFixScore = m_fixScore->isChecked();
    s.m_bUpload = m_upload->isChecked();
    s.m_bSubDirInclude = m_subDirs->isChecked();
    m_values.bKeepBan = m_keepBan->isChecked();
    s.m_nType = m_type->checkedId() > 0 ? m_type->checkedId() : 1;
    return true;
}

void CMakeBookDlg::OnType(int type) {
    const bool gameDatabase = type == kGameDatabaseType;
    m_pickUpPly->setEnabled(!gameDatabase);
    m_output->setEnabled(!gameDatabase);
    m_filter->setEnabled(!gameDatabase);
    m_leastMoves->setEnabled(true);
    m_values.run.m_nType = type;
}

bool CMakeBookDlg::Running() const { return m_workerBusy; }

void CMakeBookDlg::OnStart() {
    // One run at a time per dialog.
    if (m_workerBusy) return;
    if (m_worker.joinable()) m_worker.join();
    if (!ReadControls()) return;
    BookBuildSettings& s = m_values.run;
    s.m_strFolder = platform::QStringToGbk(m_folder->text());
    if (s.m_strFolder.empty()) return;
    s.m_strOutput = platform::QStringToGbk(m_output->text());
    if (s.m_strOutput.empty()) return;
    s.m_strFilterFile = platform::QStringToGbk(m_filter->text());
    m_log->clear();
    m_progress->setValue(0);
    m_builder = std::make_unique<CBookBuilder>(s, *m_events);
    m_workerBusy = true;
    m_start->setEnabled(false);
    m_worker = std::thread([this] {
        const int result = m_builder->Run();
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                m_lastResult = result;
                m_start->setEnabled(true);
            },
            Qt::QueuedConnection);
        m_workerBusy = false;
    });
}

void CMakeBookDlg::OnSaveSettings() {
    if (!ReadControls()) return;
    m_values.run.m_strFolder = platform::QStringToGbk(m_folder->text());
    SaveBuilderDialogValues(m_values);
    platform::AskUser(Gbk("已保存设置！"), {}, platform::Buttons::Ok, platform::Icon::None);
}

void CMakeBookDlg::OnExit() {
    ReadControls();
    if (m_builder) m_builder->m_bStop = true;
    if (!g_bQuit && g_nCtrlState != kStateQuit) {
        while (m_workerBusy) {
            platform::PumpMessagesWait(1);
            QCoreApplication::processEvents();
        }
    }
    if (m_worker.joinable() && !m_workerBusy) m_worker.join();
    QDialog::reject();
}

void CMakeBookDlg::AppendLogText(const QString& log) {
    m_log->setPlainText(log);
    m_log->moveCursor(QTextCursor::End);
}

void CMakeBookDlg::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Home) m_upload->show();
    QDialog::keyReleaseEvent(event);
}

bool CMakeBookDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Home) m_upload->show();
    return QDialog::eventFilter(watched, event);
}
