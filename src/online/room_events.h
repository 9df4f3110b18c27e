#pragma once
// The room's announcements of players taking and leaving seats, watching, and of tables changing
// levels, types and sides, in the server's Chinese form ("{ * 第 ...") and English form
// (" Table ..."). They keep the records of the table list current; the first event a line holds
// is handled and the others are skipped.
#include <optional>
#include <string>
#include <string_view>

#include "online/online_context.h"
#include "online/yt_session.h"

namespace online {

// Handles the first room event the line holds, if any.
void HandleRoomEvent(const OnlineContext& context, std::string_view line);

// Where an announcement points: a table number, or in the arena rooms' numbering a stage and a
// place (50 places to a stage).
struct EventTable {
    bool stageForm = false;
    int table = 0;  // the table form's number
    int stage = 0;
    int place = 0;

    // What the auto-join routine is told: the table, or the place within the stage.
    int JoinNumber() const { return stageForm ? place : table; }
    // The table's number in the room's whole numbering.
    int Number() const { return stageForm ? (stage - 1) * 50 + place : table; }
    // Whether every number lies within what a line may give (no arithmetic on it overflows).
    bool InRange() const;
};

// The record an announcement concerns, or nothing when it does not count: another stage, a room
// whose lists the events do not follow, a table outside the room's range or outside the list.
// In 华山 only the tables up to the list's record huashanLastRecord count.
std::optional<int> EventRecord(const SessionTexts& texts, const EventTable& where, int huashanLastRecord);

// True when the user has a table and the announcement is about another one.
bool ForeignTable(const SessionTexts& texts, const EventTable& where);

struct PlayerText {
    std::string name;
    std::string level;
};
// A player's text as announcements give it: "name[suffix](level)" with the bracketed part dropped.
PlayerText CutPlayer(std::string_view text);

// The two forms, each true when the line held one of its events (the chain ends there).
bool HandleChineseRoomEvent(const OnlineContext& context, std::string_view line);
bool HandleEnglishRoomEvent(const OnlineContext& context, std::string_view line);

// After a counted announcement: the frame redraws the list, and after a seat change the
// auto-join routine gets its chance.
void AnnounceTableChange(const OnlineContext& context, std::optional<int> autoJoinNumber);

}  // namespace online
