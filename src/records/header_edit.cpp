#include "records/header_edit.h"

#include "core/chess_game.h"
#include "core/records/record.h"
#include "platform/format_text.h"
#include "platform/safe_file_writer.h"
#include "records/record_file_ops.h"
#include "records/tool_words.h"

namespace records {

HeaderFields HeaderFieldsOf(const CChessRecord& header, int gameResult) {
    return {header.m_strEvent, header.m_strDate,      header.m_strRound, header.m_strSite, header.m_strRedTeam,
            header.m_strRed,   header.m_strBlackTeam, header.m_strBlack, gameResult};
}

void ApplyHeaderFields(const HeaderFields& fields, CChessRecord& header, int& gameResult) {
    header.m_strEvent = fields.event;
    header.m_strDate = fields.date;
    header.m_strRound = fields.round;
    header.m_strSite = fields.site;
    header.m_strRedTeam = fields.redTeam;
    header.m_strRed = fields.red;
    header.m_strBlackTeam = fields.blackTeam;
    header.m_strBlack = fields.black;
    gameResult = fields.result;
}

HeaderSave SaveEditedRecord(CChessRecord& header, const CChessGame& game, const std::filesystem::path& path,
                            int gameResult) {
    // The extensions are ASCII: the name's bytes serve as they are.
    const std::string extension = RecordExtensionOf(path.filename().string());
    HeaderSave save;
    if (extension != ".pgn" && extension != ".mxq") return save;
    header.m_nResult = gameResult;
    std::string bytes;
    // The writer is chosen by the format's extension alone ("a.pgn.mxq" is an MXQ record, "a.pgn.bak"
    // a PGN one).
    header.WriteRecord(game, bytes, "record" + extension, extension == ".pgn" && header.m_bIccs != 0, true);
    if (platform::WriteOsFileSafely(path, bytes)) {
        save.outcome = HeaderSave::Outcome::Saved;
        return save;
    }
    save.outcome = HeaderSave::Outcome::Failed;
    save.error = tool_words::kSaveFailed + TextOfPath(path);
    return save;
}

std::string HeaderConfirmationText(const CChessRecord& header) {
    return platform::FormatText(tool_words::kHeaderConfirmation, header.m_strEvent.c_str(), header.m_strSite.c_str(),
                                header.m_strDate.c_str(), header.m_strRound.c_str(), header.m_strRedTeam.c_str(),
                                header.m_strRed.c_str(), header.m_strBlackTeam.c_str(), header.m_strBlack.c_str());
}

}  // namespace records
