// The toolbars and their combo boxes: building, resetting, restoring and customising the bars,
// and filling the engine, thread and link-scheme combos.
#include "app/ui/main_frame.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <map>

#include "app/chess_doc.h"
#include "app/frame_tables.h"
#include "app/menu_table.h"
#include "app/toolbar_contents.h"
#include "app/ui/command_icons.h"
#include "app/ui/toolbar_customize_dialog.h"
#include "app/workspace_store.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "platform/command_ids.h"
#include "platform/qt/gbk_qstring.h"

namespace {

using platform::GbkToQString;

constexpr int kToolBarIconSize = 16;

std::string MenuTextOf(unsigned id) {
    for (const frame::MenuLine& line : frame::MainMenu())
        if (line.id == id && line.text) return line.text;
    return std::string(frame::CommandText(id));
}

// What a combo box shows, kept while its toolbar is rebuilt.
struct ComboState {
    QStringList items;
    int index = -1;
    QString text;
    QString toolTip;
    int listWidth = 0;
    int width = 0;
};

ComboState SaveComboState(const QComboBox& combo) {
    ComboState state;
    for (int i = 0; i < combo.count(); ++i) state.items << combo.itemText(i);
    state.index = combo.currentIndex();
    state.text = combo.currentText();
    state.toolTip = combo.toolTip();
    state.listWidth = combo.view()->minimumWidth();
    state.width = combo.width();
    return state;
}

void RestoreComboState(QComboBox& combo, const ComboState& state) {
    const QSignalBlocker quiet(&combo);
    combo.clear();
    combo.addItems(state.items);
    combo.setCurrentIndex(state.index);
    if (combo.isEditable()) combo.setEditText(state.text);
    combo.setToolTip(state.toolTip);
    combo.view()->setMinimumWidth(state.listWidth);
    // The engine box's width follows the names it holds.
    if (state.width > combo.width()) combo.setFixedWidth(state.width);
}

}  // namespace

void CMainFrame::CreateToolBars() {
    for (const frame::ToolBarSpec& spec : frame::ToolBars()) {
        auto* bar = new QToolBar(QString::fromLatin1(spec.name), this);
        bar->setObjectName(QString::fromLatin1(spec.name));
        bar->setIconSize(QSize(kToolBarIconSize, kToolBarIconSize));
        bar->setProperty("barId", spec.barId);
        bar->setProperty("resourceId", spec.resourceId);
        m_toolBars.emplace(spec.name, bar);
        RebuildToolBar(bar, spec.buttons);
        OnToolBarReset(spec.resourceId);
    }
    // Three rows at the top: the main and board-editing bars, the engine and league bars, then
    // the link, online and LAN bars.
    const char* const rows[3][3] = {{"ToolBar", "EditBoardBar", nullptr},
                                    {"EngineBar", "LeagueBar", nullptr},
                                    {"PicConnect", "Connect", "LanConnect"}};
    for (int row = 0; row < 3; ++row) {
        if (row > 0) addToolBarBreak(Qt::TopToolBarArea);
        for (const char* name : rows[row])
            if (name) addToolBar(Qt::TopToolBarArea, m_toolBars.at(name));
    }
    for (const frame::ToolBarSpec& spec : frame::ToolBars()) m_toolBars.at(spec.name)->setVisible(spec.visible);
}

void CMainFrame::RebuildToolBar(QToolBar* bar, std::span<const unsigned> commands) {
    bar->clear();
    for (unsigned id : commands) {
        if (id == frame::kSeparator)
            bar->addSeparator();
        else if (frame::FindCombo(id))
            PutCombo(bar, id, nullptr);
        else
            bar->addAction(MakeAction(id, nullptr, false));
    }
}

