#pragma once
// Helpers of the engine window tests: children by object name, screenshots under the build tree,
// and answering a modal file dialog the way a user does (type a name, press the button).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "common/child_widget.h"
#include "common/screenshots.h"
#include "common/test_paths.h"
#include "platform/qt/qt_test_app.h"

// Runs, as soon as the event loop turns, the action on the modal widget named objectName (a file
// dialog or a message box opened by the code under test); the action fails the test when the
// widget does not appear.
inline void WhenModalOpens(const QString& objectName, std::function<void(QWidget&)> action) {
    auto attempts = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [objectName, action, attempts, poll] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == objectName) {
            action(*modal);
            return;
        }
        // Generous: the dialog opens as soon as the click's handler runs.
        if (++*attempts > 2000) {
            ADD_FAILURE() << "no modal " << objectName.toStdString();
            return;
        }
        QTimer::singleShot(5, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// Answers the file dialog named objectName with a file name typed into it.
inline void AnswerFileDialog(const QString& objectName, const QString& file) {
    WhenModalOpens(objectName, [file](QWidget& modal) {
        auto& dialog = static_cast<QFileDialog&>(modal);
        dialog.selectFile(file);
        static_cast<QDialog&>(dialog).accept();
    });
}

inline void CancelFileDialog(const QString& objectName) {
    WhenModalOpens(objectName, [](QWidget& modal) { static_cast<QFileDialog&>(modal).reject(); });
}
