#pragma once
// The saved platform log-ins of account.db (table account: id, vname, vpass). A name is kept as
// UTF-8; vpass holds the MD5 digest of the password as 32 upper-case hexadecimal digits, which is
// what the platform takes at log-in (in lower case): the table is as good as the passwords for
// that platform, and it is kept in the clear as the platform's own client keeps it.
#include <optional>
#include <string>
#include <vector>

class SqliteDb;

namespace online {

// The text the login dialog shows for a saved password, and the login's sign to use it.
inline constexpr const char* kSavedPasswordMark = "******";
// The rows the dialog lists and the log-in searches.
inline constexpr int kListedAccounts = 100;

// The saved names (GBK) in id order, at most kListedAccounts; none when the table cannot be read.
std::vector<std::string> SavedAccountNames(SqliteDb& accounts);

// Deletes every saved log-in; false when the table could not be changed.
bool ClearSavedAccounts(SqliteDb& accounts);

struct RememberedLogin {
    std::string digest;                 // the digest the session sends
    std::optional<int> addedNameIndex;  // the new row's place in the list, when one was added
};

// Finds userName (GBK) among the saved log-ins and keeps its digest: the saved one is used for
// kSavedPasswordMark, a newly typed password replaces it, and a new name adds a row. Nothing
// when kSavedPasswordMark is given for a name that has no saved password. A table that cannot
// be read or changed does not stop the log-in; the digest is still given.
std::optional<RememberedLogin> RememberLogin(SqliteDb& accounts, const std::string& userName,
                                             const std::string& password);

}  // namespace online
