#pragma once
// The notice under the cloud book's grid: where to ask about the service, its description page,
// and who provides its end-game answers. The service's own group number and pages are the user's
// to give ([SetUIBook] "NetvynQQ", "NetvynHelpUrl", "NetvynEgtbUrl"), as its host is: the program
// knows none of its own, and a line without its value shows its words alone.
#include <string>

struct CloudAnswer;

struct CloudNoticeContacts {
    std::string qqGroup;          // the user chat group's number
    std::string descriptionPage;  // the address of the service's description page
    std::string endgamePage;      // the web address of the end-game database's provider
};

// Read from setting.ini (GBK).
CloudNoticeContacts ReadCloudNoticeContacts();

// The seven lines with CR LF line ends (GBK): the group, an empty line, the description page, an
// empty line, two lines of the service's own words and the provider's address.
std::string CloudNoticeText(const CloudNoticeContacts& contacts);

// The line above the grid that tells why an all-moves question brought no rows (GBK): no host set,
// no answer (unreachable, time-out, an error status), no cloud book page at the host, or the
// service's own words when it named no move. Empty when the answer brought rows or nothing at all.
std::string CloudNoHostText();
std::string CloudFailureText(const CloudAnswer& answer);
