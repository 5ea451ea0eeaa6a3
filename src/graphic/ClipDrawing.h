// What the drawing editor reads from and writes to a clip's files: the drawing it opens (the
// drawing file, else the clip's picture as one item), the clip's name and highlight colour,
// and the saves: the flattened picture as the clip's data file and thumbnail beside the drawing
// file, the same as a new clip of the Clipboard column, or a picture file of a chosen type.
// Plain functions: the editor window calls them, tests call them directly.
#pragma once

#include "graphic/Drawing.h"
#include "storage/ClipFiles.h"

#include <QImage>
#include <QString>
#include <cstdint>

namespace tansy::graphic {

inline constexpr char UntitledClip[] = "Untitled Clip";

// The picture a clip holds: its device-independent bitmap, else the first format whose data is
// a picture file. Null when there is none.
QImage clipPicture(const QString &dataFile);

// Whether a clip opens in the drawing editor: its thumbnail shows a picture, or it has a drawing.
bool isGraphicClip(const storage::ClipPaths &paths);

struct OpenedDrawing {
    Drawing drawing;
    QString problem;   // the drawing file could not be read (the clip's picture was opened instead)
    QString name;      // from the thumbnail's name trailer (empty when it has none)
    int colorButton = -1;   // the highlight colour's button; -1 when the thumbnail has no trailer
};
// Opens a clip for editing on a canvas of `canvasTwips`: its drawing file when it reads, else
// its picture as item 0 fitted to the canvas, else an empty canvas (item 0 erased).
OpenedDrawing openClipDrawing(const storage::ClipPaths &paths, double twipsPerPixel, QSizeF canvasTwips);

// The button (0 to 14) of a highlight colour; 0 (white) for any other value.
int highlightButton(int32_t color);
int32_t highlightColor(int button);   // white for a button out of range
// The name the trailer stores: trimmed, "Untitled Clip" when empty (the trailer pads it).
QString clipNameToStore(const QString &nameBox);

// Writes the drawing into a clip: the drawing file (when the place has one), then the data file
// (the flattened picture as a device-independent bitmap) and the thumbnail with the name and
// colour, each file replaced whole. Empty on success, else a message naming what failed.
QString saveDrawingToClip(const storage::ClipPaths &paths, const Drawing &drawing, const QString &name, int32_t color);
// The same as a new clip of the Clipboard column, in the slot the column chooses for a new
// clip; `slot` gets it (-1 when it could not be stored).
QString saveDrawingAsNewClip(const Drawing &drawing, const QString &name, int32_t color, int *slot = nullptr);

// Writes the name trailer at Exit: over the thumbnail's last 50 bytes when it has them, else the
// thumbnail (which then cannot be read) is deleted.
void writeNameAtExit(const QString &thumbnailPath, const QString &name, int32_t color);

// The types "Save as File" offers, in the order of its buttons.
enum class ExportType { Bitmap, Gif, TransparentGif, JpegHigh, Jpeg, JpegLow, Png };
inline constexpr int ExportTypeCount = 7;
QString exportExtension(ExportType type);   // "bmp", "gif", "jpg", "png"
// The save dialog's title and filter.
QString exportTitle(ExportType type);
QString exportFilter(ExportType type);
// The name the save dialog proposes: the last name used when it ends in the type's extension
// (any case), else "Untitled." + extension.
QString defaultExportName(const QString &lastName, ExportType type);
// Writes a picture file whole. A transparent GIF keeps the colour of the top-left pixel
// transparent. Empty on success, else the message to show: " Disk is full ! ",
// " File is read only. " or " Disk error saving file ! ".
QString exportPicture(const QImage &picture, const QString &path, ExportType type);

}  // namespace tansy::graphic
