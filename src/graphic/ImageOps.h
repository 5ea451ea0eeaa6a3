// Operations that change a drawing's items as a whole: region fills of a picture, turning by
// 90 degrees and by an angle from the item's rotation source, mirroring, transparency by a key
// colour, cropping, turning a text item into a picture, merging selected items into one, and
// lining up, sizing and spacing the selected items. Plain functions over the model: the editor
// window wires them to its buttons, tests call them directly.
#pragma once

#include "graphic/Drawing.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSizeF>
#include <optional>

namespace tansy::graphic {

// ---- region fills on a picture (pixels) ----

// Fills the connected region of `seed`'s colour (4-connected) with `color`; false when the seed
// is outside the picture or already has that colour (nothing changes then).
bool surfaceFill(QImage &picture, QPoint seed, QRgb color);
// Fills from `seed` every pixel reached without crossing `boundary` (4-connected) with `color`;
// false when the seed is outside the picture or is itself of the boundary colour.
bool borderFill(QImage &picture, QPoint seed, QRgb boundary, QRgb color);

// The hatch patterns of "Pattern": 2 horizontal lines, 3 vertical, 4 upward diagonal, 5 downward
// diagonal, 6 cross, 7 diagonal cross.
inline constexpr int FirstHatch = 2, LastHatch = 7;
// Draws hatch `pattern` in `color` over the connected region of `seed`'s colour; false when the
// seed is outside the picture or the pattern is none.
bool patternFill(QImage &picture, QPoint seed, int pattern, QRgb color);

// The pixel of an item's picture under a canvas point (pixels): the point's place in the
// displayed item scaled to the picture, clamped to the picture. Null for an item without one.
std::optional<QPoint> picturePixelAt(const Drawing &drawing, int slot, QPoint canvasPixels);

// ---- turning and mirroring ----

// Turns an item's picture by 90 degrees (clockwise or not); its natural and displayed sizes
// swap; an item whose bottom edge ends up above `topMarginTwips` is moved down to it. The
// rotation source becomes stale and the item opaque.
inline constexpr float TurnedItemTopMarginTwips = 500;
bool turn90(Drawing &drawing, int slot, bool clockwise);

// Whether `angle` (degrees) may be turned by: between 0 and 360, both excluded.
bool isTurnAngle(double angle);
// The whole degrees a typed angle is remembered and turned by (halves to even).
int wholeDegrees(double angle);
// The rotation total after turning `degrees` more (positive anti-clockwise) from `rotation`.
int16_t nextRotation(int16_t rotation, int degrees);
// Turns an item by `angle` degrees (clockwise or not) from its rotation source: an item without
// a valid source first takes its picture at its displayed size as the source. Each turn starts
// again from the same source, so repeated turns do not blur the picture. The item takes the
// turned picture's size, on a white ground, and becomes opaque.
bool turnByAngle(Drawing &drawing, int slot, double angle, bool clockwise);

// Flips an item's picture left to right; the rotation source becomes stale and the item opaque.
bool mirror(Drawing &drawing, int slot);

// ---- transparency ----

// Makes an image item transparent on the colour of its picture's pixel `pixel`: the top-left
// pixel takes that colour (the key every painter of transparent items reads). Returns the key.
std::optional<QRgb> makeTransparent(Drawing &drawing, int slot, QPoint pixel);
// Makes an image item opaque again.
bool makeOpaque(Drawing &drawing, int slot);

// ---- cropping ----

// Cuts an item to the part of it under `cropPixels` (canvas pixels) at the picture's own
// resolution. The item takes that place and size; a transparent item keeps its key colour.
// False when the rectangle does not meet the item.
bool crop(Drawing &drawing, int slot, const QRect &cropPixels);

// ---- text and merging ----

// Turns a (non-transparent) text item into an image item of the same place, size and look.
bool makeGraphical(Drawing &drawing, int slot);

// Merges the selected items into one picture in the last selected item's slot; the others are
// erased. The merged item is a colour block when every merged item was one, else an image.
// Returns the surviving slot, -1 when fewer than two live items are selected.
int mergeSelected(Drawing &drawing);

// ---- lining up, sizing and spacing the selected items ----

enum class AlignKind { Tops, Lefts, SameHeight, SameWidth };
// The last selected item is the reference. Returns whether anything changed.
bool alignSelected(Drawing &drawing, AlignKind kind);
// Spaces three or more selected items so that their centres are equally far apart, from the
// first to the last ordered by their left (or top) edge.
bool spaceSelectedEqually(Drawing &drawing, bool horizontal);

}  // namespace tansy::graphic
