// What the table component's whole-table operations (import, export, copy, restructure and batch
// move) tell their callers: the batch move's merge modes and the events each operation raises
// before, during and after its copying of records.
#pragma once

#include <functional>

namespace vyn {

class TComponent;

enum TVDBBatchMoveType { bmtAppend, bmtAppendUpdate, bmtCopy, bmtDelete, bmtUpdate, bmtSynchronize };

using TVDBNotifyEvent = std::function<void(TComponent& sender)>;
// Percent 0..100; a handler clears the flag to stop the operation after the current record.
using TVDBTransferProgressEvent = std::function<void(TComponent& sender, int percent, bool& continueFlag)>;

}  // namespace vyn
