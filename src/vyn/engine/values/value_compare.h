// Every ordering decision of the engine: two values given as buffers in their storage forms,
// with their types and NULL flags, brought to a common type and compared (text by the locale's
// collation), and the type-promotion table that picks the common type.
#pragma once

#include <cstdint>

#include "vyn/engine/values/field_types.h"

namespace vyn {

class TVDBVariant;

enum TVDBCompareResult : uint8_t {
    cmprEqual = 0,
    cmprLower = 1,
    cmprGreater = 2,
    cmprLeftNull = 3,
    cmprRightNull = 4,
    cmprBothNull = 5,
};

// The user's default locale, which every caller in the engine passes.
constexpr uint32_t kDefaultLocale = 1024;

// length: a character count applied to both texts, or -1 for whole texts.
TVDBCompareResult CompareValueBuffers(const void* buffer1, const void* buffer2, TVDBBaseFieldType type1,
                                      TVDBBaseFieldType type2, bool null1, bool null2, int32_t length,
                                      bool caseInsensitive, uint32_t locale = kDefaultLocale);
// -1, 0 or +1, NULL first.
int CompareValueBuffersForOrder(const void* buffer1, const void* buffer2, TVDBBaseFieldType type1,
                                TVDBBaseFieldType type2, bool null1, bool null2, int32_t length, bool caseInsensitive,
                                uint32_t locale = kDefaultLocale);

// bftUnknown when the two types have no common type. The table is not symmetric.
TVDBBaseFieldType GetCommonDataType(TVDBBaseFieldType type1, TVDBBaseFieldType type2, bool preferDateTime);
TVDBAdvancedFieldType GetCommonDataType(TVDBAdvancedFieldType type1, TVDBAdvancedFieldType type2, bool preferDateTime);

// This value first, the other second; with partial, this value is compared on the other's length.
TVDBCompareResult CompareVariants(const TVDBVariant& value, const TVDBVariant& other, bool keepNullResults,
                                  bool caseInsensitive, bool partial);

}  // namespace vyn
