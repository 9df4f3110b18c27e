#pragma once
// Finding a dialog's or window's parts by object name, as the widget tests drive them.
#include <QWidget>

#include <gtest/gtest.h>

// The child of that object name and type; fails the test (and gives null) when there is none.
template <typename Widget>
Widget* Child(QWidget& parent, const char* name) {
    Widget* widget = parent.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}
