/*
 * Changes a drawing's items as a whole: region fills of a picture, turning, mirroring,
 * transparency, cropping, turning text into a picture, merging, and lining up or spacing the
 * selection. Most entry points first check that the slot is live and of the right kind, then
 * change the item's picture and its PicItem record together, so place, size and rotation fields
 * stay in step with the pixels. The three fills share one scan-line routine that works on 32-bit
 * pixels and compares colours with alpha forced opaque. The selection operations work on the live
 * selection without duplicates and take the last selected item as the reference or survivor.
 */
#include "graphic/ImageOps.h"

#include "graphic/DrawingFile.h"
#include "platform/ImageLib.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tansy::graphic {

namespace {

// OR-ing this into a pixel forces its alpha to 0xFF, so colour comparisons ignore alpha: two ARGB
// pixels that differ only in alpha count as the same colour.
constexpr QRgb Opaque = 0xFF000000u;

// Fills read and write 32-bit pixels; other formats are converted first.
void makeFillable(QImage &picture)
{
    // An ARGB32 picture keeps its alpha; any other format becomes RGB32. The conversion replaces
    // the image data, so scan-line pointers must be taken after this call.
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
}

// Scan-line fill from `seed` over the 4-connected pixels `inside` accepts, each set to `color`
// once (a mask of visited pixels keeps a region that already holds `color` from looping).
template <typename Inside>
void scanlineFill(QImage &picture, QPoint seed, QRgb color, Inside inside)
{
    // The visited mask has one entry per pixel; the size_t product keeps a large picture's pixel
    // count from overflowing int.
    const int w = picture.width(), h = picture.height();
    std::vector<bool> done(size_t(w) * size_t(h));
    // A pixel is fillable when this fill has not yet written it and its opaque colour passes
    // `inside`; x and y must already be in range.
    const auto takes = [&](int x, int y) {
        return !done[size_t(y) * size_t(w) + size_t(x)] &&
               inside(reinterpret_cast<const QRgb *>(picture.constScanLine(y))[x] | Opaque);
    };
    // Seeds wait on an explicit stack, so a large region does not deepen the call stack; a seed
    // pushed twice is dropped by the `takes` check when popped.
    std::vector<QPoint> pending{seed};
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        const int y = p.y();
        if (!takes(p.x(), y))
            continue;
        // Widens the seed to the whole run of fillable pixels on its row before painting it.
        int left = p.x(), right = p.x();
        while (left > 0 && takes(left - 1, y))
            --left;
        while (right + 1 < w && takes(right + 1, y))
            ++right;
        // Writing QRgb values straight into the scan line is valid because makeFillable left the
        // picture in a 32-bit format.
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = left; x <= right; ++x) {
            line[x] = color;
            done[size_t(y) * size_t(w) + size_t(x)] = true;
        }
        // One seed for every run of fillable pixels on the rows above and below.
        for (int row : {y - 1, y + 1}) {
            // The top and bottom rows have no neighbour row on one side.
            if (row < 0 || row >= h)
                continue;
            // A seed is pushed only where a fillable run starts inside left..right. For example,
            // above-row pixels fill, fill, wall, fill give two seeds, at left and at left + 3;
            // parts of those runs beyond the span are reached when each seed widens.
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                const bool fillable = takes(x, row);
                if (fillable && !inRun)
                    pending.emplace_back(x, row);
                inRun = fillable;
            }
        }
    }
}

// The precondition of every picture operation here: a live, non-text item whose picture is not
// null.
bool isPictureItem(const Drawing &d, int slot)
{
    return d.isLive(slot) && !d.items[size_t(slot)].isText() && !d.items[size_t(slot)].picture.isNull();
}

// The selected live items, in the order they were selected.
std::vector<int> liveSelection(const Drawing &d)
{
    std::vector<int> out;
    if (!d.selectionActive)
        return out;
    // Dead slots and repeats are dropped; the first occurrence keeps its place in the order.
    for (int slot : d.selection)
        if (d.isLive(slot) && std::find(out.begin(), out.end(), slot) == out.end())
            out.push_back(slot);
    return out;
}

}  // namespace

