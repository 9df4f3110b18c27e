// Field values between the record buffers and the fields' native forms.
#include <cmath>
#include <cstring>
#include <vector>

#include "vyn/components/vdb_dataset.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/records/record_buffers.h"
#include "vyn/engine/values/engine_dates.h"

namespace vyn {

namespace {

bool IsDateTimeField(TFieldType type) { return type == ftDate || type == ftTime || type == ftDateTime; }

double PlatformDate(std::optional<double> value) {
    if (!value) throw EConvertError("Invalid date");
    return *value;
}

// The native forms count days and milliseconds from the platform's day 1 of year 1.
void NativeFromDateTime(TFieldType type, double dateTime, void* buffer) {
    if (type == ftDate) {
        const int32_t days = static_cast<int32_t>(std::trunc(dateTime)) + kDateDelta;
        std::memcpy(buffer, &days, 4);
    } else if (type == ftTime) {
        const double fraction = std::fabs(dateTime - std::trunc(dateTime));
        const int32_t ms = static_cast<int32_t>(std::llround(fraction * kMillisecondsPerDay));
        std::memcpy(buffer, &ms, 4);
    } else {
        const double ms = (dateTime + kDateDelta) * kMillisecondsPerDay;
        std::memcpy(buffer, &ms, 8);
    }
}

double DateTimeFromNative(TFieldType type, const void* buffer) {
    if (type == ftDate) {
        int32_t days;
        std::memcpy(&days, buffer, 4);
        return static_cast<double>(days) - kDateDelta;
    }
    if (type == ftTime) {
        int32_t ms;
        std::memcpy(&ms, buffer, 4);
        return static_cast<double>(ms) / kMillisecondsPerDay;
    }
    double ms;
    std::memcpy(&ms, buffer, 8);
    return ms / kMillisecondsPerDay - kDateDelta;
}

double TimeStampToDateTime(const TSQLTimeStamp& stamp) {
    return EncodeDate(stamp.Year, stamp.Month, stamp.Day) +
           EncodeTime(stamp.Hour, stamp.Minute, stamp.Second, static_cast<int>(stamp.Fractions));
}

TSQLTimeStamp DateTimeToTimeStamp(double dateTime) {
    const CalendarDay day = DecodeDate(dateTime);
    const ClockTime time = DecodeTime(dateTime);
    TSQLTimeStamp stamp;
    stamp.Year = static_cast<int16_t>(day.year);
    stamp.Month = static_cast<uint16_t>(day.month);
    stamp.Day = static_cast<uint16_t>(day.day);
    stamp.Hour = static_cast<uint16_t>(time.hour);
    stamp.Minute = static_cast<uint16_t>(time.minute);
    stamp.Second = static_cast<uint16_t>(time.second);
    stamp.Fractions = static_cast<uint32_t>(time.millisecond);
    return stamp;
}

}  // namespace

void TVDBDataSet::DateTimeConvert(const TField& field, const void* source, bool toEngine, void* destination) const {
    switch (field.DataType()) {
        case ftDate:
            if (toEngine) {
                double value;
                std::memcpy(&value, source, 8);
                const TVDBDate date = DateToVDBDate(value);
                std::memcpy(destination, &date, 4);
            } else {
                TVDBDate date;
                std::memcpy(&date, source, 4);
                const double value = PlatformDate(VDBDateToDate(date));
                std::memcpy(destination, &value, 8);
            }
            return;
        case ftTime:
            if (toEngine) {
                double value;
                std::memcpy(&value, source, 8);
                const TVDBTime time = TimeToVDBTime(value);
                std::memcpy(destination, &time, 4);
            } else {
                TVDBTime time;
                std::memcpy(&time, source, 4);
                const double value = VDBTimeToTime(time);
                std::memcpy(destination, &value, 8);
            }
            return;
        case ftDateTime:
        case ftTimeStamp:
            if (toEngine) {
                double value;
                if (field.DataType() == ftTimeStamp) {
                    TSQLTimeStamp stamp;
                    std::memcpy(&stamp, source, sizeof stamp);
                    value = TimeStampToDateTime(stamp);
                } else {
                    std::memcpy(&value, source, 8);
                }
                const TVDBDateTime engine = DateTimeToVDBDateTime(value);
                std::memcpy(destination, &engine, 8);
            } else {
                TVDBDateTime engine;
                std::memcpy(&engine, source, 8);
                const double value = PlatformDate(VDBDateTimeToDateTime(engine));
                if (field.DataType() == ftTimeStamp) {
                    const TSQLTimeStamp stamp = DateTimeToTimeStamp(value);
                    std::memcpy(destination, &stamp, sizeof stamp);
                } else {
                    std::memcpy(destination, &value, 8);
                }
            }
            return;
        default:
            return;
    }
}

void TVDBDataSet::DataConvert(const TField& field, const void* source, void* destination, bool toEngine) const {
    if (field.DataType() == ftWideString) {
        const auto* text = static_cast<const char16_t*>(source);
        auto* out = static_cast<char16_t*>(destination);
        size_t length = 0;
        while (text[length] != 0) ++length;
        // Text longer than the field keeps its first Size characters.
        if (toEngine) length = std::min(length, static_cast<size_t>(field.Size()));
        std::memcpy(out, text, length * 2);
        out[length] = 0;
        return;
    }
    if (field.DataType() == ftTimeStamp) {
        DateTimeConvert(field, source, toEngine, destination);
        return;
    }
    std::memcpy(destination, source, static_cast<size_t>(field.DataSize()));
}

bool TVDBDataSet::GetFieldData(const TField& field, void* buffer) {
    if (!Handle) throw EVDBException(10050, "Nil pointer occured");
    const uint8_t* record = GetActiveRecordBuffer();
    if (!Active() || !record) return false;
    if (field.IsCalculated()) {
        const uint8_t* slot = record + m_recordBufferSize + field.Offset;
        if (!slot[0]) return false;
        if (buffer) std::memcpy(buffer, slot + 1, static_cast<size_t>(field.DataSize()));
        return true;
    }
    if (!IsDateTimeField(field.DataType()))
        return vyn::GetFieldData(field.FieldNo - 1, Handle->CursorFieldDefs, buffer, record);
    uint8_t engine[8] = {};
    if (!vyn::GetFieldData(field.FieldNo - 1, Handle->CursorFieldDefs, engine, record)) return false;
    if (buffer) {
        double dateTime;
        DateTimeConvert(field, engine, false, &dateTime);
        NativeFromDateTime(field.DataType(), dateTime, buffer);
    }
    return true;
}

void TVDBDataSet::SetFieldData(TField& field, const void* buffer) {
    if (!Handle) throw EVDBException(10051, "Nil pointer occured");
    const TDataSetState state = State();
    if (state != dsEdit && state != dsInsert && state != dsSetKey && state != dsCalcFields && state != dsFilter &&
        state != dsNewValue && state != dsInternalCalc)
        throw EVDBException(10007, "Dataset not in edit or insert mode");
    if (state == dsSetKey && (!field.IsDataField() || (IndexFieldCount > 0 && !GetIsIndexField(field))))
        throw EVDBException(20019, "Field %s is not in the current index", {field.DisplayName()});
    uint8_t* record = GetActiveRecordBuffer();
    if (!record) throw EVDBException(10051, "Nil pointer occured");
    const bool tellLinks = state != dsCalcFields && state != dsFilter && state != dsNewValue;
    if (field.IsCalculated()) {
        uint8_t* slot = record + m_recordBufferSize + field.Offset;
        slot[0] = buffer ? 1 : 0;
        if (buffer) std::memcpy(slot + 1, buffer, static_cast<size_t>(field.DataSize()));
        if (tellLinks) DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&field));
        return;
    }
    field.Validate(buffer);
    if (buffer && IsDateTimeField(field.DataType())) {
        uint8_t engine[8] = {};
        const double dateTime = DateTimeFromNative(field.DataType(), buffer);
        DateTimeConvert(field, &dateTime, true, engine);
        vyn::SetFieldData(field.FieldNo - 1, Handle->CursorFieldDefs, engine, record);
    } else {
        vyn::SetFieldData(field.FieldNo - 1, Handle->CursorFieldDefs, buffer, record);
    }
    if (tellLinks) DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&field));
}

