#pragma once
// The search-mode page ("搜索方式设置") of the engine settings sheet: which limit an engine searches
// with and the clock rules of play. The page edits a SearchModeSettings record; the record's
// reader and writer handle section "SearchMode" of the settings file.
#include <QWidget>
#include <memory>

#include "clock/search_mode_settings.h"

class QButtonGroup;
class QSpinBox;

namespace Ui {
class SearchModePage;
}

class CSearchModePage : public QWidget {
    Q_OBJECT
public:
    explicit CSearchModePage(QWidget* parent = nullptr);
    ~CSearchModePage() override;

    void LoadSettings();
    void ShowSettings(const SearchModeSettings& settings);
    SearchModeSettings Settings() const;
    // Writes what the page shows; false when the settings file refused a key.
    bool SaveSettings() const;

protected:
    // Typing into a mode's edit chooses that mode.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnDepthCheck();
    void OnTimeCheck();
    void OnRadio(int radioIndex);
    void OnEditFocus(QSpinBox* edit);
    void ShowMode();
    // Modes 0 to 2 share the first radio button; the two checks choose among them.
    int ModeFromChecks() const;

    std::unique_ptr<Ui::SearchModePage> m_ui;
    QButtonGroup* m_radios;
    int m_mode = 6;
};
