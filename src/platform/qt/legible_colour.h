#pragma once
// Coloured text that reads on every look: the looks run from white to dark grey, and a colour
// chosen for one (red on white) can be all but invisible on another.
#include <QColor>

namespace platform {

// The colour, lightened on a dark background or darkened on a light one just as far as text
// needs to stand out from the background (4.5:1); unchanged when it already does.
QColor LegibleOn(const QColor& wanted, const QColor& background);

}  // namespace platform
