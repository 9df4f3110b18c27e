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

using platform::Gbk;

constexpr int kGridRows = 64;

CEngineManageDlg* g_openManager = nullptr;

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
      m_ui(std::make_unique<Ui::EngineManageDialog>()),
      m_ctrl(ctrl),
      m_services(std::move(services)),
      m_model(new EngineListModel(this)) {
    m_ui->setupUi(this);
    m_ui->buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
    m_ui->buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    m_ui->addButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_ui->removeButton->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    m_ui->upButton->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_ui->downButton->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_ui->grid->setModel(m_model);
    m_ui->grid->verticalHeader()->hide();
    m_ui->grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_ui->grid->horizontalHeader()->setStretchLastSection(true);
    m_ui->grid->setTextElideMode(Qt::ElideRight);

    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &CEngineManageDlg::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &CEngineManageDlg::reject);
    connect(m_ui->addButton, &QToolButton::clicked, this, &CEngineManageDlg::OnAddEngine);
    connect(m_ui->removeButton, &QToolButton::clicked, this, [this] { Request(kRequestManagerRemove); });
    connect(m_ui->upButton, &QToolButton::clicked, this, &CEngineManageDlg::OnMoveUp);
    connect(m_ui->downButton, &QToolButton::clicked, this, &CEngineManageDlg::OnMoveDown);
    connect(m_ui->selectAllButton, &QPushButton::clicked, this, [this] { SetAllChecks(true); });
    connect(m_ui->clearButton, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
    connect(m_ui->grid, &QWidget::customContextMenuRequested, this, &CEngineManageDlg::OnContextMenu);
    connect(m_ui->grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { m_selRow = current.isValid() ? current.row() + 1 : 0; });

    FillFromList();
    m_ui->grid->resizeColumnsToContents();
    m_ui->addButton->setEnabled(!g_bLeagueRunning && !g_bEngineThinking);
    // Engine traffic is not logged while the manager is open.
    m_savedLog = m_ctrl.m_bLog;
    m_ctrl.m_bLog = 0;
    platform::MainBus().Attach(*this);
    g_openManager = this;
}

CEngineManageDlg::~CEngineManageDlg() {
    if (!g_bQuit) m_ctrl.m_bLog = m_savedLog;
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
    const int count = m_ctrl.LoadEngineList();
    const std::array<CPlayer, CEngineCtrl::kMaxPlayers> list = m_ctrl.EngineList();
    m_rows = 0;
    for (int i = 0; i < count && m_rows < kGridRows; ++i) {
        const CPlayer& entry = list[i];
        if (entry.m_nType == PLAYER_ENGINE) FillRow(++m_rows, entry, entry.m_bLeague != 0);
    }
}

void CEngineManageDlg::FillRow(int row, const CPlayer& player, bool checked) {
    m_model->SetRow(row - 1, RowOfPlayer(player, checked));
}

bool CEngineManageDlg::GetRowPlayer(int row, CPlayer& player, int& checked) const {
    if (row < 1 || row > kGridRows) return false;
    const EngineGridRow& shown = m_model->Row(row - 1);
    checked = shown.checked ? 1 : 0;
    return PlayerOfRow(shown, player);
}

int CEngineManageDlg::CountRows() {
    int count = 0;
    for (int row = 1; row <= m_rows; ++row)
        if (!m_model->Row(row - 1).Empty()) ++count;
    m_rows = count;
    return m_rows;
}

