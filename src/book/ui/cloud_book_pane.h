#pragma once
// The cloud book pane: the moves the cloud book service knows for the main game's position, with
// their rank, score and note. It asks again on every UM_CLOUD_QUERY; the requests run on the
// client's worker and the answers come back through the event loop, so the window never waits for
// the network. The best-move answer goes from the worker straight to the control thread, which
// may be waiting for it at an engine's turn.
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "book/cloud_best_move.h"
#include "book/cloud_book_client.h"
#include "book/cloud_notice.h"
#include "book/cloud_reply.h"
#include "core/game_snapshot.h"
#include "platform/command_ids.h"
#include "platform/messages.h"

class QLabel;
class QMenu;
class QProgressDialog;
class QSplitter;
class QTableWidget;
class QTextEdit;
class QToolBar;

// What a refresh reads each time it runs.
struct CloudPaneSettings {
    int NetVyn = 0;     // the controller's copy of [SetUIBook] "NetVyn"
    int bAutoMove = 0;  // the controller's copy of [SetUIBook] "bAutoMove"
    CloudQueryOptions options;
    CloudNoticeContacts notice;
};

struct CloudPaneServices {
    const CChessGame* game = nullptr;  // the document's main game
    std::function<bool()> mayRefresh;  // the document and its windows are up and no new game is set up
    std::function<bool()> paused;      // cloud access paused ([Engines] "PauseNetVynMove")
    std::function<CloudPaneSettings()> settings;
    CloudBookClient::Settings client;  // the user's host and the time limit
    std::function<void(MOVE)> playMove;
    std::function<void(MOVE)> selectMoveSource;  // the board selects the move's piece
    // The grid's columns and the splitter's rows, kept in the layout store by name.
    std::function<std::optional<std::string>(const std::string& name)> loadLayout;
    std::function<void(const std::string& name, const std::string& layout)> saveLayout;
    // Where the best-move answer is handed to the control thread; the pane makes its own when
    // none is given.
    std::shared_ptr<CloudBestMove> best;
    // Hands the whole game's cloud scores to the score curve (word 0 is 1 while they are valid).
    std::function<void(const std::vector<int>& words)> showCloudCurve;
    // Shows the service's line in a mini-board popup: the board after the chosen move, the side to
    // move there and the line's moves (empty when the service gave none).
    std::function<void(const std::array<int, 256>& board, int side, const std::vector<MOVE>& line)> previewLine;
};

class CNetVynBar : public QWidget, public platform::MessageTarget {
    Q_OBJECT
public:
    // lparam of UM_CLOUD_QUERY that asks even when the pane is hidden or the cloud book is off.
    static constexpr platform::LParam kForcedQuery = 10;
    static constexpr unsigned kQueueCommand = platform::ID_CLOUD_QUEUE, kRequeryCommand = platform::ID_CLOUD_REQUERY,
                              kQueryScoreCommand = platform::ID_ENGINE_CLOUD_CURVE,
                              kQueryPvCommand = platform::ID_CLOUD_QUERY_PV;

    explicit CNetVynBar(CloudPaneServices services, QWidget* parent = nullptr);
    ~CNetVynBar() override;

    platform::LResult OnMessage(platform::Message& message) override;

    // The last best-move answer.
    CloudReply BestReply() const;
    const NetBookTable& Rows() const { return m_rows; }
    MOVE SelectedMove() const { return m_nSelMove; }
    QTableWidget* Grid() const { return m_grid; }
    // Waits for the requests already handed to the worker (tests); answers arrive as events after it.
    void WaitForRequests() { m_client->WaitIdle(); }
    void OnQueue();
    void OnRequery();
    void PlaySelectedMove();
    // Asks the score of every position of the main game, one request after the other on the
    // client's worker, behind a progress dialog that can cancel; the curve gets the scores once
    // all have arrived.
    void OnQueryScore();
    QProgressDialog* ScoreProgress() const { return m_scoreProgress; }
    // Asks the service's line after the chosen row's move and hands it to the preview; nothing
    // when that move does not fit the position on the board any more.
    void OnQueryPv();
    // The grid's context menu.
    std::unique_ptr<QMenu> ContextMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;  // a new look colours the failure line anew

private:
    // game: the position asked about, the move's copy (posted) or the live game.
    platform::LResult OnCloudQuery(platform::LParam kind, const CChessGame& game, GameSnapshot posted);
    // False when nothing could be asked: the user has set no host.
    bool Ask(CloudAction action, const CChessGame& game);
    void ShowFailure(const std::string& text);  // GBK; empty hides the line
    void ColourFailureLine();
    // The best-move question, whose answer the control thread may be waiting for; movesQuestion:
    // the question came with a move's copy of the game.
    void AskBestMove(const CChessGame& game, bool movesQuestion);
    void Apply(const CloudAnswer& answer, int generation);
    void ShowRows();
    void OnSelectionChanged();
    void RestoreLayout();
    CloudPaneSettings CurrentSettings() const;
    void OnScoreAnswer(int moves, const CloudAnswer& answer, int run);
    void EndScoreQuery(bool complete);

    CloudPaneServices m_services;
    QToolBar* m_toolBar = nullptr;
    QTableWidget* m_grid = nullptr;
    QTextEdit* m_edit = nullptr;
    QLabel* m_failure = nullptr;  // why the last question brought no rows; hidden otherwise
    QSplitter* m_splitter = nullptr;
    NetBookTable m_rows{};
    std::shared_ptr<CloudBestMove> m_best;
    MOVE m_nSelMove = 0;
    int m_nLastCol = -1, m_nLastRow = -1;  // the last selection, so choosing it again clicks nothing
    int m_generation = 0;                  // answers to an older position are dropped
    GameSnapshot m_asked;                  // the move's copy asked about; null: the live game
    // The whole-game score query under way: its words, answers still due and run number (the
    // answers of a cancelled run are dropped).
    std::vector<int> m_scoreWords;
    int m_scoresDue = 0;
    int m_scoreRun = 0;
    QProgressDialog* m_scoreProgress = nullptr;
    // Last so it is destroyed first: no answer arrives once the widgets are gone.
    std::unique_ptr<CloudBookClient> m_client;
};
