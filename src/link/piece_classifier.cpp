#include "link/piece_classifier.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <array>
#include <filesystem>

namespace {

cv::HOGDescriptor PieceHog() {
    return cv::HOGDescriptor(cv::Size(32, 32), cv::Size(16, 16), cv::Size(4, 4), cv::Size(4, 4), 6, 1, -1,
                             cv::HOGDescriptor::L2Hys, 0.2, false, 64, false);
}

}  // namespace

int OtsuThreshold(const cv::Mat& grey) {
    std::array<double, 256> p{};
    for (int row = 0; row < grey.rows; ++row) {
        const std::uint8_t* values = grey.ptr<std::uint8_t>(row);
        for (int column = 0; column < grey.cols; ++column) p[values[column]] += 1;
    }
    const double pixels = static_cast<double>(grey.rows) * grey.cols;
    if (pixels == 0) return 0;
    double meanTotal = 0;
    for (int i = 0; i < 256; ++i) {
        p[i] /= pixels;
        meanTotal += i * p[i];
    }
    int best = 0;
    double bestVariance = 0, omega = 0, mean = 0;
    for (int t = 0; t < 256; ++t) {
        if (t > 0) {
            omega += p[t - 1];
            mean += (t - 1) * p[t - 1];
        }
        if (omega <= 0 || omega >= 1) continue;
        const double gap = (meanTotal - mean) / (1 - omega) - mean / omega;
        const double variance = (1 - omega) * omega * gap * gap;
        if (variance > bestVariance) {
            bestVariance = variance;
            best = t;
        }
    }
    return best;
}

cv::Mat GlyphImage(const cv::Mat& bgrPatch) {
    cv::Mat grey, glyph;
    cv::cvtColor(bgrPatch, grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, glyph, 200, 255, cv::THRESH_BINARY);
    const cv::Mat kernel = cv::Mat::ones(3, 3, CV_8U);
    cv::dilate(glyph, glyph, kernel);
    cv::erode(glyph, glyph, kernel);
    return glyph;
}

std::vector<float> GlyphFeatures(const cv::Mat& glyph) {
    std::vector<float> features;
    PieceHog().compute(glyph, features, cv::Size(4, 4), cv::Size(0, 0));
    return features;
}

bool PieceIsRed(const cv::Mat& bgrPatch) {
    cv::Mat hsv;
    cv::cvtColor(bgrPatch, hsv, cv::COLOR_BGR2HSV);
    int reddish = 0;
    for (int row = 0; row < hsv.rows; ++row) {
        for (int column = 0; column < hsv.cols; ++column) reddish += hsv.at<cv::Vec3b>(row, column)[0] <= 13;
    }
    return reddish > static_cast<int>(hsv.total()) / 10;
}

int PieceIdOfLabel(int label, bool red) {
    static constexpr std::array<int, 7> kOffsets{0, 1, 3, 5, 7, 9, 11};
    const int kind = label / 10;
    if (label == -1 || kind < 1 || kind > 7) return 0;
    return (red ? 32 : 16) + kOffsets[kind - 1];
}

std::shared_ptr<const PieceClassifier> PieceClassifier::Load(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return nullptr;
    try {
        cv::Ptr<cv::ml::SVM> model = cv::ml::SVM::load(path);
        if (!model || !model->isTrained() || model->getVarCount() != kGlyphFeatures) return nullptr;
        return std::make_shared<const PieceClassifier>(model);
    } catch (const cv::Exception&) {
        return nullptr;  // a damaged model file is no model
    }
}

int PieceClassifier::Predict(const std::vector<float>& features) const {
    if (features.size() != static_cast<std::size_t>(kGlyphFeatures)) return -1;
    const cv::Mat row(1, kGlyphFeatures, CV_32F, const_cast<float*>(features.data()));
    return static_cast<int>(m_model->predict(row));
}
