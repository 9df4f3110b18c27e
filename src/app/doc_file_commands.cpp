#include <ctime>
#include <filesystem>
#include <memory>

#include "app/chess_doc.h"
#include "app/frame_options.h"
#include "app/last_position.h"
#include "app/record_file_check.h"
#include "app/save_paths.h"
#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "core/records/record.h"
#include "platform/file_names.h"
#include "platform/format_text.h"
#include "platform/messages.h"
#include "platform/prompter.h"
#include "platform/window_messages.h"
#include "play/game_record.h"

namespace {

constexpr const char* kOpenFormats = "仅支持打开png/mxq/xqf/fen/che/chn/ccm格式棋谱！";
constexpr const char* kOpenFailed = "打开文件失败，可能文件不存在或格式有误！";
constexpr const char* kSaveFormats = "仅支持保存png/mxq/xqf/fen格式棋谱！";
constexpr const char* kCollectionSave = "此文件共有 %d 局棋谱，保存会只留下正显示的这一局。请另存为别的文件！";
constexpr const char* kChangedSince = "此文件打开后已被其他程序修改，保存将覆盖这些修改，确定吗？";
constexpr const char* kCollectionSince =
    "此文件打开后已被其他程序改为多局棋谱，保存会只留下正显示的这一局。请另存为别的文件！";
constexpr const char* kSaveFailed = "保存文件失败，可能文件属性为只读！";
constexpr const char* kLeaveOnlineGame = "操作非法,如继续将强制关闭弈天连接,确定吗?";

constexpr const char* kSaveModified = "当前棋局尚未保存，是否保存？";

// The time each side has used. An ended game's clocks are already back at zero for the next one;
// its moves keep the times each side took.
play::SideTimes UsedTimes(const CChessGame& game, const play::ClockValues& clock) {
    if (g_nGameResult != RESULT_NONE) return play::MoveTimeTotals(game);
    return {clock.used[1], clock.used[0]};
}

}  // namespace

bool CChessDoc::SaveModified(bool closing) {
    // A league writes every game it plays itself.
    if (g_bLeagueRunning) return true;
    const CChessGame& game = *m_game;
    if (!GameHoldsWork(game)) return true;
    const bool ownFile = !m_strRecordPath.empty() && m_strRecordPath != kNoRecordPath;
    if (ownFile && RecordFileHoldsGame(m_strRecordPath, game, m_nGameNumber)) return true;
    for (const std::string& file : {m_keptIn, m_saver.Path()})
        if (!file.empty() && RecordFileHoldsGame(file, game)) return true;
    // A platform game the program saved itself when its result came.
    std::string onlineSaved;
    {
        std::lock_guard lock(m_onlineSavedLock);
        onlineSaved = m_onlineSavedIn;
    }
    if (!onlineSaved.empty() && RecordFileHoldsMoves(onlineSaved, game)) return true;
    // The last-position log brings it back at the next start.
    if (closing && g_bAutoRestore) return true;
    switch (platform::AskUser(kSaveModified, {}, platform::Buttons::YesNoCancel, platform::Icon::Question)) {
        case platform::Answer::Yes:
            return OnFileSave();
        case platform::Answer::Cancel:
            return false;
        default:
            return true;
    }
}

bool CChessDoc::OnNewDocument() {
    if (g_nCtrlState == kStateEditing && m_view) platform::MainBus().SendCommand(m_view, platform::ID_VIEW_CANCEL_EDIT);
    if (g_nOnlineSide == 0 || g_nOnlineSide == 1) {
        if (platform::AskUser(kLeaveOnlineGame, {}, platform::Buttons::YesNo, platform::Icon::Question) !=
            platform::Answer::Yes)
            return false;
    }
    {
        std::lock_guard lock(g_csRequest);
        g_bNewDocument = 1;
    }
    // Before start-up has finished the control thread does not run requests yet.
    if (!g_bAppReady) NewGame();
    return true;
}

