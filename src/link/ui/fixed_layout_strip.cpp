#include "link/ui/fixed_layout_strip.h"

#include <QFile>
#include <QImage>

#include <opencv2/core.hpp>

// Read with Qt's picture readers, not OpenCV's: Debian's OpenCV image codecs bring in about a
// hundred libraries (GDAL, DICOM, video codecs) whose loading and start-up code cost every start
// of the program, and of each test process linking the link, about 0.35 s of CPU.
std::shared_ptr<const FixedLayoutTemplates> LoadFixedLayoutStrip(const std::string& osPath) {
    const QImage picture(QFile::decodeName(QByteArray::fromStdString(osPath)));
    if (picture.isNull()) return nullptr;
    const QImage bgr = picture.convertToFormat(QImage::Format_BGR888);
    const cv::Mat strip(bgr.height(), bgr.width(), CV_8UC3, const_cast<uchar*>(bgr.constBits()),
                        static_cast<std::size_t>(bgr.bytesPerLine()));
    return FixedLayoutTemplates::FromStrip(strip);
}