void TVDBDataSet::GetFieldValue(TVDBVariant& value, int32_t fieldNo, bool tableNumbering) {
    if (!Handle) throw EVDBException(10315, "Nil pointer occured");
    const TVDBFieldDefs& defs = tableNumbering ? Handle->TableFieldDefs : Handle->CursorFieldDefs;
    if (fieldNo >= 0 && fieldNo < defs.GetCount() && IsBLOBFieldType(defs.GetDef(fieldNo).BaseFieldType))
        throw EVDBException(10315, "BLOB field values are read through BLOB streams - FieldNo = %d", {fieldNo});
    const uint8_t* record = GetActiveRecordBuffer();
    if (!record) throw EVDBException(10315, "Nil pointer occured");
    vyn::GetFieldValue(value, fieldNo, defs, record, 10315);
}

void TVDBDataSet::SetFieldValue(const TVDBVariant& value, int32_t fieldNo, bool tableNumbering) {
    if (!Handle) throw EVDBException(10316, "Nil pointer occured");
    const TVDBFieldDefs& defs = tableNumbering ? Handle->TableFieldDefs : Handle->CursorFieldDefs;
    if (!value.GetIsNull() && fieldNo >= 0 && fieldNo < defs.GetCount() &&
        IsBLOBFieldType(defs.GetDef(fieldNo).BaseFieldType))
        throw EVDBException(10316, "BLOB field values are written through BLOB streams - FieldNo = %d", {fieldNo});
    uint8_t* record = GetActiveRecordBuffer();
    if (!record) throw EVDBException(10316, "Nil pointer occured");
    vyn::SetFieldValue(value, fieldNo, defs, record, 10316);
}

void TVDBDataSet::CopyFieldValue(int32_t fieldNo, bool tableNumbering, int32_t otherFieldNo, TVDBDataSet* other) {
    if (!Handle) throw EVDBException(10500, "Nil pointer occured");
    if (!other) throw EVDBException(10503, "Nil pointer occured");
    if (!other->Handle) throw EVDBException(10504, "Nil pointer occured");
    TVDBVariant value;
    other->GetFieldValue(value, otherFieldNo, tableNumbering);
    SetFieldValue(value, fieldNo, tableNumbering);
}

}  // namespace vyn