// ---- fills -------------------------------------------------------------------------------------

bool surfaceFill(QImage &picture, QPoint seed, QRgb color)
{
    // The seed is checked before any pixel is read or the picture converted.
    if (!picture.rect().contains(seed))
        return false;
    makeFillable(picture);
    // The written colour is stored opaque, so it compares equal to the opaque target read back.
    color |= Opaque;
    const QRgb target = picture.pixel(seed) | Opaque;
    // Filling with the colour already there would change nothing, so it is reported as no change.
    if (target == color)
        return false;
    scanlineFill(picture, seed, color, [target](QRgb c) { return c == target; });
    return true;
}

// Every reachable pixel that is not the boundary colour is repainted, including pixels that
// already hold `color`; the visited mask keeps each one to a single write.
bool borderFill(QImage &picture, QPoint seed, QRgb boundary, QRgb color)
{
    if (!picture.rect().contains(seed))
        return false;
    makeFillable(picture);
    boundary |= Opaque;
    if ((picture.pixel(seed) | Opaque) == boundary)
        return false;
    scanlineFill(picture, seed, color | Opaque, [boundary](QRgb c) { return c != boundary; });
    return true;
}

// The region is found in a copy: a surface fill with the target's lowest bit flipped (0xFF336699
// becomes 0xFF336698) changes exactly the region's pixels, and only pixels that then differ
// between copy and picture are hatched.
bool patternFill(QImage &picture, QPoint seed, int pattern, QRgb color)
{
    static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::BDiagPattern, Qt::FDiagPattern, Qt::CrossPattern,
                                             Qt::DiagCrossPattern};
    // A pattern outside 2..7 is rejected before the picture is converted, so the picture is left
    // untouched.
    if (!picture.rect().contains(seed) || pattern < FirstHatch || pattern > LastHatch)
        return false;
    makeFillable(picture);
    // The region: what a fill of a colour just off the seed's own changes.
    QImage region = picture.copy();
    const QRgb target = region.pixel(seed) | Opaque;
    surfaceFill(region, seed, target ^ 1u);
    // The hatch layer covers the whole picture: pattern lines in `color`, transparent between
    // them. The temporary painter finishes at the end of its statement.
    QImage hatch(picture.size(), QImage::Format_ARGB32);
    hatch.fill(Qt::transparent);
    QPainter(&hatch).fillRect(hatch.rect(), QBrush(QColor(color), hatches[pattern - FirstHatch]));
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        const auto *inRegion = reinterpret_cast<const QRgb *>(region.constScanLine(y));
        const auto *ink = reinterpret_cast<const QRgb *>(hatch.constScanLine(y));
        // Only region pixels under a hatch line take the colour; pixels between the lines keep
        // their old colour.
        for (int x = 0; x < picture.width(); ++x)
            if ((inRegion[x] | Opaque) != (line[x] | Opaque) && qAlpha(ink[x]) != 0)
                line[x] = color | Opaque;
    }
    return true;
}

std::optional<QPoint> picturePixelAt(const Drawing &d, int slot, QPoint canvasPixels)
{
    if (!isPictureItem(d, slot))
        return std::nullopt;
    const QImage &picture = d.items[size_t(slot)].picture;
    const QRect r = d.pixelRect(slot);
    if (r.isEmpty())
        return std::nullopt;
    // The offset inside the displayed rectangle is scaled by picture size over displayed size.
    // Example: shown 200 wide at x 100, picture 50 wide, click at x 160 gives 60 × 50 / 200 = 15;
    // a click at x 300 gives 50, clamped to 49.
    const int x = Rounded(double(canvasPixels.x() - r.x()) * picture.width() / r.width());
    const int y = Rounded(double(canvasPixels.y() - r.y()) * picture.height() / r.height());
    return QPoint(std::clamp(x, 0, picture.width() - 1), std::clamp(y, 0, picture.height() - 1));
}

// ---- turning and mirroring ---------------------------------------------------------------------

