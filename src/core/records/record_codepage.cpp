#include "core/records/record_codepage.h"

#include <opencc/opencc.h>

#include "platform/codepage.h"

namespace records {

namespace {

// One OpenCC converter, closed on destruction. Opening one loads its dictionaries (some tens of
// milliseconds), so each thread keeps its own: no state is shared between reader threads.
class OpenccHandle {
public:
    explicit OpenccHandle(const char* config) : handle_(opencc_open(config)) {}
    ~OpenccHandle() {
        if (valid()) opencc_close(handle_);
    }
    OpenccHandle(const OpenccHandle&) = delete;
    OpenccHandle& operator=(const OpenccHandle&) = delete;
    bool valid() const { return handle_ != reinterpret_cast<opencc_t>(-1); }
    opencc_t get() const { return handle_; }

private:
    opencc_t handle_;
};

}  // namespace

std::optional<std::string> Big5ToSimplifiedGbk(std::string_view text) {
    std::optional<std::string> utf8 = platform::ConvertExact(platform::Encoding::Big5, platform::Encoding::Utf8, text);
    if (!utf8) return std::nullopt;
    thread_local OpenccHandle converter("t2s.json");
    if (!converter.valid()) return std::nullopt;
    char* simplified = opencc_convert_utf8(converter.get(), utf8->data(), utf8->size());
    if (simplified == nullptr) return std::nullopt;
    const std::string result(simplified);
    opencc_convert_utf8_free(simplified);
    return platform::Utf8ToGbk(result);
}

std::string GbkToUtf8(std::string_view text) {
    return platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf8, text, "?");
}

std::string Utf8ToGbk(std::string_view text) {
    return platform::ConvertLossy(platform::Encoding::Utf8, platform::Encoding::Gbk, text, "?");
}

}  // namespace records
