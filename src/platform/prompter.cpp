#include "platform/prompter.h"

#include <atomic>

namespace platform {

namespace {

// The one message the prompter's own window handles; wparam, lparam unused, the question is the
// payload.
constexpr unsigned kAskMessage = 1;

std::atomic<Prompter*> installedPrompter{nullptr};

}  // namespace

Prompter::Prompter(MessageBus& bus) : m_bus(bus), m_window(*this) { m_bus.Attach(m_window); }

Prompter::~Prompter() {
    Prompter* self = this;
    installedPrompter.compare_exchange_strong(self, nullptr);
}

Answer Prompter::Ask(const Question& question) {
    if (m_bus.IsGuiThread()) {
        return Show(question);
    }
    return static_cast<Answer>(m_bus.Send(&m_window, kAskMessage, 0, 0, question));
}

LResult Prompter::Window::OnMessage(Message& message) {
    if (message.id != kAskMessage) {
        return 0;
    }
    return static_cast<LResult>(m_owner.Show(std::any_cast<const Question&>(message.payload)));
}

void InstallPrompter(Prompter* prompter) { installedPrompter = prompter; }

Answer AskUser(const Question& question) {
    Prompter* prompter = installedPrompter;
    return prompter != nullptr ? prompter->Ask(question) : Answer::None;
}

Answer AskUser(const std::string& text, const std::string& caption, Buttons buttons, Icon icon) {
    return AskUser(Question{text, caption, buttons, icon});
}

}  // namespace platform
