#include "app/ui/toolbar_customize_dialog.h"

#include <QPushButton>

#include "app/frame_tables.h"
#include "app/ui/ui_toolbar_customize_dialog.h"
#include "platform/qt/gbk_qstring.h"

namespace {

using platform::GbkToQString;

// The separator's line in the button list.
const QString kSeparatorText = QStringLiteral("\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500");

}  // namespace

CToolBarCustomizeDlg::CToolBarCustomizeDlg(frame::ToolBarCustomization bars, CommandLooks looks, QWidget* parent)
    : QDialog(parent),
      m_ui(std::make_unique<Ui::ToolBarCustomizeDialog>()),
      m_bars(std::move(bars)),
      m_looks(std::move(looks)) {
    m_ui->setupUi(this);
    setObjectName("ToolBarCustomizeDialog");
    m_ui->buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_ui->barList, &QListWidget::currentRowChanged, this, [this](int) { FillButtons(0); });
    connect(m_ui->barList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        OnBarChecked(m_ui->barList->row(item), item->checkState() == Qt::Checked);
    });
    connect(m_ui->categoryBox, &QComboBox::currentIndexChanged, this, [this](int) { FillCommands(); });
    connect(m_ui->addButton, &QPushButton::clicked, this, [this] { AddCommand(); });
    connect(m_ui->commandList, &QListWidget::itemDoubleClicked, this, [this] { AddCommand(); });
    connect(m_ui->removeButton, &QPushButton::clicked, this, [this] { RemoveButton(); });
    connect(m_ui->upButton, &QPushButton::clicked, this, [this] { MoveButton(-1); });
    connect(m_ui->downButton, &QPushButton::clicked, this, [this] { MoveButton(1); });
    connect(m_ui->separatorButton, &QPushButton::clicked, this, [this] { AddSeparator(); });
    connect(m_ui->resetButton, &QPushButton::clicked, this, [this] { ResetBar(); });
    connect(m_ui->resetAllButton, &QPushButton::clicked, this, [this] { ResetAllBars(); });
    for (const frame::CommandCategory& category : frame::CustomizableCommands())
        m_ui->categoryBox->addItem(GbkToQString(category.name));
    FillBars();
    FillButtons(0);
    SelectCategory(0);
}

CToolBarCustomizeDlg::~CToolBarCustomizeDlg() = default;

void CToolBarCustomizeDlg::FillBars() {
    const QSignalBlocker quiet(m_ui->barList);
    const int selected = std::max(0, m_ui->barList->currentRow());
    m_ui->barList->clear();
    for (const frame::ToolBarCustomization::Bar& bar : m_bars.Bars()) {
        auto* item = new QListWidgetItem(QString::fromStdString(bar.name), m_ui->barList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(bar.visible ? Qt::Checked : Qt::Unchecked);
    }
    m_ui->barList->setCurrentRow(selected);
}

QString CToolBarCustomizeDlg::ButtonText(unsigned id) const {
    if (id == frame::kSeparator) return kSeparatorText;
    // A combo box shows as its tooltip, marked as a box.
    if (const frame::ComboSpec* combo = frame::FindCombo(id))
        return QStringLiteral("[") + GbkToQString(combo->tooltip) + QStringLiteral("]");
    return GbkToQString(m_looks.text ? m_looks.text(id) : std::to_string(id));
}

void CToolBarCustomizeDlg::FillButtons(int select) {
    m_ui->buttonList->clear();
    const int bar = SelectedBar();
    if (bar < 0) return;
    for (unsigned id : m_bars.Bars()[bar].commands) {
        auto* item = new QListWidgetItem(ButtonText(id), m_ui->buttonList);
        item->setData(Qt::UserRole, id);
        if (id != frame::kSeparator && m_looks.icon) item->setIcon(m_looks.icon(id));
    }
    if (m_ui->buttonList->count() > 0)
        m_ui->buttonList->setCurrentRow(std::clamp(select, 0, m_ui->buttonList->count() - 1));
}

void CToolBarCustomizeDlg::FillCommands() {
    m_ui->commandList->clear();
    const auto& categories = frame::CustomizableCommands();
    const int category = m_ui->categoryBox->currentIndex();
    if (category < 0 || category >= static_cast<int>(categories.size())) return;
    for (unsigned id : categories[category].commands) {
        auto* item = new QListWidgetItem(ButtonText(id), m_ui->commandList);
        item->setData(Qt::UserRole, id);
        if (m_looks.icon) item->setIcon(m_looks.icon(id));
    }
    if (m_ui->commandList->count() > 0) m_ui->commandList->setCurrentRow(0);
}

void CToolBarCustomizeDlg::OnBarChecked(int bar, bool checked) { m_bars.SetVisible(bar, checked); }

void CToolBarCustomizeDlg::SelectBar(int bar) { m_ui->barList->setCurrentRow(bar); }
void CToolBarCustomizeDlg::SelectButton(int at) { m_ui->buttonList->setCurrentRow(at); }
void CToolBarCustomizeDlg::SelectCategory(int category) {
    m_ui->categoryBox->setCurrentIndex(category);
    FillCommands();
}
void CToolBarCustomizeDlg::SelectCommand(int row) { m_ui->commandList->setCurrentRow(row); }
int CToolBarCustomizeDlg::SelectedBar() const { return m_ui->barList->currentRow(); }
int CToolBarCustomizeDlg::SelectedButton() const { return m_ui->buttonList->currentRow(); }

void CToolBarCustomizeDlg::AddCommand() {
    const QListWidgetItem* command = m_ui->commandList->currentItem();
    if (!command) return;
    const int bar = SelectedBar();
    const int at = SelectedButton() < 0 ? static_cast<int>(m_bars.Bars()[bar].commands.size()) : SelectedButton();
    if (m_bars.Insert(bar, at, command->data(Qt::UserRole).toUInt())) FillButtons(at);
}

void CToolBarCustomizeDlg::RemoveButton() {
    const int at = SelectedButton();
    if (at < 0) return;
    m_bars.Remove(SelectedBar(), at);
    FillButtons(at);
}

void CToolBarCustomizeDlg::MoveButton(int delta) {
    const int at = SelectedButton();
    if (m_bars.Move(SelectedBar(), at, delta)) FillButtons(at + delta);
}

void CToolBarCustomizeDlg::AddSeparator() {
    const int bar = SelectedBar();
    const int at = SelectedButton() < 0 ? static_cast<int>(m_bars.Bars()[bar].commands.size()) : SelectedButton();
    if (m_bars.Insert(bar, at, frame::kSeparator)) FillButtons(at);
}

void CToolBarCustomizeDlg::ResetBar() {
    m_bars.Reset(SelectedBar());
    FillButtons(0);
}

void CToolBarCustomizeDlg::ResetAllBars() {
    m_bars.ResetAll();
    FillButtons(0);
}
