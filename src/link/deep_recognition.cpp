#include "link/deep_recognition.h"

#include <opencv2/imgproc.hpp>

#include "link/board_capture.h"
#include "link/patch_similarity.h"
#include "link/template_recognition.h"

// Class names and titles are GBK bytes.
namespace {

constexpr int kPatch = 20;
constexpr char kEmulatorClass[] = "WindowsForms10.Window.8.app";
constexpr char kEmulatorTitle[] = "4399模拟器";
constexpr char kSchemeName[] = "4399模拟器-中国象棋";

bool Alike(const cv::Mat& a, const cv::Mat& b, double psnr) {
    return PatchPsnr(a, b) > psnr && 100 * PatchMssim(a, b)[0] > 90;
}

}  // namespace

bool IsDeepRecognitionTarget(const std::string& clickedClass, const std::string& topClass,
                             const std::string& topTitle) {
    return clickedClass.find(kEmulatorClass) != std::string::npos &&
           topClass.find(kEmulatorClass) != std::string::npos && topTitle.find(kEmulatorTitle) != std::string::npos;
}

std::optional<int> FindDeepPitch(const cv::Mat& yuv, int x, int y) {
    const auto reference = CutRegion(yuv, x - 10, y - 10, kPatch, kPatch);
    if (!reference) return std::nullopt;
    std::optional<int> found;
    for (int p = 50; p <= 70; ++p) {
        const int left = x - 10 + 8 * p;
        if (left + kPatch > yuv.cols) break;
        const auto candidate = CutRegion(yuv, left, y - 10, kPatch, kPatch);
        if (!candidate) break;
        if (Alike(*reference, *candidate, 25)) return p;
        if (100 * PatchMssim(*reference, *candidate)[0] <= 50) continue;
        for (int dx = -5; dx <= 5; ++dx) {
            for (int dy = -5; dy <= 5; ++dy) {
                if (left + dx + kPatch > yuv.cols) break;
                const auto nearby = CutRegion(yuv, left + dx, y - 10 + dy, kPatch, kPatch);
                if (nearby && Alike(*reference, *nearby, 40)) found = p;
            }
        }
    }
    return found;
}

DeepRecognition DeepRecognizeClick(RecognitionContext& context, platform::WindowHandle top, int x, int y) {
    g_recogBoard.Set({});
    ConnScheme& scheme = context.scheme.scheme;
    scheme.vmt = scheme.vbt = 0;
    scheme.vname = kSchemeName;
    scheme.vtitle = kEmulatorTitle;
    const auto image = CaptureClient(context.windows, top);
    if (!image || image->cols < 256 || image->rows < 288) return DeepRecognition::CaptureFailed;
    cv::Mat yuv;
    cv::cvtColor(*image, yuv, cv::COLOR_BGR2YUV);
    const auto pitch = PlausiblePoint(x, y) ? FindDeepPitch(yuv, x, y) : std::nullopt;
    if (!pitch) return DeepRecognition::NoPitch;

    // A template that would run off the capture: the board does not fit it.
    if (!TakeStartTemplates(context, *image, top, x, y, *pitch, 4181, 418)) return DeepRecognition::NoPitch;
    g_recogBoard.Set(StartKindsBoard());
    return DeepRecognition::Calibrated;
}
