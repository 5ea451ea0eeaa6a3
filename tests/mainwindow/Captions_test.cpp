// Captions fit their controls: the window's places were measured for narrower fonts than the
// desktop's, at 96 DPI and scaled for 144.
#include "mainwindow/MainWindowTestSupport.h"
#include "startup/Environment.h"

#include <QCheckBox>
#include <QFontMetricsF>

using namespace tansy;
using namespace tansy::mainwindow;

namespace {

// Splits the caption on '\n' and returns the largest horizontal advance of any one line, so a
// two-line caption is only as wide as its longer line; an empty caption gives the advance of one
// empty line.
qreal widestLine(const QFont &font, const QString &caption)
{
    qreal widest = 0;
    for (const QString &line : caption.split('\n'))
        widest = std::max(widest, QFontMetricsF(font).horizontalAdvance(line));
    return widest;
}

}  // namespace

// fittedCaptionFont is checked three ways: the base font is kept when the caption fits, a smaller
// font that still fits is chosen when it does not, and 6 points is the lowest size it returns.
TEST(FittedCaptionFont, KeepsAFittingFontAndShrinksOneThatRunsOverDownToAFloor)
{
    QFont base;
    base.setPointSizeF(10);
    const QString caption = QStringLiteral("Clear Windows Clipboard");
    // Rounded up so that a room of `natural` whole pixels really holds the caption. The room of
    // `natural * 3 / 4` uses integer division: 150 gives 112.
    const int natural = int(std::ceil(widestLine(base, caption)));

    EXPECT_EQ(fittedCaptionFont(base, caption, natural), base);

    const QFont narrower = fittedCaptionFont(base, caption, natural * 3 / 4);
    EXPECT_LT(narrower.pointSizeF(), base.pointSizeF());
    EXPECT_GE(narrower.pointSizeF(), 6.0);
    EXPECT_LE(widestLine(narrower, caption), natural * 3 / 4);

    // The widest line decides, not the whole text.
    const QString twoLines = QStringLiteral("Show\nClipboard");
    // The room is only as wide as "Clipboard" and not the whole two-line text, so keeping the base
    // font shows that each line is measured on its own.
    const int lineWidth = int(std::ceil(widestLine(base, QStringLiteral("Clipboard"))));
    EXPECT_EQ(fittedCaptionFont(base, twoLines, lineWidth), base);

    // No room at all: the floor, never smaller.
    EXPECT_EQ(fittedCaptionFont(base, caption, 5).pointSizeF(), 6.0);
}

// Runs each test at the layout DPI given by the parameter. TearDown puts 96 back after the base
// teardown, so later tests start from that value.
class CaptionsTest : public test::MainWindowTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        env().layoutDpi = GetParam();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        env().layoutDpi = 96;
    }
};

// Tries both captions of the capture button, because the longer one must fit too. Buttons with no
// text or narrower than 8 pixels are skipped, and a caption may shrink to no less than 60% of its
// button's font.
TEST_P(CaptionsTest, EveryButtonCaptionFitsItsButton)
{
    Edit &w = window();
    for (const char *capture : {"Turn Capture Off", "Turn Capture On"}) {
        w.controls.captureButton->setText(QString::fromLatin1(capture));
        for (CommandButton *button : w.findChildren<CommandButton *>()) {
            if (button->text().isEmpty() || button->width() < 8)
                continue;
            const QFont font = button->captionFont();
            EXPECT_LE(widestLine(font, button->text()), button->captionRoom())
                << button->objectName().toStdString() << " \"" << button->text().toStdString() << "\"";
            EXPECT_GE(font.pointSizeF(), button->font().pointSizeF() * 0.6) << button->objectName().toStdString();
        }
    }
}

TEST_P(CaptionsTest, OnTopFitsBesideTheSingleColumnsHeaderName)
{
    Edit &w = window();
    for (int column : {int(ClipboardCode), 1}) {
        click(w.controls.header[column]);
        ASSERT_EQ(w.state.singleColumn, column);
        QCheckBox *onTop = w.controls.KeepOnTopCheck[0];
        ReleaseLabel *header = w.controls.header[column];
        EXPECT_GE(onTop->width(), onTop->sizeHint().width()) << "the caption is cut";
        const QRect headerOnWindow(header->mapTo(&w, QPoint(0, 0)), header->size());
        EXPECT_LE(onTop->geometry().right(), headerOnWindow.right());
        EXPECT_GE(onTop->y(), headerOnWindow.top());
        // The header's name is centred in what the box leaves free.
        const int nameRight = header->mapTo(&w, header->contentsRect().topRight()).x();
        EXPECT_LE(nameRight, onTop->x());
        const qreal nameWidth = QFontMetricsF(header->font()).horizontalAdvance(header->text());
        EXPECT_LE(nameWidth, header->contentsRect().width()) << header->text().toStdString();
        // A second click leaves the single-column display; the right margin falling back to the
        // frame width shows the box's room is given back.
        click(header);
        EXPECT_EQ(header->contentsMargins().right(), header->frameWidth()) << "the full header back";
    }
}

INSTANTIATE_TEST_SUITE_P(AtTwoDensities, CaptionsTest, ::testing::Values(96, 144));
