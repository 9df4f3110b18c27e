// The document's book slots filled from the book list.
#include "app/chess_doc.h"

#include "base/config_databases.h"
#include "book/book_list_table.h"
#include "book/book_lookup.h"
#include "platform/messages.h"
#include "platform/window_messages.h"

#include <mutex>

void CChessDoc::OnLoadVynList() {
    if (!m_frame) return;
    const std::vector<BookListEntry> list = ReadBookList(g_dbVyns);
    {
        std::lock_guard lock(g_csBookMoves);
        OpenListedBooks(m_books, list);
        g_nMainBookSel = 0;
    }
    for (platform::MessageTarget* pane : m_bookPanes)
        platform::MainBus().Send(pane, platform::UM_VYNLIST_CHANGED, reinterpret_cast<platform::WParam>(m_game.get()),
                                 0);
    RefreshBookLists(*m_game, m_books);
}
