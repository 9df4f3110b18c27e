#pragma once
// ParseServerText: every line the platform sends after the log-in runs through one fixed
// sequence of tests, each belonging to a handler that lets the line go on or ends it. Runs on
// the session thread, one call per line.
#include <string>
#include <string_view>

#include "online/library_lines.h"
#include "online/online_context.h"

namespace online {

class ServerLineDispatcher {
public:
    explicit ServerLineDispatcher(const OnlineContext& context) : m_context(context) {}

    // A text of one or more lines separated by CR LF (a leading CR LF stays with the first line).
    // A failed send inside a handler ends the call; the rest is not examined.
    void ParseServerText(std::string text);

private:
    enum class After { GoOn, EndLine };

    // The sequence of tests for one line.
    After Examine(std::string_view line);

    void LoginGreeting();
    void RoomGreeting();
    void TimeExtension();

    OnlineContext m_context;
    LibraryListing m_library;
};

}  // namespace online
