#include "book/book_statements.h"

#include "platform/format_text.h"
#include <cinttypes>
#include <cstdio>

namespace book_sql {
namespace {

using platform::FormatText;

}  // namespace

std::string KeyLiteral(BookKey key) { return FormatText("%" PRIu64, key); }

std::string SelectRowsOfKey(BookKey key) {
  return FormatText("select * from qvvyn where vkey=%" PRIu64 ";", key);
}

std::string SelectRowsOfKeyAndMirror(BookKey key, BookKey mirrorKey) {
  return FormatText("select *,0 from qvvyn where vkey=%" PRIu64 " union all select *,1 from qvvyn where vkey=%" PRIu64
                ";",
                key, mirrorKey);
}

std::string SelectRow(BookKey key, int move) {
  return FormatText("select * from qvvyn where vkey=%" PRIu64 " and +vmove=%d limit 1;", key, move);
}

std::string InsertRow(BookKey key, int move, int score, int win, int draw, int lost, int valid) {
  return FormatText("insert into qvvyn values(NULL,%" PRIu64 ",%d,%d,%d,%d,%d,%d,?,0);", key, move,
                score, win, draw, lost, valid);
}

std::string UpdateRow(BookKey key, int move, int score, int win, int draw, int lost, int valid) {
  return FormatText("update qvvyn set vscore=%d,vwin=%d,vdraw=%d,vlost=%d,vvalid=%d,vmemo=? where vkey=%" PRIu64
                " and +vmove=%d;",
                score, win, draw, lost, valid, key, move);
}

std::string DeleteRow(BookKey key, int move) {
  return FormatText("delete from qvvyn where vkey=%" PRIu64 " and +vmove=%d;", key, move);
}

std::string InsertGameRow(BookKey key, int move, int score, Outcome outcome, bool forceValid) {
  int win = outcome == Outcome::Win, draw = outcome == Outcome::Draw, lost = outcome == Outcome::Loss;
  // Won and drawn moves are allowed; a lost move or one of a game without result only when forced.
  int valid = win || draw || forceValid;
  return InsertRow(key, move, score, win, draw, lost, valid);
}

std::string UpdateGameRow(BookKey key, int move, int score, int count, Outcome outcome,
                          bool forceValid, bool ignoreScore) {
  std::string sets;
  const std::string scorePart = ignoreScore ? "" : FormatText("vscore=%d,", score);
  switch (outcome) {
    case Outcome::Win:
      sets = "vvalid=1," + scorePart + FormatText("vwin=%d,", count);
      break;
    case Outcome::Draw:
      sets = "vvalid=1," + scorePart + FormatText("vdraw=%d,", count);
      break;
    case Outcome::Loss:
      if (forceValid)
        sets = "vvalid=1," + scorePart;
      else if (score < 0 && !ignoreScore)
        sets = "vvalid=0," + scorePart;
      else
        sets = scorePart;
      sets += FormatText("vlost=%d,", count);
      break;
    case Outcome::None:
      sets = (forceValid ? "vvalid=1," : "") + scorePart;
      break;
  }
  return "update qvvyn set " + sets + "vmemo=? where vkey=" + KeyLiteral(key) + FormatText(" and +vmove=%d;", move);
}

}  // namespace book_sql
