#pragma once
// The texts under which the open books are listed: the panes' book selectors, the book chooser
// and the entry and insert dialogs. Every list walks the slots from the first and stops at the
// first slot without a path, as the open slots are always the first ones.
#include <span>
#include <string>
#include <vector>

#include "book/book_slot.h"

// The book's title: its file name without the last extension; the whole name when its only dot
// leads it, the whole path when the path ends in a folder separator.
std::string BookTitle(const std::string& path);
// Number of listed slots: the slots before the first one without a path.
int ListedBookCount(std::span<const CBookSlot> slots);

// Book moves pane: "自动依次查询", then slot 0 as "<title>_zk01" and slot i as "<title>_fk<i>".
std::vector<std::string> MainSelectorEntries(std::span<const CBookSlot> slots);
// Auxiliary pane: slots 1 upward as "<title>_fk<i>"; entry k names slot k + 1.
std::vector<std::string> AuxSelectorEntries(std::span<const CBookSlot> slots);
// The book chooser and the insert dialog: slot i as "<title>_<i + 1>"; entry i names slot i.
std::vector<std::string> NumberedBookEntries(std::span<const CBookSlot> slots);
// The entry dialog: as the main selector without its first entry (main), or as the auxiliary
// selector (aux).
std::vector<std::string> EntryDialogBooks(std::span<const CBookSlot> slots, bool aux);
