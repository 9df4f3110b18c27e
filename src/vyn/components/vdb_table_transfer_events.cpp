#include "vyn/components/database.h"
#include "vyn/components/session.h"
#include "vyn/components/vdb_table.h"

namespace vyn {

bool TVDBTable::QuietTransfers() const {
    if (GetTemporary()) return true;
    TVDBSession* session = Sessions().FindSession(GetSessionName());
    const TVDBDatabase* database = session ? session->FindDatabase(GetDatabaseName()) : nullptr;
    return database && database->SilentMode;
}

void TVDBTable::DispatchBefore(const TVDBNotifyEvent& handler, TComponent& sender, const char* caption) {
    if (handler)
        handler(sender);
    else
        m_wait.Before(caption, QuietTransfers());
}

void TVDBTable::DispatchProgress(const TVDBTransferProgressEvent& handler, TComponent& sender, int percent,
                                 bool& continueFlag) {
    if (handler)
        handler(sender, percent, continueFlag);
    else
        m_wait.Progress(percent, continueFlag);
}

void TVDBTable::DispatchAfter(const TVDBNotifyEvent& handler, TComponent& sender) {
    if (handler)
        handler(sender);
    else
        m_wait.After();
}

}  // namespace vyn
