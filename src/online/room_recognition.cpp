#include "online/room_recognition.h"

#include <array>
#include <optional>
#include <string>

#include "online/line_text.h"
#include "online/server_texts.h"
#include "online/yt_session.h"

namespace online {
namespace {

const std::array<std::string_view, 8> kOrdinaryRooms = {kRoomJuyi,  kRoomLeisure, kRoomStarSea,     kRoomHuashan,
                                                        kRoomKyoto, kRoomIxpa,    kRoomBlackDragon, kRoomBiguiyuan};
const std::array<std::string_view, 4> kArenaRooms = {kRoomYueyang, kRoomDali, kRoomCamel, kRoomPeach};

template <std::size_t N>
std::optional<std::string_view> FirstHeld(std::string_view line, const std::array<std::string_view, N>& rooms) {
    for (const std::string_view room : rooms) {
        if (Contains(line, room)) return room;
    }
    return std::nullopt;
}

// Whether the line holds any of the rooms' names followed by the mark.
template <std::size_t N>
bool AnyPrompt(std::string_view line, const std::array<std::string_view, N>& rooms, std::string_view mark) {
    for (const std::string_view room : rooms) {
        if (Contains(line, std::string(room) + std::string(mark))) return true;
    }
    return false;
}

void SetRoom(std::string_view room, int arena) {
    g_ytSession.Texts([&](SessionTexts& texts) { texts.m_szRoom = room; });
    g_ytSession.m_bArenaRoom = arena;
}

}  // namespace

void RecognizeRoom(std::string_view line) {
    // A game record's summary line, not a prompt.
    if (Contains(line, kSummaryBracket) && Contains(line, kSummaryMoves) && Contains(line, kSummaryEnds)) return;
    const std::string starSeaPrompt = std::string(kRoomStarSea) + "%";
    const std::string starSeaArenaPrompt = std::string(kRoomStarSea) + kArenaPrompt;
    if (Contains(line, kArenaPrompt)) {
        // After "!%" the ordinary rooms' names count without their "%" (the star sea's excepted).
        bool ordinary = Contains(line, starSeaPrompt) || Contains(line, starSeaArenaPrompt);
        for (const std::string_view room : kOrdinaryRooms) {
            if (room != kRoomStarSea && Contains(line, room)) ordinary = true;
        }
        if (ordinary) {
            SetRoom(*FirstHeld(line, kOrdinaryRooms), 0);
        } else if (AnyPrompt(line, kArenaRooms, kArenaPrompt)) {
            SetRoom(*FirstHeld(line, kArenaRooms), 1);
        } else {
            SetRoom("", 1);
        }
        return;
    }
    if (AnyPrompt(line, kOrdinaryRooms, "%")) {
        SetRoom(*FirstHeld(line, kOrdinaryRooms), 0);
    } else if (AnyPrompt(line, kArenaRooms, "%")) {
        SetRoom(*FirstHeld(line, kArenaRooms), 1);
    }
}

}  // namespace online
