#include "engine/engine_pipe.h"

#include "engine/engine_timings.h"
#include "platform/child_process.h"
#include "platform/file_names.h"
#include "platform/ticks.h"

#include <algorithm>
#include <vector>

CEnginePipe::CEnginePipe() = default;

CEnginePipe::~CEnginePipe() { Close(); }

bool CEnginePipe::Start(const std::string& path) {
    if (!m_process) m_process = std::make_unique<platform::ChildProcess>();
    const std::optional<std::filesystem::path> file = platform::ToOsPath(path);
    if (!file) return false;
    // The engine runs in its own folder, where it finds its data files.
    const platform::ChildPriority priority =
        engine::engineTimings().lowPriority ? platform::ChildPriority::Low : platform::ChildPriority::Normal;
    if (!m_process->Start({file->string()}, file->parent_path().string(), priority)) return false;
    m_bRunning = true;
    platform::SleepMs(static_cast<unsigned>(engine::engineTimings().startSettleMs));
    return true;
}

void CEnginePipe::Close() {
    if (m_process) m_process->Terminate();
}

int CEnginePipe::ReadLines() {
    if (!m_process) return static_cast<int>(m_lines.size());
    // Looked at before the read: an engine that has ended has by then put all its lines in the
    // pipe. Its end is noticed even while a helper it started still holds the pipe open.
    const bool ended = !m_process->IsRunning();
    std::vector<std::string> received;
    m_process->ReadLines(received);
    for (std::string& line : received)
        if (!line.empty()) m_lines.push_back(std::move(line));
    if (m_lines.empty() && (ended || m_process->OutputEnded())) {
        // The engine has ended (or closed its output): end its process group and reap it.
        Close();
        m_bRunning = false;
    }
    return static_cast<int>(m_lines.size());
}

void CEnginePipe::AwaitExit(std::chrono::steady_clock::time_point deadline) {
    while (m_process && m_bRunning && m_process->IsRunning()) {
        ReadLines();
        const bool bye = std::find(m_lines.begin(), m_lines.end(), "bye") != m_lines.end();
        // What a quitting engine still says is of no use; an empty queue lets its end be seen.
        m_lines.clear();
        const auto now = std::chrono::steady_clock::now();
        if (bye || now >= deadline) return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        m_process->WaitForOutput(std::min(left, std::chrono::milliseconds(10)));
    }
}

void CEnginePipe::WaitForOutput(std::chrono::milliseconds timeout) {
    if (m_process)
        m_process->WaitForOutput(timeout);
    else
        platform::SleepMs(static_cast<unsigned>(timeout.count()));
}

bool CEnginePipe::MidLine() const { return m_process && m_process->MidLine(); }

bool CEnginePipe::WriteLine(const std::string& line) {
    if (!m_process) return false;
    std::string data = line;
    data += '\n';
    return m_process->Write(data);
}