bool CChessDoc::OnOpenDocument(const std::string& path) {
    if (!NamesReadableRecord(path)) {
        platform::AskUser(kOpenFormats);
        return false;
    }
    std::error_code error;
    const auto file = platform::ToOsPath(path);
    if (path.size() < 2 || !file || !std::filesystem::is_regular_file(*file, error)) {
        platform::AskUser(kOpenFailed);
        return false;
    }
    auto opened = std::make_unique<OpenedRecord>();
    opened->fileStatus = RecordFileStatus(path);
    opened->result = opened->record.ReadRecordFile(*opened->game, path);
    if (!opened->result.ok) {
        // A file that cannot be read or a game too large is said so; a record the format's reader
        // refuses gets the message of a broken record.
        platform::AskUser(opened->result.fileFault ? opened->result.error : std::string(kOpenFailed));
        return false;
    }
    int number = 1;
    if (opened->record.m_nGamesInFile > 1 && m_windows.chooseGameNumber) {
        number = m_windows.chooseGameNumber(path, opened->record.m_nGamesInFile);
        if (number < 1) return false;
    }
    if (number != 1) {
        opened = std::make_unique<OpenedRecord>();
        opened->fileStatus = RecordFileStatus(path);
        opened->result = opened->record.ReadRecordFile(*opened->game, path, number);
        if (!opened->result.ok) {
            platform::AskUser(opened->result.fileFault ? opened->result.error : std::string(kOpenFailed));
            return false;
        }
    }
    m_strRecordPath = path;
    m_nGameNumber = number;
    std::lock_guard lock(g_csRequest);
    m_openedRecord = std::move(opened);
    g_bDocOpened = 1;
    return true;
}

void CChessDoc::OnCloseDocument() { StopAll(); }

bool CChessDoc::OnSaveDocument(const std::string& path) {
    if (!NamesWritableRecord(path)) {
        platform::AskUser(kSaveFormats);
        return false;
    }
    if (path == m_strRecordPath && m_nGamesInFile > 1) {
        platform::AskUser(platform::FormatText(kCollectionSave, m_nGamesInFile), {}, platform::Buttons::Ok,
                          platform::Icon::Warning);
        return false;
    }
    if (path == m_strRecordPath && !MayWriteOverRecordFile()) return false;
    CChessGame& game = *m_game;
    // A game played here and saved under a new name gets the header of the game being played;
    // a record read from a file keeps the header it was read with (its players, event and
    // opening, and the user's edits of them), as saving it again under its own name does, and a
    // game from the game database keeps its players. Carried on here, such a game names who
    // played it on, the engine or the person, with the times the sides have used, as its
    // automatic save does.
    const play::ClockValues clock = m_clock.Values();
    const play::SideTimes used = UsedTimes(game, clock);
    const play::GamePlayers& played = m_flags.players;
    if (path != m_strRecordPath && !m_flags.gameFromFile && !m_bStoredGame) {
        play::HeaderPlayers players;
        players.red = played.Name(1);
        players.black = played.Name(0);
        players.redUsed = used.red;
        players.blackUsed = used.black;
        players.timeControl = clock;
        play::FillGameHeader(m_header, players, std::time(nullptr));
    } else if (played.MovedHere(0) || played.MovedHere(1)) {
        play::NameCarriedOnGame(m_header, played, used, clock);
    }
    // The writer walks a copy of the game, so the game stays at the ply the user is looking at.
    const bool saved = m_header.WriteFile(&game, path, m_bIccsPgn != 0, true) != 0;
    if (!saved) {
        platform::AskUser(kSaveFailed, {}, platform::Buttons::Ok, platform::Icon::Error);
        return false;
    }
    m_strRecordPath = path;
    m_nGamesInFile = 1;
    m_nGameNumber = 1;
    NoteRecordFileWritten();
    return true;
}

bool CChessDoc::MayWriteOverRecordFile() {
    switch (CheckSaveInPlace(m_strRecordPath, m_recordFileStatus)) {
        case SaveInPlace::Write:
            return true;
        case SaveInPlace::Changed:
            return platform::AskUser(kChangedSince, {}, platform::Buttons::YesNo, platform::Icon::Warning) ==
                   platform::Answer::Yes;
        case SaveInPlace::Collection:
            platform::AskUser(kCollectionSince, {}, platform::Buttons::Ok, platform::Icon::Warning);
            return false;
    }
    return false;
}

void CChessDoc::NoteRecordFileWritten() { m_recordFileStatus = RecordFileStatus(m_strRecordPath); }

bool CChessDoc::OnFileSave() {
    // A game of a file of many is saved under a name of its own.
    if (!m_strRecordPath.empty() && m_strRecordPath != kNoRecordPath && m_nGamesInFile <= 1)
        return OnSaveDocument(m_strRecordPath);
    return OnFileSaveAs();
}

bool CChessDoc::OnFileSaveAs() {
    if (!m_windows.chooseSavePath) return false;
    const std::optional<SaveChoice> choice = m_windows.chooseSavePath(m_strRecordPath);
    if (!choice) return false;
    m_bIccsPgn = choice->entry == SAVE_ICCS_PGN ? 1 : 0;
    return OnSaveDocument(SaveAsPath(choice->path, choice->entry));
}
