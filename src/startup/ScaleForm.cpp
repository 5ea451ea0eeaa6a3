/*
 * Turns a form designed in twips into pixel geometry and fonts for the current layout DPI. Each
 * control's design rectangle is kept as a dynamic property; scaleForm reads it, multiplies it by
 * scaleFactor and snaps every value to whole pixels through wholePixels and toPixels.
 */
#include "startup/ScaleForm.h"

#include "startup/Environment.h"

#include <QFont>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace tansy::startup {

namespace {
const char *const kTwipsProperty = "tansyTwipsGeometry";
const char *const kBaseFontProperty = "tansyBaseFontPoints";

// Snaps first, then divides: at 15 twips per pixel, 100 twips become 105 and then 7 pixels.
int toPixels(double twips, double tpp) { return int(std::lround(wholePixels(twips, tpp) / tpp)); }
}  // namespace

double scaleFactor(int layoutDpi, double twipsPerPixel) { return layoutDpi / 96.0 * twipsPerPixel / 15.0; }

int twipsToPixels(int twips)
{
    // twipsPerPixel cancels out, leaving twips x layoutDpi / 1440: 1440 twips give 96 pixels at 96
    // DPI and 144 at 144 DPI.
    return int(std::lround(twips * scaleFactor(env().layoutDpi, env().twipsPerPixel) / env().twipsPerPixel));
}

QString formFontFace(int layoutDpi)
{
    return layoutDpi < 144 ? QStringLiteral("MS Sans Serif") : QStringLiteral("Segoe UI");
}

double wholePixels(double twips, double twipsPerPixel)
{
    double pixels = twips / twipsPerPixel;
    if (pixels == std::floor(pixels))
        return twips;
    // At 15 twips per pixel, 90 twips (6 pixels) come back unchanged, while 100 twips (6.67
    // pixels) become 7 x 15 = 105.
    return std::round(pixels) * twipsPerPixel;
}

void setTwipsGeometry(QWidget *control, const QRect &twips) { control->setProperty(kTwipsProperty, twips); }

QRect twipsGeometry(const QWidget *control) { return control->property(kTwipsProperty).toRect(); }

void scaleForm(QWidget *form, int captionFlag)
{
    Q_UNUSED(captionFlag);
    const Environment &e = env();
    const double f = scaleFactor(e.layoutDpi, e.twipsPerPixel);
    const double tpp = e.twipsPerPixel;
    auto place = [&](QWidget *w) {
        QVariant v = w->property(kTwipsProperty);
        if (!v.isValid())
            return;
        QRect r = v.toRect();
        int x = toPixels(r.x() * f, tpp), y = toPixels(r.y() * f, tpp);
        int wd = toPixels(r.width() * f, tpp), ht = toPixels(r.height() * f, tpp);
        if (w == form)
            w->resize(wd, ht);
        else
            w->setGeometry(x, y, wd, ht);
    };
    auto fontOf = [&](QWidget *w) {
        QVariant base = w->property(kBaseFontProperty);
        if (!base.isValid()) {
            base = w->font().pointSizeF() > 0 ? w->font().pointSizeF() : 8.0;
            // The first size seen is stored, so scaling the same form again starts from it rather
            // than from an already scaled size. A size of 0 or less (a font set in pixels) counts
            // as 8 points.
            w->setProperty(kBaseFontProperty, base);
        }
        QFont font = w->font();
        font.setFamily(formFontFace(e.layoutDpi));
        font.setPointSizeF(base.toDouble() * f);
        w->setFont(font);
    };
    place(form);
    fontOf(form);
    for (QWidget *child : form->findChildren<QWidget *>()) {
        place(child);
        // A child gets the face and the scaled size only when it already carries a base size; the
        // others keep their own font.
        if (child->property(kBaseFontProperty).isValid())
            fontOf(child);
    }
}

}  // namespace tansy::startup
