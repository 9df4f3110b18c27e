#include "online/account_table.h"

#include "base/db_text.h"
#include "base/md5.h"
#include "platform/sqlite_db.h"

namespace online {
namespace {

struct SavedRow {
    int id = 0;
    std::string digest;
};

// The first kListedAccounts rows are searched, as the dialog lists them.
std::optional<SavedRow> FindSaved(SqliteDb& accounts, const std::string& userName) {
    SqliteQuery rows = accounts.query("select * from account order by id");
    for (int seen = 0; !rows.eof() && seen < kListedAccounts; ++seen, rows.nextRow()) {
        if (DbTextToGbk(rows.getStringField(1)) == userName)
            return SavedRow{rows.getIntField(0), DbTextToGbk(rows.getStringField(2))};
    }
    return std::nullopt;
}

void ReplaceDigest(SqliteDb& accounts, int id, const std::string& digest) {
    SqliteStatement update = accounts.prepare("update account set vpass=? where id=?;");
    update.bind(1, digest);
    update.bind(2, static_cast<std::int64_t>(id));
    update.execDML();
}

int AddAccount(SqliteDb& accounts, const std::string& userName, const std::string& digest) {
    SqliteStatement insert = accounts.prepare("insert into account values (NULL,?,?);");
    insert.bind(1, GbkToDbText(userName));
    insert.bind(2, digest);
    insert.execDML();
    SqliteQuery count = accounts.query("select count(*) from account");
    return count.eof() ? 0 : count.getIntField(0) - 1;
}

}  // namespace

std::vector<std::string> SavedAccountNames(SqliteDb& accounts) {
    std::vector<std::string> names;
    if (!accounts.isOpen()) return names;
    SqliteQuery rows = accounts.query("select * from account order by id");
    for (; !rows.eof() && static_cast<int>(names.size()) < kListedAccounts; rows.nextRow())
        names.push_back(DbTextToGbk(rows.getStringField(1)));
    return names;
}

bool ClearSavedAccounts(SqliteDb& accounts) {
    try {
        accounts.exec("delete from account");
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}

std::optional<RememberedLogin> RememberLogin(SqliteDb& accounts, const std::string& userName,
                                             const std::string& password) {
    const bool savedPassword = password == kSavedPasswordMark;
    RememberedLogin login{savedPassword ? std::string() : GetMD5String(password), std::nullopt};
    const std::optional<SavedRow> saved = accounts.isOpen() ? FindSaved(accounts, userName) : std::nullopt;
    if (saved && savedPassword) {
        login.digest = saved->digest;
        return login;
    }
    // The mark alone is no password: storing it as the name's digest would send it to the
    // platform at every later log-in.
    if (savedPassword) return std::nullopt;
    try {
        if (saved && saved->digest != login.digest) ReplaceDigest(accounts, saved->id, login.digest);
        if (!saved && accounts.isOpen()) login.addedNameIndex = AddAccount(accounts, userName, login.digest);
    } catch (const SqliteError&) {
        // A table that cannot be changed costs the saved log-in, not this one.
    }
    return login;
}

}  // namespace online
