#include <cmath>
#include <string>
#include <vector>

#include "vyn/components/definition_conversions.h"
#include "vyn/components/field_assignment.h"
#include "vyn/components/vdb_table.h"
#include "vyn/engine/tables/local_cursor.h"

namespace vyn {

namespace {

// Percent of the way through, rounded to the nearest integer with ties to even.
int Percent(int64_t done, int64_t total) {
    return total > 0 ? static_cast<int>(std::nearbyint(static_cast<double>(done) * 100.0 / static_cast<double>(total)))
                     : 100;
}

// Every field of the source that the destination has too goes over to it.
void AssignCommonFields(TDataSet& source, TDataSet& destination) {
    for (int32_t i = 0; i < source.FieldCount(); ++i) {
        TField& field = source.Fields(i);
        if (!field.IsDataField()) continue;
        if (TField* target = destination.FindField(field.FieldName())) AssignField(field, *target);
    }
}

// An index over the fields, found or made on the table's cursor; a made one is noted so that it
// can go again at the end.
std::string IndexOver(TVDBTable& table, const std::vector<std::string>& names,
                      const std::vector<std::string>& directions, const std::vector<std::string>& cases,
                      std::vector<std::string>& created) {
    bool made = false;
    std::string name = table.Handle->FindOrCreateIndex(names, directions, cases, made);
    if (made) created.push_back(name);
    return name;
}

void DropIndexes(TVDBTable& table, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        try {
            if (table.Handle) table.Handle->DeleteIndex(name);
        } catch (const std::exception&) {
            // An index made for the move only; the table is whole without it going.
        }
    }
}

struct KeyFields {
    std::vector<std::string> names, directions, cases;
};

// The key index's fields with their order and letter case, as the index definition states them.
KeyFields KeyFieldsOf(const TVDBAdvIndexDef& index) {
    KeyFields key;
    Vdbmain::GetNamesList(key.names, index.Fields);
    std::vector<std::string> descending, caseless;
    Vdbmain::GetNamesList(descending, index.DescFields);
    Vdbmain::GetNamesList(caseless, index.CaseInsFields);
    auto holds = [](const std::vector<std::string>& list, const std::string& name) {
        for (const std::string& entry : list)
            if (SameName(entry, name)) return true;
        return false;
    };
    for (const std::string& name : key.names) {
        key.directions.push_back(holds(descending, name) || (index.Options & ixDescending) ? "DESC" : "ASC");
        key.cases.push_back(holds(caseless, name) || (index.Options & ixCaseInsensitive) ? "NO_CASE" : "CASE");
    }
    return key;
}

}  // namespace

std::string TVDBTable::BatchMoveKeyIndex(TVDBDataSet& source, const std::string& indexName,
                                         std::vector<std::string>& created) {
    IndexDefs.Updated = false;
    UpdateIndexDefs();
    if (!indexName.empty()) return indexName;
    if (!GetIndexName().empty()) return GetIndexName();
    for (int32_t i = 0; i < AdvIndexDefs.GetCount(); ++i)
        if (AdvIndexDefs.GetDef(i).Options & ixPrimary) return AdvIndexDefs.GetDef(i).Name;
    KeyFields key;
    for (int32_t i = 0; i < source.FieldCount(); ++i) {
        const TField& field = source.Fields(i);
        if (!field.IsDataField() || !FindField(field.FieldName())) continue;
        key.names.push_back(field.FieldName());
        key.directions.push_back("ASC");
        key.cases.push_back("CASE");
    }
    return IndexOver(*this, key.names, key.directions, key.cases, created);
}

bool TVDBTable::BatchMoveFindsSourceRecord(TVDBDataSet& source) {
    SetKey();
    for (int32_t i = 0; i < GetIndexFieldCount(); ++i) {
        TField& field = GetIndexField(i);
        if (TField* value = source.FindField(field.FieldName()))
            AssignField(*value, field);
        else
            field.Clear();
    }
    return GotoKey();
}

