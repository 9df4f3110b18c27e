#include "app/status_texts.h"

#include "app/chess_doc.h"
#include "engine/engine_names.h"
#include "platform/format_text.h"

namespace {

// The engine's current move with the count of moves searched so far: "(999)", then "(1K)".
std::string CurrentMoveText(const ENGINE_STATUS& status) {
    const std::string move = status.moveText.substr(0, 8);
    if (!(status.flags & SF_CURMOVECOUNT) || status.count == 0) return move;
    if (status.count < 1000) return platform::FormatText("%.8s(%d)", move.c_str(), status.count);
    return platform::FormatText("%.8s(%dK)", move.c_str(), status.count / 1000);
}

}  // namespace

StatusTexts EngineStatusTexts(ENGINE_STATUS& status, bool appReady, const ThreadsHashSettings& settings) {
    StatusTexts texts;
    const unsigned flags = status.flags;
    if (flags & SF_RESET) {
        for (int pane = 0; pane <= 4; ++pane) texts[pane] = std::string();
        texts[7] = status.name;
        status.flags &= ~SF_RESET;
        return texts;
    }
    if ((flags & SF_THREADSHASH) && appReady)
        texts[5] = ThreadsHashStatus(settings.disabled, settings.threadsIndex, settings.hashIndex);
    if (flags & SF_CURMOVE) texts[0] = CurrentMoveText(status);
    if (flags & SF_TIME) texts[4] = platform::FormatText("time %ds", status.time / 1000);
    if (flags & SF_DEPTH) texts[1] = platform::FormatText("depth %d", status.depth);
    if (flags & SF_SCORE) texts[2] = platform::FormatText("score %d", status.score);
    if (flags & SF_NPS)
        texts[3] = platform::FormatText("nps %dK", static_cast<int>(status.nps / 1000));
    else if ((flags & SF_TIME) && (flags & SF_NODES) && status.time != 0)
        texts[3] = platform::FormatText("nps %dK", static_cast<int>(status.nodes / status.time));
    status.flags = 0;
    return texts;
}

std::optional<std::string> LastStatusPane::EngineName(const std::string& name) {
    if (name == m_name) return std::nullopt;
    m_name = name;
    if (m_noteStands && NamesAnEngineWithoutSide(name)) return std::nullopt;
    m_noteStands = false;
    return name;
}
