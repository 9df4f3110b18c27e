#include "vyn/components/definition_conversions.h"

#include <algorithm>

#include "vyn/components/component.h"
#include "vyn/engine/exceptions.h"

namespace vyn::Vdbmain {

namespace {

std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return text.substr(begin, end - begin);
}

bool ListHolds(const std::vector<std::string>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& entry) { return SameName(entry, name); });
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ";") + name;
    return text;
}

int32_t IndexedSize(const std::string& entry) {
    try {
        size_t used = 0;
        const int value = std::stoi(entry, &used);
        if (used == entry.size()) return value;
    } catch (const std::exception&) {
    }
    throw EDatabaseError("'" + entry + "' is not a valid integer value");
}

// The dataset field (by its place in the list) that shows the table field of that object id;
// -1 when no dataset field shows it. code is raised when the table has no such field.
int32_t DatasetFieldOfTableField(const TVDBFieldDefs& fields, const TVDBFieldDefs& tableFields, int32_t objectId,
                                 int32_t code) {
    const int32_t tableFieldNo = tableFields.GetDefNumberByObjectId(objectId);
    if (tableFieldNo < 0) throw EVDBException(code, "Field #%d not found", {objectId});
    for (int32_t i = 0; i < fields.GetCount(); ++i)
        if (fields.GetDef(i).TableFieldNo == tableFieldNo) return i;
    return -1;
}

// The field a not-null constraint guards: by object id once linked, else by name.
int32_t ConstrainedField(const TVDBFieldDefs& fields, const TVDBConstraintDef& constraint) {
    if (constraint.Target.Id != -1) {
        const int32_t byId = fields.GetDefNumberByObjectId(constraint.Target.Id);
        if (byId >= 0) return byId;
    }
    return fields.GetDefNumberByName(constraint.Target.Name);
}

}  // namespace

void GetNamesList(std::vector<std::string>& list, const std::string& text) {
    std::string separated = text;
    std::replace(separated.begin(), separated.end(), ',', ';');
    list.clear();
    size_t position = 0;
    while (position < separated.size()) {
        size_t end = separated.find(';', position);
        if (end == std::string::npos) end = separated.size();
        list.push_back(Trimmed(separated.substr(position, end - position)));
        position = end + 1;
    }
}

bool FindFieldInFieldDefs(const TFieldDefs& fieldDefs, const std::string& name) {
    return fieldDefs.Find(name) != nullptr;
}

TVDBCompressionAlgorithm ConvertCompressionAlgorithmToVDBCompressionAlgorithm(TCompressionAlgorithm algorithm) {
    return algorithm >= 1 && algorithm <= 3 ? static_cast<TVDBCompressionAlgorithm>(algorithm) : acaNone;
}

TCompressionAlgorithm ConvertVDBCompressionAlgorithmToCompressionAlgorithm(TVDBCompressionAlgorithm algorithm) {
    return algorithm >= 1 && algorithm <= 3 ? static_cast<TCompressionAlgorithm>(algorithm) : caNone;
}

// ---- field definitions ----

void ConvertFieldDefsToAdvFieldDefs(const TFieldDefs& fieldDefs, TVDBAdvFieldDefs& advFieldDefs) {
    advFieldDefs.Clear();
    for (int32_t i = 0; i < fieldDefs.Count(); ++i) {
        TVDBAdvFieldDef& def = advFieldDefs.AddFieldDef();
        def.Name = fieldDefs[i].Name;
        def.DataType = FieldTypeToVDBAdvFieldType(fieldDefs[i].DataType);
        def.Size = fieldDefs[i].Size;
        def.Required = fieldDefs[i].Required;
    }
}

void ConvertAdvFieldDefsToFieldDefs(const TVDBAdvFieldDefs& advFieldDefs, TFieldDefs& fieldDefs) {
    fieldDefs.Clear();
    for (int32_t i = 0; i < advFieldDefs.GetCount(); ++i) {
        const TVDBAdvFieldDef& def = advFieldDefs.GetDef(i);
        fieldDefs.Add(def.Name, VDBAdvFieldTypeToFieldType(def.DataType), def.Size, def.Required);
    }
}

