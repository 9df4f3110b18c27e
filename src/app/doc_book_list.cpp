// The document's book slots filled from the book list.
#include "app/chess_doc.h"

#include "base/config_databases.h"
#include "base/db_text.h"
#include "base/program_folder.h"
#include "book/book_lookup.h"
#include "platform/messages.h"
#include "platform/window_messages.h"

#include <mutex>

namespace {

// Columns of "select *" on vyns.
enum VynsColumn { kId, kIndex, kName, kPath, kType, kSide, kUse };

// A listed path is taken from the book folder unless it is absolute.
std::string BookPath(const std::string& listed) {
    return !listed.empty() && listed[0] == '/' ? listed : ProgramFolder() + "VYN/" + listed;
}

}  // namespace

void CChessDoc::OnLoadVynList() {
    if (!m_frame) return;
    size_t slot = 0;
    int rows = 0;
    std::unique_lock lock(g_csBookMoves);
    for (SqliteQuery row = g_dbVyns.query("select * from vyns order by vidx;");
         !row.eof() && rows < kBookSlots && slot < m_books.size(); row.nextRow(), ++rows) {
        if (row.getIntField(kUse) == 0) continue;
        CBookSlot& book = m_books[slot];
        book.Open(BookPath(DbTextToGbk(row.getStringField(kPath))));
        // A book that does not open leaves its slot to the next row.
        if (!book.IsOpen()) continue;
        book.m_bInUse = 1;
        book.m_nType = row.getIntField(kType);
        book.m_nSide = row.getIntField(kSide);
        ++slot;
    }
    lock.unlock();
    g_nMainBookSel = 0;
    for (platform::MessageTarget* pane : m_bookPanes)
        platform::MainBus().Send(pane, platform::UM_VYNLIST_CHANGED, reinterpret_cast<platform::WParam>(m_game.get()),
                                 0);
    RefreshBookLists(*m_game, m_books);
}
