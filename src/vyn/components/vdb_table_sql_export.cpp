#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "vyn/components/base64_text.h"
#include "vyn/components/definition_conversions.h"
#include "vyn/components/sql_script_text.h"
#include "vyn/components/vdb_table.h"
#include "vyn/engine/streams.h"
#include "vyn/engine/values/engine_dates.h"
#include "vyn/engine/values/text_formats.h"

namespace vyn {

namespace {

// Numbers in the script always use ".", whatever the user's locale says.
class DecimalPointScope {
public:
    DecimalPointScope() : m_saved(FormatSettings.DecimalSeparator) { FormatSettings.DecimalSeparator = '.'; }
    ~DecimalPointScope() { FormatSettings.DecimalSeparator = m_saved; }
    DecimalPointScope(const DecimalPointScope&) = delete;
    DecimalPointScope& operator=(const DecimalPointScope&) = delete;

private:
    char m_saved;
};

class ClosingScope {
public:
    explicit ClosingScope(TDataSet& dataset) : m_dataset(dataset) {}
    ~ClosingScope() {
        try {
            m_dataset.Close();
        } catch (const std::exception&) {
            // The export's own failure, if any, is the one to pass on.
        }
    }
    ClosingScope(const ClosingScope&) = delete;
    ClosingScope& operator=(const ClosingScope&) = delete;

private:
    TDataSet& m_dataset;
};

std::string Format(const char* format, int a, int b, int c) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

std::string DateText(TVDBDate date) {
    const std::optional<double> platform = VDBDateToDate(date);
    if (!platform) return {};
    const CalendarDay day = DecodeDate(*platform);
    return Format("%.4d-%.2d-%.2d", day.year, day.month, day.day);
}

std::string TimeText(TVDBTime time) {
    return Format("%.2d:%.2d:%.2d", time / 3600000, time / 60000 % 60, time / 1000 % 60);
}

// A default or a bound: its text, quoted for the string types.
std::string ConstantText(const TVDBVariant& value, TVDBAdvancedFieldType type) {
    const std::string text = value.GetDataAsString();
    return IsStringFieldType(type) ? SqlQuoted(text) : text;
}

std::string FieldDefinition(const TVDBAdvFieldDef& def, bool blobSettings) {
    std::string text = "  " + SqlName(def.Name);
    text += def.DataType == aftString ? " VARCHAR" : " " + AftToStr(def.DataType);
    if (IsSizebleFieldType(def.DataType)) text += "(" + std::to_string(def.Size) + ")";
    if (blobSettings && IsBLOBFieldType(def.DataType)) {
        text += " BLOBBlockSize " + std::to_string(def.BLOBBlockSize);
        text += " BLOBCompressionAlgorithm ";
        text += def.BLOBCompressionAlgorithm <= acaPPM ? VDBCompressionAlgorithmNames[def.BLOBCompressionAlgorithm]
                                                       : "NONE";
        text += " BLOBCompressionMode " + std::to_string(def.BLOBCompressionMode);
    }
    if (!def.DefaultValue.GetIsNull()) text += " DEFAULT " + ConstantText(def.DefaultValue, def.DataType);
    if (def.Required) text += " NOT NULL";
    if (!def.MinValue.GetIsNull()) text += " MINVALUE " + ConstantText(def.MinValue, def.DataType);
    if (!def.MaxValue.GetIsNull()) text += " MAXVALUE " + ConstantText(def.MaxValue, def.DataType);
    return text;
}

bool NameListHolds(const std::string& list, const std::string& name) {
    std::vector<std::string> names;
    Vdbmain::GetNamesList(names, list);
    for (const std::string& candidate : names)
        if (SameName(candidate, name)) return true;
    return false;
}

std::string IndexDefinition(const TVDBAdvIndexDef& def) {
    std::string text = def.Options & ixPrimary  ? "  PRIMARY KEY"
                       : def.Options & ixUnique ? "  UNIQUE INDEX"
                                                : "  INDEX";
    if (!def.Name.empty()) text += " " + SqlName(def.Name);
    text += " (";
    std::vector<std::string> fields;
    Vdbmain::GetNamesList(fields, def.Fields);
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += ", ";
        text += SqlName(fields[i]);
        if (NameListHolds(def.DescFields, fields[i])) text += " DESC";
        if (NameListHolds(def.CaseInsFields, fields[i])) text += " NOCASE";
    }
    return text + ")";
}

// Writes the script of one open table into a stream.
class SqlScriptWriter {
public:
    SqlScriptWriter(TVDBTable& table, TVDBStream& stream)
        : m_table(table), m_stream(stream), m_name(SqlName(table.GetTableName())) {}

    void WriteStructure() {
        const TVDBExportToSqlOptions& options = m_table.ExportToSqlOptions;
        if (options.AddDropTable) Write("DROP TABLE " + m_name + ";\r\n");
        Write("CREATE TABLE " + m_name + " (\r\n");
        const TVDBAdvFieldDefs& fields = m_table.AdvFieldDefs;
        for (int32_t i = 0; i < fields.GetCount(); ++i) {
            if (i > 0) Write(",\r\n");
            Write(FieldDefinition(fields.GetDef(i), options.BlobSettings));
        }
        const TVDBAdvIndexDefs& indexes = m_table.AdvIndexDefs;
        for (int32_t i = 0; i < indexes.GetCount(); ++i) Write(", \r\n" + IndexDefinition(indexes.GetDef(i)));
        Write("\r\n);\r\n");
    }