void CMainFrame::PutCombo(QToolBar* bar, unsigned id, QAction* before) {
    const frame::ComboSpec* spec = frame::FindCombo(id);
    if (QComboBox* old = bar->findChild<QComboBox*>(QStringLiteral("combo%1").arg(id))) {
        for (QAction* action : bar->actions())
            if (bar->widgetForAction(action) == old) bar->removeAction(action);
        old->deleteLater();
    }
    auto* combo = new QComboBox(bar);
    combo->setObjectName(QStringLiteral("combo%1").arg(id));
    combo->setEditable(spec->editable);
    combo->setToolTip(GbkToQString(spec->tooltip));
    combo->setProperty("commandId", id);
    for (const char* item : spec->items) combo->addItem(GbkToQString(item));
    if (combo->count() > 0) combo->setCurrentIndex(0);
    // The tables' widths suit a smaller font than a Chinese desktop's usual one: at 80 pixels the
    // link box cut its third choice to "观战(红走". A box whose choices are fixed grows to show
    // its widest one whole.
    const bool fixedChoices = !spec->editable && !spec->items.empty();
    combo->setFixedWidth(fixedChoices ? std::max(spec->width, combo->sizeHint().width()) : spec->width);
    connect(combo, &QComboBox::activated, this, [this, id](int) { OnCommand(id); });
    QAction* action = before ? bar->insertWidget(before, combo) : bar->addWidget(combo);
    action->setData(id);
}

// The combo boxes a toolbar's buttons leave room for, put back after its buttons were rebuilt.
void CMainFrame::OnToolBarReset(unsigned resourceId) {
    const frame::ToolBarSpec* spec = frame::FindToolBarByResource(resourceId);
    if (!spec) return;  // the panes' own toolbars come with their panes
    QToolBar* bar = m_toolBars.at(spec->name);
    for (unsigned id : frame::CombosOfToolBarReset(resourceId)) {
        if (std::ranges::find(spec->buttons, id) == spec->buttons.end()) continue;
        if (!bar->findChild<QComboBox*>(QStringLiteral("combo%1").arg(id))) PutCombo(bar, id, nullptr);
    }
    if (resourceId == 311) {
        // The link bar's two side buttons carry their texts.
        for (unsigned id : {33075u, 33076u})
            if (QAction* action = Action(id)) {
                action->setIconText(GbkToQString(frame::CommandText(id)));
                action->setProperty("textBeside", true);
            }
        ShowSideButtonTexts(bar);
    }
    if (resourceId == 185) FillThreadsCombo();
}

