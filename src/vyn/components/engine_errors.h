// The error a dataset raises for a result code the local cursor left after an edit, with the
// code kept so callers can tell a locked record from a changed one.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vyn {

class EVDBEngineError : public std::runtime_error {
public:
    // For code -8 the text is the message of the error the cursor caught; other codes have
    // their own fixed texts and ignore it.
    EVDBEngineError(int32_t code, const std::string& text);
    int32_t ResultCode() const noexcept { return m_code; }

private:
    int32_t m_code;
};

namespace Vdbmain {

// The fixed text of a result code; the handed-in text for -8, nothing for unknown codes.
std::string ResultCodeText(int32_t code, const std::string& text);
[[noreturn]] void DbiError(int32_t code, const std::string& text = {});
// Raises for every code but 0.
void Check(int32_t code, const std::string& text = {});

}  // namespace Vdbmain
}  // namespace vyn
