#pragma once
// Conversions between the program's text (GBK bytes) and the encodings met at its boundaries.
//
// GBK text is decoded and encoded as GB18030, its superset: every GBK character keeps its two
// bytes, and a character outside GBK survives as a four-byte GB18030 sequence instead of being
// lost. A four-byte sequence still walks as two double-byte pairs, so code that steps through
// text by lead bytes stays in step.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/iconv_converter.h"

namespace platform {

enum class Encoding { Gbk, Big5, Utf8, Utf16Le };

// Converts with the calling thread's own converter for the pair (converters keep state).
ConversionResult Convert(Encoding from, Encoding to, std::string_view text,
                         std::size_t maxOutputBytes = IconvConverter::kNoLimit);

// The whole text, or nothing when any byte sequence does not convert.
std::optional<std::string> ConvertExact(Encoding from, Encoding to, std::string_view text);

// The whole text, with `replacement` (already in the target encoding) for each byte that does
// not convert. For text that is only shown, where a wrong byte must not hide the rest.
std::string ConvertLossy(Encoding from, Encoding to, std::string_view text, std::string_view replacement);

// Boundary conversions for SQLite text, file names and anything else kept in UTF-8.
std::optional<std::string> GbkToUtf8(std::string_view gbk);
std::optional<std::string> Utf8ToGbk(std::string_view utf8);

// Length of the longest front part of `gbk` that is at most `maxBytes` long and does not end
// inside a character, so a cut text never keeps half a character.
std::size_t GbkPrefixLength(std::string_view gbk, std::size_t maxBytes);

}  // namespace platform
