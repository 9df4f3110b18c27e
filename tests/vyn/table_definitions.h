// The definitions at the head of a table's metadata stream, read and written in one go for the
// tests of the three lists: field definitions (their offsets worked out after reading), then index
// definitions, then constraint definitions (the record and BLOB managers' data follow them).
#pragma once

#include "vyn/engine/definitions/constraint_defs.h"
#include "vyn/engine/definitions/field_defs.h"
#include "vyn/engine/definitions/index_defs.h"

namespace vyn {

struct TVDBTableDefinitions {
    TVDBFieldDefs Fields;
    TVDBIndexDefs Indexes;
    TVDBConstraintDefs Constraints;

    // Raises the code of the item being read when the stream ends early or holds a count or
    // length it cannot; what was read before stays in the lists.
    void LoadFromStream(TVDBStream& stream) {
        Fields.LoadFromStream(stream);
        Fields.RecalcFieldOffsets();
        Indexes.LoadFromStream(stream);
        Constraints.LoadFromStream(stream);
    }
    void SaveToStream(TVDBStream& stream) const {
        Fields.SaveToStream(stream);
        Indexes.SaveToStream(stream);
        Constraints.SaveToStream(stream);
    }
};

}  // namespace vyn
