// Writing PGN records: header tags, then the moves in Chinese notation (one per line, with
// comments) or in upper-case coordinate text ("H2-E2").
#include <cstdio>
#include <cstring>

#include "core/records/pgn_text.h"
#include "core/records/record.h"
#include "core/records/record_play.h"

namespace {

void Tag(std::string& out, const char* name, const std::string& value) {
    out += "[";
    out += name;
    out += " \"";
    // Other PGN readers read a quote in a value as its end unless it is escaped.
    records::pgn::AppendEscapedTagValue(out, value);
    out += "\"]\r\n";
}

void TagIfSet(std::string& out, const char* name, const std::string& value) {
    if (!value.empty()) Tag(out, name, value);
}

// A "{" comment ends at the first "}", whatever stands between: a comment holding one is written
// in the standard's other form, ";" to the line's end, each of its lines a ";" line, which the
// reader joins again. `ended` tells whether the comment ended its line.
std::string WrittenComment(const std::string& comment, bool& ended) {
    ended = comment.find('}') != std::string::npos;
    if (!ended) return "{" + comment + "}";
    std::string lines = ";";
    for (char c : comment) {
        lines += c;
        if (c == '\n') lines += ';';
    }
    return lines + "\r\n";
}

MOVE RecordedMove(const CChessGame& game, int ply) { return static_cast<MOVE>(game.m_history[ply] & 0xFFFF); }

std::string Notation(const CChessGame& game, int ply) {
    const char* bytes = game.m_notation[ply];
    return std::string(bytes, strnlen(bytes, 8));
}

void WriteCoordinateMoves(const CChessGame& game, std::string& out, bool bComments) {
    out += "\r\n";
    for (int ply = 1; ply < game.m_nLastPly; ++ply) {
        std::string text = records::CoordinateText(RecordedMove(game, ply));
        for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        text.insert(2, "-");
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%5s ", text.c_str());
        out += buffer;
        // Comments after moves are kept in this form too, so nothing is lost on saving.
        if (bComments && !game.m_comments[ply].empty()) {
            bool ended = false;
            out += WrittenComment(game.m_comments[ply], ended);
            if (!ended) out += ' ';
        }
    }
    out += '\x1a';
}

void WriteChineseMoves(const CChessGame& game, std::string& out, bool bComments, int result) {
    int number = 1;
    int side = game.m_nStartSide;
    for (int ply = 1; ply < game.m_nLastPly && ply < records::kMaxPly; ++ply) {
        char buffer[32];
        if (side == SIDE_RED) {
            std::snprintf(buffer, sizeof buffer, "%3d. ", number);
            out += buffer;
        } else {
            out += "     ";
            ++number;
        }
        out += Notation(game, ply);
        bool ended = false;
        if (bComments && !game.m_comments[ply].empty()) out += " " + WrittenComment(game.m_comments[ply], ended);
        if (!ended) out += "\r\n";
        side = OpponentOf(side);
    }
    out += " ";
    out += records::pgn::ResultTagText(result);
    out += "\r\n";
}

}  // namespace

void CChessRecord::WritePgn(const CChessGame& game, std::string& out, bool bIccs, bool bComments) {
    if (bIccs) out += "[Format \"ICCS\"]\r\n";
    m_strGame = "Chinese Chess";
    Tag(out, "Game", m_strGame);
    Tag(out, "Event", m_strEvent);
    Tag(out, "Round", m_strRound);
    Tag(out, "Date", m_strDate);
    Tag(out, "Site", m_strSite);
    Tag(out, "RedTeam", m_strRedTeam);
    Tag(out, "Red", m_strRed);
    TagIfSet(out, "RedTitle", m_strRedTitle);
    Tag(out, "BlackTeam", m_strBlackTeam);
    Tag(out, "Black", m_strBlack);
    TagIfSet(out, "BlackTitle", m_strBlackTitle);
    TagIfSet(out, "TimeControl", m_strTimeControl);
    Tag(out, "RedTime", m_strRedTime);
    Tag(out, "BlackTime", m_strBlackTime);
    Tag(out, "Result", records::pgn::ResultTagText(m_nResult));
    Tag(out, "ECCO", m_strEcco);
    Tag(out, "Opening", m_strOpening);
    Tag(out, "Variation", m_strVariation);
    m_strFenTag = "[FEN \"" + records::StartFenOf(game) + "\"]";
    out += m_strFenTag + "\r\n";
    if (bComments && !game.m_comments[0].empty()) {
        bool ended = false;
        out += WrittenComment(game.m_comments[0], ended);
        if (!ended) out += "\r\n";
    }
    if (bIccs)
        WriteCoordinateMoves(game, out, bComments);
    else
        WriteChineseMoves(game, out, bComments, m_nResult);
}
