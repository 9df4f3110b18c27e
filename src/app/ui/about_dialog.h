#pragma once
// The About box: the program's name and version, the engine protocols and record formats it
// supports, credits and contact lines.
#include <QDialog>

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
