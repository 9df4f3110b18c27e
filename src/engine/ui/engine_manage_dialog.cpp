#include "engine/ui/engine_manage_dialog.h"

#include <QEventLoop>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <set>
#include <thread>

#include "base/request_codes.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "engine/engine_ctrl.h"
#include "engine/ui/engine_list_model.h"
#include "engine/ui/file_choice.h"
#include "platform/codepage.h"
#include "platform/format_text.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"
#include "ui_engine_manage_dialog.h"

namespace {

constexpr int kGridRows = 64;

CEngineManageDlg* g_openManager = nullptr;

std::string Gbk(const char* utf8) { return platform::Utf8ToGbk(utf8).value_or(""); }

class ManagerRelay : public platform::MessageTarget {
public:
    platform::LResult OnMessage(platform::Message& message) override {
        CEngineManageDlg* open = CEngineManageDlg::Open();
        return open ? open->OnMessage(message) : 0;
    }
};

// Runs the work on a thread of its own while this thread's event loop goes on, so that the
// windows stay drawn while an engine takes its time to answer.
int RunBesideEventLoop(const std::function<int()>& work) {
    int result = 0;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            result = work();
        } catch (...) {
            result = 0;
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return result;
}

void ReportUnsaved() {
    platform::AskUser(Gbk("引擎列表未能保存到 engines.db，表中仍是原来的引擎。"), {}, platform::Buttons::Ok,
                      platform::Icon::Error);
}

}  // namespace

CEngineManageDlg::CEngineManageDlg(CEngineCtrl& ctrl, EngineManagerServices services, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::EngineManageDialog>()),
      ctrl_(ctrl),
      services_(std::move(services)),
      model_(new EngineListModel(this)) {
    ui_->setupUi(this);
    ui_->buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
    ui_->buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    ui_->buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
    ui_->buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    ui_->addButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    ui_->removeButton->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    ui_->upButton->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    ui_->downButton->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    ui_->grid->setModel(model_);
    ui_->grid->verticalHeader()->hide();
    ui_->grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    ui_->grid->horizontalHeader()->setStretchLastSection(true);
    ui_->grid->setTextElideMode(Qt::ElideRight);

    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &CEngineManageDlg::accept);
    connect(ui_->buttons, &QDialogButtonBox::rejected, this, &CEngineManageDlg::reject);
    connect(ui_->addButton, &QToolButton::clicked, this, &CEngineManageDlg::OnAddEngine);
    connect(ui_->removeButton, &QToolButton::clicked, this, [this] { Request(kRequestManagerRemove); });
    connect(ui_->upButton, &QToolButton::clicked, this, &CEngineManageDlg::OnMoveUp);
    connect(ui_->downButton, &QToolButton::clicked, this, &CEngineManageDlg::OnMoveDown);
    connect(ui_->selectAllButton, &QPushButton::clicked, this, [this] { SetAllChecks(true); });
    connect(ui_->clearButton, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
    connect(ui_->grid, &QWidget::customContextMenuRequested, this, &CEngineManageDlg::OnContextMenu);
    connect(ui_->grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { selRow_ = current.isValid() ? current.row() + 1 : 0; });

    FillFromList();
    ui_->grid->resizeColumnsToContents();
    ui_->addButton->setEnabled(!g_bLeagueRunning && !g_bEngineThinking);
    // Engine traffic is not logged while the manager is open.
    savedLog_ = ctrl_.m_bLog;
    ctrl_.m_bLog = 0;
    platform::MainBus().Attach(*this);
    g_openManager = this;
}

CEngineManageDlg::~CEngineManageDlg() {
    if (!g_bQuit) ctrl_.m_bLog = savedLog_;
    if (g_openManager == this) g_openManager = nullptr;
}

CEngineManageDlg* CEngineManageDlg::Open() { return g_openManager; }

platform::MessageTarget& CEngineManageDlg::Relay() {
    static ManagerRelay relay;
    return relay;
}

platform::LResult CEngineManageDlg::OnMessage(platform::Message& message) {
    switch (message.id) {
        case platform::UM_ENGINEMGR_REMOVE:
            OnRemoveEngine();
            return 1;
        case platform::UM_ENGINEMGR_LOADRED:
            OnLoadSide(SIDE_RED);
            return 1;
        case platform::UM_ENGINEMGR_LOADBLACK:
            OnLoadSide(SIDE_BLACK);
            return 1;
        default:
            return 0;
    }
}

void CEngineManageDlg::FillFromList() {
    const int count = ctrl_.LoadEngineList();
    const std::array<CPlayer, CEngineCtrl::kMaxPlayers> list = ctrl_.EngineList();
    rows_ = 0;
    for (int i = 0; i < count && rows_ < kGridRows; ++i) {
        const CPlayer& entry = list[i];
        if (entry.m_nType == PLAYER_ENGINE) FillRow(++rows_, entry, entry.m_bLeague != 0);
    }
}

