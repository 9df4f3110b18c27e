#include "link/patch_similarity.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

double PatchPsnr(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat difference;
    cv::absdiff(a, b, difference);
    difference.convertTo(difference, CV_32F);
    difference = difference.mul(difference);
    const cv::Scalar sums = cv::sum(difference);
    const double sse = sums[0] + sums[1] + sums[2];
    // Identical patches are as alike as patches can be: their PSNR is the cap, not 0.
    if (sse <= 1e-10) return kIdenticalPsnr;
    const double mse = sse / (static_cast<double>(a.channels()) * static_cast<double>(a.total()));
    return std::min(kIdenticalPsnr, 10.0 * std::log10(65025.0 / mse));
}

cv::Scalar PatchMssim(const cv::Mat& a, const cv::Mat& b) {
    constexpr double kC1 = 6.5025, kC2 = 58.5225;
    const auto blur = [](const cv::Mat& in) {
        cv::Mat out;
        cv::GaussianBlur(in, out, cv::Size(11, 11), 1.5);
        return out;
    };
    cv::Mat i1, i2;
    a.convertTo(i1, CV_32F);
    b.convertTo(i2, CV_32F);
    const cv::Mat i1Squared = i1.mul(i1), i2Squared = i2.mul(i2), i1i2 = i1.mul(i2);
    const cv::Mat mu1 = blur(i1), mu2 = blur(i2);
    const cv::Mat mu1Squared = mu1.mul(mu1), mu2Squared = mu2.mul(mu2), mu1mu2 = mu1.mul(mu2);
    const cv::Mat sigma1 = blur(i1Squared) - mu1Squared;
    const cv::Mat sigma2 = blur(i2Squared) - mu2Squared;
    const cv::Mat sigma12 = blur(i1i2) - mu1mu2;
    // The constants go into every channel (a plain number would be added to the first only).
    const cv::Scalar c1 = cv::Scalar::all(kC1), c2 = cv::Scalar::all(kC2);
    const cv::Mat numerator = (2 * mu1mu2 + c1).mul(2 * sigma12 + c2);
    const cv::Mat denominator = (mu1Squared + mu2Squared + c1).mul(sigma1 + sigma2 + c2);
    cv::Mat map;
    cv::divide(numerator, denominator, map);
    return cv::mean(map);
}
