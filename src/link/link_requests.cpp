#include "link/link_requests.h"

#include "base/shared_words.h"

std::optional<LinkRequest> LinkRequestOfCommand(unsigned command) {
    switch (command) {
        case ID_LINK_RED_REQUEST:
            return kLinkPlayRed;
        case ID_LINK_BLACK_REQUEST:
            return kLinkPlayBlack;
        case ID_LINK_SIDE_COMBO:
            return kLinkStart;
        case ID_LINK_GENERIC_REQUEST:
            return kLinkGeneric;
        case ID_LINK_STOP_REQUEST:
            return kLinkEnd;
        case ID_LINK_NEWGAME:
            return kLinkNextGame;
        default:
            return std::nullopt;
    }
}

void StoreLinkRequest(LinkRequest request) { g_nLinkRequest = request; }

bool OnLinkRequestCommand(unsigned command) {
    const auto request = LinkRequestOfCommand(command);
    if (request) StoreLinkRequest(*request);
    return request.has_value();
}

bool LinkGenericEnabled() { return g_bLinkActive == 0; }

bool LinkActiveCommandsEnabled() { return g_bLinkActive != 0; }
