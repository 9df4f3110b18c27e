#pragma once
// Two measures of how alike two image patches of equal size and type are.
#include <opencv2/core.hpp>

// The highest PSNR a pair of patches gets, that of identical patches.
inline constexpr double kIdenticalPsnr = 100.0;

// Peak signal-to-noise ratio in decibels over the first three channels, at most kIdenticalPsnr.
double PatchPsnr(const cv::Mat& a, const cv::Mat& b);

// Mean structural similarity per channel (Gaussian window 11 x 11, sigma 1.5); 0 for channels the
// patches lack.
cv::Scalar PatchMssim(const cv::Mat& a, const cv::Mat& b);
