/*
 * Tests the conversion of twip-based layouts to pixels. It covers scaleFactor from the DPI and
 * twips per pixel, the form font chosen by DPI, snapping to whole pixels, and scaleForm applying
 * these to widgets placed with setTwipsGeometry.
 */
#include "TestSupport.h"

#include "startup/Environment.h"
#include "startup/ScaleForm.h"

#include <QLabel>
#include <QWidget>

using namespace tansy;
using namespace tansy::startup;

TEST(ScaleForm, FactorFontAndWholePixels)
{
    // The factor is dpi/96 × twipsPerPixel/15. For example, 120 and 12 give 1.25 × 0.8.
    EXPECT_DOUBLE_EQ(scaleFactor(96, 15), 1.0);
    EXPECT_DOUBLE_EQ(scaleFactor(144, 15), 1.5);
    EXPECT_DOUBLE_EQ(scaleFactor(120, 12), 1.25 * 0.8);
    EXPECT_EQ(formFontFace(120), "MS Sans Serif");
    EXPECT_EQ(formFontFace(144), "Segoe UI");
    // Twips round to the nearest multiple of twipsPerPixel: with 15, 307 goes down to 300 and 308
    // up to 315.
    EXPECT_DOUBLE_EQ(wholePixels(300, 15), 300);   // already whole
    EXPECT_DOUBLE_EQ(wholePixels(307, 15), 300);
    EXPECT_DOUBLE_EQ(wholePixels(308, 15), 315);
}

TEST(ScaleForm, PlacesControlsFromTwipsAtTheLayoutDpi)
{
    env().twipsPerPixel = 15;
    env().layoutDpi = 144;
    QWidget form;
    setTwipsGeometry(&form, QRect(0, 0, 6000, 4500));
    auto *label = new QLabel("x", &form);
    setTwipsGeometry(label, QRect(150, 300, 1005, 255));
    scaleForm(&form, -1);
    // 6000 × 4500 twips × 1.5 gives 9000 × 6750, which is 600 × 450 pixels at 15 twips per pixel.
    EXPECT_EQ(form.size(), QSize(600, 450));
    // 1005 x 1.5 = 1507.5 twips = 100.5 pixels, rounded to whole pixels
    EXPECT_EQ(label->geometry(), QRect(15, 30, 101, 26));
    // The label must get Segoe UI, unless that family is not installed and no exact match was
    // possible.
    EXPECT_EQ(label->font().family() == "Segoe UI" || !label->font().exactMatch(), true);
    env().layoutDpi = 96;
    scaleForm(&form, -1);
    // At 96 DPI the factor is 1: 150, 300, 1005 and 255 twips divide by 15 into 10, 20, 67 and 17
    // pixels.
    EXPECT_EQ(label->geometry(), QRect(10, 20, 67, 17));
}
