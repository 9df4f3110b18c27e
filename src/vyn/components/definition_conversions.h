// Field and index definitions moved between their three forms: the dataset's lists, the
// component layer's advanced definitions and the engine's stored definitions. Engine constraints
// are made from the advanced definitions on the way down and folded back into them on the way
// up. Every conversion clears its target first and adds in the source's order.
#pragma once

#include <string>
#include <vector>

#include "vyn/components/dataset_definitions.h"
#include "vyn/engine/compressors.h"
#include "vyn/engine/definitions/adv_defs.h"
#include "vyn/engine/definitions/constraint_defs.h"
#include "vyn/engine/definitions/field_defs.h"
#include "vyn/engine/definitions/index_defs.h"

namespace vyn {

// The component's compression choice; numbered as the engine's.
enum TCompressionAlgorithm : uint8_t { caNone = 0, caZLIB = 1, caBZIP = 2, caPPM = 3 };

namespace Vdbmain {

void ConvertAdvFieldDefsToFieldDefs(const TVDBAdvFieldDefs& advFieldDefs, TFieldDefs& fieldDefs);
void ConvertFieldDefsToAdvFieldDefs(const TFieldDefs& fieldDefs, TVDBAdvFieldDefs& advFieldDefs);
void ConvertAdvFieldDefsToVDBFieldDefs(const TVDBAdvFieldDefs& advFieldDefs, TVDBFieldDefs& vdbFieldDefs,
                                       const TVDBIndexDefs& vdbIndexDefs, bool withoutConstraints,
                                       TVDBConstraintDefs& constraintDefs);
// Raises 30032 or 30031 for a not-null or check constraint on no table field, 30039 for a
// constraint kind it cannot fold.
void ConvertVDBFieldDefsToAdvFieldDefs(const TVDBFieldDefs& vdbFieldDefs, const TVDBFieldDefs& tableFieldDefs,
                                       const TVDBConstraintDefs& constraintDefs, TVDBAdvFieldDefs& advFieldDefs);
void ConvertVDBFieldDefsToFieldDefs(const TVDBFieldDefs& vdbFieldDefs, const TVDBConstraintDefs& constraintDefs,
                                    TFieldDefs& fieldDefs);

// The key constraint a primary or unique index implies, added to the list; none for others.
TVDBConstraintDef* AddConstraintForIndex(const TVDBIndexDef& index, TVDBConstraintDefs& constraintDefs);
// Raises 20048 for an empty name, 20049 for no fields, 20050 for a field of no definition.
void FillVDBIndexDef(TVDBIndexDef& def, const std::string& name, const std::string& fields, TIndexOptions options,
                     bool temporary, const std::string& descFields, const std::string& caseInsFields,
                     const std::string& maxIndexedSizes, const TFieldDefs& fieldDefs);
void ConvertAdvIndexDefToVDBIndexDef(const TVDBAdvIndexDef& advIndexDef, TVDBIndexDef& vdbIndexDef,
                                     const TFieldDefs& fieldDefs);
void ConvertAdvIndexDefsToVDBIndexDefs(const TVDBAdvIndexDefs& advIndexDefs, TVDBIndexDefs& vdbIndexDefs,
                                       const TFieldDefs& fieldDefs);
void ConvertVDBIndexDefToAdvIndexDef(const TVDBIndexDef& vdbIndexDef, TVDBAdvIndexDef& advIndexDef);
void ConvertVDBIndexDefsToAdvIndexDefs(const TVDBIndexDefs& vdbIndexDefs, TVDBAdvIndexDefs& advIndexDefs);
void ConvertIndexDefsToAdvIndexDefs(const TIndexDefs& indexDefs, TVDBAdvIndexDefs& advIndexDefs);
void ConvertAdvIndexDefsToIndexDefs(const TVDBAdvIndexDefs& advIndexDefs, TIndexDefs& indexDefs);

// "," and ";" both separate; names are trimmed; consecutive separators give an empty name.
void GetNamesList(std::vector<std::string>& list, const std::string& text);
bool FindFieldInFieldDefs(const TFieldDefs& fieldDefs, const std::string& name);

TVDBCompressionAlgorithm ConvertCompressionAlgorithmToVDBCompressionAlgorithm(TCompressionAlgorithm algorithm);
TCompressionAlgorithm ConvertVDBCompressionAlgorithmToCompressionAlgorithm(TVDBCompressionAlgorithm algorithm);

}  // namespace Vdbmain
}  // namespace vyn
