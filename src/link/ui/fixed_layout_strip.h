#pragma once
// The fixed-layout client's piece templates from the program's picture of them.
#include <memory>
#include <string>

#include "link/fixed_layout.h"

// The strip read from a picture file; nothing when the file is missing, unreadable or of the
// wrong size.
std::shared_ptr<const FixedLayoutTemplates> LoadFixedLayoutStrip(const std::string& osPath);
