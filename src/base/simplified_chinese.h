#pragma once
// Traditional Chinese characters to their simplified forms, one character at a time (no phrase
// rewriting, so the text keeps its length in characters). Built on OpenCC's character table.

#include <optional>
#include <string>
#include <string_view>

// Nothing when the conversion table cannot be loaded.
std::optional<std::string> TraditionalToSimplified(std::string_view utf8);