void CEngineManageDlg::OnAddEngine() {
    const QString file = ChooseEngineFile(this, QStringLiteral("EngineFileDialog"));
    if (file.isEmpty()) return;
    const std::string path = platform::QStringToGbk(file);
    Busy(true);
    const int before = m_ctrl.EngineCount();
    int index = -1;
    setEnabled(false);
    const int protocol =
        IsExecutableFile(path) ? RunBesideEventLoop([&] { return m_ctrl.AddEngine(path, &index); }) : 0;
    setEnabled(true);
    std::string message;
    if (protocol != 0) {
        int row = kGridRows;
        for (int r = 1; r <= kGridRows; ++r)
            if (m_model->Row(r - 1).Empty()) {
                row = r;
                break;
            }
        if (m_ctrl.EngineCount() == before + 1 && index >= 0 && index < CEngineCtrl::kMaxPlayers) {
            FillRow(row, m_ctrl.EngineEntry(index), false);
            m_rows = std::max(m_rows + 1, row);
            m_ui->grid->resizeColumnsToContents();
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
    for (const QModelIndex& index : m_ui->grid->selectionModel()->selectedIndexes()) rows.insert(index.row() + 1);
    return rows.size() == 1 ? *rows.begin() : 0;
}

void CEngineManageDlg::SelectRow(int row, int column) {
    const QModelIndex index = m_model->index(row - 1, column);
    m_ui->grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void CEngineManageDlg::OnMoveUp() {
    const int row = SingleSelectedRow();
    if (row >= 2 && row <= m_rows) MoveRow(row, row - 1);
}

void CEngineManageDlg::OnMoveDown() {
    const int row = SingleSelectedRow();
    if (row >= 1 && row < m_rows) MoveRow(row, row + 1);
}

// Each entry keeps its check box; the selection follows the moved entry; the table is saved.
bool CEngineManageDlg::MoveRow(int from, int to) {
    // The row number's column cannot be selected; the name's stands in for it.
    const int current = m_ui->grid->currentIndex().column();
    const int column = current >= EngineListModel::kLeague ? current : EngineListModel::kName;
    const EngineGridRow moving = m_model->Row(from - 1);
    m_model->SetRow(from - 1, m_model->Row(to - 1));
    m_model->SetRow(to - 1, moving);
    SelectRow(to, column);
    if (SaveRows()) return true;
    ReportUnsaved();
    return false;
}

void CEngineManageDlg::OnRemoveEngine() {
    if (m_rows < 1) return;
    std::set<int> selected;
    for (const QModelIndex& index : m_ui->grid->selectionModel()->selectedIndexes()) selected.insert(index.row() + 1);
    if (selected.empty()) return;
    for (int row : selected) m_model->SetRow(row - 1, EngineGridRow{});
    // The rows below close up, one step at a time, each step saving the table as a move does.
    for (int row = *selected.begin(); row <= std::min(m_rows, kGridRows); ++row) {
        if (!m_model->Row(row - 1).Empty()) continue;
        int below = row + 1;
        while (below <= m_rows && m_model->Row(below - 1).Empty()) ++below;
        if (below > m_rows) break;
        for (int step = below; step > row; --step)
            if (!MoveRow(step, step - 1)) return;
    }
    CountRows();
    m_ctrl.ChangeEngineList([rows = m_rows](CEngineCtrl::EngineListWords list) {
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
    if (m_selRow >= 1 && m_selRow <= kGridRows) chosen = m_model->Row(m_selRow - 1);
    const int protocol = ProtocolOfText(chosen.protocol);

    Busy(true);
    m_ctrl.Services().call(m_ctrl.Services().stopClocks);
    if (m_ctrl.IsEngineLoaded(sideIndex)) m_ctrl.QuitEngine(side);
    const SettingFile settings;
    if (!chosen.path.empty()) {
        int index = -1;
        const int used = m_ctrl.LoadEngine(side, protocol, chosen.path, &index);
        if (used) {
            settings.WriteSettingString("Engines", pathKey, chosen.path);
            settings.WriteSettingInt("Engines", protocolKey, used);
            const CPlayer p = m_ctrl.CurrentPlayer(sideIndex);
            const std::string format =
                Gbk(red ? "成功加载了引擎：\n\n路径：%s \n协议：%s \n名称：%s \n作者：%s \n版权：%s \n授权：%s"
                        : "成功加载了引擎： \n\n路径：%s \n协议：%s \n名称：%s \n作者：%s \n版权：%s \n授权：%s");
            platform::AskUser(platform::FormatText(format.c_str(), p.m_strPath.c_str(), ProtocolName(used).c_str(),
                                                   p.m_strName.c_str(), p.m_strAuthor.c_str(), p.m_strCopyright.c_str(),
                                                   p.m_strUser.c_str()),
                              {}, platform::Buttons::Ok, platform::Icon::Information);
        } else if (!g_bQuit) {  // a load given up for a quit is no failure to tell
            platform::AskUser(platform::FormatText(
                                  Gbk("文件：%s\n 加载失败，可能不是引擎文件。\n若引擎协议不符，请重新尝试。").c_str(),
                                  chosen.path.c_str()),
                              {}, platform::Buttons::Ok, platform::Icon::Question);
        }
    } else {
        settings.WriteSettingString("Engines", pathKey, "");
        settings.WriteSettingInt("Engines", protocolKey, 0);
    }
    if ((m_ctrl.IsEngineLoaded(0) || m_ctrl.IsEngineLoaded(1)) && m_services.newGame) m_services.newGame();
    // The toolbar's engine switch lists the first 32 entries only.
    if (m_selRow >= 1 && m_selRow <= 32) {
        settings.WriteSettingInt("Engines", "ChooseIndex", m_selRow - 1);
        if (m_services.refillEngineCombo) m_services.refillEngineCombo(m_selRow - 1);
    }
    Busy(false);
}

void CEngineManageDlg::OnContextMenu(const QPoint& at) {
    if (g_bEngineThinking) return;
    const QModelIndex index = m_ui->grid->indexAt(at);
    if (index.isValid()) m_selRow = index.row() + 1;
    m_ui->grid->setFocus();
    QMenu menu(this);
    menu.setObjectName("engineManagerMenu");
    QAction* loadRed = menu.addAction(QString::fromUtf8("加载引擎到红方(&R)"));
    QAction* loadBlack = menu.addAction(QString::fromUtf8("加载引擎到黑方(&B)"));
    QAction* chosen = menu.exec(m_ui->grid->viewport()->mapToGlobal(at));
    if (chosen == loadRed) Request(kRequestManagerLoadRed);
    if (chosen == loadBlack) Request(kRequestManagerLoadBlack);
}

void CEngineManageDlg::SetAllChecks(bool checked) {
    for (int row = 1; row <= m_rows; ++row) {
        EngineGridRow shown = m_model->Row(row - 1);
        shown.checked = checked && !shown.Empty();
        m_model->SetRow(row - 1, shown);
    }
}

bool CEngineManageDlg::SaveRows() { return SaveEngineGrid(m_ctrl.Folder(), m_model->Grid(), m_ctrl.AbsentEngines()); }

void CEngineManageDlg::accept() {
    if (!SaveRows()) {
        ReportUnsaved();
        return;
    }
    m_ctrl.LoadEngineList();
    QDialog::accept();
}

void CEngineManageDlg::Request(int code) {
    if (m_services.request)
        m_services.request(code);
    else
        g_nCtrlEvent = code;
}

void CEngineManageDlg::Busy(bool shown) {
    if (m_services.busy) m_services.busy(shown);
}
