#include "app/db_text.h"

#include <iconv.h>

namespace {

// GB18030 is a superset of GBK, so no character of a GBK text is lost on the way.
std::string convert(const std::string& text, const char* to, const char* from) {
    if (text.empty()) return {};
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* dest = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dest, &outLeft) != static_cast<size_t>(-1)) break;
        // An invalid byte: skip it and go on, as the program never drops a whole text.
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::string GbkToDbText(const std::string& gbk) { return convert(gbk, "UTF-8", "GB18030"); }
std::string DbTextToGbk(const std::string& utf8) { return convert(utf8, "GB18030", "UTF-8"); }
std::string DbFileName(const std::string& gbkPath) { return GbkToDbText(gbkPath); }
