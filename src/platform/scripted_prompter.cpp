#include "platform/scripted_prompter.h"

namespace platform {

void ScriptedPrompter::Expect(Answer answer) {
    std::lock_guard lock(m_mutex);
    m_script.push_back(answer);
}

void ScriptedPrompter::SetFallback(Answer answer) {
    std::lock_guard lock(m_mutex);
    m_fallback = answer;
}

std::vector<Question> ScriptedPrompter::Asked() const {
    std::lock_guard lock(m_mutex);
    return m_asked;
}

Answer ScriptedPrompter::Show(const Question& question) {
    std::lock_guard lock(m_mutex);
    m_asked.push_back(question);
    if (m_script.empty()) {
        return m_fallback;
    }
    Answer answer = m_script.front();
    m_script.pop_front();
    return answer;
}

}  // namespace platform
