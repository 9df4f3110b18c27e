#pragma once
// The picture of every command. Standard actions (new, open, save, copy, paste, the steps through
// the game, play, undo, settings, help, exit) come from the desktop's freedesktop icon theme, or
// from breeze when the desktop's theme has no such icon; the game's own commands, and any
// standard one no theme has, from the pictures of res/commands (16 pixels, "@2x" 32 pixels).
#include <QIcon>

QIcon CommandIcon(unsigned id);
// The themes' pictures of a dark look: breeze's dark variant, whose outlines are drawn light. The
// icons already made follow at their next drawing.
void UseDarkIconTheme(bool dark);
// The theme name a command's picture is looked up by; none for the game's own commands.
const char* CommandThemeIconName(unsigned id);
