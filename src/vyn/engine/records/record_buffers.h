// Record buffers: the null bitmap (a set bit means NULL, field i in bit i mod 8 of byte i div 8),
// then every field's value at its offset. Fields read and written in the dataset's form and in
// engine value form.
#pragma once

#include <cstdint>

#include "vyn/engine/definitions/field_defs.h"

namespace vyn {

class TVDBVariant;

// False when the field is NULL; true without copying when there is no destination or the field
// is a BLOB. Short integers come out as 16-bit, cardinals as 64-bit, singles and extendeds as
// doubles; everything else as its memory bytes. Raises 10000 for a field number out of range,
// 10003 without a record and 10002 for a field whose declared type is not kept in its storage
// type (a damaged definition), before any byte is copied.
bool GetFieldData(int32_t fieldNo, const TVDBFieldDefs& fieldDefs, void* destination, const uint8_t* record);
// The opposite conversions; no source, or an empty text, makes the field NULL (the value bytes
// stay as they are). Raises 10004 for a field number out of range and, before the record is
// touched, 10002 for a value of a field whose declared type is not kept in its storage type.
void SetFieldData(int32_t fieldNo, const TVDBFieldDefs& fieldDefs, const void* source, uint8_t* record);

// The value of field fieldNo of a memory record (NULL when its bit is set); the value borrows no
// bytes: it holds a copy. outOfRangeCode is the caller's code for a bad field number.
void GetFieldValue(TVDBVariant& value, int32_t fieldNo, const TVDBFieldDefs& fieldDefs, const uint8_t* record,
                   int32_t outOfRangeCode);
// Writes the value cast to the field's storage type (at most the field's bytes), or sets NULL.
void SetFieldValue(const TVDBVariant& value, int32_t fieldNo, const TVDBFieldDefs& fieldDefs, uint8_t* record,
                   int32_t outOfRangeCode);

// Zeroes every string field's bytes after its terminator (all of them when it is NULL).
void ClearStringFieldsGarbage(const TVDBFieldDefs& fieldDefs, uint8_t* record);

// True when the first n bytes are equal; a missing buffer raises 10122 or 10123.
bool CompareRecordBuffers(const void* a, const void* b, int32_t n);

// [[noreturn]] helper shared by the field accessors.
[[noreturn]] void RaiseInvalidFieldNumber(int32_t code, int32_t fieldNo, int32_t fieldCount);

}  // namespace vyn