void ConvertAdvFieldDefsToVDBFieldDefs(const TVDBAdvFieldDefs& advFieldDefs, TVDBFieldDefs& vdbFieldDefs,
                                       const TVDBIndexDefs& vdbIndexDefs, bool withoutConstraints,
                                       TVDBConstraintDefs& constraintDefs) {
    vdbFieldDefs.Clear();
    constraintDefs.Clear();
    for (int32_t i = 0; i < advFieldDefs.GetCount(); ++i) {
        const TVDBAdvFieldDef& adv = advFieldDefs.GetDef(i);
        TVDBFieldDef& def = vdbFieldDefs.AddCreated();
        def.SetName(adv.Name);
        def.SetFieldDefDataType(adv.DataType, static_cast<uint32_t>(adv.Size));
        def.BLOBCompressionAlgorithm = adv.BLOBCompressionAlgorithm;
        def.BLOBCompressionMode = adv.BLOBCompressionMode;
        def.BLOBBlockSize = adv.BLOBBlockSize > 0 ? adv.BLOBBlockSize : DefaultBLOBBlockSize;
        def.AutoincIncrement = adv.AutoincIncrement;
        def.AutoincInitialValue = adv.AutoincInitialValue;
        def.AutoincMinValue = adv.AutoincMinValue;
        def.AutoincMaxValue = adv.AutoincMaxValue;
        def.AutoincCycled = adv.AutoincCycled ? 1 : 0;
        def.DefaultValue.Assign(adv.DefaultValue);
        if (withoutConstraints) continue;
        if (adv.Required) constraintDefs.AddNotNull().SetNames(adv.Name, "", "");
        if (!adv.MinValue.GetIsNull() || !adv.MaxValue.GetIsNull()) {
            TVDBConstraintDefCheck& check = constraintDefs.AddCheck();
            check.SetNames(adv.Name, "", "");
            check.CheckMinValue.Assign(adv.MinValue);
            check.CheckMaxValue.Assign(adv.MaxValue);
        }
    }
    for (int32_t i = 0; i < vdbIndexDefs.GetCount(); ++i)
        AddConstraintForIndex(vdbIndexDefs.GetIndexDef(i), constraintDefs);
}

void ConvertVDBFieldDefsToAdvFieldDefs(const TVDBFieldDefs& vdbFieldDefs, const TVDBFieldDefs& tableFieldDefs,
                                       const TVDBConstraintDefs& constraintDefs, TVDBAdvFieldDefs& advFieldDefs) {
    advFieldDefs.Clear();
    for (int32_t i = 0; i < vdbFieldDefs.GetCount(); ++i) {
        const TVDBFieldDef& def = vdbFieldDefs.GetDef(i);
        TVDBAdvFieldDef& adv = advFieldDefs.AddFieldDef();
        adv.Name = def.Name();
        adv.ObjectId = def.ObjectId;
        adv.DataType = def.AdvancedFieldType;
        adv.Size = def.AdvancedFieldType == aftGuid ? 0 : static_cast<int32_t>(def.Size);
        adv.AutoincIncrement = def.AutoincIncrement;
        adv.AutoincInitialValue = def.AutoincInitialValue;
        adv.AutoincMinValue = def.AutoincMinValue;
        adv.AutoincMaxValue = def.AutoincMaxValue;
        adv.AutoincCycled = def.AutoincCycled != 0;
        adv.BLOBCompressionAlgorithm = def.BLOBCompressionAlgorithm;
        adv.BLOBCompressionMode = def.BLOBCompressionMode;
        adv.BLOBBlockSize = def.BLOBBlockSize;
        adv.DefaultValue.Assign(def.DefaultValue);
    }
    for (int32_t i = 0; i < constraintDefs.GetCount(); ++i) {
        const TVDBConstraintDef& constraint = constraintDefs.GetDef(i);
        switch (constraint.ConstraintType) {
            case ctNotNull: {
                const int32_t field =
                    DatasetFieldOfTableField(vdbFieldDefs, tableFieldDefs, constraint.Target.Id, 30032);
                if (field >= 0) advFieldDefs.GetDef(field).Required = true;
                break;
            }
            case ctCheck: {
                const int32_t field =
                    DatasetFieldOfTableField(vdbFieldDefs, tableFieldDefs, constraint.Target.Id, 30031);
                if (field < 0) break;
                const auto& check = static_cast<const TVDBConstraintDefCheck&>(constraint);
                advFieldDefs.GetDef(field).MinValue.Assign(check.CheckMinValue);
                advFieldDefs.GetDef(field).MaxValue.Assign(check.CheckMaxValue);
                break;
            }
            case ctPK:
            case ctUnique:
                break;
            default:
                throw EVDBException(30039, "Not implemented yet");
        }
    }
}

