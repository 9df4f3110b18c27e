#pragma once
// The program's message boxes: every question and notice is a QMessageBox, shown modal over the
// active window on the GUI thread.
#include <QString>

#include <functional>
#include <string>

#include "platform/prompter.h"

namespace platform {

class QtPrompter : public Prompter {
public:
    // toQString turns the program's GBK text into what the box shows.
    using TextToQString = std::function<QString(const std::string&)>;

    QtPrompter(MessageBus& bus, TextToQString toQString);

protected:
    Answer Show(const Question& question) override;

private:
    TextToQString toQString_;
};

}  // namespace platform