void CEngineManageDlg::FillRow(int row, const CPlayer& player, bool checked) {
    model_->SetRow(row - 1, RowOfPlayer(player, checked));
}

bool CEngineManageDlg::GetRowPlayer(int row, CPlayer& player, int& checked) const {
    if (row < 1 || row > kGridRows) return false;
    const EngineGridRow& shown = model_->Row(row - 1);
    checked = shown.checked ? 1 : 0;
    return PlayerOfRow(shown, player);
}

int CEngineManageDlg::CountRows() {
    int count = 0;
    for (int row = 1; row <= rows_; ++row)
        if (!model_->Row(row - 1).Empty()) ++count;
    rows_ = count;
    return rows_;
}

void CEngineManageDlg::OnAddEngine() {
    const QString file = ChooseEngineFile(this, QStringLiteral("EngineFileDialog"));
    if (file.isEmpty()) return;
    const std::string path = platform::QStringToGbk(file);
    Busy(true);
    const int before = ctrl_.EngineCount();
    int index = -1;
    setEnabled(false);
    const int protocol = IsExecutableFile(path) ? RunBesideEventLoop([&] { return ctrl_.AddEngine(path, &index); }) : 0;
    setEnabled(true);
    std::string message;
    if (protocol != 0) {
        int row = kGridRows;
        for (int r = 1; r <= kGridRows; ++r)
            if (model_->Row(r - 1).Empty()) {
                row = r;
                break;
            }
        if (ctrl_.EngineCount() == before + 1 && index >= 0 && index < CEngineCtrl::kMaxPlayers) {
            FillRow(row, ctrl_.EngineEntry(index), false);
            rows_ = std::max(rows_ + 1, row);
            ui_->grid->resizeColumnsToContents();
            message = platform::FormatText(Gbk("引擎文件：%s\n添加成功！").c_str(), path.c_str());
        } else {
            message =
                platform::FormatText(Gbk("已存在同名引擎，请修改引擎文件：%s\n 文件名再重试！").c_str(), path.c_str());
        }
    } else {
        message = platform::FormatText(Gbk("文件：%s\n不是引擎程序\r\n或已存在相同引擎！").c_str(), path.c_str());
    }
    Busy(false);
    platform::AskUser(message);
}

int CEngineManageDlg::SingleSelectedRow() const {
    std::set<int> rows;
    for (const QModelIndex& index : ui_->grid->selectionModel()->selectedIndexes()) rows.insert(index.row() + 1);
    return rows.size() == 1 ? *rows.begin() : 0;
}

