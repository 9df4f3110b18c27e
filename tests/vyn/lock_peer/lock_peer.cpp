// The second process of the table lock tests: opens a shared database file and takes and gives
// back sessions and locks as its standard input asks, answering each line with one line.
//   connect | single | lock TYPE TRIES | unlock TYPE | record PAGE ITEM | unrecord PAGE ITEM
// TYPE is a lock type's number; the answers are "session N", "yes", "no" or "error CODE".
#include <iostream>
#include <sstream>
#include <string>

#include "../shared_database.h"
#include "vyn/engine/exceptions.h"

namespace {

using namespace vyn;

std::string Run(testing::SharedDatabase& db, TVDBTableLocksFile& book, int32_t& session, const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    int a = 0, b = 0;
    words >> a >> b;
    const auto type = static_cast<TVDBLockType>(a);
    const auto answer = [](bool yes) { return std::string(yes ? "yes" : "no"); };
    if (command == "connect") {
        session = db.Sessions.MultiUserConnect();
        return "session " + std::to_string(session);
    }
    if (command == "single") return answer(db.Sessions.SingleUserConnect());
    if (command == "lock" && type == ltU)
        return answer(db.Locks->LockRecord(session, book, {a, static_cast<uint16_t>(b)}, 1, 1));
    if (command == "lock") return answer(db.Locks->LockTable(session, type, book, b, 2, false, false));
    if (command == "unlock") return answer(db.Locks->UnlockTable(session, type, book, false, false));
    if (command == "record") return answer(db.Locks->LockRecord(session, book, {a, static_cast<uint16_t>(b)}, 1, 1));
    if (command == "unrecord") return answer(db.Locks->UnlockRecord(session, book, {a, static_cast<uint16_t>(b)}));
    return "unknown " + command;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vyn_lock_peer DATABASE\n";
        return 2;
    }
    try {
        platform::RandomSource random(17);
        testing::SharedDatabase db(argv[1], platform::systemRetryClock(), random);
        auto book = db.OpenTableLocks("book");
        int32_t session = -1;
        std::cout << "ready" << std::endl;
        for (std::string line; std::getline(std::cin, line) && line != "quit";) {
            try {
                std::cout << Run(db, *book, session, line) << std::endl;
            } catch (const EVDBException& e) {
                std::cout << "error " << e.ErrorCode() << std::endl;
            }
        }
    } catch (const EVDBException& e) {
        std::cout << "error " << e.ErrorCode() << std::endl;
        return 1;
    }
    return 0;
}
