// The drawing editor's model: a canvas of items (pictures, text boxes and the drawn kinds),
// their stacking order, the selection, the edits made by mouse and keys, and the flattening of
// the items into one picture. Positions and sizes are held in twips, as the drawing file stores
// them; a pixel is `twipsPerPixel` twips. Plain classes: the window shows and drives them, tests
// call them directly.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace tansy::graphic {

enum class ItemKind : int16_t {
    Image = 1,
    Text = 2,
    ColorBlock = 3,    // a colour block or line
    Shape = 4,
    LineDrawing = 5,
    CurveDrawing = 6,
};

// Rotation values: never turned by an angle; turned, but the source picture is stale.
inline constexpr int16_t NeverRotated = 1000;
inline constexpr int16_t RotationStale = 500;

// Limits of the sizes the keys and size buttons give, in pixels.
inline constexpr int LargestItemPixels = 9000;
inline constexpr int SmallestItemPixels = 2;
// A new text item's size, twips.
inline constexpr float NewTextWidthTwips = 2580;
inline constexpr float NewTextHeightTwips = 1212;
// An item whose edge comes closer than this to the screen's edge is brought back.
inline constexpr float OffScreenMarginTwips = 200;

inline constexpr int FontNameSize = 125;
inline constexpr char FallbackFontName[] = "MS Sans Serif";
inline constexpr int FallbackFontSize = 8;

// One item's record, field by field as the drawing file stores it.
struct PicItem {
    float top = 0, left = 0;                   // position on the canvas, twips
    float height = 0, width = 0;               // displayed size, twips
    float naturalWidth = 0, naturalHeight = 0; // the picture at 100 %, twips
    int16_t kind = int16_t(ItemKind::Image);
    int16_t border = 0;                        // text: a single-line border
    int16_t transparent = 0;                   // text: no background; picture: its top-left colour shows through
    int32_t reserved1 = 0;
    int16_t rotation = NeverRotated;           // NeverRotated, RotationStale, or degrees from the rotation source
    int16_t bold = 0, italic = 0, strikethru = 0, underline = 0;
    int16_t fontSize = FallbackFontSize;       // points
    QString fontName = QString::fromLatin1(FallbackFontName);
    int32_t foreColor = 0x000000;              // 0x00BBGGRR
    int32_t backColor = 0xFFFFFF;
    int16_t deleted = 0;                       // erased: the slot stays but takes part in nothing
    int32_t reserved2 = 0;
    int16_t reserved3 = 0, reserved4 = 0;
    bool operator==(const PicItem &) const = default;
};

// An item: its record and what goes with it.
struct DrawingItem {
    PicItem record;
    QImage picture;             // every kind but text
    QString text;               // text items
    QByteArray rotationSource;  // the picture a turned item is turned from (rotation != NeverRotated)
    QByteArray points;          // line and curve drawings: their point list
    bool isText() const { return record.kind == int16_t(ItemKind::Text); }
    bool isDeleted() const { return record.deleted != 0; }
};

// The remembered style of new text items (kept in the settings record).
struct TextStyle {
    QString fontName = QString::fromLatin1(FallbackFontName);
    int fontSize = FallbackFontSize;
    int32_t foreColor = 0x000000;
    int32_t backColor = 0xFFFFFF;
    bool border = true;
    bool transparent = false;
    bool bold = false, italic = false, underline = false, strikethru = false;
    bool operator==(const TextStyle &) const = default;
};

QColor fromBgr(int32_t color);
int32_t toBgr(const QColor &color);
// Whole number nearest to a value, halves rounded up.
int Rounded(double value);

// The font a text item is drawn in: its name, bold, italic, underline and strikethrough, and
// its size in points as pixels of a screen of `twipsPerPixel` (a point is 20 twips).
QFont itemFont(const PicItem &record, double twipsPerPixel);
// The lines a text item shows at `width` pixels: every line of the text, cut while the rest is
// at least as wide as the item at the last space before which it is narrower; a line with no
// such space ends the item's text there.
QStringList wrappedLines(const QString &text, const QFont &font, int width);
// Paints a text item into `rect` (pixels): its background unless transparent, its border,
// its lines.
void paintTextItem(QPainter &painter, const DrawingItem &item, const QRect &rect, double twipsPerPixel);
// A picture with its top-left colour made transparent (a transparent picture item).
QImage withKeyColorTransparent(const QImage &picture);
// A turned picture's rotation source no longer fits once the picture changed otherwise.
void markRotationStale(PicItem &record);

