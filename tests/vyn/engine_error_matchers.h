// Shared by the engine's test groups: runs an action and answers the engine error it raised.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "vyn/engine/exceptions.h"

namespace vyn::testing {

struct RaisedError {
    int code = 0;
    std::string message;
    bool operator==(const RaisedError&) const = default;
};

inline std::optional<RaisedError> RaisedBy(const std::function<void()>& action) {
    try {
        action();
    } catch (const EVDBException& e) {
        return RaisedError{e.ErrorCode(), e.what()};
    }
    return std::nullopt;
}

// One row of a Part's error table: what to do, the code and the whole message it must raise.
struct ErrorCase {
    const char* name;
    std::function<void()> action;
    int code;
    std::string message;
};

inline void ExpectErrors(const std::vector<ErrorCase>& cases) {
    for (const auto& c : cases) {
        auto raised = RaisedBy(c.action);
        ASSERT_TRUE(raised.has_value()) << c.name << ": nothing raised";
        EXPECT_EQ(raised->code, c.code) << c.name;
        EXPECT_EQ(raised->message, c.message) << c.name;
    }
}

}  // namespace vyn::testing
