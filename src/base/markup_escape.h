#pragma once
// Text placed inside XML or HTML (the layout file, the engine log, the desktop's MIME package):
// the four characters that would end a value or open a tag become entities.
#include <string>
#include <string_view>

std::string MarkupEscaped(std::string_view text);
