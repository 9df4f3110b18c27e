#pragma once
// The engine options page ("引擎个性化设置") of the engine settings sheet: the communication log,
// the engines' own books and the hash and thread choices. It edits an EngineCustomSettings record.
#include <QWidget>
#include <memory>

#include "engine/engine_custom_settings.h"

namespace Ui {
class EngineCustomPage;
}

class CEngineCustomPage : public QWidget {
    Q_OBJECT
public:
    explicit CEngineCustomPage(QWidget* parent = nullptr);
    ~CEngineCustomPage() override;

    void LoadSettings();
    void ShowSettings(const EngineCustomSettings& settings);
    EngineCustomSettings Settings() const;
    // The sheet's OK step: a refusal is a message box and false; else the section is written.
    bool Apply();

private:
    void OnBrowseLog();
    void OnBrowseOpeningBook();
    void OnBrowseEndgameBook();

    std::unique_ptr<Ui::EngineCustomPage> m_ui;
    int m_oppTime = 0;
};
