#pragma once
// The cloud book service's questions and answers: the request addresses for a position (all
// known moves, one move to play, an analysis request, a score, a line) and the readers that turn
// the service's replies into rows. No network here; CloudBookClient sends the requests.
#include "book/cloud_reply.h"
#include "core/chess_game.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One row of a cloud reply.
struct NetBookMove {
    std::int32_t move = 0;  // MOVE in bits 0..15, MF_MARKED on rows of a "search:" field; 0: empty row
    char score[16] = {};    // texts as the service wrote them, at most 15 characters
    char rank[16] = {};
    char note[16] = {};
    std::int32_t endgame = 0;  // 1 on rows of an "egtb:" field
};

constexpr int kNetBookRows = 256;
using NetBookTable = std::array<NetBookMove, kNetBookRows>;

// The service sends lines of at most this many moves (the mini board shows no more).
constexpr int kCloudLineMoves = 254;

enum class CloudAction { AllMoves, BestMove, Analyse, Score, Line };

// What shapes a request besides the position: [SetUIBook] values of the controller and the game,
// and [Engines] "OnlyVynMove".
struct CloudQueryOptions {
    int bNetvynPly = 0;
    int BookPly = 120;
    int bDtctb = 1;
    int bAutoBest = 0;
    int bAutoStudy = 0;
    int bOnlyEndGame = 0;
    bool onlyVynMove = false;
};

// One request, host aside.
struct CloudQuery {
    CloudAction action = CloudAction::AllMoves;
    std::string word = "queryall";  // the action as the service names it
    std::string board;              // the FEN up to its side letter
    std::string ban;                // "move:h2e2|" for every banned move of the list
    bool endgame = false;
    bool learn = false;
    bool dtm = true;
};

// The banned moves of the game's current move list, each as "move:xxxx|".
std::string CloudBanText(const CChessGame& game);
// The request of the given kind for the position on the game's board.
CloudQuery MakeCloudQuery(CloudAction action, const CChessGame& game, const CloudQueryOptions& options);
// The address for the host ("name" or "name:port"); board and ban values URL-encoded.
std::string CloudUrl(const std::string& host, const CloudQuery& query);

// Readers of the replies. Every move must be four coordinate characters; a row whose move is
// malformed is dropped (all moves) or left empty (best move).
void ReadAllMovesReply(const std::string& reply, NetBookTable& rows);
void ReadBestMoveReply(const std::string& reply, NetBookTable& rows);
// The "eval:" value (the last one when there are several); nullopt when the reply has none.
std::optional<int> ReadScoreReply(const std::string& reply);
// The moves of the "pv:" field, in order, ending before the first malformed one.
std::vector<MOVE> ReadLineReply(const std::string& reply);

// What the control thread reads of a best-move answer: the rows' move words up to the last filled
// row (an empty row keeps its place), and row 0's end-game flag.
CloudReply CloudReplyFromBestMoves(const NetBookTable& rows);
