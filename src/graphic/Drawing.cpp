/*
 * Implements the drawing model. Items live in a vector of slots that only grows: erasing sets a
 * flag and never removes anything. A separate zOrder lists the slots from bottom to top. The
 * selection has two parts: selectedItem, and a list of selected slots with a flag that says
 * whether that list is active. Edits change the records in twips. pixelRect turns a record into
 * whole pixels with Rounded, and flattening paints the live items in zOrder onto one RGB32 image
 * of their bounding box. compacted drops the erased slots and renumbers the rest, as the drawing
 * file needs.
 */
#include "graphic/Drawing.h"

#include "graphic/DrawingFile.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>

namespace tansy::graphic {

// The low byte is red, then green, then blue. For example, 0x0000FF gives pure red and 0xFF0000
// gives pure blue.
QColor fromBgr(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

int32_t toBgr(const QColor &c) { return int32_t(c.red() | (c.green() << 8) | (c.blue() << 16)); }

// Halves always round up, negative ones too: 2.5 gives 3 and -2.5 gives -2.
int Rounded(double value) { return int(std::floor(value + 0.5)); }

// A blank or all-space name uses the fallback font, and a size of zero or less uses 8 points. The
// pixel size is points × 20 / twipsPerPixel: 8 points at 15 twips per pixel is 10.67, which rounds
// to 11 pixels, and it is never below 1.
QFont itemFont(const PicItem &record, double twipsPerPixel)
{
    QFont font(record.fontName.trimmed().isEmpty() ? QString::fromLatin1(FallbackFontName) : record.fontName.trimmed());
    const int points = record.fontSize > 0 ? record.fontSize : FallbackFontSize;
    font.setPixelSize(std::max(1, Rounded(points * 20.0 / twipsPerPixel)));
    font.setBold(record.bold != 0);
    font.setItalic(record.italic != 0);
    font.setUnderline(record.underline != 0);
    font.setStrikeOut(record.strikethru != 0);
    return font;
}

QStringList wrappedLines(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    // CRLF and lone CR both become LF first, so each paragraph wraps on its own.
    QString all = text;
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    all.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (QString rest : all.split(QLatin1Char('\n'))) {
        // A line is cut while its width is at least the item width, so a line exactly as wide as
        // the item is cut too. The search stops at index 1, so a leading space is never a cut
        // point. The space at the cut is dropped. Example: at width 100, "aa bb cc" measures 120
        // and "aa bb" measures 70, so the lines are "aa bb" and then "cc".
        while (metrics.horizontalAdvance(rest) >= width) {
            qsizetype cut = -1;
            for (qsizetype at = rest.lastIndexOf(QLatin1Char(' ')); at > 0; at = rest.lastIndexOf(QLatin1Char(' '), at - 1)) {
                if (metrics.horizontalAdvance(rest.left(at)) < width) {
                    cut = at;
                    break;
                }
            }
            // This also drops every later paragraph, not just the rest of this one.
            if (cut < 0)
                return lines;   // a word wider than the item: the rest of the text is not shown
            lines.append(rest.left(cut));
            rest = rest.mid(cut + 1);
        }
        lines.append(rest);
    }
    return lines;
}

void paintTextItem(QPainter &painter, const DrawingItem &item, const QRect &rect, double twipsPerPixel)
{
    const PicItem &r = item.record;
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // The painter state is saved and restored, so this item's font, pen and clip do not carry over
    // to the items flatten paints after it.
    painter.save();
    if (!r.transparent)
        painter.fillRect(rect, fromBgr(r.backColor));
    if (r.border) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        // The rectangle is shrunk by one pixel so the 1-pixel pen stays inside the item.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    const QFont font = itemFont(r, twipsPerPixel);
    painter.setFont(font);
    painter.setPen(fromBgr(r.foreColor));
    painter.setClipRect(rect);
    const QFontMetrics metrics(font);
    int baseline = rect.top() + metrics.ascent();
    for (const QString &line : wrappedLines(item.text, font, rect.width())) {
        // The loop stops once a line's top is below the item. A line that only partly fits is
        // still drawn, and the clip trims it.
        if (baseline - metrics.ascent() > rect.bottom())
            break;
        painter.drawText(QPoint(rect.left(), baseline), line);
        baseline += metrics.height();
    }
    painter.restore();
}

QImage withKeyColorTransparent(const QImage &picture)
{
    if (picture.isNull())
        return picture;
    // ARGB32 lets each scanline be read and written as QRgb values. The alpha byte is forced on in
    // both the key and each pixel, so colours are compared without their alpha. Every match
    // becomes 0, which is fully transparent.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = out.pixel(0, 0) | 0xFF000000u;
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
    }
    return out;
}

QRectF fittedRect(QSizeF natural, QSizeF container)
{
    // Width is reduced first, then height, with the proportions kept each time. Example: 3000×2000
    // in a 1500×1500 container gives 1500×1000, placed at x 0 and y 250. The > 0 tests guard the
    // divisions.
    double w = natural.width(), h = natural.height();
    if (w > container.width() && w > 0) {
        h = h * container.width() / w;
        w = container.width();
    }
    if (h > container.height() && h > 0) {
        w = w * container.height() / h;
        h = container.height();
    }
    const double x = w < container.width() ? (container.width() - w) / 2 : 0;
    const double y = h < container.height() ? (container.height() - h) / 2 : 0;
    return QRectF(x, y, w, h);
}

// ---- items ----------------------------------------------------------------------------------

int Drawing::addItem(DrawingItem item)
{
    // The slot number is the item's index. It goes on top of zOrder and becomes selectedItem, but
    // the selection list is left as it was.
    items.push_back(std::move(item));
    const int slot = int(items.size()) - 1;
    zOrder.push_back(slot);
    selectedItem = slot;
    return slot;
}

int Drawing::addPicture(const QImage &picture, QSizeF canvasTwips)
{
    DrawingItem item;
    item.picture = picture;
    PicItem &r = item.record;
    r.kind = int16_t(ItemKind::Image);
    r.rotation = NeverRotated;
    // The natural size is the picture's pixels times twips per pixel: 640 pixels at 15 gives 9600
    // twips.
    r.naturalWidth = float(picture.width() * m_twipsPerPixel);
    r.naturalHeight = float(picture.height() * m_twipsPerPixel);
    const QRectF place = fittedRect(QSizeF(r.naturalWidth, r.naturalHeight), canvasTwips);
    r.left = float(place.x());
    r.top = float(place.y());
    r.width = float(place.width());
    r.height = float(place.height());
    return addItem(std::move(item));
}

void Drawing::applyStyle(PicItem &r, const TextStyle &s)
{
    r.fontName = s.fontName;
    r.fontSize = int16_t(s.fontSize);
    r.foreColor = s.foreColor;
    r.backColor = s.backColor;
    r.border = s.border ? 1 : 0;
    r.transparent = s.transparent ? 1 : 0;
    r.bold = s.bold ? 1 : 0;
    r.italic = s.italic ? 1 : 0;
    r.underline = s.underline ? 1 : 0;
    r.strikethru = s.strikethru ? 1 : 0;
}

TextStyle Drawing::styleOf(const PicItem &r)
{
    TextStyle s;
    s.fontName = r.fontName.trimmed();
    s.fontSize = r.fontSize;
    s.foreColor = r.foreColor;
    s.backColor = r.backColor;
    s.border = r.border != 0;
    s.transparent = r.transparent != 0;
    s.bold = r.bold != 0;
    s.italic = r.italic != 0;
    s.underline = r.underline != 0;
    s.strikethru = r.strikethru != 0;
    return s;
}

int Drawing::addText(const TextStyle &style, QSizeF canvasTwips)
{
    DrawingItem item;
    PicItem &r = item.record;
    TextStyle s = style;
    // A new text item is always opaque and bordered, whatever the remembered style says.
    s.transparent = false;
    s.border = true;
    applyStyle(r, s);
    r.kind = int16_t(ItemKind::Text);
    r.rotation = NeverRotated;
    r.width = NewTextWidthTwips;
    r.height = NewTextHeightTwips;
    // The item is centred on the canvas. left and top come out negative when the canvas is smaller
    // than the item.
    r.left = float((canvasTwips.width() - r.width) / 2);
    r.top = float((canvasTwips.height() - r.height) / 2);
    return addItem(std::move(item));
}

int Drawing::liveCount() const
{
    return int(std::count_if(items.begin(), items.end(), [](const DrawingItem &i) { return !i.isDeleted(); }));
}

// Any slot number, -1 included, gives false when it is out of range, so callers may pass
// selectedItem unchecked.
bool Drawing::isLive(int slot) const { return slot >= 0 && slot < int(items.size()) && !items[size_t(slot)].isDeleted(); }

// ---- selection ------------------------------------------------------------------------------

bool Drawing::isSelected(int slot) const { return std::find(selection.begin(), selection.end(), slot) != selection.end(); }

void Drawing::clearSelection()
{
    selection.clear();
    selectionActive = false;
}

void Drawing::selectOnly(int slot)
{
    selection = {slot};
    selectionActive = true;
    selectedItem = slot;
}

void Drawing::toggleSelected(int slot)
{
    if (!isLive(slot))
        return;
    // With no active selection, a Ctrl+click starts one and moves selectedItem to the clicked
    // slot. Otherwise the slot is toggled and selectedItem stays. Removing the last slot ends the
    // selection.
    if (!selectionActive) {
        selectOnly(slot);
        return;
    }
    const auto at = std::find(selection.begin(), selection.end(), slot);
    if (at != selection.end())
        selection.erase(at);
    else
        selection.push_back(slot);
    selectionActive = !selection.empty();
}

bool Drawing::selectInBand(const QRectF &band)
{
    clearSelection();
    // The band is normalized, so a band dragged up or to the left selects the same items.
    // selectedItem becomes the highest slot number in the band, which is not necessarily the
    // topmost in zOrder.
    const QRectF normal = band.normalized();
    for (int slot = 0; slot < int(items.size()); ++slot) {
        const PicItem &r = items[size_t(slot)].record;
        if (isLive(slot) && normal.intersects(QRectF(r.left, r.top, r.width, r.height)))
            selection.push_back(slot);
    }
    selectionActive = !selection.empty();
    if (selectionActive)
        selectedItem = selection.back();
    return selectionActive;
}

std::vector<int> Drawing::targets() const
{
    if (selectionActive)
        return selection;
    if (isLive(selectedItem))
        return {selectedItem};
    return {};
}

// ---- edits ----------------------------------------------------------------------------------

bool Drawing::moveBy(const std::vector<int> &which, float dx, float dy)
{
    bool moved = false;
    for (int slot : which) {
        // A zero move is skipped, so it reports no change.
        if (!isLive(slot) || (dx == 0 && dy == 0))
            continue;
        items[size_t(slot)].record.left += dx;
        items[size_t(slot)].record.top += dy;
        moved = true;
    }
    return moved;
}

void markRotationStale(PicItem &record)
{
    // Items that were never turned keep NeverRotated.
    if (record.rotation != NeverRotated)
        record.rotation = RotationStale;
}

void Drawing::takePicture(DrawingItem &item, QImage picture) const
{
    const float tpp = float(m_twipsPerPixel);
    // The new picture sets both the shown size and the natural size to its own pixels.
    // Transparency is turned off, and the position is unchanged.
    item.record.width = item.record.naturalWidth = float(picture.width()) * tpp;
    item.record.height = item.record.naturalHeight = float(picture.height()) * tpp;
    item.record.transparent = 0;
    item.picture = std::move(picture);
}

// This does not check that the slot is live; each caller checks. Equal sizes return false without
// marking the rotation stale.
bool Drawing::resizeTo(int slot, float width, float height)
{
    PicItem &r = items[size_t(slot)].record;
    if (r.width == width && r.height == height)
        return false;
    r.width = width;
    r.height = height;
    markRotationStale(items[size_t(slot)].record);
    return true;
}

bool Drawing::resizeByPixel(const std::vector<int> &which, int dx, int dy)
{
    const float pixel = float(m_twipsPerPixel);
    bool changed = false;
    for (int slot : which) {
        if (!isLive(slot))
            continue;
        const PicItem &r = items[size_t(slot)].record;
        float w = r.width, h = r.height;
        if (dx < 0 && w > SmallestItemPixels * pixel)
            w -= pixel;
        else if (dx > 0 && w < LargestItemPixels * pixel)
            w += pixel;
        if (dy < 0 && h > SmallestItemPixels * pixel)
            h -= pixel;
        else if (dy > 0 && h < LargestItemPixels * pixel)
            h += pixel;
        // resizeTo is written first so it runs for every slot. With `changed ||` first, the ||
        // would skip it once changed was true.
        changed = resizeTo(slot, w, h) || changed;
    }
    return changed;
}

bool Drawing::sizeStep(int slot, int widthSign, int heightSign)
{
    if (!isLive(slot) || (widthSign == 0 && heightSign == 0))
        return false;
    markRotationStale(items[size_t(slot)].record);
    const float pixel = float(m_twipsPerPixel);
    const float largest = LargestItemPixels * pixel, smallest = SmallestItemPixels * pixel;
    const PicItem &r = items[size_t(slot)].record;
    // The step is 2 % of the size, rounded in twips: a width of 3000 twips steps by 60.
    double stepW = std::round(r.width * 0.02), stepH = std::round(r.height * 0.02);
    if (widthSign == 0 || heightSign == 0) {
        // One dimension alone: at least a pixel a step.
        stepW = std::max<double>(stepW, pixel);
        stepH = std::max<double>(stepH, pixel);
        if (widthSign != 0)
            return resizeTo(slot, std::clamp(float(r.width + widthSign * stepW), smallest, largest), r.height);
        return resizeTo(slot, r.width, std::clamp(float(r.height + heightSign * stepH), smallest, largest));
    }
    // Both: a step cut at a limit scales the other step in proportion.
    const double ratio = stepW > 0 ? stepH / stepW : 0;
    const auto cut = [&](double size, double &step, double &other, double otherRatio) {
        const double room = widthSign > 0 ? largest - size : size - smallest;
        if (step > room) {
            step = std::max(0.0, room);
            other = step * otherRatio;
        }
    };
    cut(r.width, stepW, stepH, ratio);
    cut(r.height, stepH, stepW, stepH > 0 && ratio > 0 ? 1 / ratio : 0);
    // Both steps are zero when there is no room at all, for example when an item is already at the
    // largest size.
    if (stepW == 0 && stepH == 0)
        return false;
    return resizeTo(slot, float(r.width + widthSign * stepW), float(r.height + heightSign * stepH));
}

bool Drawing::trueSize(int slot)
{
    if (!isLive(slot))
        return false;
    const PicItem &r = items[size_t(slot)].record;
    // Only the size returns to natural; the position is kept.
    return resizeTo(slot, r.naturalWidth, r.naturalHeight);
}

bool Drawing::fitScreen(int slot, QSizeF canvas)
{
    if (!isLive(slot))
        return false;
    PicItem &r = items[size_t(slot)].record;
    const QRectF place = fittedRect(QSizeF(r.naturalWidth, r.naturalHeight), canvas);
    // A move with an unchanged size still counts as a change.
    const bool moved = r.left != float(place.x()) || r.top != float(place.y());
    r.left = float(place.x());
    r.top = float(place.y());
    return resizeTo(slot, float(place.width()), float(place.height())) || moved;
}

bool Drawing::fixOffScreen(int slot, QSizeF screen)
{
    if (!isLive(slot))
        return false;
    PicItem &r = items[size_t(slot)].record;
    bool moved = false;
    // Example: on a screen 9000 twips high, a top of 8900 is past 8800 and is set to 0. So is a
    // bottom edge above 200.
    if (r.top + r.height < OffScreenMarginTwips || r.top > screen.height() - OffScreenMarginTwips) {
        r.top = 0;
        moved = true;
    }
    if (r.left + r.width < OffScreenMarginTwips || r.left > screen.width() - OffScreenMarginTwips) {
        r.left = 0;
        moved = true;
    }
    return moved;
}

void Drawing::bringToFront(int slot)
{
    const auto at = std::find(zOrder.begin(), zOrder.end(), slot);
    // A slot that is not in zOrder is left alone.
    if (at == zOrder.end())
        return;
    zOrder.erase(at);
    zOrder.push_back(slot);
}

void Drawing::sendToBack(int slot)
{
    const auto at = std::find(zOrder.begin(), zOrder.end(), slot);
    if (at == zOrder.end())
        return;
    zOrder.erase(at);
    zOrder.insert(zOrder.begin(), slot);
}

bool Drawing::erase(int slot)
{
    if (!isLive(slot))
        return false;
    // Only the flag is set; the slot and its place in zOrder stay. The new selectedItem is chosen
    // by slot number, not by stacking, and is -1 when nothing is live.
    items[size_t(slot)].record.deleted = 1;
    const auto at = std::find(selection.begin(), selection.end(), slot);
    if (at != selection.end())
        selection.erase(at);
    selectionActive = selectionActive && !selection.empty();
    selectedItem = -1;
    for (int i = int(items.size()) - 1; i >= 0; --i)
        if (isLive(i)) {
            selectedItem = i;
            break;
        }
    return true;
}

std::vector<int> Drawing::paintOrder(bool selectedOnly) const
{
    std::vector<int> order;
    for (int slot : zOrder)
        if (isLive(slot) && (!selectedOnly || isSelected(slot)))
            order.push_back(slot);
    return order;
}

QRect Drawing::pixelRect(int slot) const
{
    const PicItem &r = items[size_t(slot)].record;
    // Each of left, top, width and height is rounded on its own, from twips to pixels.
    return QRect(Rounded(r.left / m_twipsPerPixel), Rounded(r.top / m_twipsPerPixel), Rounded(r.width / m_twipsPerPixel),
                 Rounded(r.height / m_twipsPerPixel));
}

QImage Drawing::flatten(bool selectedOnly, QPoint *origin) const { return flattenAt(1.0, selectedOnly, origin); }

QImage Drawing::flattenForSaving() const { return flattenAt(savingScale(), false, nullptr); }

double Drawing::savingScale() const
{
    // Each picture's density is the smaller of its horizontal and vertical ratios of picture
    // pixels to shown pixels. The scale is the largest density, and never below 1. Example: a
    // 1600×1200 photo shown at 800×600 gives 2.0.
    const std::vector<int> order = paintOrder(false);
    QRect bounds;
    double scale = 1.0;
    for (int slot : order) {
        const QRect rect = pixelRect(slot);
        bounds = bounds.united(rect);
        const QImage &picture = items[size_t(slot)].picture;
        if (!items[size_t(slot)].isText() && !picture.isNull() && !rect.isEmpty())
            scale = std::max(scale, std::min(double(picture.width()) / rect.width(), double(picture.height()) / rect.height()));
    }
    // The bounds include text items. When the scaled area would pass the limit, the scale drops to
    // sqrt(limit / area), but not below 1.
    const double pixels = double(bounds.width()) * bounds.height();
    if (pixels > 0 && pixels * scale * scale > double(LargestStoredPicturePixels))
        scale = std::max(1.0, std::sqrt(double(LargestStoredPicturePixels) / pixels));
    return scale;
}

QImage Drawing::flattenAt(double scale, bool selectedOnly, QPoint *origin) const
{
    const std::vector<int> order = paintOrder(selectedOnly);
    QRect bounds;
    for (int slot : order)
        bounds = bounds.united(pixelRect(slot));
    if (origin)
        *origin = bounds.topLeft();
    if (bounds.isEmpty())
        return {};
    // The image size is the bounds times the scale, rounded down.
    QImage out(QSize(int(std::floor(bounds.width() * scale)), int(std::floor(bounds.height() * scale))), QImage::Format_RGB32);
    if (out.isNull())
        return {};   // too large to hold
    out.fill(fromBgr(background));
    QPainter painter(&out);
    // Scaling and then translating lets items be painted at their unscaled pixel rectangles, with
    // the bounds' corner at the image's origin.
    painter.scale(scale, scale);
    painter.translate(-bounds.topLeft());
    for (int slot : order) {
        const DrawingItem &item = items[size_t(slot)];
        const QRect rect = pixelRect(slot);
        if (item.isText()) {
            paintTextItem(painter, item, rect, m_twipsPerPixel);
        } else if (item.picture.isNull() || rect.isEmpty()) {
            continue;
        } else if (item.record.transparent) {
            // Every pixel of the stretched picture but those of its top-left colour.
            const QSize size(std::max(1, int(std::lround(rect.width() * scale))), std::max(1, int(std::lround(rect.height() * scale))));
            // The picture is stretched to output pixels without smoothing before the key is
            // applied. Smooth scaling would blend in colours that no longer match the top-left
            // pixel.
            const QImage stretched = item.picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            painter.drawImage(QRectF(rect), withKeyColorTransparent(stretched));
        } else {
            // The smoothing hint stays set on the painter for the items painted after this one.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(rect, item.picture);
        }
    }
    return out;
}

Drawing Drawing::compacted() const
{
    Drawing out(m_twipsPerPixel);
    out.background = background;
    // This maps old slots to new ones. zOrder keeps its relative order, selectedItem becomes the
    // top of the stack (-1 when empty), and the selection list is not carried over.
    std::map<int, int> renumbered;
    for (int slot = 0; slot < int(items.size()); ++slot) {
        if (!isLive(slot))
            continue;
        renumbered[slot] = int(out.items.size());
        out.items.push_back(items[size_t(slot)]);
    }
    for (int slot : zOrder)
        if (const auto at = renumbered.find(slot); at != renumbered.end())
            out.zOrder.push_back(at->second);
    out.selectedItem = out.zOrder.empty() ? -1 : out.zOrder.back();
    return out;
}

}  // namespace tansy::graphic