void ConvertVDBFieldDefsToFieldDefs(const TVDBFieldDefs& vdbFieldDefs, const TVDBConstraintDefs& constraintDefs,
                                    TFieldDefs& fieldDefs) {
    fieldDefs.Clear();
    for (int32_t i = 0; i < vdbFieldDefs.GetCount(); ++i) {
        const TVDBFieldDef& def = vdbFieldDefs.GetDef(i);
        const TFieldType type = VDBAdvFieldTypeToFieldType(def.AdvancedFieldType);
        const bool sized = type != ftGuid && IsSizebleFieldType(def.AdvancedFieldType);
        fieldDefs.Add(def.Name(), type, sized ? static_cast<int32_t>(def.Size) : 0, false);
    }
    for (int32_t i = 0; i < constraintDefs.GetCount(); ++i) {
        const TVDBConstraintDef& constraint = constraintDefs.GetDef(i);
        if (constraint.ConstraintType != ctNotNull) continue;
        const int32_t field = ConstrainedField(vdbFieldDefs, constraint);
        if (field >= 0 && fieldDefs[field].DataType != ftAutoInc) fieldDefs[field].Required = true;
    }
}

// ---- index definitions ----

TVDBConstraintDef* AddConstraintForIndex(const TVDBIndexDef& index, TVDBConstraintDefs& constraintDefs) {
    TVDBConstraintDefUnique* constraint = nullptr;
    std::string name;
    if (index.Primary) {
        constraint = &constraintDefs.AddPK();
        name = "C_PK";
    } else if (index.Unique) {
        constraint = &constraintDefs.AddUnique();
        name = "C_Unique";
    } else {
        return nullptr;
    }
    constraint->Target.Name = index.Name();
    constraint->Target.Id = index.ObjectId;
    for (const TVDBIndexColumn& column : index.Columns) {
        constraint->KeyColumns.push_back(TVDBKeyColumn{column.FieldName, -1});
        name += "$" + column.FieldName;
    }
    constraint->SetName(name);
    return constraint;
}

void FillVDBIndexDef(TVDBIndexDef& def, const std::string& name, const std::string& fields, TIndexOptions options,
                     bool temporary, const std::string& descFields, const std::string& caseInsFields,
                     const std::string& maxIndexedSizes, const TFieldDefs& fieldDefs) {
    if (name.empty()) throw EVDBException(20048, "Invalid index name '%s'", {name});
    if (fields.empty()) throw EVDBException(20049, "Cannot find index field '%s'", {fields});
    def.SetName(name);
    def.IndexType = itBTree;
    def.Unique = (options & ixUnique) ? kTrueByte : 0;
    def.Primary = (options & ixPrimary) ? kTrueByte : 0;
    def.Temporary = temporary;
    std::vector<std::string> names, descending, caseInsensitive, sizes;
    GetNamesList(names, fields);
    GetNamesList(descending, descFields);
    GetNamesList(caseInsensitive, caseInsFields);
    GetNamesList(sizes, maxIndexedSizes);
    def.SetColumnCount(static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        if (!FindFieldInFieldDefs(fieldDefs, names[i]))
            throw EVDBException(20050, "Cannot find index field '%s'", {names[i]});
        TVDBIndexColumn& column = def.Columns[i];
        column.FieldName = names[i];
        const bool down = descending.empty() ? (options & ixDescending) != 0 : ListHolds(descending, names[i]);
        const bool noCase =
            caseInsensitive.empty() ? (options & ixCaseInsensitive) != 0 : ListHolds(caseInsensitive, names[i]);
        column.Descending = down ? kTrueByte : 0;
        column.CaseInsensitive = noCase ? kTrueByte : 0;
        column.MaxIndexedSize = i < sizes.size() && !sizes[i].empty() ? IndexedSize(sizes[i]) : DefaultMaxIndexedSize;
    }
}

