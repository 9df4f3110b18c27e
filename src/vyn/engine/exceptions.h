// The table engine's one exception and the message functions that show engine errors.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vyn {

// One argument of an engine message format. The kind is kept so that a format asking for a
// number but given text is refused, as the engine's formatting refuses it.
class FormatArg {
public:
    enum class Kind { Integer, Float, Text };

    template <std::integral T>
    FormatArg(T value) : m_kind(Kind::Integer), m_integer(static_cast<int64_t>(value)) {}
    FormatArg(double value) : m_kind(Kind::Float), m_float(value) {}
    FormatArg(const char* value) : m_kind(Kind::Text), m_text(value ? value : "") {}
    FormatArg(std::string_view value) : m_kind(Kind::Text), m_text(value) {}
    FormatArg(const std::string& value) : m_kind(Kind::Text), m_text(value) {}

    Kind kind() const { return m_kind; }
    int64_t integer() const { return m_integer; }
    double floating() const { return m_float; }
    const std::string& text() const { return m_text; }

private:
    Kind m_kind;
    int64_t m_integer = 0;
    double m_float = 0;
    std::string m_text;
};

// Applies a message format ("%s", "%d", "%5d", "%.5d", "%x", "%f", "%%", widths, "*") to the
// arguments. Answers nothing when the format and the arguments do not agree (a missing
// argument, a number asked for and text given, an unknown conversion).
std::optional<std::string> FormatText(std::string_view format, std::span<const FormatArg> args);

// Every failure inside the table engine. The native error code is fixed per raising place so
// that a reported number points to one place; the message ends in " - Native error: " and the code.
class EVDBException : public std::runtime_error {
public:
    // A ready message; the code is written with at least five digits, zero-padded ("%.5d").
    EVDBException(int32_t code, std::string_view message);
    // A format and its arguments; the code is right-aligned in five characters ("%5d"). When the
    // arguments do not fit the format the text is the format followed by " Arguments are invalid!".
    EVDBException(int32_t code, std::string_view format, std::initializer_list<FormatArg> args);

    int32_t ErrorCode() const noexcept { return m_code; }

private:
    int32_t m_code;
};

// Shows an engine message to the user. The converter installs a presenter that opens a modal
// box with one OK button; without one the text goes to standard error.
enum class MessageKind { Error, Warning };
using MessagePresenter = std::function<void(MessageKind, const std::string&)>;
void SetMessagePresenter(MessagePresenter presenter);
void ShowErrorMessage(const std::string& text);
void ShowWarningMessage(const std::string& text);

}  // namespace vyn
