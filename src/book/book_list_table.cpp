#include "book/book_list_table.h"

#include "base/db_text.h"
#include "base/program_folder.h"
#include "book/book_slots.h"

namespace {

// Columns of "select *" on vyns.
enum VynsColumn { kVynsId, kVynsIndex, kName, kPath, kType, kSide, kUse };

constexpr const char* kTypeNames[kBookTypeCount] = {
    "Qorvel库",
    "Gorse库转换",
    "倚天库转换",
};
constexpr const char* kSideNames[kBookSideCount] = {
    "无",
    "仅红",
    "仅黑",
    "红黑",
};

void InsertRow(SqliteDb& db, int vidx, const BookListEntry& entry) {
    SqliteStatement insert = db.prepare("insert into vyns values(NULL,?1,?2,?3,?4,?5,?6);");
    insert.bind(1, std::int64_t{vidx});
    insert.bind(2, GbkToDbText(entry.name));
    insert.bind(3, GbkToDbText(entry.path));
    insert.bind(4, std::int64_t{entry.type});
    insert.bind(5, std::int64_t{entry.side});
    insert.bind(6, std::int64_t{entry.use ? 1 : 0});
    insert.execDML();
}

}  // namespace

const char* BookTypeName(int type) { return type >= 0 && type < kBookTypeCount ? kTypeNames[type] : ""; }
const char* BookSideName(int side) { return side >= 0 && side < kBookSideCount ? kSideNames[side] : ""; }

int BookTypeCode(const std::string& name) {
    for (int i = 0; i < kBookTypeCount; ++i)
        if (name == kTypeNames[i]) return i;
    return 0;
}

int BookSideCode(const std::string& name) {
    for (int i = 0; i < kBookSideCount; ++i)
        if (name == kSideNames[i]) return i;
    return 0;
}

std::string BookFolder() { return ProgramFolder() + "VYN/"; }

std::string ListedBookPath(const std::string& listed) {
    return !listed.empty() && listed[0] == '/' ? listed : BookFolder() + listed;
}

std::string StoredBookPath(const std::string& fullPath) {
    const std::string folder = BookFolder();
    const bool inFolder = fullPath.size() > folder.size() && fullPath.compare(0, folder.size(), folder) == 0 &&
                          fullPath.find('/', folder.size()) == std::string::npos;
    return inFolder ? fullPath.substr(folder.size()) : fullPath;
}

std::vector<BookListEntry> ReadBookList(const SqliteDb& db) {
    std::vector<BookListEntry> entries;
    for (SqliteQuery row = db.query("select * from vyns order by vidx;");
         !row.eof() && entries.size() < static_cast<size_t>(kBookSlots); row.nextRow()) {
        BookListEntry entry;
        entry.use = row.getIntField(kUse) != 0;
        entry.name = DbTextToGbk(row.getStringField(kName));
        entry.path = DbTextToGbk(row.getStringField(kPath));
        entry.type = row.getIntField(kType);
        entry.side = row.getIntField(kSide);
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool AppendBookListRow(SqliteDb& db, int vidx, const BookListEntry& entry) {
    try {
        InsertRow(db, vidx, entry);
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}

std::string RewriteBookList(SqliteDb& db, std::span<const BookListEntry> entries) {
    try {
        db.exec("begin transaction;");
    } catch (const SqliteError& error) {
        return error.what();
    }
    try {
        db.exec("delete from vyns;");
        int vidx = 0;
        for (const BookListEntry& entry : entries) InsertRow(db, ++vidx, entry);
        db.exec("commit transaction;");
        return {};
    } catch (const SqliteError& error) {
        try {
            db.exec("rollback transaction;");
        } catch (const SqliteError&) {
            // SQLite has rolled back by itself already.
        }
        return error.what();
    }
}

ListedBooksOpened OpenListedBooks(std::span<CBookSlot> slots, std::span<const BookListEntry> entries) {
    for (CBookSlot& slot : slots) slot.Close();
    ListedBooksOpened result;
    size_t next = 0;
    for (const BookListEntry& entry : entries) {
        if (!entry.use || next >= slots.size()) continue;
        CBookSlot& slot = slots[next];
        const std::string path = ListedBookPath(entry.path);
        slot.Open(path);
        if (!slot.IsOpen()) {
            slot.Close();
            result.unopened.push_back(path);
            continue;
        }
        slot.m_bInUse = 1;
        slot.m_nType = entry.type;
        slot.m_nSide = entry.side;
        ++next;
    }
    result.opened = static_cast<int>(next);
    return result;
}
