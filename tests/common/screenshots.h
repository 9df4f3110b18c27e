#pragma once
// Tests that draw save what they drew as screenshots/<name>.png under the build tree, for people
// to look at as a user would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <string>

#include "common/test_paths.h"

inline void SaveShot(const QImage& image, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(BuildFolder()) / "screenshots";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (name + ".png");
    EXPECT_TRUE(image.save(QString::fromStdString(file.string()))) << file;
}

// Shows the widget, lets it lay itself out and paint, and saves its picture.
inline void SaveShot(QWidget& widget, const std::string& name) {
    widget.show();
    QApplication::processEvents();
    SaveShot(widget.grab().toImage(), name);
}
