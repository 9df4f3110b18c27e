#include "link/square_code_recognizer.h"

// Texts are GBK bytes: the names and titles of the other programs and their schemes.
namespace {

constexpr std::array<int, 14> kCodeStartSquares{85, 84, 83, 82, 81, 64, 54, 4, 3, 2, 1, 0, 19, 27};

bool Holds(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The code a calibration compares patches by.
SquareCode CalibrationCode(const platform::PixelImage& patch, BoardLayoutCode layout) {
    if (layout == 9 || layout == 10 || layout == 12) return GetBitmapCode(ReduceColours(patch, 16));
    if (layout == 11 || layout == 13) return GetBitmapCode(ReduceColours(patch, 8));
    return GetBitmapCode(patch);
}

platform::PixelImage CropPixels(const platform::PixelImage& area, int left, int width) {
    platform::PixelImage patch{width, area.height,
                               std::vector<std::uint8_t>(static_cast<std::size_t>(width) * area.height * 4)};
    for (int y = 0; y < area.height; ++y) std::copy_n(area.Pixel(left, y), width * 4, patch.Pixel(0, y));
    return patch;
}

// The fixed origin of the layouts whose other program always draws its board at one place.
std::optional<platform::ScreenPoint> FixedOrigin(BoardLayoutCode layout) {
    switch (layout) {
        case 4:
            return platform::ScreenPoint{259, 99};
        case 11:
            return platform::ScreenPoint{252, 105};
        case 12:
            return platform::ScreenPoint{226, 95};
        case 13:
            return platform::ScreenPoint{254, 85};
        default:
            return std::nullopt;
    }
}

// The offset k of the accepted patch to the right of the reference, or nothing.
std::optional<int> ScanForCornerPiece(platform::WindowSystem& windows, platform::WindowHandle window, int x, int y,
                                      int r, int width, BoardLayoutCode layout) {
    if (x - r < 0 || y - r < 0) return std::nullopt;
    if (layout == 4) return x + 3 * r < width ? std::optional<int>(0) : std::nullopt;
    const auto strip = windows.Capture(window, 0, y - r, width, 2 * r);
    if (!strip) return std::nullopt;
    const SquareCode reference = CalibrationCode(CropPixels(*strip, x - r, 2 * r), layout);
    for (int k = 0; x + 3 * r + k < width; ++k) {
        if (CalibrationCode(CropPixels(*strip, x + r + k, 2 * r), layout) != reference) continue;
        if (layout != 12 || (x >= 221 && x <= 232 && y >= 81 && y <= 99)) return k;
    }
    return std::nullopt;
}

}  // namespace

int TemplateIndexToPiece(const SquareCodeTable& table, SquareCode code) {
    if (code == 0) return 0;
    for (std::size_t column = 0; column < table.size(); ++column) {
        if (table[column] == code) return kCodePieceIds[column];
    }
    return 0;
}

std::optional<BoardLayoutCode> LayoutForScheme(const std::string& name, const std::string& title,
                                               const std::string& windowClass) {
    const auto titled = [&](const char* part, BoardLayoutCode yes) { return Holds(title, part) ? yes : 0; };
    constexpr const char* kChineseChess = "中国象棋";
    if (Holds(name, "象棋Gorse(非标准)") || Holds(name, "Marlow(非标准)")) {
        return 1;
    }
    if (Holds(name, "星空棋牌")) return 201;
    if (Holds(name, "边锋游戏") || Holds(name, "游戏茶苑")) {
        return 701;
    }
    if (Holds(title, "号桌") || Holds(title, "分钟擂台")) return 2;  // 号桌, 分钟擂台
    if (Holds(title, "JJ中国象棋")) return std::nullopt;
    if (Holds(name, "元游")) return 0;
    if (windowClass.empty()) return 0;
    if (Holds(windowClass, "Afx:00400000:0:") && Holds(windowClass, ":01900012:00000000")) return 0;
    if (Holds(windowClass, "Afx:00400000:400b:")) return titled(kChineseChess, 3);
    if (Holds(windowClass, "GameFrame") && !Holds(windowClass, "GameFrameDlg")) return titled(kChineseChess, 5);
    if (Holds(windowClass, "Afx:400000:b") && title == "象棋") return 51;  // 象棋
    if (Holds(windowClass, "MainWindow")) return titled("中国象棋 v", 9);
    if (Holds(windowClass, "SunAwtFrame")) {
        if (!Holds(title, " P.K ") && !Holds(title, " with ") && !Holds(title, " & ")) return 0;
        constexpr const char* kApollo = "阿波罗中国象棋";
        if (Holds(name, (std::string(kApollo) + "1").c_str())) return 10;
        if (Holds(name, (std::string(kApollo) + "2").c_str())) return 101;
        if (Holds(name, (std::string(kApollo) + "3").c_str())) return 102;
        return std::nullopt;
    }
    if (Holds(windowClass, "WSGAME")) return titled(kChineseChess, 11);
    if (Holds(windowClass, "#32770")) return titled("中国象棋 ［", 12);  // 中国象棋 ［
    if (Holds(windowClass, "GameFrameDlg")) return titled(kChineseChess, 13);
    return 0;
}

void BoardFromCodes(const SquareCodes& codes, const SquareCodeTable& table, LinkBoard& board, int& side) {
    board.fill(0);
    for (int index = 0; index < 90; ++index) board[SquareOfIndex(index)] = TemplateIndexToPiece(table, codes[index]);
    if (BottomPalaceHolds(board, 32)) {
        side = 1;
    } else if (BottomPalaceHolds(board, 16)) {
        side = 0;
        TurnBoard(board);
    } else {
        side = 2;
    }
}

ReadStatus CalibrateAndReadSquareCodes(RecognitionContext& context, int x, int y, platform::WindowHandle window,
                                       LinkBoard& board, int& side, BoardLayoutCode layout) {
    ConnScheme& scheme = context.scheme.scheme;
    const auto geometry = context.windows.Geometry(window);
    if (!geometry) return ReadStatus::NotRead;
    if (!PlausiblePoint(x, y)) {
        board.fill(0);
        return ReadStatus::NotRead;
    }
    const int r = layout == 9 ? 12 : layout == 10 ? 11 : 7;
    scheme.vr = r;
    scheme.vw = layout == 9 ? 62 : 26;
    const auto fail = [&] {
        board.fill(0);
        return ReadStatus::NotRead;
    };
    if (x + 16 * r > geometry->width || y + 16 * r > geometry->height) return fail();
    const auto k = ScanForCornerPiece(context.windows, window, x, y, r, geometry->width, layout);
    if (!k) return fail();

    scheme.vw = layout == 4 ? 57 : (2 * r + *k) / 8;
    if (const auto origin = FixedOrigin(layout)) {
        scheme.vx = scheme.vfx = origin->x;
        scheme.vy = scheme.vfy = origin->y;
    } else {
        scheme.vx = x;
        scheme.vy = y;
        const platform::ScreenPoint finder = RootClientPoint(context.windows, window, {x, y});
        scheme.vfx = finder.x;
        scheme.vfy = finder.y;
    }
    const SquareCodes codes = ComputeSquareCodes(context.windows, window, scheme, layout, context.data.strips);
    for (std::size_t column = 0; column < kCodeStartSquares.size(); ++column) {
        scheme.codes[column] = codes[kCodeStartSquares[column]];
    }
    BoardFromCodes(codes, scheme.codes, board, side);
    g_recogBoard.Set(board);
    return ReadStatus::Read;
}

ReadStatus ReadSquareCodes(RecognitionContext& context, platform::WindowHandle window, LinkBoard& board, int& side) {
    if (!context.windows.Exists(window)) return ReadStatus::NotRead;
    ConnScheme& scheme = context.scheme.scheme;
    const SquareCodeTable table = scheme.codes;
    const auto layout = LayoutForScheme(scheme.vname, scheme.vtitle, context.windows.Class(window).name);
    SquareCodes codes{};
    if (layout) codes = ComputeSquareCodes(context.windows, window, scheme, *layout, context.data.strips);
    BoardFromCodes(codes, table, board, side);
    g_recogBoard.Set(board);
    return ReadStatus::Read;
}
