// Base64 (the MIME alphabet, "=" padding, no line breaks): how a script of the engine's SQL
// dialect carries binary values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vyn {

std::string EncodeBase64(const std::vector<uint8_t>& bytes);

}  // namespace vyn
