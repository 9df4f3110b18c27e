#include "online/download_worker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "online/download_texts.h"
#include "online/line_text.h"
#include "online/platform_send.h"
#include "online/server_texts.h"
#include "online/yt_session.h"
#include "platform/file_names.h"
#include "platform/format_text.h"
#include "platform/platform_socket.h"
#include "platform/ticks.h"

namespace online {
namespace {

constexpr const char* kSection = "YTDownload";
constexpr std::size_t kShortestEntry = 20;  // a log or list line shorter than this ends the list
constexpr int kPauseStepMs = 10;

// The platform socket closed under the run.
struct NoConnection {};

std::filesystem::path OsPath(const std::string& gbk) {
    const auto path = platform::ToOsPath(gbk);
    if (!path) throw std::runtime_error("path");
    return *path;
}

void AppendLine(const std::string& file, const std::string& line) {
    std::ofstream out(OsPath(file), std::ios::binary | std::ios::app);
    out << line;
}

std::vector<std::string> ReadEntries(const std::string& file) {
    std::vector<std::string> entries;
    std::ifstream in(OsPath(file), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < kShortestEntry) break;
        entries.push_back(line);
    }
    return entries;
}

}  // namespace

DownloadOptions DownloadOptions::Load() {
    const SettingFile s;
    DownloadOptions o;
    o.startNum = s.ReadSettingInt(kSection, "StartNum", 1);
    o.endNum = s.ReadSettingInt(kSection, "EndNum", 1000);
    o.downAll = s.ReadSettingInt(kSection, "bDownAll", 1);
    o.downSlow = s.ReadSettingInt(kSection, "bDownSlow", 1);
    o.place = s.ReadSettingInt(kSection, "nPlace", 0);
    o.byPage = s.ReadSettingInt(kSection, "bPage", 0);
    return o;
}

void DownloadOptions::Save() const {
    const SettingFile s;
    s.WriteSettingInt(kSection, "StartNum", startNum);
    s.WriteSettingInt(kSection, "EndNum", endNum);
    s.WriteSettingInt(kSection, "bDownAll", downAll);
    s.WriteSettingInt(kSection, "bDownSlow", downSlow);
    s.WriteSettingInt(kSection, "nPlace", place);
    s.WriteSettingInt(kSection, "bPage", byPage);
}

bool DownloadOptions::Valid() const { return startNum >= 0 && startNum <= 1000000 && place >= 0 && place <= 3; }

DownloadPaths PathsFor(const DownloadOptions& o, const std::string& folder) {
    static const char* const kLogs[] = {"YTLOG/", "YHLOG/", "HLTLOG/", "BGYLOG/"};
    static const char* const kGames[] = {"YTMXQGAME/", "YHMXQGAME/", "HLTMXQGAME/", "BGYMXQGAME/"};
    const int place = o.place >= 0 && o.place <= 3 ? o.place : 0;
    const bool huashan = place <= 1;
    DownloadPaths p;
    p.logFolder = folder + kLogs[place];
    p.pagesFolder = p.logFolder + "PAGES/";
    p.gamesFolder = folder + kGames[place];
    if (huashan && o.byPage) p.gamesFolder += o.downSlow ? "slow/" : "fast/";
    std::string errorName = "Download.Error.log";
    if (huashan && o.byPage) errorName = o.downSlow ? "Download.Error.Slow.log" : "Download.Error.Fast.log";
    p.errorLog = p.logFolder + errorName;
    if (huashan) p.pagesLog = p.logFolder + "Download.Error.Pages.log";
    p.request = place == 1 ? "qipu %d" : "viewtop %d";
    return p;
}

bool MoveSessionToPlace(const DownloadOptions& o) {
    const char* flyto = o.place <= 1 ? kFlytoFinalCliff : o.place == 2 ? kFlytoHeilongtan : kFlytoBiguiyuan;
    const int wait = downloadTimings().writableWaitMs;
    auto send = [&](const char* line) {
        if (g_ytSocket.IsOpen() && WaitSocketWritable(wait)) SendPlatformLine(line);
    };
    try {
        send(flyto);
        send("state");
        if (o.place >= 2) send("getteamgame");
    } catch (const platform::CWSocketException&) {
        return false;
    }
    return true;
}

DownloadWorker::DownloadWorker(DownloadOptions options, Report report, Alert alert)
    : m_options(options), m_report(std::move(report)), m_alert(std::move(alert)) {}

void DownloadWorker::Run() {
    YTSession& s = g_ytSession;
    // A stop asked for before the run began is kept: the run ends at its first look.
    m_running = true;
    s.m_bLibraryOff = 0;
    s.m_nSavedRecords = 0;
    s.m_evRecordReply.Reset();
    m_failures.clear();
    m_report(1, kDownloadPreparing, 0);
    try {
        m_paths = PathsFor(m_options, ProgramFolder());
        Prepare();
        if (!m_options.downAll) {
            FetchMissing();
        } else if (m_options.place == 0 && m_options.byPage) {
            FetchByPage();
        } else {
            FetchByNumber();
        }
        if (!Stopped()) m_report(1, kDownloadDone, 0);
    } catch (const NoConnection&) {
        m_report(1, kDownloadNoConnection, 0);
    } catch (const std::exception&) {  // socket failures included
        m_report(1, kDownloadFailed, 0);
        if (m_alert) m_alert(kDownloadFailed);
    }
    WriteFailures();
    s.m_bLibraryOff = 1;
    m_running = false;
}

