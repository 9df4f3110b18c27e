#include "book/book_entry_names.h"

#include "platform/format_text.h"

namespace {

constexpr const char* kAllBooksInOrder = "自动依次查询";

std::string Numbered(const CBookSlot& slot, const char* tag, int number) {
    return BookTitle(slot.m_szPath) + platform::FormatText("%s%02d", tag, number);
}

}  // namespace

std::string BookTitle(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) name = path;
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

int ListedBookCount(std::span<const CBookSlot> slots) {
    int count = 0;
    while (count < static_cast<int>(slots.size()) && !slots[static_cast<size_t>(count)].m_szPath.empty()) ++count;
    return count;
}

std::vector<std::string> MainSelectorEntries(std::span<const CBookSlot> slots) {
    std::vector<std::string> entries{kAllBooksInOrder};
    for (std::string& entry : EntryDialogBooks(slots, false)) entries.push_back(std::move(entry));
    return entries;
}

std::vector<std::string> AuxSelectorEntries(std::span<const CBookSlot> slots) { return EntryDialogBooks(slots, true); }

std::vector<std::string> NumberedBookEntries(std::span<const CBookSlot> slots) {
    std::vector<std::string> entries;
    const int count = ListedBookCount(slots);
    for (int i = 0; i < count; ++i) entries.push_back(Numbered(slots[static_cast<size_t>(i)], "_", i + 1));
    return entries;
}

std::vector<std::string> EntryDialogBooks(std::span<const CBookSlot> slots, bool aux) {
    std::vector<std::string> entries;
    const int count = ListedBookCount(slots);
    for (int i = aux ? 1 : 0; i < count; ++i)
        entries.push_back(i == 0 ? Numbered(slots[0], "_zk", 1) : Numbered(slots[static_cast<size_t>(i)], "_fk", i));
    return entries;
}
