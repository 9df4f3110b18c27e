#include "core/move_comment.h"

namespace {

constexpr std::string_view kScoreMark = "score:";
constexpr std::string_view kLineEnd = "\r\n";

bool IsMoveLine(std::string_view line) { return line.substr(0, kScoreMark.size()) == kScoreMark; }

// Where the trailing move line of a verdict's comment begins (its line end before it);
// npos when the comment has none.
std::size_t TrailingMoveLine(std::string_view comment) {
    const std::size_t end = comment.rfind(kLineEnd);
    if (end == std::string_view::npos || !IsMoveLine(comment.substr(end + kLineEnd.size())))
        return std::string_view::npos;
    return end;
}

// The move line of a move's comment: the whole comment as the move handler wrote it, or the
// line a verdict given before left after it.
std::string_view MoveLineOf(std::string_view comment) {
    if (IsMoveLine(comment)) return comment.substr(0, comment.find(kLineEnd));
    const std::size_t end = TrailingMoveLine(comment);
    return end == std::string_view::npos ? std::string_view() : comment.substr(end + kLineEnd.size());
}

}  // namespace

std::string CommentWithVerdict(std::string_view moveComment, std::string_view verdict) {
    const std::string_view line = MoveLineOf(moveComment);
    std::string comment(verdict);
    if (!line.empty()) comment.append(kLineEnd).append(line);
    return comment;
}

std::string_view VerdictOfComment(std::string_view comment) {
    const std::size_t end = TrailingMoveLine(comment);
    return end == std::string_view::npos ? comment : comment.substr(0, end);
}
