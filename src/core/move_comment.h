#pragma once
// The comment of a game's last move once the game has ended: the verdict and its summary, then
// the move's own line, "score:%d time:%d" (with " side:%d" on a first move) as the move handler
// wrote it. Readers that take the comment for the verdict see it first; a record read back has
// the move's score and time as well. Records of other programs may hold a bare verdict.
#include <string>
#include <string_view>

// The verdict, then the move's line of moveComment when it has one.
std::string CommentWithVerdict(std::string_view moveComment, std::string_view verdict);
// The verdict of such a comment: all of it but a trailing move line.
std::string_view VerdictOfComment(std::string_view comment);
