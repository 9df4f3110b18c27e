#pragma once
// A prompter for tests: answers from a script, in order, and keeps every question asked.
#include <deque>
#include <mutex>
#include <vector>

#include "platform/prompter.h"

namespace platform {

class ScriptedPrompter : public Prompter {
public:
    using Prompter::Prompter;

    // Appends an answer to the script.
    void Expect(Answer answer);
    // The answer once the script has run out; Answer::None unless set.
    void SetFallback(Answer answer);

    std::vector<Question> Asked() const;

protected:
    Answer Show(const Question& question) override;

private:
    mutable std::mutex m_mutex;  // tests read the questions from other threads
    std::deque<Answer> m_script;
    Answer m_fallback = Answer::None;
    std::vector<Question> m_asked;
};

}  // namespace platform
