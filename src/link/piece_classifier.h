#pragma once
// The piece classifier of the client whose pieces carry a bright glyph on a coloured disc: the
// glyph of a 32 x 32 piece patch, its 2400 HOG values, and an SVM model (trained by
// tools/train_classifier on our own rendered glyphs) that names the kind. Labels: -1 no piece,
// otherwise kind * 10 + variant, kind 1 king, 2 rook, 3 cannon, 4 knight, 5 bishop, 6 advisor,
// 7 pawn.
#include <opencv2/core.hpp>
#include <opencv2/ml.hpp>

#include <memory>
#include <string>
#include <vector>

inline constexpr int kGlyphSide = 32;
inline constexpr int kGlyphFeatures = 2400;

// Otsu's threshold of an 8-bit single-channel image: the t that best splits the values below t
// from those at t and above (OpenCV's threshold + 1), 0 when no split separates anything.
int OtsuThreshold(const cv::Mat& grey);

// The bright glyph of a 32 x 32 blue-green-red piece patch: grey values above 200 white, the rest
// black, closed once with a 3 x 3 kernel.
cv::Mat GlyphImage(const cv::Mat& bgrPatch);

// The 2400 HOG values of a 32 x 32 glyph image.
std::vector<float> GlyphFeatures(const cv::Mat& glyph);

// Red when more than a tenth of the patch's pixels have a hue of 13 or less.
bool PieceIsRed(const cv::Mat& bgrPatch);

// The piece id of a label and colour; 0 for -1 and for labels whose tens digit is no kind.
int PieceIdOfLabel(int label, bool red);

class PieceClassifier {
public:
    // Nothing when the file is missing or holds no trained SVM of 2400 values.
    static std::shared_ptr<const PieceClassifier> Load(const std::string& path);
    explicit PieceClassifier(cv::Ptr<cv::ml::SVM> model) : m_model(std::move(model)) {}

    // The label the model gives the features (truncated to an integer).
    int Predict(const std::vector<float>& features) const;

private:
    cv::Ptr<cv::ml::SVM> m_model;
};
