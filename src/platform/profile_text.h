#pragma once
// The text of an INI ("profile") file, read and edited the way the Windows profile functions
// treat it, so files written by either read the same:
// - "[name]" lines open sections; "key=value" lines belong to the section above them;
//   spaces around key and value are ignored, and a value in matching quotes loses them;
// - section and key names match without regard to ASCII letter case;
// - when a section or a key occurs twice, the first one wins and the later ones are never seen;
// - lines starting with ";" are comments; comments and all other lines are kept as they are
//   when a value is written, and the line ending the file uses (CR LF or LF) is kept;
// - values are bytes: GBK text passes through unchanged.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ProfileText {
public:
    ProfileText() = default;
    explicit ProfileText(std::string bytes);

    const std::string& Bytes() const { return m_bytes; }

    // The value of the key, or nothing when the section or the key is absent.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    // Replaces the key's line in place, or adds the key at the end of its section, or adds the
    // section with the key at the end of the text.
    void Set(std::string_view section, std::string_view key, std::string_view value);

private:
    std::string m_bytes;
};

// The number Windows makes of a profile value: leading blanks skipped, an optional sign, then
// decimal digits up to the first other character ("12ab" is 12, "ab" is 0), wrapping at 32 bits.
// An empty value gives the default.
int ParseProfileInt(std::string_view value, int defaultValue);

}  // namespace platform