void TVDBTable::BatchMove(TVDBDataSet& source, TVDBBatchMoveType mode, const std::string& indexName) {
    const TBookmark sourceBookmark = source.Active() ? source.GetBookmark() : TBookmark{};
    const TBookmark ownBookmark = Active() ? GetBookmark() : TBookmark{};
    const std::string savedFieldNames = GetIndexFieldNames();
    const std::string savedIndexName = GetIndexName();
    TDataSource* savedMaster = GetDataSource();
    if (savedMaster) SetDataSource(nullptr);
    if (!savedFieldNames.empty()) SetIndexFieldNames("");
    std::vector<std::string> createdIndexes;
    std::vector<std::string> sourceCreatedIndexes;
    bool notified = false;
    auto finish = [&] {
        if (notified) InternalAfterBatchMove(source);
        if (Active()) DropIndexes(*this, createdIndexes);
        if (!savedFieldNames.empty())
            SetIndexFieldNames(savedFieldNames);
        else
            SetIndexName(savedIndexName);
        if (savedMaster) SetDataSource(savedMaster);
        if (auto* sourceTable = dynamic_cast<TVDBTable*>(&source)) DropIndexes(*sourceTable, sourceCreatedIndexes);
        if (!sourceBookmark.empty() && source.Active() && source.BookmarkValid(sourceBookmark))
            source.GotoBookmark(sourceBookmark);
        if (!ownBookmark.empty() && Active() && BookmarkValid(ownBookmark)) GotoBookmark(ownBookmark);
    };
    try {
        source.Open();
        if (mode == bmtCopy || !GetTableExists()) {
            Close();
            source.UpdateFieldDefs();
            if (auto* sourceTable = dynamic_cast<TVDBTable*>(&source)) sourceTable->UpdateIndexDefs();
            FieldDefs.Clear();
            IndexDefs.Clear();
            AdvFieldDefs.Assign(source.AdvFieldDefs);
            AdvIndexDefs.Assign(source.AdvIndexDefs, true);
            CreateTable();
        }
        Open();
        source.First();
        const std::string keyIndex = BatchMoveKeyIndex(source, indexName, createdIndexes);
        SetIndexName(keyIndex);

        int64_t total = source.RecordCount() + (mode == bmtSynchronize ? RecordCount() : 0);
        int64_t done = 1;
        bool carryOn = true;
        InternalBeforeBatchMove(source);
        notified = true;
        for (; !source.Eof(); source.Next(), ++done) {
            InternalOnBatchMoveProgress(source, Percent(done, total), carryOn);
            if (!carryOn) break;
            const bool found = mode != bmtCopy && BatchMoveFindsSourceRecord(source);
            if (found) {
                if (mode == bmtDelete) {
                    Delete();
                } else if (mode != bmtAppend) {
                    Edit();
                    AssignCommonFields(source, *this);
                    TDataSet::Post();
                }
            } else if (mode != bmtUpdate && mode != bmtDelete) {
                try {
                    Insert();
                    AssignCommonFields(source, *this);
                    TDataSet::Post();
                } catch (const std::exception&) {
                    TDataSet::Cancel();
                }
            }
        }
        if (mode == bmtSynchronize && carryOn) DeleteRecordsTheSourceLacks(source, keyIndex, sourceCreatedIndexes);
    } catch (...) {
        try {
            finish();
        } catch (const std::exception&) {
            // The move's own failure is the one to pass on.
        }
        throw;
    }
    finish();
}

void TVDBTable::DeleteRecordsTheSourceLacks(TVDBDataSet& source, const std::string& keyIndex,
                                            std::vector<std::string>& sourceCreatedIndexes) {
    const int64_t total = source.RecordCount() + RecordCount();
    int64_t done = 1;
    bool carryOn = true;
    First();
    const TVDBAdvIndexDef* index = AdvIndexDefs.Find(keyIndex);
    if (!index) return;
    const KeyFields key = KeyFieldsOf(*index);
    auto* sourceTable = dynamic_cast<TVDBTable*>(&source);
    const std::string sourceFieldNames = sourceTable ? sourceTable->GetIndexFieldNames() : std::string();
    const std::string sourceIndexName = sourceTable ? sourceTable->GetIndexName() : std::string();
    if (sourceTable)
        sourceTable->SetIndexName(IndexOver(*sourceTable, key.names, key.directions, key.cases, sourceCreatedIndexes));
    std::string fieldList;
    for (const std::string& name : key.names) fieldList += (fieldList.empty() ? "" : ";") + name;
    while (!Eof()) {
        InternalOnBatchMoveProgress(source, Percent(done++, total), carryOn);
        if (!carryOn) break;
        bool found;
        if (sourceTable) {
            sourceTable->SetKey();
            for (const std::string& name : key.names) AssignField(FieldByName(name), sourceTable->FieldByName(name));
            found = sourceTable->GotoKey();
        } else {
            std::vector<TVariantValue> values;
            for (const std::string& name : key.names) {
                TVDBVariant value;
                GetFieldValue(value, FieldByName(name).FieldNo - 1, false);
                values.push_back(value.GetDataAsVariant());
            }
            found = source.Locate(fieldList, values, 0);
        }
        if (found)
            Next();
        else
            Delete();
    }
    if (!sourceTable) return;
    if (!sourceFieldNames.empty())
        sourceTable->SetIndexFieldNames(sourceFieldNames);
    else
        sourceTable->SetIndexName(sourceIndexName);
}

}  // namespace vyn