void ConvertAdvIndexDefToVDBIndexDef(const TVDBAdvIndexDef& adv, TVDBIndexDef& vdbIndexDef,
                                     const TFieldDefs& fieldDefs) {
    FillVDBIndexDef(vdbIndexDef, adv.Name, adv.Fields, adv.Options, adv.Temporary, adv.DescFields, adv.CaseInsFields,
                    adv.MaxIndexedSizes, fieldDefs);
}

void ConvertAdvIndexDefsToVDBIndexDefs(const TVDBAdvIndexDefs& advIndexDefs, TVDBIndexDefs& vdbIndexDefs,
                                       const TFieldDefs& fieldDefs) {
    vdbIndexDefs.Clear();
    for (int32_t i = 0; i < advIndexDefs.GetCount(); ++i)
        ConvertAdvIndexDefToVDBIndexDef(advIndexDefs.GetDef(i), vdbIndexDefs.AddCreated(), fieldDefs);
}

void ConvertVDBIndexDefToAdvIndexDef(const TVDBIndexDef& vdbIndexDef, TVDBAdvIndexDef& adv) {
    std::vector<std::string> fields, descending, caseInsensitive, sizes;
    for (const TVDBIndexColumn& column : vdbIndexDef.Columns) {
        fields.push_back(column.FieldName);
        if (column.Descending) descending.push_back(column.FieldName);
        if (column.CaseInsensitive) caseInsensitive.push_back(column.FieldName);
        sizes.push_back(std::to_string(column.MaxIndexedSize));
    }
    adv.Name = vdbIndexDef.Name();
    adv.Fields = Joined(fields);
    adv.DescFields = Joined(descending);
    adv.CaseInsFields = Joined(caseInsensitive);
    adv.MaxIndexedSizes = Joined(sizes);
    adv.Options = 0;
    if (vdbIndexDef.Unique) adv.Options |= ixUnique;
    if (vdbIndexDef.Primary) adv.Options |= ixPrimary;
    adv.Temporary = vdbIndexDef.Temporary;
}

void ConvertVDBIndexDefsToAdvIndexDefs(const TVDBIndexDefs& vdbIndexDefs, TVDBAdvIndexDefs& advIndexDefs) {
    advIndexDefs.Clear();
    for (int32_t i = 0; i < vdbIndexDefs.GetCount(); ++i)
        ConvertVDBIndexDefToAdvIndexDef(vdbIndexDefs.GetIndexDef(i), advIndexDefs.AddIndexDef());
}

void ConvertIndexDefsToAdvIndexDefs(const TIndexDefs& indexDefs, TVDBAdvIndexDefs& advIndexDefs) {
    advIndexDefs.Clear();
    for (int32_t i = 0; i < indexDefs.Count(); ++i) {
        const TIndexDef& def = indexDefs[i];
        TVDBAdvIndexDef& adv = advIndexDefs.AddIndexDef();
        adv.Name = def.Name;
        adv.Fields = def.Fields;
        adv.DescFields = def.DescFields;
        adv.CaseInsFields = def.CaseInsFields;
        adv.Options = def.Options;
    }
}

void ConvertAdvIndexDefsToIndexDefs(const TVDBAdvIndexDefs& advIndexDefs, TIndexDefs& indexDefs) {
    indexDefs.Clear();
    for (int32_t i = 0; i < advIndexDefs.GetCount(); ++i) {
        const TVDBAdvIndexDef& adv = advIndexDefs.GetDef(i);
        indexDefs.Add(TIndexDef{adv.Name, adv.Fields, adv.DescFields, adv.CaseInsFields, adv.Options});
    }
}

}  // namespace vyn::Vdbmain
