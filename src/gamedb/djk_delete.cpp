#include "gamedb/djk_delete.h"

#include "gamedb/djk_position_query.h"
#include "platform/sqlite_db.h"

int DeleteListedGames(SqliteDb& db, CDjkPositionQuery& query, const std::vector<int>& rows) {
    std::vector<int> numbers;
    for (const int row : rows)
        if (const std::optional<DjkGameRow> game = query.Row(db, row); game && game->vno >= 1)
            numbers.push_back(game->vno);
    if (numbers.empty()) return 0;
    try {
        SqliteTransaction transaction(db);
        SqliteStatement mark = db.prepare("update djkii set vdelete=1 where vno=?;");
        for (const int number : numbers) {
            mark.reset();
            mark.bind(1, std::int64_t{number});
            mark.execDML();
        }
        transaction.commit();
    } catch (const SqliteError&) {
        return -1;
    }
    return static_cast<int>(numbers.size());
}
