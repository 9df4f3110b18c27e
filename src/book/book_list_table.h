#pragma once
// The book list: table vyns of "vyns.db", the books the program opens, in order, with their
// names, types and sides, and whether each is in use.
#include <span>
#include <string>
#include <vector>

#include "book/book_slot.h"
#include "platform/sqlite_db.h"

struct BookListEntry {
    bool use = false;
    std::string name;  // GBK
    std::string path;  // GBK: a bare file name of the book folder, else the full path
    int type = CBookSlot::kOwnBook;
    int side = 3;
};

// Book types and sides by code, as the manager names them (GBK).
inline constexpr int kBookTypeCount = 3;
inline constexpr int kBookSideCount = 4;
const char* BookTypeName(int type);         // "Qorvel库", "Gorse库转换", "倚天库转换"; empty for others
const char* BookSideName(int side);         // "无", "仅红", "仅黑", "红黑"; empty for others
int BookTypeCode(const std::string& name);  // 0 for a name not listed
int BookSideCode(const std::string& name);  // 0 for a name not listed

// The book folder "VYN/" of the program folder.
std::string BookFolder();
// The file a listed path names: a path starting with '/' as it stands, else a file of the book
// folder.
std::string ListedBookPath(const std::string& listed);
// How a chosen book file is listed: its bare name when it lies in the book folder itself, else
// its full path, as chosen (paths are case-sensitive here).
std::string StoredBookPath(const std::string& fullPath);

// The list in its order (at most 64 rows).
std::vector<BookListEntry> ReadBookList(const SqliteDb& db);
// Adds one row at position vidx at once (the manager's add button); false when it was not written.
bool AppendBookListRow(SqliteDb& db, int vidx, const BookListEntry& entry);
// Replaces the whole list by the entries, numbered 1.. in their order, in one transaction: on a
// failure the old list stays whole and the error text is returned; empty on success.
std::string RewriteBookList(SqliteDb& db, std::span<const BookListEntry> entries);
struct ListedBooksOpened {
    int opened = 0;
    std::vector<std::string> unopened;  // the files of used entries that did not open as books (GBK)
};
// Closes every slot and opens the used entries' books into slots 0, 1, ... in list order; a book
// that does not open (missing, damaged, not a book file) leaves its slot to the next entry. The
// caller holds the book-list lock.
ListedBooksOpened OpenListedBooks(std::span<CBookSlot> slots, std::span<const BookListEntry> entries);
