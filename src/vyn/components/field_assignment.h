// Copying one dataset field's value into another field, of the same dataset or another one, as
// table copies, imports and batch moves do: BLOBs go through BLOB streams, wide texts and BLOBs
// convert into each other, other values go over in their native form or as text.
#pragma once

#include "vyn/components/dataset_field.h"

namespace vyn {

void AssignField(const TField& source, TField& destination);

}  // namespace vyn
