#include "vyn/engine/exceptions.h"

#include <cctype>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <vector>

namespace vyn {
namespace {

// One conversion of a format: flags, width and precision as written, "*" already resolved.
struct Conversion {
    bool leftAlign = false;
    std::optional<int> width;
    std::optional<int> precision;
    char type = 0;
};

std::string Printf(const char* format, auto value) {
    int length = std::snprintf(nullptr, 0, format, value);
    if (length < 0) return {};
    std::string out(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, value);
    out.resize(static_cast<size_t>(length));
    return out;
}

std::string PrintfFormat(const Conversion& c, const char* lengthAndType) {
    std::string text = "%";
    if (c.leftAlign) text += '-';
    if (c.width) text += std::to_string(*c.width);
    if (c.precision) text += "." + std::to_string(*c.precision);
    text += lengthAndType;
    return text;
}

std::optional<std::string> Convert(Conversion c, const FormatArg& arg) {
    switch (std::tolower(static_cast<unsigned char>(c.type))) {
        case 'd':
            if (arg.kind() != FormatArg::Kind::Integer) return std::nullopt;
            return Printf(PrintfFormat(c, "lld").c_str(), static_cast<long long>(arg.integer()));
        case 'u':
            if (arg.kind() != FormatArg::Kind::Integer) return std::nullopt;
            return Printf(PrintfFormat(c, "llu").c_str(),
                          static_cast<unsigned long long>(static_cast<uint32_t>(arg.integer())));
        case 'x':
            // The engine's hexadecimal conversion writes upper-case digits.
            if (arg.kind() != FormatArg::Kind::Integer) return std::nullopt;
            return Printf(PrintfFormat(c, "llX").c_str(), static_cast<unsigned long long>(arg.integer()));
        case 's':
            if (arg.kind() != FormatArg::Kind::Text) return std::nullopt;
            return Printf(PrintfFormat(c, "s").c_str(), arg.text().c_str());
        case 'f':
        case 'e':
        case 'g': {
            if (arg.kind() != FormatArg::Kind::Float) return std::nullopt;
            // Fixed notation shows two decimals unless told otherwise, as the engine's formatting does.
            if (!c.precision && std::tolower(static_cast<unsigned char>(c.type)) == 'f') c.precision = 2;
            char type[2] = {static_cast<char>(std::tolower(static_cast<unsigned char>(c.type))), 0};
            return Printf(PrintfFormat(c, type).c_str(), arg.floating());
        }
        default:
            return std::nullopt;
    }
}

// Reads a width or precision: digits, or "*" taking the next argument (which must be a number).
bool ReadNumber(std::string_view format, size_t& i, std::span<const FormatArg> args, size_t& next,
                std::optional<int>& out) {
    if (i < format.size() && format[i] == '*') {
        ++i;
        if (next >= args.size() || args[next].kind() != FormatArg::Kind::Integer) return false;
        out = static_cast<int>(args[next++].integer());
        return true;
    }
    if (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
        int value = 0;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
            value = value * 10 + (format[i++] - '0');
        out = value;
    }
    return true;
}

std::mutex presenterLock;
MessagePresenter presenter;

void Present(MessageKind kind, const std::string& text) {
    MessagePresenter current;
    {
        std::lock_guard lock(presenterLock);
        current = presenter;
    }
    if (current) {
        current(kind, text);
        return;
    }
    std::cerr << (kind == MessageKind::Error ? "Error: " : "Warning: ") << text << '\n';
}

}  // namespace

std::optional<std::string> FormatText(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size();) {
        char ch = format[i++];
        if (ch != '%') {
            out += ch;
            continue;
        }
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Conversion c;
        if (i < format.size() && format[i] == '-') {
            c.leftAlign = true;
            ++i;
        }
        if (!ReadNumber(format, i, args, next, c.width)) return std::nullopt;
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (!ReadNumber(format, i, args, next, c.precision)) return std::nullopt;
            if (!c.precision) c.precision = 0;
        }
        if (i >= format.size() || next >= args.size()) return std::nullopt;
        c.type = format[i++];
        auto text = Convert(c, args[next++]);
        if (!text) return std::nullopt;
        out += *text;
    }
    return out;
}

namespace {

std::string ReadyMessage(int32_t code, std::string_view message) {
    return std::string(message) + " - Native error: " + Printf("%.5d", code);
}

std::string FormattedMessage(int32_t code, std::string_view format, std::initializer_list<FormatArg> args) {
    std::vector<FormatArg> list(args);
    auto text = FormatText(format, list);
    std::string body = text ? *text : std::string(format) + " Arguments are invalid!";
    return body + " - Native error: " + Printf("%5d", code);
}

}  // namespace

EVDBException::EVDBException(int32_t code, std::string_view message)
    : std::runtime_error(ReadyMessage(code, message)), m_code(code) {}

EVDBException::EVDBException(int32_t code, std::string_view format, std::initializer_list<FormatArg> args)
    : std::runtime_error(FormattedMessage(code, format, args)), m_code(code) {}

void SetMessagePresenter(MessagePresenter newPresenter) {
    std::lock_guard lock(presenterLock);
    presenter = std::move(newPresenter);
}

void ShowErrorMessage(const std::string& text) { Present(MessageKind::Error, text); }
void ShowWarningMessage(const std::string& text) { Present(MessageKind::Warning, text); }

}  // namespace vyn
