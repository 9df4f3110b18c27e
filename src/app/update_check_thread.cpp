#include "app/update_check_thread.h"

#include "app/update_check.h"
#include "platform/prompter.h"

void UpdateCheckThread::Start(int hostIndex, std::array<std::string, 3> hosts, std::string programFolder,
                              std::time_t programTime) {
    Stop();
    m_stop = 0;
    m_running = true;
    m_thread = std::thread([this, hostIndex, hosts = std::move(hosts), folder = std::move(programFolder), programTime] {
        for (const std::string& notice : RunUpdateCheck(hostIndex, hosts, folder, programTime, &m_stop)) {
            if (m_stop) break;
            platform::AskUser(notice, {}, platform::Buttons::Ok, platform::Icon::Information);
        }
        m_running = false;
    });
}

void UpdateCheckThread::Stop() {
    m_stop = 1;
    if (m_thread.joinable()) m_thread.join();
}
