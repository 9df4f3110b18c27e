#pragma once
// What the load-engine dialog's OK does: each side gets the engine chosen for it (or none), and
// the settings remember the choice for the next start.
#include <functional>
#include <string>

class CEngineCtrl;

struct EngineChoice {
    std::string blackPath, redPath;  // GBK, as the engine list keeps them; empty: a person
    int blackProtocol = 0, redProtocol = 0;
};

// The loaded engines' paths as the dialog shows them (empty for a side without engine).
EngineChoice CurrentEngines(const CEngineCtrl& ctrl);

struct EngineLoadReport {
    // A side's engine was loaded: its name, for the engine-switch combo and the status bar.
    std::function<void(const std::string& name)> loaded;
};

// Loads black's choice, then red's; a side chosen empty is unloaded. Tells the user the outcome
// of each load. Returns whether an engine is loaded afterwards.
bool LoadChosenEngines(CEngineCtrl& ctrl, const EngineChoice& choice, const EngineLoadReport& report = {});
