// Copying every record of one dataset into another, field by field, with a log of what did not
// go over: the ground of table copies, imports, restructures and database maintenance.
#include <cmath>
#include <cstdio>

#include "vyn/components/field_assignment.h"
#include "vyn/components/vdb_dataset.h"
#include "vyn/components/vdb_table.h"
#include "vyn/engine/exceptions.h"

namespace vyn {

namespace {

template <typename... Args>
std::string Format(const char* format, Args... args) {
    const int length = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<size_t>(std::max(length, 0)));
    return text;
}

// The source goes back to the record it showed, also when the copy fails.
class SourcePlace {
public:
    explicit SourcePlace(TDataSet& source) : m_source(source), m_bookmark(source.GetBookmark()) {}
    ~SourcePlace() {
        try {
            if (!m_bookmark.empty()) m_source.GotoBookmark(m_bookmark);
        } catch (const std::exception&) {
            // The copy's own outcome is what the caller hears about.
        }
    }
    SourcePlace(const SourcePlace&) = delete;
    SourcePlace& operator=(const SourcePlace&) = delete;

private:
    TDataSet& m_source;
    TBookmark m_bookmark;
};

// The destination field that the source's restructure definitions put in the source field's place.
TField* FieldByObjectId(const TVDBTable& source, const TField& field, TDataSet& destination) {
    const TVDBAdvFieldDef* adv = source.AdvFieldDefs.Find(field.FieldName());
    if (!adv) return nullptr;
    for (int32_t j = 0; j < source.RestructureFieldDefs.GetCount(); ++j)
        if (source.RestructureFieldDefs.GetDef(j).ObjectId == adv->ObjectId)
            return j < destination.FieldCount() ? &destination.Fields(j) : nullptr;
    return nullptr;
}

}  // namespace

bool TVDBDataSet::CopyRecords(TDataSet& destination, std::string& log) {
    bool carryOn = true;
    return InternalCopyRecords(*this, destination, log, carryOn, true, false, nullptr, 0, 100);
}

bool TVDBDataSet::InternalCopyRecords(TDataSet& source, TDataSet& destination, std::string& log, bool& continueFlag,
                                      bool continueOnErrors, bool matchByObjectId,
                                      const TVDBCopyProgressEvent& progress, int low, int high) {
    const auto* ownTable = dynamic_cast<const TVDBTable*>(this);
    const std::string tableName = ownTable ? ownTable->GetTableName() : "unknown";
    const auto* sourceTable = dynamic_cast<const TVDBTable*>(&source);
    const bool byObjectId = matchByObjectId && sourceTable && dynamic_cast<const TVDBTable*>(&destination);

    source.Refresh();
    int32_t recordNo = 1;
    const int64_t recordCount = source.RecordCount();
    const int64_t step = high == low ? 1 : recordCount / (high - low) + 1;
    SourcePlace place(source);
    source.First();
    bool succeeded = true;
    while (!source.Eof()) {
        destination.Insert();
        const bool fieldsByPosition = source.FieldCount() == source.FieldDefs.Count();
        for (int32_t i = 0; i < source.FieldDefs.Count(); ++i) {
            TField* from = fieldsByPosition ? &source.Fields(i) : source.FindField(source.FieldDefs[i].Name);
            if (!from) {
                const std::string message =
                    Format("Error copying table \"%s\". Data type of field '%s' is not supported", tableName.c_str(),
                           source.FieldDefs[i].Name.c_str());
                log += message + "\r\n";
                if (!continueOnErrors) {
                    destination.Cancel();
                    throw EVDBException(10499, message);
                }
                succeeded = false;
                continue;
            }
            TField* to = byObjectId ? FieldByObjectId(*sourceTable, *from, destination) : nullptr;
            if (!to) to = destination.FindField(from->FieldName());
            if (!to) continue;
            try {
                AssignField(*from, *to);
            } catch (const std::exception& error) {
                log += Format(
                    "Error copying table \"%s\". Record #%d, field '%s' was copied with Null value due to error: "
                    "%s\r\n",
                    tableName.c_str(), recordNo, from->FieldName().c_str(), error.what());
                try {
                    to->Clear();
                } catch (const std::exception&) {
                    // The field stays as the failed assignment left it; the log says why.
                }
                if (!continueOnErrors) {
                    destination.Cancel();
                    throw;
                }
                succeeded = false;
            }
        }
        try {
            destination.Post();
        } catch (const std::exception& error) {
            log += Format("Error copying table \"%s\". Record #%d was not imported due to error: %s\r\n",
                          tableName.c_str(), recordNo, error.what()) +
                   "\r\n";
            destination.Cancel();
            if (!continueOnErrors) throw;
            succeeded = false;
        }
        ++recordNo;
        source.Next();
        if ((recordNo - 2) % step != 0) continue;
        // A source that counted no records still reports its end.
        const int percent =
            recordCount > 0 ? low + static_cast<int>(std::nearbyint(static_cast<double>(recordNo - 1) * (high - low) /
                                                                    static_cast<double>(recordCount)))
                            : high;
        if (progress) progress(source, percent, continueFlag);
        if (!continueFlag) {
            log += "Terminated by User.\r\n";
            succeeded = false;
            break;
        }
    }
    return succeeded;
}

}  // namespace vyn
