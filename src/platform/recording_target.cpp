#include "platform/recording_target.h"

namespace platform {

void RecordingTarget::SetReply(std::function<LResult(const Message&)> reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

LResult RecordingTarget::OnMessage(Message& message) {
    std::function<LResult(const Message&)> reply;
    {
        std::lock_guard lock(mutex_);
        records_.push_back({message, std::this_thread::get_id()});
        reply = reply_;
    }
    return reply ? reply(message) : 0;
}

std::vector<RecordingTarget::Record> RecordingTarget::Records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<unsigned> RecordingTarget::Ids() const {
    std::lock_guard lock(mutex_);
    std::vector<unsigned> ids;
    for (const Record& record : records_) {
        ids.push_back(record.message.id);
    }
    return ids;
}

}  // namespace platform
