#include "vyn/engine/definitions/table_definitions.h"

namespace vyn {

void TVDBTableDefinitions::LoadFromStream(TVDBStream& stream) {
    Fields.LoadFromStream(stream);
    Fields.RecalcFieldOffsets();
    Indexes.LoadFromStream(stream);
    Constraints.LoadFromStream(stream);
}

void TVDBTableDefinitions::SaveToStream(TVDBStream& stream) const {
    Fields.SaveToStream(stream);
    Indexes.SaveToStream(stream);
    Constraints.SaveToStream(stream);
}

}  // namespace vyn
