#pragma once
// The load-engine dialog ("加载引擎"): for each side an engine of the list, an engine program
// file, or nobody (a person plays). It starts no engine; it returns a path and a protocol per
// side, an empty path for a person.
#include <QDialog>
#include <memory>
#include <string>

#include "engine/engine_load_choice.h"

class CEngineCtrl;
class QComboBox;
class QLabel;

namespace Ui {
class LoadEngineDialog;
}

class CLoadEngine : public QDialog {
    Q_OBJECT
public:
    // current: the engines loaded now (their paths as the engine list keeps them).
    CLoadEngine(const CEngineCtrl& ctrl, const EngineChoice& current, QWidget* parent = nullptr);
    ~CLoadEngine() override;

    const EngineChoice& Choice() const { return m_choice; }
    void accept() override;

private:
    void OnEngineChange(bool red, int item);
    void OnBrowse(bool red);
    void ShowEngineIcon(bool red);
    void ShowChoice();
    void TakeControls();
    std::string& PathOf(bool red) { return red ? m_choice.redPath : m_choice.blackPath; }
    int& ProtocolOf(bool red) { return red ? m_choice.redProtocol : m_choice.blackProtocol; }
    QComboBox* EngineCombo(bool red) const;
    // The list entry whose path is the given one (as kept, or in full), or -1.
    int EntryOfPath(const std::string& path) const;

    std::unique_ptr<Ui::LoadEngineDialog> m_ui;
    const CEngineCtrl& m_ctrl;
    EngineChoice m_choice;
};
