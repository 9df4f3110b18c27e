// What a data provider asks of the dataset: transactions through its database, the update
// event, a reset, and what the dataset says about its SQL.
#include "vyn/components/vdb_dataset.h"

namespace vyn {

namespace {

// Database flag 10 holds the database open while a provider's transaction runs.
constexpr int kProviderTransactionFlag = 10;

}  // namespace

void TVDBDataSet::PSStartTransaction() {
    SetDBFlag(kProviderTransactionFlag, true);
    try {
        Database->StartTransaction();
    } catch (...) {
        SetDBFlag(kProviderTransactionFlag, false);
        throw;
    }
}

void TVDBDataSet::PSEndTransaction(bool commit) {
    struct Release {
        TVDBDataSet& dataset;
        ~Release() {
            try {
                dataset.SetDBFlag(kProviderTransactionFlag, false);
            } catch (const std::exception&) {
                // The transaction's own outcome is what the caller hears about.
            }
        }
    } release{*this};
    if (!Database) return;
    if (commit)
        Database->Commit(true);
    else
        Database->Rollback();
}

bool TVDBDataSet::PSInTransaction() const { return Handle && Handle->InTransaction(); }

bool TVDBDataSet::PSUpdateRecord(TUpdateKind kind, TDataSet& delta) {
    if (!OnUpdateRecord) return false;
    TUpdateAction action = uaFail;
    OnUpdateRecord(delta, kind, action);
    return action == uaApplied;
}

}  // namespace vyn
