// The drawing editor's buttons for whole items, offscreen: "90°" by left and right click, "Deg."
// with the angle box, ">|<", the picture's "Transparent" with its click on a colour (and Esc),
// "Make it Graphical", " Selected Items" merging and lining up what the mouse selected; shapes,
// colour blocks, and a line drawing drawn with the mouse, finished and opened again.
#include "mainwindow/MainWindowTestSupport.h"

#include "graphic/ClipArt.h"
#include "graphic/DrawingArea.h"
#include "graphic/EditPic.h"
#include "graphic/Shapes.h"
#include "platform/ClipboardMapping.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "storage/ClipFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace tansy;
using namespace tansy::graphic;

namespace {

struct SilentQuestions : EditPicQuestions {
    QStringList warnings;
    bool saveChanges(QWidget *) override { return false; }
    std::optional<ExportType> fileType() override { return std::nullopt; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    bool replaceFile(const QString &) override { return false; }
    QString openPictureFile(const QString &) override { return {}; }
    std::optional<QColor> chooseColor(const QColor &) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont &) override { return std::nullopt; }
    void warn(const QString &text) override { warnings << text; }
};

void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton b, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
    QMouseEvent e(type, at, w->mapToGlobal(at), b, held, m);
    QApplication::sendEvent(w, &e);
}

void clickAt(QWidget *w, QPoint at, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, m);
    mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, m);
}

// A picture with a blue left half and a red right half.
QImage halves(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

}  // namespace

class EditPicToolsTest : public test::MainWindowTest {
protected:
    // An editor on a picture clip in the Clipboard column's first slot, shown.
    std::unique_ptr<EditPic> openPicture(const QImage &picture)
    {
        const storage::ClipPaths paths = storage::clipboardClipPaths(0);
        EXPECT_TRUE(storage::writeLayoutA(paths.data, {{platform::CF_DIB, QString(), platform::mapping::imageToDib(picture)}}));
        auto q = std::make_unique<SilentQuestions>();
        questions = q.get();
        auto e = std::make_unique<EditPic>(paths, std::move(q));
        e->show();
        return e;
    }
    static QPushButton *button(EditPic &e, const char *name) { return e.findChild<QPushButton *>(QLatin1String(name)); }
    SilentQuestions *questions = nullptr;
};

TEST_F(EditPicToolsTest, TurnAndMirrorButtonsActOnTheSelectedPicture)
{
    auto e = openPicture(halves(100, 50));
    Drawing &d = e->drawing();
    ASSERT_EQ(d.selectedItem, 0);
    QPushButton *turn = button(*e, "Turn90");
    ASSERT_TRUE(turn && turn->isEnabled());
    turn->click();   // left: clockwise, the blue half goes to the top
    EXPECT_EQ(d.items[0].picture.size(), QSize(50, 100));
    EXPECT_EQ(d.items[0].picture.pixel(25, 10), qRgb(0, 0, 255));
    EXPECT_EQ(e->previewSize->text(), QStringLiteral(" 50 by 100 pixels"));
    EXPECT_TRUE(e->changed());
    emit turn->customContextMenuRequested(QPoint(2, 2));   // right: anti-clockwise, back again
    EXPECT_EQ(d.items[0].picture, halves(100, 50));

    button(*e, "Mirror")->click();
    EXPECT_EQ(d.items[0].picture.pixel(10, 10), qRgb(255, 0, 0));

    // "Deg.": the typed angle is remembered in whole degrees; one outside 0..360 does nothing.
    e->angleBox->setText(QStringLiteral("22.5"));
    button(*e, "TurnByAngle")->click();
    EXPECT_EQ(d.items[0].record.rotation, -22);
    EXPECT_EQ(settings().RotateAngle, 22);
    e->angleBox->setText(QStringLiteral("360"));
    const PicItem before = d.items[0].record;
    button(*e, "TurnByAngle")->click();
    EXPECT_EQ(d.items[0].record, before);
}