// Fitting a picture of `natural` size into a container: natural size, reduced (never enlarged)
// to the container with its proportions, centred where smaller. Twips.
QRectF fittedRect(QSizeF natural, QSizeF container);

class Drawing {
public:
    explicit Drawing(double twipsPerPixel = 15) : m_twipsPerPixel(twipsPerPixel) {}

    double twipsPerPixel() const { return m_twipsPerPixel; }
    int32_t background = 0xFFFFFF;   // the canvas colour, 0x00BBGGRR

    // Slots only grow while the editor is open; erased items keep their slot.
    std::vector<DrawingItem> items;
    // Slot numbers from bottom to top.
    std::vector<int> zOrder;

    // Adds a slot on top and makes it the selected item; returns its number.
    int addItem(DrawingItem item);
    // A picture item of the picture's natural size, fitted to the canvas; returns its slot.
    int addPicture(const QImage &picture, QSizeF canvasTwips);
    // A text item in `style` (transparent off, border on), centred on the canvas; returns its slot.
    int addText(const TextStyle &style, QSizeF canvasTwips);
    // Copies the style into a text item's record.
    static void applyStyle(PicItem &record, const TextStyle &style);
    static TextStyle styleOf(const PicItem &record);

    int liveCount() const;   // items not erased
    bool isLive(int slot) const;

    // ---- selection ----
    int selectedItem = -1;             // the slot the tools act on
    std::vector<int> selection;        // slots marked as selected
    bool selectionActive = false;
    bool isSelected(int slot) const;
    void clearSelection();             // Untag
    void selectOnly(int slot);
    // Ctrl+click: adds or removes a slot (starts a selection when none is active).
    void toggleSelected(int slot);
    // The rubber band (twips): every live item whose rectangle meets it; true when any.
    bool selectInBand(const QRectF &band);
    // The slots the arrow keys and the size keys act on: the selection, or the selected item.
    std::vector<int> targets() const;

    // ---- edits (each returns whether anything changed) ----
    bool moveBy(const std::vector<int> &which, float dxTwips, float dyTwips);
    // One pixel narrower/wider (dx) or shorter/taller (dy) within the limits.
    bool resizeByPixel(const std::vector<int> &which, int dx, int dy);
    // One tick of a size button: `widthSign`, `heightSign` each -1, 0 or +1 (both for the
    // "Size" row), 2 % of the current size, within the limits.
    bool sizeStep(int slot, int widthSign, int heightSign);
    bool trueSize(int slot);
    bool fitScreen(int slot, QSizeF canvasTwips);
    // Brings an item almost off the screen back to the top or left edge.
    bool fixOffScreen(int slot, QSizeF screenTwips);
    void bringToFront(int slot);
    void sendToBack(int slot);
    // Erases an item; the highest-numbered live item becomes the selected item.
    bool erase(int slot);

    // The slots of live items in stacking order (bottom first), the selected ones only when asked.
    std::vector<int> paintOrder(bool selectedOnly = false) const;
    // An item's rectangle in whole pixels.
    QRect pixelRect(int slot) const;

    // Flattens the live items (all, or the selected ones) into one picture of their bounding
    // rectangle on the canvas colour; `origin` gets its top-left in pixels.
    QImage flatten(bool selectedOnly = false, QPoint *origin = nullptr) const;
    // What Save, Save as New Clip and Save as File store: every item flattened at the scale
    // that keeps each pixel of the densest picture (a photo fitted to the screen is stored at
    // its own size, not at the size it was shown), within the largest picture kept.
    QImage flattenForSaving() const;
    double savingScale() const;

    // The drawing with erased items left out and the rest renumbered in slot order (the
    // stacking order follows), as the drawing file keeps it.
    Drawing compacted() const;

    // A new picture for an item, opaque, at its size in pixels: natural and shown size both.
    void takePicture(DrawingItem &item, QImage picture) const;

private:
    QImage flattenAt(double scale, bool selectedOnly, QPoint *origin) const;
    bool resizeTo(int slot, float widthTwips, float heightTwips);
    double m_twipsPerPixel;
};

}  // namespace tansy::graphic
