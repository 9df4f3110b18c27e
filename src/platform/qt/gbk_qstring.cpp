#include "platform/qt/gbk_qstring.h"

#include "platform/codepage.h"

namespace platform {

QString GbkToQString(std::string_view gbk) {
    const std::string utf8 = ConvertLossy(Encoding::Gbk, Encoding::Utf8, gbk, "\xEF\xBF\xBD");
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string QStringToGbk(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return ConvertLossy(Encoding::Utf8, Encoding::Gbk, std::string_view(utf8.constData(), utf8.size()), "?");
}

std::string Gbk(std::string_view utf8) { return ConvertLossy(Encoding::Utf8, Encoding::Gbk, utf8, "?"); }

}  // namespace platform
