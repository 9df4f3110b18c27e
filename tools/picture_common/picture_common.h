#pragma once
// What the picture tools share: the font of the pieces' characters, writing a picture with a
// message that names the tool when the file cannot be written, and the one argument each tool
// takes (the folder it writes into).
#include <QDir>
#include <QFont>
#include <QImage>
#include <QString>

#include <optional>

// WenQuanYi Zen Hei, bold, at a height of `pixels`; full hinting keeps the strokes of a small
// character on whole pixels.
QFont BoldGlyphFont(int pixels);

// Writes `image` to `path` in the format its extension names; on failure tells stderr which tool
// could not write which file.
bool SavePicture(const QImage& image, const QString& path, const char* tool);

// The folder named by the tool's only argument, or nothing after printing the usage line.
std::optional<QDir> OutputFolderArgument(int argc, char** argv, const char* tool);
