#pragma once
// A text member of the platform session: GBK bytes that fit a field of Width bytes with its
// terminating NUL. Whatever is assigned is cut to Width - 1 bytes between two characters, and
// at a NUL byte, so a server text can never overrun its field or leave half a character.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace online {

template <std::size_t Width>
class FixedText {
public:
    static constexpr std::size_t kMaxBytes = Width - 1;

    FixedText() = default;
    FixedText(std::string_view text) { Assign(text); }  // NOLINT: assigned like the text it holds
    FixedText& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }

    void Clear() { m_text.clear(); }
    bool empty() const { return m_text.empty(); }
    const std::string& str() const { return m_text; }
    operator std::string_view() const { return m_text; }  // NOLINT: read like the text it holds
    bool operator==(std::string_view other) const { return m_text == other; }

private:
    void Assign(std::string_view text) {
        text = text.substr(0, text.find('\0'));
        m_text.assign(text.substr(0, platform::GbkPrefixLength(text, kMaxBytes)));
    }

    std::string m_text;
};

}  // namespace online
