#pragma once
// The program's pictures in res/ beside the executable (made by tools/make_pictures).
#include <QIcon>
#include <QImage>

// A picture by its file name under res/; a missing file gives a null image.
QImage LoadResourceImage(const char* name);
// The toolbar and menu image of a command (res/commands/<id>.png); none when it has none.
QIcon CommandIcon(unsigned id);
// A 16 x 16 pane icon cut from the strip res/pane_icons.png.
QIcon PaneIcon(int index);
