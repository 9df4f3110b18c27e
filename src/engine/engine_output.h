#pragma once
// What the engine wait makes of an engine's output: the status block of the status bar, the
// current analysis line with its moves, and the table of analysis records the analysis pane
// shows. Only the control thread writes them. Windows receive them as copies carried by the
// posted or sent message, never as a pointer into these blocks.
#include <cstdint>
#include <string>
#include <vector>

// Flags of ENGINE_STATUS: which fields are new.
enum EngineStatusFlags {
    SF_DEPTH = 0x1,
    SF_SCORE = 0x2,
    SF_THREADSHASH = 0x4,  // start-up asks the frame to show the engine settings
    SF_TIME = 0x10,
    SF_NODES = 0x20,
    SF_CURMOVE = 0x40,
    SF_NPS = 0x100,
    SF_RESET = 0x400,
    SF_CURMOVECOUNT = 0x1000,
};

// Flags of ENGINE_LINE, also the fields-seen word of a wait.
enum EngineLineFlags {
    LF_DEPTH = 0x1,
    LF_SCORE = 0x2,
    LF_PV = 0x4,
    LF_TIME = 0x10,
    LF_PREFIX = 0x200,  // moves[0] is a move put in front of the engine's own variation
    LF_TBHITS = 0x1000,
};

// Scores are from red's side; a mate is this value.
constexpr int kMateScore = 29999;
// A MOVE answer meaning "the engine has no move".
constexpr int kNoMove = 0xFFFF;

// One recorded analysis line.
struct ENGINE_INFO {
    char depthText[8] = {};
    float time = 0;  // seconds
    std::int32_t score = 0;
    std::string line;        // Chinese notation, each move's 8 bytes and a blank
    std::int32_t kind = 0;   // the control state when recorded
    std::int32_t bound = 0;  // 0 exact, 1 lower bound, 2 upper bound
};

struct ENGINE_STATUS {
    std::int32_t flags = 0;
    std::int32_t depth = 0;
    std::int32_t score = 0;
    std::uint32_t time = 0;
    std::uint32_t nodes = 0;
    std::uint32_t nps = 0;
    std::string moveText;  // 8 bytes of Chinese notation
    std::string name;      // display name of the engine being waited for
    std::uint32_t count = 0;
};

struct ENGINE_LINE {
    static constexpr int kMaxMoves = 256;
    std::int32_t flags = 0;
    std::int32_t board[256] = {};
    std::int32_t moves[kMaxMoves] = {};
    std::int32_t bound = 0;
    std::int32_t count = 0;
    std::int32_t depth = 0;
    std::int32_t score = 0;
    std::uint32_t time = 0;
};

// The analysis records of the running wait: at most kMaxRecords; a further record pushes the
// oldest out, so the table always holds the newest lines.
class EngineInfoTable {
public:
    static constexpr int kMaxRecords = 256;
    void Clear() { m_records.clear(); }
    void Add(ENGINE_INFO record);
    int Count() const { return static_cast<int>(m_records.size()); }
    const std::vector<ENGINE_INFO>& Records() const { return m_records; }

private:
    std::vector<ENGINE_INFO> m_records;
};

// Payload of UM_ENGINEINFO_UPDATE: the current line and the records (oldest first).
struct EngineInfoUpdate {
    ENGINE_LINE line;
    std::vector<ENGINE_INFO> records;
};

extern ENGINE_STATUS g_engineStatus;
extern ENGINE_LINE g_engineBestLine;
extern EngineInfoTable g_engineInfo;
extern bool g_bEngineInfoDirty;
