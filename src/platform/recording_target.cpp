#include "platform/recording_target.h"

namespace platform {

void RecordingTarget::SetReply(std::function<LResult(const Message&)> reply) {
    std::lock_guard lock(m_mutex);
    m_reply = std::move(reply);
}

LResult RecordingTarget::OnMessage(Message& message) {
    std::function<LResult(const Message&)> reply;
    {
        std::lock_guard lock(m_mutex);
        m_records.push_back({message, std::this_thread::get_id()});
        reply = m_reply;
    }
    return reply ? reply(message) : 0;
}

std::vector<RecordingTarget::Record> RecordingTarget::Records() const {
    std::lock_guard lock(m_mutex);
    return m_records;
}

std::vector<unsigned> RecordingTarget::Ids() const {
    std::lock_guard lock(m_mutex);
    std::vector<unsigned> ids;
    for (const Record& record : m_records) {
        ids.push_back(record.message.id);
    }
    return ids;
}

}  // namespace platform
