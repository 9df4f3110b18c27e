#pragma once
// The program's message boxes: every question and notice is a QMessageBox, shown modal over the
// active window on the GUI thread, with the program's GBK texts converted at this boundary.
#include "platform/prompter.h"

namespace platform {

class QtPrompter : public Prompter {
public:
    using Prompter::Prompter;

protected:
    Answer Show(const Question& question) override;
};

}  // namespace platform
