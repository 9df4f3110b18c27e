// Engine identification: which protocol an engine speaks and what it calls itself, and the
// adding of a new engine to the list.
#include "engine/engine_identify.h"

#include "base/shared_words.h"
#include "core/ascii_case.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_names.h"
#include "engine/engine_timings.h"
#include "engine/offered_options.h"
#include "engine/option_command.h"
#include "platform/file_names.h"
#include "platform/ticks.h"

#include <algorithm>
#include <chrono>
#include <string_view>

namespace {

// Author texts for engine families that do not say who wrote them.
constexpr const char* kGorseAuthor = "Gorse authors";
constexpr const char* kGgChessAuthor = "ggChess authors";
// "佳佳" in GBK: engines of the ggChess family give this in their name.
constexpr const char* kJiaJia = "佳佳";

bool Contains(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

bool StartsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

// Whether a combo option's line offers the value: a whole word after a "var" word ("... type
// combo default chess var chess var xiangqi"). Another game's name may start with this one's.
bool OffersComboValue(const std::string& line, const std::string& value) {
    bool afterVar = false;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        const std::string_view word(line.data() + at, end - at);
        if (afterVar && word == value) return true;
        if (!word.empty()) afterVar = word == "var";
        at = end + 1;
    }
    return false;
}

// Our own handshake words sent back: a program that only echoes its input (no engine at all)
// says nothing else, and counting the echo as talk would keep it on trial for many minutes.
bool IsEchoOfHandshake(const std::string& line) { return line == "ucci" || line == "uci" || line == "isready"; }

void SleepMs(int ms) {
    if (ms > 0) platform::SleepMs(static_cast<unsigned>(ms));
}

}  // namespace

bool IsGorseBanner(const std::string& line) {
    return Contains(line, "orse ") && Contains(line, " by ") && !Contains(line, "info ");
}

EngineDialogue::EngineDialogue(Mode mode, int protocol, Channel channel) : m_mode(mode), m_channel(std::move(channel)) {
    m_id.protocol = protocol;
}

bool EngineDialogue::Ended() const { return m_channel.ended && m_channel.ended(); }

void EngineDialogue::SetProtocol(int p) {
    if (m_id.protocol == 0) m_id.protocol = p;
}

void EngineDialogue::SplitBy(const std::string& line) {
    size_t by = line.find(" by ");
    m_id.name = line.substr(0, by);
    m_id.author = line.substr(by + 4);
}

void EngineDialogue::TakeIdName(const std::string& rest) {
    m_id.name = rest;
    if (Contains(rest, kJiaJia)) m_id.name = "ggChess" + m_id.name;
}

void EngineDialogue::TakeIdLine(const std::string& line) {
    if (StartsWithNoCase(line, "id name ")) {
        TakeIdName(line.substr(8));
    } else if (StartsWithNoCase(line, "id copyright ")) {
        m_id.copyright = line.substr(13);
    } else if (StartsWithNoCase(line, "id author ")) {
        m_id.author = line.substr(10);
    } else if (StartsWithNoCase(line, "id user ")) {
        m_id.user = line.substr(8);
    }
}

// "option name Hash type spin ..." (UCI) or "option hashsize type spin ..." (UCCI).
void EngineDialogue::TakeOptionLine(const std::string& line) {
    std::string rest = line.substr(7);
    if (StartsWithNoCase(rest, "name ")) rest = rest.substr(5);
    const std::string name = LowerAscii(rest.substr(0, rest.find(" type")));
    if (name.empty()) return;
    m_id.options.push_back(name);
    if (name == "uci_variant" && OffersComboValue(line, "xiangqi")) m_id.variantXiangqi = true;
}

void EngineDialogue::SendHandshake() {
    const engine::EngineTimings& t = engine::engineTimings();
    if (m_id.protocol == PROTOCOL_UCI) m_channel.write("uci");
    if (m_id.protocol == PROTOCOL_UCCI) m_channel.write("ucci");
    SleepMs(t.handshakeGapMs);
    if (m_id.protocol == PROTOCOL_UNKNOWN) {
        m_channel.write("ucci");
        m_channel.write("uci");
        m_probedBoth = true;
    }
}

