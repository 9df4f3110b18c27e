// Shared by the component tests: key and field values as the components take them, and what an
// action raises, as the engine's error code or the component's message.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "vyn/components/component.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/values/variant.h"

namespace vyn::testing {

inline TVariantValue TextValue(const std::string& text) {
    TVariantValue value;
    value.Type = static_cast<uint16_t>(TVariantValue::Kind::String);
    value.Text = text;
    return value;
}

inline TVariantValue IntegerValue(int64_t number) {
    TVariantValue value;
    value.Type = static_cast<uint16_t>(TVariantValue::Kind::Integer);
    value.Integer = number;
    return value;
}

// The engine's error code an action raises, 0 when it raises none.
inline int32_t EngineCodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EVDBException& error) {
        return error.ErrorCode();
    }
    return 0;
}

// The message of any error an action raises, "no error" when it raises none.
inline std::string ErrorMessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

// The message of the component error an action raises, "nothing raised" when it raises none.
inline std::string DatabaseErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EDatabaseError& error) {
        return error.what();
    }
    return "nothing raised";
}

}  // namespace vyn::testing
