#pragma once
// The book options page ("开(对)局库设置") of the engine settings sheet: the program's own books,
// the cloud book and the game database. It edits a BookPageSettings record.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "engine/book_page_settings.h"

class QButtonGroup;

namespace Ui {
class OpeningBookPage;
}

// What the page's OK step does beyond the settings file, wired by the owner of the document.
struct BookPageServices {
    std::function<void(const std::string& file)> openGameDatabase;  // closes the open one first
    std::function<void()> closeGameDatabase;
    std::function<void()> queryCloud;   // shows the cloud pane and asks it for the position
    std::function<void()> manageBooks;  // the book list manager
    std::function<bool()> cloudPaused;  // the controller keeps cloud moves off
};

class COpeningBookPage : public QWidget {
    Q_OBJECT
public:
    explicit COpeningBookPage(BookPageServices services = {}, QWidget* parent = nullptr);
    ~COpeningBookPage() override;

    void LoadSettings();
    void ShowSettings(const BookPageSettings& settings);
    BookPageSettings Settings() const;
    // The sheet's OK step: a refusal is a message box and false; else the section is written and
    // the game database and the cloud pane follow it.
    bool Apply();

private:
    void OnHostChanged(int index);
    void OnBrowseGameDatabase();

    std::unique_ptr<Ui::OpeningBookPage> m_ui;
    BookPageServices m_services;
    QButtonGroup* m_compare;
    QButtonGroup* m_cloudChoice;
    QButtonGroup* m_endgameMetric;
    bool m_useDjk = false;  // as last applied (or read)
    std::string m_djkFile;
    bool m_showing = false;
};
