// The one conversion path of the engine: a value's bytes in one storage type's form into a new
// buffer in another's, with the engine's text forms and errors.
#pragma once

#include <cstdint>

#include "vyn/engine/values/field_types.h"

namespace vyn {

// A new buffer of the memory manager, owned by the caller. For the string source types source
// points to the zero-ended characters; sourceSize (bytes) is needed only for bftClob and
// bftWideClob sources, others may pass -1. Raises 30051 when the value does not convert, 30052
// when the pair has no conversion.
void* CastToNewBuffer(const void* source, int32_t sourceSize, TVDBBaseFieldType sourceType, int32_t& resultSize,
                      TVDBBaseFieldType targetType);
// Without a source size or a result size (what comparisons use).
void* CastToNewBuffer(const void* source, TVDBBaseFieldType sourceType, TVDBBaseFieldType targetType);

// True when the pair has a conversion at all.
bool HasCast(TVDBBaseFieldType sourceType, TVDBBaseFieldType targetType);

}  // namespace vyn
