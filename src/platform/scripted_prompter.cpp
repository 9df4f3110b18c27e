#include "platform/scripted_prompter.h"

namespace platform {

void ScriptedPrompter::Expect(Answer answer) {
    std::lock_guard lock(mutex_);
    script_.push_back(answer);
}

void ScriptedPrompter::SetFallback(Answer answer) {
    std::lock_guard lock(mutex_);
    fallback_ = answer;
}

std::vector<Question> ScriptedPrompter::Asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
}

Answer ScriptedPrompter::Show(const Question& question) {
    std::lock_guard lock(mutex_);
    asked_.push_back(question);
    if (script_.empty()) {
        return fallback_;
    }
    Answer answer = script_.front();
    script_.pop_front();
    return answer;
}

}  // namespace platform