TEST_F(EditPicToolsTest, TransparentPicksTheClickedColourAndEscCancels)
{
    auto e = openPicture(halves(100, 50));
    Drawing &d = e->drawing();
    const QRect item = d.pixelRect(0);

    // Esc ends the pick: nothing changes, the box is unchecked again, every item shows.
    e->pictureTransparentCheck->click();
    EXPECT_TRUE(e->pickNotice->isVisible());
    EXPECT_EQ(e->soloItem(), 0);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(e->canvas, &esc);
    EXPECT_FALSE(e->pickNotice->isVisible());
    EXPECT_FALSE(e->pictureTransparentCheck->isChecked());
    EXPECT_EQ(d.items[0].record.transparent, 0);
    EXPECT_EQ(e->soloItem(), -1);

    // A click on the red half: red shows the canvas through.
    e->pictureTransparentCheck->click();
    clickAt(e->canvas, item.topLeft() + QPoint(80, 20));
    EXPECT_EQ(d.items[0].record.transparent, 1);
    EXPECT_TRUE(e->pictureTransparentCheck->isChecked());
    EXPECT_FALSE(e->pickNotice->isVisible());
    const QImage flat = d.flatten();
    EXPECT_EQ(flat.pixel(80, 20), qRgb(255, 255, 255));
    EXPECT_EQ(flat.pixel(20, 20), qRgb(0, 0, 255));
    EXPECT_FALSE(d.selectionActive) << "the click selected nothing";

    // Unchecking makes it opaque again.
    e->pictureTransparentCheck->click();
    EXPECT_EQ(d.items[0].record.transparent, 0);
}

TEST_F(EditPicToolsTest, SelectedItemsMergeAndLineUp)
{
    auto e = openPicture(halves(100, 50));
    Drawing &d = e->drawing();
    e->addPicture(halves(20, 20));
    QWidget *canvas = e->canvas;
    // Select the small item, then Ctrl+click the large one's corner.
    clickAt(canvas, d.pixelRect(1).center());
    clickAt(canvas, d.pixelRect(0).topLeft() + QPoint(2, 2), Qt::ControlModifier);
    ASSERT_EQ(d.selection, (std::vector<int>{1, 0}));
    ASSERT_TRUE(e->selectedFrame->isVisible());
    EXPECT_FALSE(button(*e, "SpaceAcross")->isEnabled()) << "spacing needs three";
    button(*e, "AlignTops")->click();
    EXPECT_EQ(d.pixelRect(1).top(), d.pixelRect(0).top());

    const QRect bounds = d.pixelRect(0).united(d.pixelRect(1));
    button(*e, "Merge")->click();
    EXPECT_EQ(d.liveCount(), 1);
    EXPECT_TRUE(d.isLive(0));
    EXPECT_EQ(d.pixelRect(0), bounds);
    EXPECT_TRUE(e->graphicFrame->isVisible());
}

TEST_F(EditPicToolsTest, MakeItGraphicalTurnsAnOpaqueTextIntoAPicture)
{
    auto e = openPicture(halves(100, 50));
    e->addText();
    e->textInput->setPlainText(QStringLiteral("Hello"));
    const int slot = e->drawing().selectedItem;
    ASSERT_TRUE(e->makeGraphicalButton->isEnabled());
    e->textTransparentCheck->click();
    EXPECT_FALSE(e->makeGraphicalButton->isEnabled()) << "a transparent text has no picture to become";
    e->textTransparentCheck->click();
    ASSERT_TRUE(e->makeGraphicalButton->isEnabled());
    e->makeGraphicalButton->click();
    EXPECT_EQ(e->drawing().items[size_t(slot)].record.kind, int16_t(ItemKind::Image));
    EXPECT_TRUE(e->graphicFrame->isVisible());
}

TEST_F(EditPicToolsTest, ShapesAndColourBlocksTakeTheirFramesSettings)
{
    settings().ShapeKind = ShapeCircle;
    auto e = openPicture(halves(100, 50));
    Drawing &d = e->drawing();
    button(*e, "AddShape")->click();
    const int shape = d.selectedItem;
    EXPECT_EQ(d.items[size_t(shape)].record.kind, int16_t(ItemKind::Shape));
    EXPECT_EQ(d.pixelRect(shape).size(), QSize(120, 120));
    EXPECT_TRUE(e->shapeFrame->isVisible());
    EXPECT_FALSE(e->blockFrame->isVisible());
    // The rectangle widens the square box; the choice and the thickness are remembered.
    e->findChild<QComboBox *>(QStringLiteral("Thickness"))->setCurrentIndex(2);
    EXPECT_EQ(settings().LineWidth, 5);
    button(*e, "ShapePic1")->click();
    EXPECT_EQ(settings().ShapeKind, ShapeRectangle);
    EXPECT_EQ(d.pixelRect(shape).size(), QSize(180, 120));
    const QImage &picture = d.items[size_t(shape)].picture;
    EXPECT_EQ(picture.pixel(12, 60), fromBgr(settings().ShapeLineColor).rgb()) << "a 5-pixel line inset by 12";

    e->chooseBlockSample = [] { return 9; };   // 4440 x 420 twips
    button(*e, "AddBlock")->click();
    const int block = d.selectedItem;
    EXPECT_EQ(d.items[size_t(block)].record.kind, int16_t(ItemKind::ColorBlock));
    EXPECT_EQ(d.pixelRect(block).size(), QSize(296, 28));
    EXPECT_TRUE(e->blockFrame->isVisible());
    EXPECT_FALSE(e->shapeFrame->isVisible());
    // A gradient and a texture over the block.
    e->findChild<QComboBox *>(QStringLiteral("Shades"))->setCurrentIndex(0);   // 11
    button(*e, "DrawGradient")->click();
    EXPECT_LT(qGray(d.items[size_t(block)].picture.pixel(100, 0)), 40);
    EXPECT_GT(qGray(d.items[size_t(block)].picture.pixel(100, 27)), 200);
    button(*e, "Texture0")->click();
    EXPECT_EQ(d.items[size_t(block)].picture.pixel(3, 3), qRgb(128, 128, 128));
    e->chooseBlockSample = [] { return -1; };   // Cancel adds nothing
    button(*e, "AddBlock")->click();
    EXPECT_EQ(d.selectedItem, block);
}