bool turn90(Drawing &d, int slot, bool clockwise)
{
    if (!isPictureItem(d, slot))
        return false;
    DrawingItem &item = d.items[size_t(slot)];
    // A null result means the turn could not be made; the item is left as it was.
    QImage turned = platform::rotated90(item.picture, clockwise ? 0 : -1);
    if (turned.isNull())
        return false;   // too large to hold: the item stays as it was
    item.picture = std::move(turned);
    PicItem &r = item.record;
    // Both the natural and the displayed sizes swap, so a 300 × 100 item becomes 100 × 300.
    std::swap(r.naturalWidth, r.naturalHeight);
    std::swap(r.width, r.height);
    markRotationStale(r);
    // The key colour lives in the top-left pixel, which the turn moves, so the item is made
    // opaque.
    r.transparent = 0;
    // With the margin at 500 twips, an item at top 100 and height 300 ends at 400, so it moves to
    // top 200 and its bottom sits at 500.
    if (r.top + r.height < TurnedItemTopMarginTwips)
        r.top = TurnedItemTopMarginTwips - r.height;
    return true;
}

// NaN and infinities fail isfinite; 0 and 360 themselves are rejected.
bool isTurnAngle(double angle) { return std::isfinite(angle) && angle > 0 && angle < 360; }

// Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
int wholeDegrees(double angle) { return int(std::nearbyint(angle)); }   // the default rounding: halves to even

// A stored rotation above 360 adds nothing: the total is `degrees` alone. One wrap of 360 follows,
// so 300 + 90 = 390 gives 30 and -300 - 90 = -390 gives -30.
int16_t nextRotation(int16_t rotation, int degrees)
{
    int total = rotation <= 360 ? rotation + degrees : degrees;
    if (total > 360)
        total -= 360;
    if (total < -360)
        total += 360;
    return int16_t(total);
}

