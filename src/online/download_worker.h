#pragma once
// The batch download of the platform's recorded games: the options ([YTDownload]), the move of
// the session to the games' room, and the worker that asks for one game (or one list page) at a
// time and waits until the session thread has saved it (library_lines.h). Numbers that never
// arrived are logged, so that a later run can fetch only those.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/timings.h"

namespace online {

struct DownloadOptions {
    int startNum = 1;
    int endNum = 1000;
    int downAll = 1;   // 1 the whole range, 0 the numbers of the error log again
    int downSlow = 1;  // slow games (page mode and folder names), else fast
    int place = 0;     // 0 华山, 1 云天华山, 2 黑龙潭, 3 碧桂园
    int byPage = 0;    // 1 by list page (华山 only), 0 by game number

    static DownloadOptions Load();
    void Save() const;
    // The range and the place radio as the dialog checks them.
    bool Valid() const;
};

// The folders and files of a download, inside the program folder (GBK, folders ending in "/").
struct DownloadPaths {
    std::string logFolder;
    std::string pagesFolder;
    std::string gamesFolder;
    std::string errorLog;
    std::string pagesLog;  // places 0 and 1 only
    std::string request;   // "viewtop %d" or "qipu %d"
};
DownloadPaths PathsFor(const DownloadOptions& options, const std::string& programFolder);

// Flies the session to the options' room ("flyto ...", "state", and for 黑龙潭 and 碧桂园
// "getteamgame"). False when the connection failed meanwhile.
bool MoveSessionToPlace(const DownloadOptions& options);

using DownloadTimings = platform::DownloadTimings;
inline DownloadTimings& downloadTimings() { return platform::programTimings().download; }

class DownloadWorker {
public:
    // What the dialog is told: a text (kind 1) or the progress bar's position (kind 2).
    using Report = std::function<void(int kind, const std::string& text, int position)>;
    // An error the user is shown in a message box.
    using Alert = std::function<void(const std::string& text)>;

    DownloadWorker(DownloadOptions options, Report report, Alert alert = {});

    // The worker's whole run, on its own thread; a worker runs once.
    void Run();
    // Asks the run to end at its next look; it ends without the completion text.
    void Stop() { m_stop = true; }
    bool Running() const { return m_running; }

private:
    void Prepare();
    void FetchMissing();
    void FetchByNumber();
    void FetchByPage();
    // Asks for one game and waits for it; false when it never came (expected: games saved
    // plus failures logged once it is in).
    bool RequestGame(int number, int expected);
    bool SendRequest(const std::string& line);
    void Pause(int milliseconds);
    bool Stopped() const { return m_stop; }
    std::string GameText(int number) const;
    void WriteFailures();

    DownloadOptions m_options;
    DownloadPaths m_paths;
    Report m_report;
    Alert m_alert;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::vector<std::string> m_failures;
};

}  // namespace online
