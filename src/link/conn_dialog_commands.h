#pragma once
// What the link settings dialog's buttons do: schemes added, updated, renamed and deleted in
// "connect.db", the toolbar's scheme list kept up, the options written to [MyConnect], the
// connection tried, and the checks before a start. The dialog moves its controls into the
// members before each command and closes when a command says so.
#include <optional>
#include <string>
#include <vector>

#include "link/conn_dialog_members.h"
#include "link/recognition_context.h"
#include "link/scheme_store.h"
#include "platform/window_system.h"

class SettingFile;

// The main frame's scheme combo as the dialog's commands change it.
class ToolbarSchemeList {
public:
    virtual ~ToolbarSchemeList() = default;
    virtual void Clear() = 0;
    virtual void Add(const std::string& text) = 0;  // GBK
    virtual void Remove(int index) = 0;
    // Selects the item; when that changed the selection, the scheme is chosen as the combo's own
    // command chooses it (loaded as the current scheme, ChooseIndex written).
    virtual void SelectWithNotification(int index) = 0;
};

// Whether the board shows the start position with red at the bottom.
bool ShowsStartPositionRedToMove(const LinkBoard& board);

// Fills the list with the schemes' items, numbered on from conn's rows into connex's.
void RefillToolbarSchemes(ToolbarSchemeList& list, const std::vector<SchemeListEntry>& schemes);

// What the commands need of the program around the dialog.
class ConnDlgHost {
public:
    virtual ~ConnDlgHost() = default;
    // Nothing when the main frame has no scheme combo.
    virtual ToolbarSchemeList* ToolbarSchemes() = 0;
    // The user's pick among candidate windows: 0 when none was picked, nothing when cancelled.
    virtual std::optional<platform::WindowHandle> ChooseTarget(
        const std::vector<platform::WindowHandle>& candidates) = 0;
    // The hook library option: 0 installs the hook, 1 removes it.
    virtual void ApplyHook(int flag) = 0;
};

class ConnDlgCommands {
public:
    struct Parts {
        SqliteDb& db;  // "connect.db"
        const SettingFile& settings;
        platform::WindowSystem& windows;
        const RecognitionData& data;
        ConnDlgHost& host;
        int ownProcessId = 0;
        platform::WindowHandle mainFrame = 0;
        std::string hookLibrary;  // the hook library's path
    };

    ConnDlgCommands(Parts parts, ConnDlgMembers& members) : m_parts(std::move(parts)), m_m(members) {}

    // The dialog opens: the items of its scheme list ("%s@@%02d"), the chosen scheme made the
    // current one and its name and title in the fields; a negative choice is taken as 0.
    std::vector<std::string> LoadSchemeList();
    // A scheme chosen in the dialog's list: it becomes the current one, its name and title fill
    // the fields. ChooseIndex is not written.
    void ChooseListed(int index);

    // The buttons; true when the dialog closes (with OK) after it.
    bool OnOK();                        // "更新方案"
    bool OnAddScheme();                 // "添加方案"
    bool OnDeleteScheme(int selected);  // "删除方案", the dialog list's selected index
    void OnConnectTest();               // "连接测试": the preview shows the board read
    bool OnSaveSettings();              // "保存设置"
    bool OnStartRedToMove();
    bool OnStartBlackToMove();
    bool OnStartWatchRed();
    bool OnStartWatchBlack();
    // The hook library box was clicked (the box shows m_bDisableTop again afterwards).
    void OnDisableTop();
    // "识别调试": whether the user wants the next click to set up an emulator's board.
    bool OnRecognizeDebug();
    // That click, in screen coordinates: an emulator's board under it, showing the start
    // position, becomes the current scheme. False when the board could not be captured, so the
    // next click is taken as well; clicks on the program's own windows only end the waiting.
    bool OnDeepRecognizeClick(platform::ScreenPoint at);

private:
    bool NameIsNew() const;
    void CopyFieldsToScheme();
    void WriteChosenScheme(bool fullRow);
    // Adds the current scheme; with the toolbar's list refilled and the new scheme selected in
    // it, its list index. Nothing when there is no list to select in.
    std::optional<int> AddCurrentScheme(int& listed);
    enum class SaveStyle { SaveCommand, RedStart };
    void SaveEditedScheme(SaveStyle style);
    bool TargetChecked();
    bool Start(bool& flag, bool saveFirst, bool copyFields, bool writeChooseIndex);

    Parts m_parts;
    ConnDlgMembers& m_m;
    std::vector<SchemeId> m_listed;
};
