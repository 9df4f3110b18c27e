#pragma once
// Paints each player's side icon and name beside its clock display, in white over the window
// background, cutting long names into lines as the layout allows; and, in an online game near its
// move limit, the count of plies without a capture in the middle of the grid.
#include <QFont>
#include <QImage>
#include <QPainter>

#include "view/clock_layout.h"
#include "view/player_names.h"

struct SideIcons {
    QImage black;
    QImage red;
};

// The names' font: a 13-pixel Song face, or the CJK face the system has.
QFont PlayerNameFont();

void DrawSideLabels(QPainter& painter, const SideLabels& labels, const PlayerNames& names, const SideIcons& icons);
// How many lines the label shows the name in.
int NameLineCount(const SideLabel& label, const std::string& name);
// "未吃子: N" in blue, centred on the grid by its extent in the names' font.
void DrawNonCaptureCounter(QPainter& painter, const ViewRect& grid, int plies);
