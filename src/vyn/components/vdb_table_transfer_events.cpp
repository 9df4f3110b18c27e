#include "vyn/components/vdb_table.h"

namespace vyn {

void TVDBTable::DispatchBefore(const TVDBNotifyEvent& handler, TComponent& sender) {
    if (handler) handler(sender);
}

void TVDBTable::DispatchProgress(const TVDBTransferProgressEvent& handler, TComponent& sender, int percent,
                                 bool& continueFlag) {
    if (handler) handler(sender, percent, continueFlag);
}

void TVDBTable::DispatchAfter(const TVDBNotifyEvent& handler, TComponent& sender) {
    if (handler) handler(sender);
}

}  // namespace vyn
