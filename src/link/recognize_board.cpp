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
    if (HoldsAny(name, {"\xc1\xaa\xd6\xda\xd3\xce\xcf\xb7\xd6\xd0\xcf\xf3\xb1\xc8\xc8\xfc"})) {  // 联众游戏中象比赛
        return RecognizerKind::Classifier;
    }
    if (HoldsAny(name, {"\xd0\xc2\xc3\xe6\xb6\xd4\xc3\xe6",                      // 新面对面
                        "56\xcd\xac\xb3\xc7\xd3\xce",                            // 56同城游
                        "\xcd\xac\xb3\xc7\xd3\xce\xcf\xb7\xd6\xd0\xd0\xc4"})) {  // 同城游戏中心
        return RecognizerKind::Templates;
    }
    if (HoldsAny(name, {"\xd4\xaa\xd3\xce"})) return RecognizerKind::TemplatesUnlessLarge;  // 元游
    if (HoldsAny(name, {"4399\xc4\xa3\xc4\xe2\xc6\xf7",                                     // 4399模拟器
                        "\xd0\xc9\xd0\xc9\xc4\xa3\xc4\xe2\xc6\xf7",                         // 猩猩模拟器
                        "\xd0\xc9\xd0\xc9\xb0\xb2\xd7\xbf\xc4\xa3\xc4\xe2\xc6\xf7",         // 猩猩安卓模拟器
                        "Bluestacks",
                        "\xd0\xc2\xc0\xcb\xca\xd6\xd3\xce",                      // 新浪手游
                        "\xe5\xd0\xd2\xa3\xb0\xb2\xd7\xbf",                      // 逍遥安卓
                        "\xcc\xec\xcc\xec\xc4\xa3\xc4\xe2\xc6\xf7",              // 天天模拟器
                        "\xd2\xb9\xc9\xf1\xb0\xb2\xd7\xbf",                      // 夜神安卓
                        "\xd0\xc9\xd0\xc9\xd6\xfa\xca\xd6\xd3\xce\xcf\xb7"})) {  // 猩猩助手游戏
        return RecognizerKind::None;
    }
    if (HoldsAny(name, {"\xbb\xad\xcd\xbc"})) return RecognizerKind::Templates;  // 画图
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