bool turnByAngle(Drawing &d, int slot, double angle, bool clockwise)
{
    if (!isPictureItem(d, slot) || !isTurnAngle(angle))
        return false;
    DrawingItem &item = d.items[size_t(slot)];
    PicItem &r = item.record;
    // The stored source is decoded only while the rotation is 360 or below; otherwise `source`
    // stays null and a new source is made.
    QImage source = r.rotation <= 360 ? decodeStoredPicture(item.rotationSource) : QImage();
    const bool newSource = source.isNull();
    if (newSource) {
        // No valid source (never turned, or resized since): the picture as it is shown now.
        const QRect shown = d.pixelRect(slot);
        // The new source is the picture at its displayed size, at least 1 × 1, smoothly scaled.
        source = item.picture.scaled(shown.size().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (source.isNull())
            return false;
    }
    // Clockwise turns are negated, because positive degrees turn anti-clockwise.
    const int degrees = wholeDegrees(clockwise ? -angle : angle);
    // A new source starts from NeverRotated, so the total is just this turn.
    const int16_t total = nextRotation(newSource ? NeverRotated : r.rotation, degrees);
    QImage turned = platform::rotatedBy(source, total);
    if (turned.isNull())
        return false;
    // The source is stored only after the turn succeeded, so a failed turn leaves the item
    // unchanged.
    if (newSource)
        item.rotationSource = encodeStoredPicture(source);
    r.rotation = total;
    r.transparent = 0;
    d.takePicture(item, std::move(turned));
    return true;
}

bool mirror(Drawing &d, int slot)
{
    if (!isPictureItem(d, slot))
        return false;
    DrawingItem &item = d.items[size_t(slot)];
    // mirrored(true, false) flips left to right only.
    item.picture = item.picture.mirrored(true, false);
    markRotationStale(item.record);
    item.record.transparent = 0;
    return true;
}

// ---- transparency ------------------------------------------------------------------------------

std::optional<QRgb> makeTransparent(Drawing &d, int slot, QPoint pixel)
{
    if (!isPictureItem(d, slot))
        return std::nullopt;
    DrawingItem &item = d.items[size_t(slot)];
    if (!item.picture.rect().contains(pixel))
        return std::nullopt;
    // Conversion first, so setPixel below writes a 32-bit value; the key is read before the
    // top-left pixel is overwritten with it.
    makeFillable(item.picture);
    const QRgb key = item.picture.pixel(pixel) | Opaque;
    item.picture.setPixel(0, 0, key);
    item.record.transparent = 1;
    return key;
}

bool makeOpaque(Drawing &d, int slot)
{
    // Any live non-text item with the transparent flag passes, whether or not it holds a picture.
    if (!d.isLive(slot) || d.items[size_t(slot)].isText() || !d.items[size_t(slot)].record.transparent)
        return false;
    d.items[size_t(slot)].record.transparent = 0;
    return true;
}

// ---- cropping ----------------------------------------------------------------------------------

bool crop(Drawing &d, int slot, const QRect &cropPixels)
{
    if (!isPictureItem(d, slot))
        return false;
    DrawingItem &item = d.items[size_t(slot)];
    const QRect shown = d.pixelRect(slot);
    // Only the part of the crop rectangle that lies over the displayed item is kept.
    const QRect kept = cropPixels.intersected(shown);
    if (kept.isEmpty() || shown.isEmpty())
        return false;
    // The part under the rectangle at the picture's own resolution.
    const double sx = double(item.picture.width()) / shown.width(), sy = double(item.picture.height()) / shown.height();
    const QRect part = QRect(Rounded((kept.x() - shown.x()) * sx), Rounded((kept.y() - shown.y()) * sy),
                             std::max(1, Rounded(kept.width() * sx)), std::max(1, Rounded(kept.height() * sy)))
                           .intersected(item.picture.rect());
    if (part.isEmpty())
        return false;
    QImage cut = item.picture.copy(part);
    if (cut.isNull())
        return false;
    // item.picture is still the uncut picture here, so its top-left key can be copied into the cut
    // part before the swap.
    if (item.record.transparent) {
        // The key colour lives in the top-left pixel: the cut part carries it on.
        makeFillable(cut);
        cut.setPixel(0, 0, item.picture.pixel(0, 0) | Opaque);
    }
    // The record is rebuilt in twips: natural size from the cut's pixels, place and displayed size
    // from the kept canvas rectangle; at 15 twips per pixel a kept width of 50 pixels is 750
    // twips.
    const float tpp = float(d.twipsPerPixel());
    PicItem &r = item.record;
    item.picture = std::move(cut);
    r.naturalWidth = float(item.picture.width()) * tpp;
    r.naturalHeight = float(item.picture.height()) * tpp;
    r.left = float(kept.x()) * tpp;
    r.top = float(kept.y()) * tpp;
    r.width = float(kept.width()) * tpp;
    r.height = float(kept.height()) * tpp;
    markRotationStale(r);
    return true;
}

// ---- text and merging --------------------------------------------------------------------------

bool makeGraphical(Drawing &d, int slot)
{
    // Only a live text item that is not transparent is converted.
    if (!d.isLive(slot) || !d.items[size_t(slot)].isText() || d.items[size_t(slot)].record.transparent)
        return false;
    DrawingItem &item = d.items[size_t(slot)];
    const QRect shown = d.pixelRect(slot);
    // The picture is painted at the displayed size, at least 1 × 1, on the item's back colour.
    QImage picture(shown.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    if (picture.isNull())
        return false;
    picture.fill(fromBgr(item.record.backColor));
    {
        // The painter is scoped so that painting ends before the picture is handed over.
        QPainter painter(&picture);
        paintTextItem(painter, item, picture.rect(), d.twipsPerPixel());
    }
    item.text.clear();
    // The item becomes an unturned image with no rotation source.
    item.record.kind = int16_t(ItemKind::Image);
    item.record.rotation = NeverRotated;
    item.rotationSource.clear();
    d.takePicture(item, std::move(picture));
    d.bringToFront(slot);
    return true;
}

int mergeSelected(Drawing &d)
{
    // Fewer than two live selected items leaves the drawing unchanged.
    const std::vector<int> merged = liveSelection(d);
    if (merged.size() < 2)
        return -1;
    QPoint origin;
    QImage flat = d.flatten(true, &origin);
    if (flat.isNull())
        return -1;
    const bool allBlocks = std::all_of(merged.begin(), merged.end(), [&d](int slot) {
        return d.items[size_t(slot)].record.kind == int16_t(ItemKind::ColorBlock);
    });
    // The others are only flagged deleted, so every slot keeps its index in items.
    const int survivor = merged.back();
    for (int slot : merged)
        if (slot != survivor)
            d.items[size_t(slot)].record.deleted = 1;
    DrawingItem &item = d.items[size_t(survivor)];
    PicItem &r = item.record;
    r.kind = int16_t(allBlocks ? ItemKind::ColorBlock : ItemKind::Image);
    r.rotation = NeverRotated;
    r.transparent = 0;
    r.border = 0;
    // The flattened picture's pixel origin becomes the survivor's place in twips.
    r.left = float(origin.x() * d.twipsPerPixel());
    r.top = float(origin.y() * d.twipsPerPixel());
    item.text.clear();
    item.rotationSource.clear();
    item.points.clear();
    d.takePicture(item, std::move(flat));
    // The selection is cleared and the survivor becomes the selected item.
    d.clearSelection();
    d.selectedItem = survivor;
    return survivor;
}

// ---- lining up, sizing and spacing -------------------------------------------------------------

bool alignSelected(Drawing &d, AlignKind kind)
{
    const std::vector<int> selected = liveSelection(d);
    if (selected.size() < 2)
        return false;
    // A copy of the last selected record, so changing the others cannot alter the reference value.
    PicItem reference = d.items[size_t(selected.back())].record;
    // Returns a reference to the chosen field, so the same lambda reads and writes it; SameWidth
    // falls through to width.
    const auto field = [kind](PicItem &r) -> float & {
        switch (kind) {
        case AlignKind::Tops: return r.top;
        case AlignKind::Lefts: return r.left;
        case AlignKind::SameHeight: return r.height;
        case AlignKind::SameWidth: break;
        }
        return r.width;
    };
    const float value = float(Rounded(field(reference)));
    bool changed = false;
    for (int slot : selected) {
        PicItem &r = d.items[size_t(slot)].record;
        // Every selected item, the reference included, is marked stale, even when no value
        // changes.
        markRotationStale(r);
        if (slot == selected.back())
            continue;
        // Compared before assigning, so `changed` reports a real difference.
        changed = changed || field(r) != value;
        field(r) = value;
    }
    return changed;
}

// Centres are spread evenly from the first to the last item. Example: centres 100, 250 and 700
// give step round(600 / 2) = 300, so the middle centre moves to 400.
bool spaceSelectedEqually(Drawing &d, bool horizontal)
{
    std::vector<int> order = liveSelection(d);
    if (order.size() < 3)
        return false;
    const auto edge = [&d, horizontal](int slot) -> float & {
        PicItem &r = d.items[size_t(slot)].record;
        return horizontal ? r.left : r.top;
    };
    const auto size = [&d, horizontal](int slot) {
        const PicItem &r = d.items[size_t(slot)].record;
        return horizontal ? r.width : r.height;
    };
    const auto centre = [&](int slot) { return Rounded(edge(slot) + size(slot) / 2.0); };
    // Of equal edges the one selected first comes first.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return edge(a) < edge(b); });
    const int first = centre(order.front());
    // The step is rounded, so the last centre can shift: four items from 0 to 100 give step 33 and
    // a last centre of 99.
    const int step = int(std::nearbyint(double(centre(order.back()) - first) / double(order.size() - 1)));
    bool changed = false;
    for (size_t i = 1; i < order.size(); ++i) {
        // The new edge is the target centre minus half the item's size.
        const float placed = float(first + step * int(i) - size(order[i]) / 2.0);
        changed = changed || edge(order[i]) != placed;
        edge(order[i]) = placed;
    }
    return changed;
}

}  // namespace tansy::graphic
