#pragma once
// The game-database pane ("对局库"): result filter, player name and next-move selectors above a
// grid of the stored games that passed through the position on the board, with a context menu to
// load a game onto the main board, add record files, delete games or export them. It answers
// UM_DJK_QUERY on the GUI thread.
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamedb/djk_database.h"
#include "gamedb/djk_export.h"
#include "gamedb/djk_import.h"
#include "gamedb/djk_position_query.h"
#include "gamedb/djk_stored_game.h"
#include "platform/command_ids.h"
#include "platform/messages.h"

class QComboBox;
class QLabel;
class QMenu;
class QTableView;
class DjkGridModel;

struct DjkExportChoice {
    std::string folder;  // GBK
    DjkExportStyle style = DjkExportStyle::Pgn;
};

struct DjkPaneSettings {
    bool useDjk = false;
    bool autoSearch = false;
    std::string file;  // GBK, full path
};

// What the pane reaches outside itself.
struct DjkPaneServices {
    std::function<CChessGame&()> mainGame;
    std::function<DjkPaneSettings()> settings;  // [SetUIBook] as the controller holds it now
    std::function<bool()> engineSearching;      // no context menu while an engine searches
    // Puts the stored game on the main board at the position K now shown there; title is
    // "red result black date" (GBK).
    std::function<void(const DjkStoredGame& stored, const DjkGameRow& row, const std::string& title)> loadGame;
    // The record files the user chose to add (GBK paths); none when the choice was cancelled.
    std::function<std::vector<std::string>()> chooseRecordFiles;
    // The fewest plies + 1 a game needs to be added ([EngingSet] LeastMoveBount).
    std::function<int()> leastMoves;
    // The export options dialog; nothing when it was cancelled.
    std::function<std::optional<DjkExportChoice>()> exportChoice;
    // Shows the stored game in a mini-board popup, at the ply given.
    std::function<void(const DjkStoredGame& stored, int ply)> preview;
    // The grid's columns, kept in the layout store by name.
    std::function<std::optional<std::string>(const std::string& name)> loadLayout;
    std::function<void(const std::string& name, const std::string& layout)> saveLayout;
};

class CDjkBar : public QWidget, public platform::MessageTarget {
public:
    enum Command : unsigned {
        kResultFilter = platform::ID_DJK_RESULT_COMBO,
        kPlayerName = platform::ID_DJK_FILTER_COMBO,
        kNextMove = platform::ID_DJK_NEXT_MOVE_COMBO,
        kLoadGame = platform::ID_DJK_LOAD_GAME,
        kAddGames = platform::ID_DJK_ADD_GAMES,
        kDeleteGames = platform::ID_DJK_DELETE_GAMES,
        kExportGames = platform::ID_DJK_EXPORT_GAMES,
    };

    CDjkBar(DjkPaneServices services, QWidget* parent = nullptr);
    ~CDjkBar() override;

    platform::LResult OnMessage(platform::Message& message) override;
    // The position query: mode 0 rebuilds the listing for the game's position with the result
    // filter and name, mode 1 narrows it to the chosen next move. 1 when games are shown.
    int Query(const CChessGame& game, int mode, bool readMoveSelection);

    void OnLoadGame();
    void OnAddGames();
    void OnDeleteGames();
    void OnExportGames();
    // A double-click on a listed game previews it from the main game's ply on.
    void OnPreview(int row);
    // While the builder replaces the file at gbkPath: the pane closes it when it is its file and
    // neither opens nor reads it (its last listing stays shown) until ReopenFile, which looks the
    // board's position up in the file as it is now.
    void ReleaseFile(const std::string& gbkPath);
    void ReopenFile();

    QComboBox* ResultFilter() const { return m_filter; }
    QComboBox* PlayerName() const { return m_name; }
    QComboBox* NextMove() const { return m_nextMove; }
    QTableView* Grid() const { return m_grid; }
    QLabel* Notice() const { return m_notice; }
    // The context menu as it would be shown now; null while an engine searches.
    std::unique_ptr<QMenu> ContextMenu();
    CDjkDatabase& Database() { return m_djk; }
    const CDjkPositionQuery& PositionQuery() const { return m_query; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Empty();
    void ShowListing();
    // The line above the grid that says why it lists nothing; empty hides it.
    void ShowNotice(const std::string& gbkText);
    bool OpenForAdding();
    DjkImportResult ImportOffTheWindowThread(const std::vector<std::string>& paths);
    // Tells `text` (GBK) of `file` unless that was the last thing told and nothing was read since.
    void TellUnreadable(const char* text, const std::string& file);
    std::vector<int> SelectedRows() const;
    void OnSelectors(int mode);
    void QueryAgain();
    // The position query as after a change of the board's position.
    void QueryBoardPosition();
    // True when the open file is still where it was opened; else says so.
    bool FileStillThere();

    DjkPaneServices m_services;
    CDjkDatabase m_djk;
    CDjkPositionQuery m_query;
    std::string m_toldUnreadable;  // the file and the fault last told by a query
    int m_total = 0;
    // A query came while the pane was hidden: the listing is of an older position.
    bool m_queryMissed = false;
    bool m_fileReleased = false;
    bool m_importing = false;  // an import writes the file: the pane neither opens nor reads it
    QComboBox* m_filter = nullptr;
    QComboBox* m_name = nullptr;
    QComboBox* m_nextMove = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_notice = nullptr;
    DjkGridModel* m_model = nullptr;
};
