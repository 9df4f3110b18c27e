#pragma once
// Network text made fit to be part of a file name inside a folder of ours: no folder separators,
// control bytes or leading dots, cut at a GBK character boundary. Never empty ("_").
#include <cstddef>
#include <string>
#include <string_view>

namespace online {

std::string FileNamePart(std::string_view text, std::size_t maxBytes);

}  // namespace online