void EngineDialogue::RunBanner() {
    const engine::EngineTimings& t = engine::engineTimings();
    for (int round = 0; round < 2; ++round) {
        std::string line;
        if (!m_channel.read(line)) continue;
        if (IsGorseBanner(line)) {
            SplitBy(line);
            SetProtocol(PROTOCOL_UCI);
        } else if (StartsWith(line, "engine init") || StartsWith(line, "info initstart") ||
                   StartsWith(line, "init start")) {
            // A slow engine announces its initialisation: give it time to finish.
            for (int i = 0; i < t.initProgressRounds && !g_bQuit && !Ended(); ++i) {
                SleepMs(t.initProgressWaitMs);
                std::string next;
                if (m_channel.read(next) && (StartsWith(next, "init ok") || StartsWith(next, "info initok") ||
                                             StartsWith(next, "info initend")))
                    break;
            }
            SetProtocol(PROTOCOL_UCI);
        } else if (Contains(line, "info version")) {
            m_id.name = "Gorse" + line.substr(line.find("info version") + 12);
            m_id.author = kGorseAuthor;
            SetProtocol(PROTOCOL_UCI);
        } else if (Contains(line, "deepsky") && Contains(line, " by ")) {
            SplitBy(line);
            SetProtocol(PROTOCOL_UCI);
        }
        if (m_mode == Mode::Load && Contains(line, "Initializing multiple")) {
            m_multipleInit = true;
            SetProtocol(PROTOCOL_WINBOARD);
        }
        TakeIdLine(line);
    }
}

// One answer line; true when the engine counts as identified.
bool EngineDialogue::Answer(const std::string& line) {
    const engine::EngineTimings& t = engine::engineTimings();
    bool identified = false;
    std::string lowerName = LowerAscii(m_id.name);
    bool ggChess = Contains(lowerName, "ggchess");

    if (StartsWithNoCase(line, "id name ") || StartsWithNoCase(line, "id copyright ") ||
        StartsWithNoCase(line, "id author ") || StartsWithNoCase(line, "id user ")) {
        TakeIdLine(line);
    } else if (StartsWithNoCase(line, "option ")) {
        TakeOptionLine(line);
    } else if (StartsWithNoCase(line, "id protocol ")) {
        std::string rest = line.substr(12);
        if (rest == "uci") SetProtocol(PROTOCOL_UCI);
        if (rest == "ucci") SetProtocol(PROTOCOL_UCCI);
    } else if (StartsWithNoCase(line, "uciok")) {
        SetProtocol(PROTOCOL_UCI);
        if (ggChess) {
            m_id.author = kGgChessAuthor;
            identified = true;
        } else {
            m_channel.write("isready");
        }
    } else if (StartsWithNoCase(line, "engine init") || StartsWithNoCase(line, "init ok") ||
               StartsWithNoCase(line, "info initstart") || StartsWithNoCase(line, "init start") ||
               StartsWithNoCase(line, "info initok")) {
        bool finished = StartsWithNoCase(line, "init ok") || StartsWithNoCase(line, "info initok");
        if (!(m_mode == Mode::Load && finished)) SleepMs(t.initProgressWaitMs);
        SetProtocol(PROTOCOL_UCI);
    } else if (StartsWithNoCase(line, "info initend")) {
        m_id.author = kGgChessAuthor;
        identified = true;
    } else if (StartsWithNoCase(line, "ucciok")) {
        if (ggChess) {
            m_id.author = kGgChessAuthor;
            SetProtocol(PROTOCOL_UCI);
            identified = true;
        } else {
            SetProtocol(PROTOCOL_UCCI);
            m_channel.write("isready");
        }
    } else if (StartsWithNoCase(line, "readyok")) {
        identified = true;
    } else if (IsGorseBanner(line)) {
        SplitBy(line);
        SetProtocol(PROTOCOL_UCI);
    } else if (Contains(line, "id version")) {
        // A version line of its own: nothing to take from it.
    } else if (Contains(line, "info version")) {
        m_id.name = "Gorse" + line.substr(line.find("info version") + 12);
        m_id.author = kGorseAuthor;
        m_id.protocol = PROTOCOL_UCI;
    } else if (Contains(line, "deepsky") && Contains(line, " by ")) {
        SplitBy(line);
        SetProtocol(PROTOCOL_UCI);
    }

    size_t gg = line.find("ggChess-");
    if (gg != std::string::npos) {
        m_id.name = line.substr(gg);
        m_id.author = kGgChessAuthor;
        SetProtocol(PROTOCOL_UCI);
    }
    return identified;
}

