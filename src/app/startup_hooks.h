#pragma once
// The steps of start-up and shutdown that belong to parts of the program built on their own
// (the screen link's recognition data, the online platform's session thread). Each part fills
// its hook when it is there; an empty hook is a step with nothing to do.
#include <atomic>
#include <functional>

struct StartupHooks {
    std::function<void()> loadRecognitionTemplates;  // the screen link's 14 template cells
    std::function<void()> loadSmallPieceStrips;      // the link recognisers' three small piece strips
    std::function<void()> readLinkSettings;          // the link settings and the mini-board images
    std::function<void()> startOnlineThread;         // the online session thread (before the control thread)
    std::function<void()> applyHookLibrary;          // the link's foreground option, with the hook library
    std::function<void()> loadPieceClassifier;       // "svm_lz.xml" when present
    std::function<void()> releaseRecognitionData;    // at exit: classifier and templates

    static void Run(const std::function<void()>& hook) {
        if (hook) hook();
    }
};

// 64-bit system with a processor that has POPCNT and SSE up to 4.2 (the default engine choice).
extern std::atomic<int> g_bPopcnt64;

// The processor probe of start-up.
int ProbePopcnt64();
