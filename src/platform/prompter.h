#pragma once
// Questions and message boxes from any thread. Every message box of the program goes through one
// call that returns the button pressed. On the GUI thread the box is shown at once; from another
// thread the question is sent to the GUI thread, and the asking thread waits for the answer.
#include <string>

#include "platform/messages.h"

namespace platform {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Information, Warning, Error, Question };
// The numbers are those of the message-box results the callers compare with; None (0) is the
// answer when no box could be shown (no prompter, or shutdown has begun).
enum class Answer { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct Question {
    std::string text;     // GBK
    std::string caption;  // GBK; empty means the program's name
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;

    bool operator==(const Question&) const = default;
};

class Prompter {
public:
    explicit Prompter(MessageBus& bus);
    Prompter(const Prompter&) = delete;
    Prompter& operator=(const Prompter&) = delete;
    virtual ~Prompter();

    Answer Ask(const Question& question);

protected:
    // Shows the question on the GUI thread and returns the button pressed.
    virtual Answer Show(const Question& question) = 0;

private:
    // Receives the questions sent from other threads.
    class Window : public MessageTarget {
    public:
        explicit Window(Prompter& owner) : m_owner(owner) {}
        LResult OnMessage(Message& message) override;

    private:
        Prompter& m_owner;
    };

    MessageBus& m_bus;
    Window m_window;
};

// The program's prompter; the program installs its message boxes, a test its script. The
// installed prompter must outlive every thread that asks.
void InstallPrompter(Prompter* prompter);

// Asks the installed prompter; Answer::None when none is installed.
Answer AskUser(const Question& question);
Answer AskUser(const std::string& text, const std::string& caption = {}, Buttons buttons = Buttons::Ok,
               Icon icon = Icon::None);

}  // namespace platform
