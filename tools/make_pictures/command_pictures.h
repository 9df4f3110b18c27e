#pragma once
// The pictures of the program's commands and panes, drawn in one style: a motif of the game or
// the desktop (a piece, the board, an engine chip, a book, a cloud, a cup, a screen, a page) with
// a small sign at its lower right (plus, cross, play, pause, pencil, arrows). Each is drawn on a
// 16-unit square, so one drawing gives the 16-pixel picture and its 32-pixel twin for screens
// scaled by two.
#include <QImage>

#include <vector>

// Every command that has a picture, in no particular order.
const std::vector<unsigned>& CommandsWithPictures();
// The command's picture at size x size pixels (16 or 32); a transparent square for a command
// without one.
QImage CommandPicture(unsigned id, int size);

// The panes' pictures, in the strip's order; each picture is size x size.
inline constexpr int kPanePictureCount = 10;
QImage PanePicture(int index, int size);