    void WriteData() {
        DecimalPointScope decimalPoint;
        const std::string head = "INSERT INTO " + m_name + " " + InsertColumns();
        for (m_table.First(); !m_table.Eof(); m_table.Next()) {
            std::string values;
            const std::vector<TField*> fields = DataFields();
            for (size_t i = 0; i < fields.size(); ++i) {
                if (i > 0) values += ", ";
                values += ValueText(*fields[i]);
            }
            Write(head + values + ");\r\n");
        }
    }

    void Write(const std::string& text) { m_stream.Write(text.data(), static_cast<int64_t>(text.size())); }

private:
    std::vector<TField*> DataFields() const {
        std::vector<TField*> fields;
        for (int32_t i = 0; i < m_table.FieldCount(); ++i)
            if (m_table.Fields(i).IsDataField()) fields.push_back(&m_table.Fields(i));
        return fields;
    }

    std::string InsertColumns() const {
        if (!m_table.ExportToSqlOptions.FieldNamesInInserts) return "values (";
        std::string names;
        for (const TField* field : DataFields()) names += (names.empty() ? "" : ", ") + SqlName(field->FieldName());
        return "(" + names + ") values (";
    }

    TVDBAdvancedFieldType TypeOf(const TField& field) const {
        const TVDBAdvFieldDef* def = m_table.AdvFieldDefs.Find(field.FieldName());
        return def ? def->DataType : FieldTypeToVDBAdvFieldType(field.DataType());
    }

    std::string ValueText(const TField& field) {
        if (field.IsNull()) return "NULL";
        const TVDBAdvancedFieldType type = TypeOf(field);
        if (type == aftMemo) {
            const std::vector<uint8_t> bytes = BlobBytes(field);
            return SqlQuoted(std::string(bytes.begin(), bytes.end()));
        }
        if (IsBLOBFieldType(type)) return "MimeToBin('" + EncodeBase64(BlobBytes(field)) + "')";
        TVDBVariant value;
        m_table.GetFieldValue(value, field.FieldNo - 1, false);
        if (value.GetIsNull()) return "NULL";
        if (IsStringFieldType(type)) return SqlQuoted(value.GetDataAsString());
        if (IsNumericFieldType(type)) return value.GetDataAsString();
        switch (type) {
            case aftDate: {
                const std::string date = DateText(value.GetDataAsVDBDate());
                return date.empty() ? "NULL" : "'" + date + "'";
            }
            case aftTime:
                return "ToDate('" + TimeText(value.GetDataAsVDBTime()) + "','HH24:NN:SS')";
            case aftDateTime:
            case aftTimeStamp: {
                const TVDBDateTime dateTime = value.GetDataAsVDBDateTime();
                const std::string date = DateText(dateTime.Date);
                return date.empty() ? "NULL" : "'" + date + " " + TimeText(dateTime.Time) + "'";
            }
            case aftBoolean:
                return value.GetDataAsBoolean() ? "True" : "False";
            case aftBytes:
            case aftVarBytes:
                return "MimeToBin('" + EncodeBase64(DeclaredBytes(value, field)) + "')";
            default:
                return {};
        }
    }

    // The engine keeps byte values at their declared size (with a terminator after them), so
    // that size is what the value is; a script with nothing in the value's place could not be
    // run again and would lose it.
    std::vector<uint8_t> DeclaredBytes(const TVDBVariant& value, const TField& field) const {
        const TVDBAdvFieldDef* def = m_table.AdvFieldDefs.Find(field.FieldName());
        const int32_t size = std::min(def ? def->Size : field.Size(), value.DataSize());
        return {value.Data(), value.Data() + std::max(size, 0)};
    }

    // The whole value of a BLOB field of the current record, read through the cursor.
    std::vector<uint8_t> BlobBytes(const TField& field) {
        TVDBLocalCursor& cursor = *m_table.Handle;
        const int32_t fieldNo = field.FieldNo - 1;
        TVDBLocalBLOBStream* stream = cursor.InternalCreateBlobStream(fieldNo, bomRead, true);
        if (!stream) DatabaseError("Cannot read BLOB field '" + field.FieldName() + "'", &m_table);
        std::vector<uint8_t> bytes;
        bool complete = false;
        try {
            bytes.resize(static_cast<size_t>(stream->Size()));
            stream->Seek(0, soFromBeginning);
            complete = bytes.empty() || stream->Read(bytes.data(), static_cast<int64_t>(bytes.size())) ==
                                            static_cast<int64_t>(bytes.size());
        } catch (...) {
            cursor.InternalCloseBLOB(fieldNo);
            throw;
        }
        cursor.InternalCloseBLOB(fieldNo);
        if (!complete) DatabaseError("Cannot read BLOB field '" + field.FieldName() + "'", &m_table);
        return bytes;
    }

    TVDBTable& m_table;
    TVDBStream& m_stream;
    std::string m_name;
};

}  // namespace

void TVDBTable::ExportToSQL(TVDBStream& stream) {
    CheckInactive();
    Open();
    ClosingScope closing(*this);
    SqlScriptWriter writer(*this, stream);
    if (ExportToSqlOptions.Structure) writer.WriteStructure();
    if (ExportToSqlOptions.Data) writer.WriteData();
    writer.Write("\r\n");
}

void TVDBTable::ExportToSQL(const std::string& fileName) {
    TVDBFileStream file(fileName, fmCreate);
    ExportToSQL(file);
}

std::string TVDBTable::ExportToSQL() {
    TVDBMemoryStream memory;
    ExportToSQL(memory);
    return std::string(reinterpret_cast<const char*>(memory.Memory()), static_cast<size_t>(memory.Size()));
}

}  // namespace vyn
