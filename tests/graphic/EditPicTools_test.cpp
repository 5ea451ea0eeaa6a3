// The drawing editor's buttons for whole items, offscreen: "90°" by left and right click, "Deg."
// with the angle box, ">|<", the picture's "Transparent" with its click on a colour (and Esc),
// "Make it Graphical", and " Selected Items" merging and lining up what the mouse selected.
#include "mainwindow/MainWindowTestSupport.h"

#include "graphic/EditPic.h"
#include "platform/ClipboardMapping.h"
#include "startup/Settings.h"
#include "storage/ClipFiles.h"

#include <QCheckBox>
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
