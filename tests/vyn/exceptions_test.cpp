#include "vyn/engine/exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vyn {
namespace {

TEST(EngineExceptions, FormattedMessagesEndWithSpacePaddedCode) {
    EVDBException e(20160, "Autoinc max value exceeded for field '%s'", {"n"});
    EXPECT_EQ(e.ErrorCode(), 20160);
    EXPECT_STREQ(e.what(), "Autoinc max value exceeded for field 'n' - Native error: 20160");

    EVDBException fourDigits(2011, "Cannot open %s", {"x"});
    EXPECT_STREQ(fourDigits.what(), "Cannot open x - Native error:  2011");
}

TEST(EngineExceptions, ReadyMessagesEndWithZeroPaddedCode) {
    EVDBException e(2011, "Nil pointer occured");
    EXPECT_EQ(e.ErrorCode(), 2011);
    EXPECT_STREQ(e.what(), "Nil pointer occured - Native error: 02011");
    EXPECT_STREQ(EVDBException(30001, "Invalid pointer").what(), "Invalid pointer - Native error: 30001");
}

TEST(EngineExceptions, ArgumentsThatDoNotFitTheFormatKeepTheFormatText) {
    const std::string format = "Invalid field number - FieldNo = %d, FieldCount = %d";
    const std::vector<std::pair<EVDBException, std::string>> cases = {
        {EVDBException(10413, format, {"three", 3}), format + " Arguments are invalid! - Native error: 10413"},
        {EVDBException(10413, format, {3}), format + " Arguments are invalid! - Native error: 10413"},
        {EVDBException(10104, "Cannot create file. FileName = %s", {7}),
         "Cannot create file. FileName = %s Arguments are invalid! - Native error: 10104"},
    };
    for (const auto& [error, expected] : cases) EXPECT_EQ(error.what(), expected);
}

TEST(EngineExceptions, FormatConversions) {
    struct Case {
        const char* format;
        std::vector<FormatArg> args;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"%d of %d", {1, -2}, "1 of -2"},
        {"[%5d]", {42}, "[   42]"},
        {"[%-5d]", {42}, "[42   ]"},
        {"[%.5d]", {42}, "[00042]"},
        {"[%*d]", {4, 7}, "[   7]"},
        {"%x", {255}, "FF"},
        {"%u", {-1}, "4294967295"},
        {"%f", {1.5}, "1.50"},
        {"100%%", {}, "100%"},
        {"%s and %s", {"a", std::string("b")}, "a and b"},
        {"%q", {1}, std::nullopt},
        {"%f", {1}, std::nullopt},
        {"trailing %", {1}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatText(c.format, c.args), c.expected) << c.format;
}

TEST(EngineExceptions, MessagesGoToTheInstalledPresenter) {
    std::vector<std::pair<MessageKind, std::string>> shown;
    SetMessagePresenter([&](MessageKind kind, const std::string& text) { shown.emplace_back(kind, text); });
    ShowErrorMessage("bad");
    ShowWarningMessage("careful");
    SetMessagePresenter(nullptr);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::make_pair(MessageKind::Error, std::string("bad")));
    EXPECT_EQ(shown[1], std::make_pair(MessageKind::Warning, std::string("careful")));
}

}  // namespace
}  // namespace vyn