void DownloadWorker::Prepare() {
    const bool huashan = m_options.place <= 1;
    std::filesystem::create_directories(OsPath(m_paths.logFolder));
    if (m_options.downAll) {
        if (huashan) {
            // Only the listing's own folder goes; games already fetched stay.
            std::filesystem::remove_all(OsPath(m_paths.pagesFolder));
            std::filesystem::create_directories(OsPath(m_paths.pagesFolder));
            std::ofstream(OsPath(m_paths.pagesLog), std::ios::binary | std::ios::trunc);
        }
        std::ofstream(OsPath(m_paths.errorLog), std::ios::binary | std::ios::trunc);
    }
    Pause(downloadTimings().prepareMs);
    std::filesystem::create_directories(OsPath(m_paths.gamesFolder));
    g_ytSession.Texts([&](SessionTexts& t) {
        t.m_szRecordFolder = m_paths.gamesFolder;
        t.m_szPageLogFolder = m_paths.pagesFolder;
    });
}

std::string DownloadWorker::GameText(int number) const {
    static const char* const kTexts[] = {kDownloadHuashanGame, kDownloadYunHuashanGame, kDownloadHeilongtanGame,
                                         kDownloadBiguiyuanGame};
    return platform::FormatText(kTexts[m_options.place >= 0 && m_options.place <= 3 ? m_options.place : 0], number);
}

// The numbers an earlier run could not fetch; nothing is logged in this mode.
void DownloadWorker::FetchMissing() {
    const DownloadTimings& t = downloadTimings();
    for (const std::string& entry : ReadEntries(m_paths.errorLog)) {
        if (Stopped()) return;
        if (entry.size() == kShortestEntry) continue;
        const int number = NumberAfter(entry, "No.");
        m_report(1, GameText(number), 0);
        Pause(t.requestPauseMs);
        if (Stopped()) return;
        g_ytSession.m_evRecordReply.Reset();
        if (!SendRequest(platform::FormatText(m_paths.request.c_str(), number)) ||
            !g_ytSession.m_evRecordReply.Wait(std::chrono::milliseconds(t.replyWaitMs))) {
            Pause(t.lateStepMs);
        }
    }
}

void DownloadWorker::FetchByNumber() {
    int n = m_options.startNum;
    do {
        m_report(2, {}, n - m_options.startNum);
        m_report(1, GameText(n), 0);
        if (!RequestGame(n, n - m_options.startNum + 1) && !Stopped())
            m_failures.push_back(platform::FormatText("No.%06d File download err?\?\r\n", n));
        ++n;
    } while (n <= m_options.endNum && !Stopped());
    m_report(2, {}, n - m_options.startNum);
}

void DownloadWorker::FetchByPage() {
    const DownloadTimings& t = downloadTimings();
    int requested = 0;
    for (int page = m_options.startNum; page <= m_options.endNum && !Stopped(); ++page) {
        m_report(2, {}, page - m_options.startNum);
        m_report(1, platform::FormatText(kDownloadHuashanPage, page), 0);
        Pause(t.pagePauseMs);
        if (Stopped()) return;
        SendRequest(platform::FormatText(m_options.downSlow ? "gettourgame slow %d" : "gettourgame fast %d", page));
        const std::string pageLog = m_paths.pagesFolder + std::to_string(page) + ".log";
        bool found = false;
        for (int i = 0; i < t.pageOpenTries && !Stopped(); ++i) {
            if (std::filesystem::is_regular_file(OsPath(pageLog))) {
                found = true;
                break;
            }
            Pause(t.lateStepMs);
        }
        if (!found) {
            if (!Stopped())
                AppendLine(m_paths.pagesLog, platform::FormatText("No.%06d Page download err?\?\r\n", page));
            continue;
        }
        for (const std::string& row : ReadEntries(pageLog)) {
            if (Stopped()) return;
            const int number = ReadDecimal(row);
            m_report(1, platform::FormatText(kDownloadHuashanPageGame, page, number), 0);
            if (!RequestGame(number, ++requested) && !Stopped())
                m_failures.push_back(platform::FormatText("No.%06d File download err?\?\r\n", number));
        }
    }
}

bool DownloadWorker::RequestGame(int number, int expected) {
    const DownloadTimings& t = downloadTimings();
    YTSession& s = g_ytSession;
    s.m_bLibraryOff = 0;
    Pause(t.requestPauseMs);
    if (Stopped()) return false;
    s.m_evRecordReply.Reset();
    const bool sent = SendRequest(platform::FormatText(m_paths.request.c_str(), number));
    auto arrived = [&] { return s.m_nSavedRecords + static_cast<int>(m_failures.size()) >= expected; };
    if (sent && s.m_evRecordReply.Wait(std::chrono::milliseconds(t.replyWaitMs))) {
        if (!arrived()) Pause(t.lateStepMs);
        return true;
    }
    for (int step = 0; step < t.lateSteps && !Stopped(); ++step) {
        if (arrived()) return true;
        Pause(t.lateStepMs);
    }
    return arrived();
}

bool DownloadWorker::SendRequest(const std::string& line) {
    if (!g_ytSocket.IsOpen()) throw NoConnection{};
    try {
        if (!WaitSocketWritable(downloadTimings().writableWaitMs)) return false;
        SendPlatformLine(line);
        return true;
    } catch (const platform::CWSocketException&) {
        throw NoConnection{};
    }
}

void DownloadWorker::Pause(int milliseconds) {
    for (int waited = 0; waited < milliseconds && !Stopped(); waited += kPauseStepMs) {
        platform::SleepMs(static_cast<unsigned>(std::min(kPauseStepMs, milliseconds - waited)));
    }
}

void DownloadWorker::WriteFailures() {
    if (m_failures.empty() || !m_options.downAll) return;
    try {
        for (const std::string& line : m_failures) AppendLine(m_paths.errorLog, line);
    } catch (const std::exception&) {
    }
}

}  // namespace online
