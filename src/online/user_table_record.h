#pragma once
// Where the user's table stands in the room's table list. Each room numbers its list its own
// way: from the list's first table, from table 1, or by place within an arena stage.
#include <cstddef>
#include <optional>

#include "online/yt_session.h"

namespace online {

// The record of table t (the user's) in the list, or nothing when the room does not follow its
// list this way or t lies outside it.
std::optional<std::size_t> UserTableRecord(const SessionTexts& texts, int t);

// The user's table number, read from its text (0 when the user has none).
int UserTableNumber();

// Runs change on the record of table t under the session's lock. True when the record exists.
template <class Change>
bool ChangeUserTableRecord(int t, Change&& change) {
    return g_ytSession.Texts([&](SessionTexts& texts) {
        const std::optional<std::size_t> record = UserTableRecord(texts, t);
        if (!record) return false;
        change(texts.m_tables[*record]);
        return true;
    });
}

}  // namespace online
