// The drawing editor's clip art: 23 marks people add to screenshots (arrows, check marks,
// crosses, a star, frames, highlighters, callouts, numbers in circles, a warning sign), drawn
// here in code. The build writes them as ClipArt/0.gif to 22.gif among the program's own files
// (tools/clipart_gen.cpp); the editor's " Clipart" chooser reads those files.
#pragma once

#include "graphic/Drawing.h"

#include <QImage>
#include <QString>

namespace tansy::graphic {

inline constexpr int ClipArtCount = 23;

// Picture `n` (0 to 22) on a white ground (the colour the editor keys as transparent); marks
// that are white inside use a white just off it, so they stay opaque. Drawn without smoothing:
// the few colours keep their values exactly in a GIF. Null for other numbers.
QImage drawClipArt(int n);
// What picture `n` shows ("Arrow pointing down"), as the chooser names it; empty for other numbers.
QString clipArtName(int n);

// Writes every picture into `folder` as n.gif (the build's step); the problem, or empty.
QString writeClipArt(const QString &folder);

// The program's file of picture `n`.
QString clipArtFile(int n);

// Adds picture `n` from its file as a transparent picture item fitted to the canvas; -1 when
// the file cannot be read (nothing is added).
int addClipArt(Drawing &drawing, int n, QSizeF canvasTwips);

}  // namespace tansy::graphic