TEST_F(EditPicToolsTest, ALineDrawingIsDrawnFinishedAndOpenedAgain)
{
    auto e = openPicture(halves(100, 50));
    Drawing &d = e->drawing();
    button(*e, "LineDraw")->click();
    ASSERT_TRUE(e->drawingMode());
    DrawingArea *area = e->drawingArea;
    EXPECT_TRUE(area->isVisible());
    EXPECT_FALSE(e->saveFrame->isVisible());
    EXPECT_FALSE(e->graphicFrame->isVisible());
    EXPECT_FALSE(e->saveButton->isEnabled()) << "Alt+S does not save a drawing half drawn";
    EXPECT_FALSE(e->textButton->isEnabled());
    QPushButton *deleteLast = button(*e, "DeleteLastPoint");
    EXPECT_FALSE(deleteLast->isEnabled()) << "two points: nothing to delete";

    // Right clicks add points; the canvas under the area takes no press meanwhile.
    mouse(area, QEvent::MouseButtonPress, QPoint(500, 400), Qt::RightButton);
    mouse(area, QEvent::MouseButtonPress, QPoint(600, 100), Qt::RightButton);
    EXPECT_EQ(area->points().pointCount(), 4);
    EXPECT_TRUE(deleteLast->isEnabled());
    deleteLast->click();
    EXPECT_EQ(area->points().figures.front().back(), QPoint(500, 400));
    // A left press takes the nearest point; a drag and an arrow key move it.
    mouse(area, QEvent::MouseButtonPress, QPoint(305, 302), Qt::LeftButton);
    QMouseEvent drag(QEvent::MouseMove, QPoint(310, 250), area->mapToGlobal(QPoint(310, 250)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(area, &drag);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(area, &down);
    EXPECT_EQ(area->points().figures.front().front(), QPoint(310, 251));
    EXPECT_EQ(e->findChild<QLabel *>(QStringLiteral("ShoPoint"))->text(), QStringLiteral("X = 310          Y = 251"));

    const int slot = d.selectedItem;
    const QRect placed = area->geometry();
    const PointList drawn = area->points();
    button(*e, "Finished")->click();
    EXPECT_FALSE(e->drawingMode());
    EXPECT_FALSE(area->isVisible());
    EXPECT_TRUE(e->cropMode()) << "the crop lines open round the finished drawing";
    EXPECT_FALSE(e->saveButton->isEnabled());
    e->cancelCrop();
    EXPECT_TRUE(e->saveFrame->isVisible());
    EXPECT_TRUE(e->saveButton->isEnabled());
    const DrawingItem &item = d.items[size_t(slot)];
    EXPECT_EQ(item.record.kind, int16_t(ItemKind::LineDrawing));
    EXPECT_EQ(d.pixelRect(slot), placed);
    EXPECT_EQ(decodePointList(item.points), drawn);
    EXPECT_EQ(item.picture.pixel(450, 350), fromBgr(settings().ShapeLineColor).rgb());

    // "Edit Drawing" opens the same points again, on an area of the standard size; Shift+arrows
    // size the area about its centre.
    e->editDrawingItem(slot);
    EXPECT_TRUE(e->drawingMode());
    EXPECT_EQ(area->points(), drawn);
    const QPoint centre = area->geometry().center();
    QKeyEvent narrower(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    QApplication::sendEvent(area, &narrower);
    // Two pixels narrower, or the screen's width less 20 on a small screen.
    EXPECT_EQ(area->width(), std::min(DrawingAreaSize.width() - 2, e->width() - 20));
    EXPECT_LE((area->geometry().center() - centre).manhattanLength(), 2);
    button(*e, "Finished")->click();
    e->cancelCrop();
    EXPECT_EQ(d.liveCount(), 2);

    // A curve drawing: no fill colour; B and R take the current segment's control points.
    button(*e, "CurveDraw")->click();
    EXPECT_FALSE(button(*e, "ShapeFill")->isEnabled());
    ASSERT_EQ(area->current().index, 3);
    for (const auto &[key, index] : {std::pair{Qt::Key_B, 1}, std::pair{Qt::Key_R, 2}, std::pair{Qt::Key_B, 1}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(area, &press);
        EXPECT_EQ(area->current().index, index);
    }
    button(*e, "Finished")->click();
    e->cancelCrop();
    EXPECT_TRUE(button(*e, "ShapeFill")->isEnabled());
}

TEST_F(EditPicToolsTest, InspectCurveHidesTheMarkersForThreeSeconds)
{
    auto e = openPicture(halves(100, 50));
    QPushButton *inspect = button(*e, "InspectCurve");
    button(*e, "LineDraw")->click();
    EXPECT_FALSE(inspect->isVisible()) << "only a curve drawing offers it";
    button(*e, "Finished")->click();
    e->cancelCrop();

    button(*e, "CurveDraw")->click();
    ASSERT_TRUE(inspect->isVisible());
    DrawingArea *area = e->drawingArea;
    // The markers are the only pure red (the cross-hair, the red control point) and blue (the
    // blue control point) on the area: the curve is black on its light ground and grid.
    const auto markerColours = [area] {
        const QImage shown = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int red = 0, blue = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                red += shown.pixel(x, y) == qRgb(255, 0, 0);
                blue += shown.pixel(x, y) == qRgb(0, 0, 255);
            }
        return std::pair(red, blue);
    };
    const auto [red, blue] = markerColours();
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);
    inspect->click();
    EXPECT_EQ(markerColours(), std::pair(0, 0)) << "the curve alone while it is inspected";
    // A right click meanwhile still adds a segment, unmarked.
    mouse(area, QEvent::MouseButtonPress, QPoint(600, 300), Qt::RightButton);
    EXPECT_EQ(area->points().pointCount(), 7);
    EXPECT_EQ(markerColours(), std::pair(0, 0));

    ASSERT_EQ(area->inspectTimer().interval(), 3000);
    area->inspectTimer().start(0);   // the three seconds pass
    QElapsedTimer waited;
    waited.start();
    while (!area->markersShown() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const auto [redAgain, blueAgain] = markerColours();
    EXPECT_GT(redAgain, 0);
    EXPECT_GT(blueAgain, 0);
    button(*e, "Finished")->click();
    e->cancelCrop();
}

TEST_F(EditPicToolsTest, ColoursFillThePressedRegionAndFloodStopsAtThePickedColour)
{
    auto e = openPicture(halves(100, 50));
    Drawing &d = e->drawing();
    const QRect item = d.pixelRect(0);
    const QPoint inBlue = item.topLeft() + QPoint(10, 10), inRed = item.topLeft() + QPoint(80, 10);
    e->recolorAt(0, inBlue, 0x00FF00);   // green
    EXPECT_EQ(d.items[0].picture.pixel(49, 49), qRgb(0, 255, 0));
    EXPECT_EQ(d.items[0].picture.pixel(50, 0), qRgb(255, 0, 0));
    EXPECT_TRUE(e->changed());

    // Seeded in the red half, bounded by green: the red half turns black.
    e->startFlood(0, inRed, 0x000000);
    EXPECT_TRUE(e->pickNotice->isVisible());
    EXPECT_EQ(e->pickNotice->text(), QStringLiteral("Please click on the color to flood to."));
    clickAt(e->canvas, inBlue);
    EXPECT_FALSE(e->pickNotice->isVisible());
    EXPECT_EQ(d.items[0].picture.pixel(99, 49), qRgb(0, 0, 0));
    EXPECT_EQ(d.items[0].picture.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_FALSE(d.selectionActive);

    // "Pattern": the dialog starts at horizontal lines in black; its answer hatches the black half.
    std::optional<int32_t> offered;
    e->choosePattern = [&](const EditPic::PatternChoice &start, std::optional<int32_t> buffer) {
        EXPECT_EQ(start.pattern, 2);
        EXPECT_EQ(start.color, 0x000000);
        offered = buffer;
        return std::optional(EditPic::PatternChoice{6, 0x0000FF});
    };
    e->patternAt(0, inRed, 0x123456);
    EXPECT_EQ(offered, 0x123456);
    int hatched = 0;
    for (int x = 50; x < 100; ++x)
        hatched += d.items[0].picture.pixel(x, 20) == qRgb(255, 0, 0);
    EXPECT_GT(hatched, 0);
    EXPECT_LT(hatched, 50);
    EXPECT_EQ(d.items[0].picture.pixel(0, 0), qRgb(0, 255, 0)) << "the green half is untouched";
}

TEST_F(EditPicToolsTest, ClipArtAddsTheChosenPictureAndTellsAMissingFile)
{
    const QString kept = env().programFolder;
    env().programFolder = QDir::tempPath() + QStringLiteral("/tansy-clipart-%1/").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(writeClipArt(env().programFolder + "ClipArt").isEmpty());
    auto e = openPicture(halves(100, 50));
    Drawing &d = e->drawing();
    e->chooseClipArt = [] { return 3; };
    button(*e, "ClipArt")->click();
    ASSERT_EQ(d.liveCount(), 2);
    EXPECT_EQ(d.items[size_t(d.selectedItem)].picture.size(), drawClipArt(3).size());
    EXPECT_EQ(d.items[size_t(d.selectedItem)].record.transparent, 1);
    EXPECT_TRUE(e->pictureTransparentCheck->isChecked());

    e->chooseClipArt = [] { return -1; };   // Cancel
    button(*e, "ClipArt")->click();
    EXPECT_EQ(d.liveCount(), 2);
    QFile::remove(env().programFolder + "ClipArt/5.gif");
    e->chooseClipArt = [] { return 5; };
    button(*e, "ClipArt")->click();
    EXPECT_EQ(d.liveCount(), 2);
    EXPECT_EQ(questions->warnings, QStringList{QStringLiteral("The image file is missing !")});
    QDir(env().programFolder).removeRecursively();
    env().programFolder = kept;
}

TEST_F(EditPicToolsTest, CropLinesDragAndCutThePictureAtItsOwnResolution)
{
    auto e = openPicture(halves(100, 50));
    Drawing &d = e->drawing();
    const QRect item = d.pixelRect(0);
    button(*e, "Crop")->click();
    ASSERT_TRUE(e->cropMode());
    EXPECT_FALSE(e->graphicFrame->isVisible());
    EXPECT_TRUE(e->cropFrame->isVisible());
    EXPECT_EQ(e->cropLines()->cropRect(), item);
    EXPECT_EQ(e->cropSize->text(), QStringLiteral(" 100 by 50 pixels"));

    // A drag from the far left moves the left line 40 pixels in; a drag from above the top
    // line moves it 10 down. Lines never go outward past the item.
    mouse(e->cropOverlay, QEvent::MouseButtonPress, QPoint(2, item.center().y()), Qt::LeftButton);
    QMouseEvent drag(QEvent::MouseMove, QPoint(42, item.center().y()), e->cropOverlay->mapToGlobal(QPoint(42, item.center().y())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e->cropOverlay, &drag);
    e->moveCropLines(CropLines::Top, QPoint(0, 10));
    e->moveCropLines(CropLines::Bottom, QPoint(0, 500));
    EXPECT_EQ(e->cropLines()->cropRect(), QRect(item.left() + 40, item.top() + 10, 60, 40));
    EXPECT_EQ(e->cropSize->text(), QStringLiteral(" 60 by 40 pixels"));

    button(*e, "DoCrop")->click();
    EXPECT_FALSE(e->cropMode());
    EXPECT_TRUE(e->graphicFrame->isVisible());
    EXPECT_EQ(d.pixelRect(0), QRect(item.left() + 40, item.top() + 10, 60, 40));
    EXPECT_EQ(d.items[0].picture.size(), QSize(60, 40));
    EXPECT_EQ(d.items[0].picture.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(d.items[0].picture.pixel(59, 0), qRgb(255, 0, 0));

    // Esc leaves the picture as it is.
    button(*e, "Crop")->click();
    e->moveCropLines(CropLines::Left, QPoint(20, 0));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(e->cropOverlay, &esc);
    EXPECT_FALSE(e->cropMode());
    EXPECT_EQ(d.items[0].picture.size(), QSize(60, 40));
}