bool EngineDialogue::RunAnswers() {
    const engine::EngineTimings& t = engine::engineTimings();
    const int failPolls = m_mode == Mode::Add ? t.addIdleFailPolls : t.loadIdleFailPolls;
    // One bound for the whole dialogue: an engine that answers every handshake and never gets
    // ready, or lists options without end, is no more answering than a silent one.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(t.identifyLimitMs);
    int idle = 0;
    // A program that quits does not wait for an engine that is still coming up.
    while (!g_bQuit && std::chrono::steady_clock::now() < giveUp) {
        std::string line;
        if (m_channel.read(line)) {
            // What the engine has written is read at once, line after line.
            if (!IsEchoOfHandshake(line)) idle = 0;
            if (Answer(line)) return m_id.protocol != PROTOCOL_UNKNOWN;
        } else {
            // An engine that has ended will not answer: its load is given up at once.
            if (Ended()) return false;
            ++idle;
            if (idle >= failPolls) return false;
            if (idle == t.handshakeRepeatPoll) SendHandshake();
            SleepMs(t.idlePollMs);
            SleepMs(t.roundMs);
        }
        if (m_channel.pump) m_channel.pump();
    }
    return false;
}

// ---- Adding an engine ----

int CEngineCtrl::AddEngine(const std::string& path, int* outIndex) {
    const engine::EngineTimings& t = engine::engineTimings();
    std::string full = EngineFullPath(m_folder, path);
    std::string rel = EngineListPath(m_folder, full);
    if (EngineIndexOfPath(rel) >= 0) return 0;  // already in the list
    if (!platform::IsRegularFile(full)) return 0;

    std::string candidate = NewEngineName(full);
    if (!m_probePipe.Start(full)) return 0;
    Wait(t.bannerWaitMs);

    EngineDialogue dialogue(
        EngineDialogue::Mode::Add, PROTOCOL_UNKNOWN,
        {[this](const std::string& l) { WriteEngineRaw(l); }, [this](std::string& l) { return ReadEngineRaw(l) != 0; },
         [this] { Pump(); }, [this] { return !m_probePipe.m_bRunning; }});
    dialogue.RunBanner();
    dialogue.SendHandshake();
    int p = PROTOCOL_UNKNOWN;
    if (dialogue.RunAnswers()) {
        EngineIdentity id = dialogue.Result();
        p = id.protocol;
        if (p == PROTOCOL_UCCI && OffersOption(id.options, "usemillisec")) WriteEngineRaw("setoption usemillisec true");
        int slot = RecordEngine(id, rel, candidate, -1);
        if (outIndex) *outIndex = slot;
        // Read what the engine still says, so that it ends cleanly.
        Wait(t.drainWaitMs);
        std::string line;
        for (int i = 0; i < t.drainRounds && ReadEngineRaw(line); ++i) {
            Pump();
            Wait(t.drainWaitMs);
        }
    }
    WriteEngineRaw("quit");
    WriteEngineRaw("quit");
    ClosePipe(m_probePipe);
    m_probePipe.m_lines.clear();
    return p;
}

// Fills the entry of an identified engine (a new one, or the entry of the same unique name)
// and returns its slot. A known engine keeps its rating and K factor: loading it for play
// identifies it again at every start, and only the end of a league lowers its K.
int CEngineCtrl::RecordEngine(const EngineIdentity& id, const std::string& rel, const std::string& candidate,
                              int pipeIndex) {
    std::lock_guard lock(m_listLock);
    int existing = FindEngine(candidate, 0);
    int slot = existing >= 0 ? existing : FindEngine(candidate, 1);
    CPlayer& p = m_players[slot];
    p.m_nType = PLAYER_ENGINE;
    p.m_nProtocol = id.protocol;
    p.m_strAuthor = id.author.empty() ? "unknown" : id.author;
    p.m_strCopyright = id.copyright;
    p.m_strUser = id.user;
    p.m_strPath = rel;
    p.m_nPipeIndex = pipeIndex;
    p.m_nListIndex = slot;
    p.m_offeredOptions = id.options;
    p.m_bRanksFromOne = id.protocol == PROTOCOL_UCI && id.variantXiangqi;
    p.m_strIdName = CleanEngineName(id.name);
    p.m_strName = candidate;
    p.m_strUniqueName = candidate;
    if (existing < 0) {
        p.m_nElo = 2500;
        p.m_nK = 20;
        p.m_nWins = p.m_nDraws = p.m_nLosses = p.m_nScore = 0;
        // UCI and UCCI both take "position fen <FEN> moves ...".
        p.m_strPositionCmd = SpeaksUciFamily(id.protocol) ? "position fen" : "fen";
        if (m_nPlayers < kMaxPlayers) ++m_nPlayers;
        InsertEngineRow(p);
    } else {
        p.m_strPositionCmd = PositionPrefixFor(id.protocol, p.m_strPositionCmd);
    }
    return slot;
}
