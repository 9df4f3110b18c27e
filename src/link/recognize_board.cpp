#include "link/recognize_board.h"

#include "link/classifier_recognition.h"
#include "link/square_code_recognizer.h"
#include "link/template_recognition.h"

// Scheme names are GBK bytes.
namespace {

bool HoldsAny(const std::string& text, std::initializer_list<const char*> parts) {
    for (const char* part : parts) {
        if (text.find(part) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

RecognizerKind RecognizerForScheme(const std::string& name) {
    if (HoldsAny(name, {"联众游戏中象比赛"})) {
        return RecognizerKind::Classifier;
    }
    if (HoldsAny(name, {"新面对面", "56同城游", "同城游戏中心"})) {
        return RecognizerKind::Templates;
    }
    if (HoldsAny(name, {"元游"})) return RecognizerKind::TemplatesUnlessLarge;
    if (HoldsAny(name, {"4399模拟器", "猩猩模拟器", "猩猩安卓模拟器", "Bluestacks", "新浪手游", "逍遥安卓",
                        "天天模拟器", "夜神安卓", "猩猩助手游戏"})) {
        return RecognizerKind::None;
    }
    if (HoldsAny(name, {"画图"})) return RecognizerKind::Templates;
    return RecognizerKind::SquareCodes;
}

ReadStatus RecognizeLinkedBoard(RecognitionContext& context, int x, int y, platform::WindowHandle window,
                                LinkBoard& board, bool byCode, int& side, BoardLayoutCode code) {
    if (byCode) {
        if (!context.windows.Exists(window)) return ReadStatus::NotRead;
        return CalibrateAndReadSquareCodes(context, x, y, window, board, side, code);
    }
    switch (RecognizerForScheme(context.scheme.scheme.vname)) {
        case RecognizerKind::Classifier:
            return RecognizeBoardByClassifier(context, window, board, side);
        case RecognizerKind::Templates:
            return RecognizeBoardGeneric(context, x, y, window, board, false, side);
        case RecognizerKind::TemplatesUnlessLarge: {
            const auto client = context.windows.Geometry(window);
            if (client && client->height > 1000 && client->width > 1400) break;
            return RecognizeBoardGeneric(context, x, y, window, board, false, side);
        }
        case RecognizerKind::None:
            // Emulator schemes are set up by deep recognition; their boards are not read here.
            return ReadStatus::NotRead;
        case RecognizerKind::SquareCodes:
            break;
    }
    return ReadSquareCodes(context, window, board, side);
}
