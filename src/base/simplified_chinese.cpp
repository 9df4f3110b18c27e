#include "base/simplified_chinese.h"

#include <opencc/Config.hpp>
#include <opencc/Converter.hpp>
#include <opencc/Exception.hpp>

#include <exception>

namespace {

// OpenCC's shipped "t2s" also rewrites whole phrases; only its character table is used here.
// The table is named by its full path so that no file of the current folder is picked up.
std::string CharacterConfig() {
    const std::string table = QORVEL_OPENCC_DATA_DIR "/TSCharacters.ocd2";
    return R"({"name": "traditional to simplified, by character",
             "segmentation": {"type": "mmseg", "dict": {"type": "ocd2", "file": ")" +
           table + R"("}},
             "conversion_chain": [{"dict": {"type": "ocd2", "file": ")" +
           table + R"("}}]})";
}

opencc::ConverterPtr LoadConverter() {
    try {
        opencc::Config config;
        return config.NewFromString(CharacterConfig(), QORVEL_OPENCC_DATA_DIR);
    } catch (const opencc::Exception&) {
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

std::optional<std::string> TraditionalToSimplified(std::string_view utf8) {
    static const opencc::ConverterPtr converter = LoadConverter();  // read-only once built
    if (!converter) return std::nullopt;
    try {
        return converter->Convert(std::string(utf8));
    } catch (const opencc::Exception&) {
        return std::nullopt;
    }
}
