#pragma once
// The program's pictures in res/ beside the executable (made by tools/make_pictures).
#include <QIcon>
#include <QImage>

// A picture by its file name under res/; a missing file gives a null image.
QImage LoadResourceImage(const char* name);
// A pane icon cut from the strips res/pane_icons.png (16 pixels) and pane_icons@2x.png (32).
QIcon PaneIcon(int index);
