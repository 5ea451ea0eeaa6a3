// Forms are designed in twips for 96 DPI and scaled once when they load.
#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace tansy::startup {

// LayoutDpi / 96 x TwipsPerPixel / 15.
double scaleFactor(int layoutDpi, double twipsPerPixel);
// A distance of the 96 DPI design in twips as pixels of the window as scaled (env()'s layout).
int twipsToPixels(int twips);
// "MS Sans Serif" below 144 DPI, else "Segoe UI".
QString formFontFace(int layoutDpi);
// A twips value rounded to a whole number of pixels (still in twips).
double wholePixels(double twips, double twipsPerPixel);

// Records a control's reference geometry in twips (96 DPI design); scaleForm places it.
void setTwipsGeometry(QWidget *control, const QRect &twips);
QRect twipsGeometry(const QWidget *control);

// Scales every control of the form that has a reference geometry, and the form's own
// reference size, by the layout factor, in whole pixels; sets the form font face and size.
// The caption flag of dialogs is kept for callers; Qt sizes exclude the frame and caption.
void scaleForm(QWidget *form, int captionFlag);

}  // namespace tansy::startup