void CEngineManageDlg::SelectRow(int row, int column) {
    const QModelIndex index = model_->index(row - 1, column);
    ui_->grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void CEngineManageDlg::OnMoveUp() {
    const int row = SingleSelectedRow();
    if (row >= 2 && row <= rows_) MoveRow(row, row - 1);
}

void CEngineManageDlg::OnMoveDown() {
    const int row = SingleSelectedRow();
    if (row >= 1 && row < rows_) MoveRow(row, row + 1);
}

// Each entry keeps its check box; the selection follows the moved entry; the table is saved.
bool CEngineManageDlg::MoveRow(int from, int to) {
    // The row number's column cannot be selected; the name's stands in for it.
    const int current = ui_->grid->currentIndex().column();
    const int column = current >= EngineListModel::kLeague ? current : EngineListModel::kName;
    const EngineGridRow moving = model_->Row(from - 1);
    model_->SetRow(from - 1, model_->Row(to - 1));
    model_->SetRow(to - 1, moving);
    SelectRow(to, column);
    if (SaveRows()) return true;
    ReportUnsaved();
    return false;
}

void CEngineManageDlg::OnRemoveEngine() {
    if (rows_ < 1) return;
    std::set<int> selected;
    for (const QModelIndex& index : ui_->grid->selectionModel()->selectedIndexes()) selected.insert(index.row() + 1);
    if (selected.empty()) return;
    for (int row : selected) model_->SetRow(row - 1, EngineGridRow{});
    // The rows below close up, one step at a time, each step saving the table as a move does.
    for (int row = *selected.begin(); row <= std::min(rows_, kGridRows); ++row) {
        if (!model_->Row(row - 1).Empty()) continue;
        int below = row + 1;
        while (below <= rows_ && model_->Row(below - 1).Empty()) ++below;
        if (below > rows_) break;
        for (int step = below; step > row; --step)
            if (!MoveRow(step, step - 1)) return;
    }
    CountRows();
    ctrl_.ChangeEngineList([rows = rows_](CEngineCtrl::EngineListWords list) {
        list.count = rows;
        if (rows >= CEngineCtrl::kMaxPlayers) return;
        CPlayer& freed = list.players[rows];
        freed.m_nType = PLAYER_FREE;
        freed.m_strPath.clear();
        freed.m_strName.clear();
        freed.m_strIdName.clear();
    });
}

void CEngineManageDlg::OnLoadSide(int side) {
    const bool red = side == SIDE_RED;
    const int sideIndex = red ? 1 : 0;
    const char* pathKey = red ? "RedEnginePathName" : "BlkEnginePathName";
    const char* protocolKey = red ? "RedProtocol" : "BlkProtocol";
    EngineGridRow chosen;
    if (selRow_ >= 1 && selRow_ <= kGridRows) chosen = model_->Row(selRow_ - 1);
    const int protocol = ProtocolOfText(chosen.protocol);

    Busy(true);
    ctrl_.Services().call(ctrl_.Services().stopClocks);
    if (ctrl_.IsEngineLoaded(sideIndex)) ctrl_.QuitEngine(side);
    const SettingFile settings;
    if (!chosen.path.empty()) {
        int index = -1;
        const int used = ctrl_.LoadEngine(side, protocol, chosen.path, &index);
        if (used) {
            settings.WriteSettingString("Engines", pathKey, chosen.path);
            settings.WriteSettingInt("Engines", protocolKey, used);
            const CPlayer p = ctrl_.CurrentPlayer(sideIndex);
            const std::string format =
                Gbk(red ? "成功加载了引擎：\n\n路径：%s \n协议：%s \n名称：%s \n作者：%s \n版权：%s \n授权：%s"
                        : "成功加载了引擎： \n\n路径：%s \n协议：%s \n名称：%s \n作者：%s \n版权：%s \n授权：%s");
            platform::AskUser(platform::FormatText(format.c_str(), p.m_strPath.c_str(), ProtocolName(used).c_str(),
                                                   p.m_strName.c_str(), p.m_strAuthor.c_str(), p.m_strCopyright.c_str(),
                                                   p.m_strUser.c_str()),
                              {}, platform::Buttons::Ok, platform::Icon::Information);
        } else {
            platform::AskUser(platform::FormatText(
                                  Gbk("文件：%s\n 加载失败，可能不是引擎文件。\n若引擎协议不符，请重新尝试。").c_str(),
                                  chosen.path.c_str()),
                              {}, platform::Buttons::Ok, platform::Icon::Question);
        }
    } else {
        settings.WriteSettingString("Engines", pathKey, "");
        settings.WriteSettingInt("Engines", protocolKey, 0);
    }
    if ((ctrl_.IsEngineLoaded(0) || ctrl_.IsEngineLoaded(1)) && services_.newGame) services_.newGame();
    // The toolbar's engine switch lists the first 32 entries only.
    if (selRow_ >= 1 && selRow_ <= 32) {
        settings.WriteSettingInt("Engines", "ChooseIndex", selRow_ - 1);
        if (services_.refillEngineCombo) services_.refillEngineCombo(selRow_ - 1);
    }
    Busy(false);
}

void CEngineManageDlg::OnContextMenu(const QPoint& at) {
    if (g_bEngineThinking) return;
    const QModelIndex index = ui_->grid->indexAt(at);
    if (index.isValid()) selRow_ = index.row() + 1;
    ui_->grid->setFocus();
    QMenu menu(this);
    menu.setObjectName("engineManagerMenu");
    QAction* loadRed = menu.addAction(QString::fromUtf8("加载引擎到红方(&R)"));
    QAction* loadBlack = menu.addAction(QString::fromUtf8("加载引擎到黑方(&B)"));
    QAction* chosen = menu.exec(ui_->grid->viewport()->mapToGlobal(at));
    if (chosen == loadRed) Request(kRequestManagerLoadRed);
    if (chosen == loadBlack) Request(kRequestManagerLoadBlack);
}

void CEngineManageDlg::SetAllChecks(bool checked) {
    for (int row = 1; row <= rows_; ++row) {
        EngineGridRow shown = model_->Row(row - 1);
        shown.checked = checked && !shown.Empty();
        model_->SetRow(row - 1, shown);
    }
}

bool CEngineManageDlg::SaveRows() { return SaveEngineGrid(ctrl_.Folder(), model_->Grid()); }

void CEngineManageDlg::accept() {
    if (!SaveRows()) {
        ReportUnsaved();
        return;
    }
    ctrl_.LoadEngineList();
    QDialog::accept();
}

void CEngineManageDlg::Request(int code) {
    if (services_.request)
        services_.request(code);
    else
        g_nCtrlEvent = code;
}

void CEngineManageDlg::Busy(bool shown) {
    if (services_.busy) services_.busy(shown);
}
