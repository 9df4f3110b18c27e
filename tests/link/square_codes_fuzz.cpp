// Square codes with schemes as a damaged connect.db or a wrong calibration could give them: any
// origin, pitch and patch size, every layout, windows partly off the screen. Under the sanitizers
// nothing reads outside a picture or overflows, and every square gets a code.
#include "link/square_codes.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "platform/fake_windows.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace square_codes_fuzz_cases {

int AnyNumber(std::mt19937& random) {
    static const int edges[] = {INT_MIN, INT_MIN + 1, -100000, -57, -1, 0, 1, 7, 57, 100000, INT_MAX - 1, INT_MAX};
    if (random() % 3 == 0) return edges[random() % (sizeof edges / sizeof edges[0])];
    return static_cast<int>(random() % 200) - 60;
}

TEST(SquareCodesFuzz, AnySchemeGivesNinetyCodesWithoutReadingPastAPicture) {
    std::mt19937 random(20261214);
    const BoardLayoutCode layouts[] = {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 51, 101, 102, 201, 701, 77};
    platform::FakeWindows windows;
    platform::FakeWindows::Window w;
    w.geometry = {-40, 30, 300, 260};
    w.picture = {200, 150, std::vector<std::uint8_t>(200 * 150 * 4, 90)};  // smaller than the window
    const platform::WindowHandle window = windows.Add(w);
    windows.SetScreenSize(220, 200);

    TemplateStrips strips;
    for (auto& strip : strips.strips) {
        for (int t = 0; t < 14; ++t) strip.push_back({5 + t, 9, std::vector<std::uint8_t>((5 + t) * 9 * 4, 90)});
    }
    for (int round = 0; round < 800; ++round) {
        ConnScheme scheme;
        scheme.vx = AnyNumber(random);
        scheme.vy = AnyNumber(random);
        scheme.vw = AnyNumber(random);
        scheme.vr = random() % 4 ? static_cast<int>(random() % 40) - 2 : AnyNumber(random);
        const BoardLayoutCode layout = layouts[random() % (sizeof layouts / sizeof layouts[0])];
        const SquareCodes codes = ComputeSquareCodes(windows, window, scheme, layout, strips);
        ASSERT_EQ(codes.size(), 90u) << "round " << round;
    }
}

}  // namespace square_codes_fuzz_cases
}  // namespace
