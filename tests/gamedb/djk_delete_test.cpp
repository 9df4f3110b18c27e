#include "gamedb/djk_delete.h"

#include <set>

#include "djk_fixture.h"
#include "gamedb/djk_database.h"
#include "gamedb/djk_position_query.h"

// Exactly the chosen rows' games are marked; rows the listing does not have are passed over.
TEST_F(DjkTest, DeleteMarksExactlyTheChosenRows) {
    CDjkDatabase djk;
    ASSERT_EQ(djk.Open(Database()), 1);
    auto game = GameAfter({"h2e2", "h9g7"});
    CDjkPositionQuery query;
    ASSERT_TRUE(query.Rebuild(djk.Db(), *game, 0, ""));
    ASSERT_EQ(query.Counts().total, 400);
    std::set<int> numbers;
    for (const int row : {0, 7, 399}) numbers.insert(query.Row(djk.Db(), row)->vno);
    std::string marked;
    for (const int number : numbers) marked += std::to_string(number) + "\n";

    EXPECT_EQ(DeleteListedGames(djk.Db(), query, {0, 7, 399, 400, -1, 100000}), 3);
    EXPECT_EQ(Sql("select vno from djkii where vdelete<>0 order by vno;"), marked);
    ASSERT_TRUE(query.Rebuild(djk.Db(), *game, 0, ""));
    EXPECT_EQ(query.Counts().total, 397);

    EXPECT_EQ(DeleteListedGames(djk.Db(), query, {400, 397}), 0);
    EXPECT_EQ(Sql("select count(*) from djkii where vdelete<>0;"), "3\n");
}
