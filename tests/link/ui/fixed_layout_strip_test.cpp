// The fixed-layout client's templates as the program reads them from its picture file.
#include "link/ui/fixed_layout_strip.h"

#include <gtest/gtest.h>

#include <QImage>

#include <fstream>

#include <opencv2/imgproc.hpp>

#include "common/temp_folder.h"
#include "common/test_paths.h"

namespace {

const std::string kStripPath = SourceFolder() + "/res/fixed_layout_pieces.png";

// The picture's pixels put into a blue-green-red strip one by one, as the templates take it.
cv::Mat BgrStripOf(const QImage& picture) {
    cv::Mat strip(picture.height(), picture.width(), CV_8UC3);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            strip.at<cv::Vec3b>(y, x) = {static_cast<uchar>(qBlue(pixel)), static_cast<uchar>(qGreen(pixel)),
                                         static_cast<uchar>(qRed(pixel))};
        }
    }
    return strip;
}

// Red and black pieces: a reading in the wrong colour order greys the red ones differently and
// their templates match other counts.
TEST(FixedLayoutStrip, TheProgramsPictureGivesTheTemplatesOfItsPixels) {
    const QImage picture(QString::fromStdString(kStripPath));
    ASSERT_FALSE(picture.isNull());
    const cv::Mat strip = BgrStripOf(picture);
    const auto loaded = LoadFixedLayoutStrip(kStripPath);
    const auto expected = FixedLayoutTemplates::FromStrip(strip);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(expected, nullptr);
    for (int cell = 0; cell < 14; ++cell) {
        cv::Mat grey;
        cv::cvtColor(strip(cv::Rect(32 * cell, 0, 32, 32)), grey, cv::COLOR_BGR2GRAY);
        EXPECT_EQ(loaded->GoodMatches(grey), expected->GoodMatches(grey)) << "cell " << cell;
        EXPECT_EQ(loaded->Classify(grey), kFixedLayoutPieceIds[cell]) << "cell " << cell;
    }
}

TEST(FixedLayoutStrip, AMissingUnreadableOrWronglySizedPictureGivesNoTemplates) {
    TempFolder folder;
    const std::string notAPicture = (folder / "strip.png").string();
    {
        std::ofstream out(notAPicture);
        out << "not a picture";
    }
    const std::string narrow = (folder / "narrow.png").string();
    ASSERT_TRUE(QImage(QString::fromStdString(kStripPath)).copy(0, 0, 447, 32).save(QString::fromStdString(narrow)));
    EXPECT_EQ(LoadFixedLayoutStrip((folder / "missing.png").string()), nullptr);
    EXPECT_EQ(LoadFixedLayoutStrip(notAPicture), nullptr);
    EXPECT_EQ(LoadFixedLayoutStrip(narrow), nullptr);
}

}  // namespace