void CMainFrame::ShowSideButtonTexts(QToolBar* bar) {
    for (unsigned id : {33075u, 33076u})
        if (QAction* action = Action(id); action && action->property("textBeside").toBool())
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void CMainFrame::RestoreToolBarContents() {
    for (const frame::ToolBarSpec& spec : frame::ToolBars()) {
        const auto text = m_store.Get(frame::ToolBarStoreKey(spec.name));
        const auto commands = text ? frame::ParseToolBarCommands(*text) : std::nullopt;
        if (!commands) continue;
        QToolBar* bar = m_toolBars.at(spec.name);
        if (ToolBarCommands(bar) == *commands) continue;
        RebuildToolBar(bar, *commands);
        ShowSideButtonTexts(bar);
    }
}

std::vector<unsigned> CMainFrame::ToolBarCommands(const QToolBar* bar) const {
    std::vector<unsigned> commands;
    for (const QAction* action : bar->actions())
        commands.push_back(action->isSeparator() ? frame::kSeparator : action->data().toUInt());
    return commands;
}

void CMainFrame::ApplyToolBarCommands(QToolBar* bar, const std::vector<unsigned>& commands, bool reset) {
    std::map<unsigned, ComboState> kept;
    if (!reset)
        for (QComboBox* combo : bar->findChildren<QComboBox*>())
            kept[combo->property("commandId").toUInt()] = SaveComboState(*combo);
    RebuildToolBar(bar, commands);
    if (reset) {
        OnToolBarReset(bar->property("resourceId").toUInt());
    } else {
        for (const auto& [id, state] : kept)
            if (QComboBox* combo = bar->findChild<QComboBox*>(QStringLiteral("combo%1").arg(id)))
                RestoreComboState(*combo, state);
    }
    ShowSideButtonTexts(bar);
}

void CMainFrame::CustomizeToolBars() {
    std::vector<frame::ToolBarCustomization::Bar> bars;
    for (const frame::ToolBarSpec& spec : frame::ToolBars()) {
        const QToolBar* bar = m_toolBars.at(spec.name);
        bars.push_back({spec.name, !bar->isHidden(), ToolBarCommands(bar), false});
    }
    CToolBarCustomizeDlg::CommandLooks looks;
    looks.text = [](unsigned id) {
        std::string text = MenuTextOf(id);
        std::erase(text, '&');
        return text.empty() ? std::to_string(id) : text;
    };
    looks.icon = [](unsigned id) { return CommandIcon(id); };
    CToolBarCustomizeDlg dialog(frame::ToolBarCustomization(std::move(bars)), std::move(looks), this);
    if (dialog.exec() != QDialog::Accepted) return;
    for (const frame::ToolBarCustomization::Bar& chosen : dialog.Result().Bars()) {
        QToolBar* bar = m_toolBars.at(chosen.name);
        if (chosen.reset || ToolBarCommands(bar) != chosen.commands)
            ApplyToolBarCommands(bar, chosen.commands, chosen.reset);
        bar->setVisible(chosen.visible);
        m_store.Set(frame::ToolBarStoreKey(chosen.name), frame::ToolBarCommandsText(ToolBarCommands(bar)));
    }
}

QMenu* CMainFrame::createPopupMenu() {
    QMenu* menu = QMainWindow::createPopupMenu();
    if (!menu) menu = new QMenu(this);
    menu->addSeparator();
    menu->addAction(MakeAction(platform::ID_VIEW_CUSTOMIZE, nullptr, false));
    return menu;
}

void CMainFrame::ListEngineNames(QComboBox& combo) const {
    combo.clear();
    for (const CPlayer& player : m_document->Ctrl().EngineList())
        if (!player.m_strName.empty()) combo.addItem(GbkToQString(player.m_strName));
    combo.setToolTip({});
    // The box shows an engine's whole name ("fairy-stockfish" read "fairy-stockfi" in the table's
    // width): it grows to the widest name, up to a bound that keeps the bar on a small screen.
    constexpr int kWidestEngineBox = 260;
    const int tableWidth = frame::FindCombo(platform::ID_ENGINE_SWITCH_COMBO)->width;
    combo.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo.setFixedWidth(std::clamp(combo.sizeHint().width(), tableWidth, kWidestEngineBox));
}

void CMainFrame::FillEngineCombo() {
    QComboBox* combo = Combo(platform::ID_ENGINE_SWITCH_COMBO);
    if (!combo || !m_document) return;
    ListEngineNames(*combo);
    const int index = SettingFile().ReadSettingInt("Engines", "ChooseIndex", 0);
    if (index >= 0 && index < combo->count()) {
        combo->setCurrentIndex(index);
        // The selection's notification switches engines, and a switch quits both sides' engines
        // and loads the entry for red. Only with no engine loaded is there nothing to lose: an
        // engine the user loaded for a side (black's alone, say) keeps that side and its setting.
        const CEngineCtrl& ctrl = m_document->Ctrl();
        if (!ctrl.IsEngineLoaded(0) && !ctrl.IsEngineLoaded(1)) OnCommand(platform::ID_ENGINE_SWITCH_COMBO);
    }
    combo->view()->setMinimumWidth(300);
}

void CMainFrame::FillThreadsCombo() {
    QComboBox* combo = Combo(platform::ID_ENGINE_THREADS_COMBO);
    if (!combo) return;
    combo->clear();
    for (int threads = 1; threads <= 128; ++threads) combo->addItem(QString::number(threads), 0);
    const int index = SettingFile().ReadSettingInt("EngingSet", "MultiThreads", 0);
    if (index >= 0 && index < combo->count()) {
        combo->setCurrentIndex(index);
        if (m_document && g_bAppReady) OnCommand(platform::ID_ENGINE_THREADS_COMBO);
    }
}

void CMainFrame::FillSchemeCombo() {
    // The link schemes live in the screen link's database, which the link reads.
    QComboBox* combo = Combo(platform::ID_LINK_SCHEME_COMBO);
    if (!combo) return;
    combo->clear();
    if (m_schemeFill) m_schemeFill(*combo);
    combo->setToolTip({});
    combo->view()->setMinimumWidth(150);
    combo->update();
}