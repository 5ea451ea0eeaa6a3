// The compact display "Clipboard and Viewer Only": its places, entering and leaving it, its
// buttons, and starting in it.
#include "mainwindow/MainWindowTestSupport.h"
#include "mainwindow/CompactDisplay.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "storage/FileIO.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QPlainTextEdit>

using namespace tansy;
using namespace tansy::mainwindow;

TEST(CompactPlaces, ThreeColumnsOfTenWithTheButtonRowBelowAndTheViewerBeside)
{
    const RowGeometry full = RowGeometry::fromScaled(QRect(4, 100, 171, 16), 16);
    const CompactMeasures m{8, 2, 24, 67, 200};
    const CompactPlaces p = compactPlaces(full, m);
    // Compact columns stand one row width plus the first measure apart: with 171 + 8 = 179, slot
    // 10 starts at 4 + 179 = 183 and slot 20 at 362.
    const int step = 171 + 8;
    for (int slot = 0; slot < 30; ++slot) {
        const QRect row = p.rows.atPosition(slot);
        EXPECT_EQ(row.left(), 4 + (slot / 10) * step) << slot;
        // Rows keep the full display's vertical spacing, shifted so that slot 0's top (100 in the
        // full display) becomes 0; slot 13 takes the top of full slot 3, less 100.
        EXPECT_EQ(row.top(), full.tops[size_t(slot % 10)] - 100) << slot;
        EXPECT_EQ(row.size(), QSize(171, 16)) << slot;
    }
    EXPECT_EQ(p.rows.atPosition(0).top(), 0);
    EXPECT_EQ(p.panelWidth, p.rows.atPosition(29).right() + 1);
    // The button row starts below the last row, with the second measure (2 px) as the gap between
    // them.
    EXPECT_EQ(p.buttonRow.top(), p.rows.atPosition(29).bottom() + 1 + 2);
    EXPECT_EQ(p.buttonRow.left(), 0);
    // The buttons line up with the column edges: Clear ends at the first column's right edge, Help
    // starts at the second column, Options ends at its right edge, and the full display button
    // covers the third column's width.
    EXPECT_EQ(p.clear.right(), p.rows.atPosition(9).right());
    EXPECT_EQ(p.help.left(), p.rows.atPosition(10).left());
    EXPECT_EQ(p.options.right(), p.rows.atPosition(19).right());
    EXPECT_EQ(p.fullDisplay.left(), p.rows.atPosition(20).left());
    EXPECT_EQ(p.fullDisplay.width(), 171);
    EXPECT_LT(p.onTop.right(), p.clear.left());
    // The viewer stands one column gap to the right of the panel and runs from the top down to the
    // button row's bottom.
    EXPECT_EQ(p.viewer.left(), p.panelWidth + 8);
    EXPECT_EQ(p.viewer.top(), 0);
    EXPECT_EQ(p.viewer.bottom(), p.buttonRow.bottom());
    // The full display's rows are untouched.
    EXPECT_EQ(full.atPosition(29).left(), 4);
}

class CompactDisplayTest : public test::MainWindowTest {
protected:
    // Writes a clip's data and thumbnail into a Clipboard slot's files, so that the row shows the
    // name and the viewer shows the preview; a failed write ends only this helper, because ASSERT
    // returns from the function it is in.
    void writeClipboardClip(int slot, const QString &name, const QString &preview)
    {
        const storage::ClipPaths paths = storage::clipboardClipPaths(slot);
        ASSERT_TRUE(storage::writeLayoutB(paths.data, name.toUtf8()));
        ASSERT_TRUE(storage::writeThumbnail(paths.thumbnail, storage::toAnsi(preview), storage::encodeNameTrailer(name, 0)));
    }
    // Reads the settings file from the default data folder, which checks that the compact setting
    // reached the disk and is not only held in memory; a failed open is recorded, but whatever
    // readAll returns is still decoded.
    static int storedCompactSetting()
    {
        QFile file(env().defaultDataFolder + QStringLiteral("ClipQuib.def"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return decodeSettings(file.readAll()).CompactDisplay;
    }
};

TEST_F(CompactDisplayTest, ClipboardAndViewerOnlyAndBackToTheFullDisplay)
{
    Edit &w = window();
    WindowControls &c = w.controls;
    // The full display's row geometries are kept, so the return can be compared exactly, slot by
    // slot.
    std::array<QRect, 30> fullRows;
    for (int i = 0; i < 30; ++i)
        fullRows[size_t(i)] = c.clipboardRows[size_t(i)]->geometry();
    const QSize fullSize = w.size();
    ASSERT_FALSE(c.columnPanel[ClipboardCode]->isHidden());

    click(c.compactDisplayButton);
    CompactDisplay &compact = w.compactDisplay();
    ASSERT_TRUE(compact.active());
    EXPECT_EQ(settings().CompactDisplay, 1);
    EXPECT_EQ(storedCompactSetting(), 1);
    // Column panels 0 to 2 are hidden; the Clipboard's own panel stays and moves to the window's
    // corner.
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(c.columnPanel[p]->isHidden()) << p;
    // isVisible is used so that a widget counts as gone even when only an ancestor of it is
    // hidden.
    for (QWidget *hidden : {static_cast<QWidget *>(c.viewerFrame), static_cast<QWidget *>(c.setPanel),
                            static_cast<QWidget *>(c.helpAndFindArea), static_cast<QWidget *>(c.header[ClipboardCode]),
                            static_cast<QWidget *>(c.compactDisplayButton)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_TRUE(compact.viewer->isVisible());
    EXPECT_TRUE(compact.buttonRow->isVisible());
    EXPECT_EQ(c.columnPanel[ClipboardCode]->pos(), QPoint(0, 0));
    // Three columns of ten; each row keeps its slot, the pasting-key labels beside them.
    EXPECT_EQ(w.pastingKeys().drawnOn(), int(ClipboardCode));
    // Each label sits just left of its row, at the same top; within a column each row shares the
    // left edge of the one above and lies lower; every tenth slot starts a new column to the right
    // of the previous column's rows, level with slot 0.
    for (int i = 0; i < 30; ++i) {
        const QRect row = c.clipboardRows[size_t(i)]->geometry();
        const QRect label = c.keyLabels[size_t(i)]->geometry();
        EXPECT_EQ(label.top(), row.top()) << i;
        EXPECT_EQ(label.right() + 1, row.left()) << i;
        if (i % 10 != 0) {
            const QRect above = c.clipboardRows[size_t(i - 1)]->geometry();
            EXPECT_EQ(row.left(), above.left()) << i;
            EXPECT_GT(row.top(), above.top()) << i;
        } else if (i > 0) {
            EXPECT_GT(label.left(), c.clipboardRows[size_t(i - 10)]->geometry().right()) << i;
            EXPECT_EQ(row.top(), c.clipboardRows[0]->geometry().top()) << i;
        }
    }
    EXPECT_EQ(c.clipboardRows[0]->geometry().top(), 0);
    // The window holds the rows, the button row and the viewer, and no more.
    EXPECT_LT(w.height(), fullSize.height() / 2);
    EXPECT_GE(w.width(), compact.viewer->geometry().right() + 1);
    EXPECT_EQ(w.height(), compact.buttonRow->geometry().bottom() + 1);
    // The button row must lie below the bottom of slot 9, the last row of the first column,
    // measured in the window's coordinates.
    EXPECT_GT(compact.buttonRow->y(), c.clipboardRows[9]->mapTo(&w, QPoint(0, c.clipboardRows[9]->height())).y() - 1);
    key(Qt::Key_Right);   // the arrows do not move the labels here
    EXPECT_EQ(w.pastingKeys().drawnOn(), int(ClipboardCode));

    // With the welcome left on, the return to the full display offers the welcome window.
    settings().WelcomeOff = 0;
    click(compact.fullDisplayButton);
    EXPECT_FALSE(compact.active());
    EXPECT_NE(w.welcome().window(), nullptr) << "the welcome window is offered on the way back";
    EXPECT_EQ(settings().CompactDisplay, 0);
    EXPECT_EQ(storedCompactSetting(), 0);
    EXPECT_FALSE(compact.viewer->isVisible());
    EXPECT_FALSE(compact.buttonRow->isVisible());
    // Every row gets back the exact geometry it had, and the window gets back its full size.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(c.clipboardRows[size_t(i)]->geometry(), fullRows[size_t(i)]) << i;
    EXPECT_EQ(w.size(), fullSize);
    for (QWidget *shown : {static_cast<QWidget *>(c.viewerFrame), static_cast<QWidget *>(c.setPanel),
                           static_cast<QWidget *>(c.helpAndFindArea), static_cast<QWidget *>(c.header[ClipboardCode]),
                           static_cast<QWidget *>(c.compactDisplayButton), static_cast<QWidget *>(c.columnPanel[1]),
                           static_cast<QWidget *>(c.columnPanel[2])})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    EXPECT_TRUE(c.columnPanel[LeftColumn]->isHidden());   // the Clipboard column stands there
    EXPECT_EQ(c.viewerText->parentWidget(), c.viewerFrame);
    // With On Top not set, the window is not left topmost after the return.
    EXPECT_FALSE(fake.windows.topmost[w.windowId()]);
}

TEST_F(CompactDisplayTest, TheCompactViewerShowsTheHoveredClipAndClearEmptiesTheColumnButNotTheHistory)
{
    writeClipboardClip(0, "first", "first preview");
    writeClipboardClip(1, "second", "second preview");
    Edit &w = window();
    click(w.controls.compactDisplayButton);
    CompactDisplay &compact = w.compactDisplay();

    // Hovering slot 1 moves the shared viewer text into the compact viewer and shows that clip's
    // preview; the contains check below translates the text's geometry into the viewer's parent
    // coordinates.
    moveOver(w.controls.clipboardRows[1]);
    EXPECT_EQ(w.controls.viewerText->parentWidget(), compact.viewer);
    EXPECT_TRUE(w.controls.viewerText->isVisible());
    EXPECT_EQ(w.controls.viewerText->toPlainText(), "second preview");
    EXPECT_TRUE(compact.viewer->geometry().contains(w.controls.viewerText->geometry().translated(compact.viewer->pos())));

    // A copy of slot 0's data is placed at history slot 0, so the test can show that Clear erases
    // only the Clipboard files.
    const QString history = storage::historyClipPaths(0).data;
    QFile::copy(storage::clipboardClipPaths(0).data, history);
    click(compact.clearButton);
    for (int slot : {0, 1}) {
        EXPECT_FALSE(QFile::exists(storage::clipboardClipPaths(slot).data)) << slot;
        EXPECT_FALSE(QFile::exists(storage::clipboardClipPaths(slot).thumbnail)) << slot;
        EXPECT_TRUE(w.controls.clipboardRows[size_t(slot)]->text().isEmpty()) << slot;
    }
    EXPECT_TRUE(QFile::exists(history));
    EXPECT_TRUE(w.controls.viewerText->toPlainText().isEmpty());
    EXPECT_TRUE(compact.active());
}

TEST_F(CompactDisplayTest, OnTopInTheCompactDisplayKeepsTheWindowOverOthers)
{
    settings().OnTop = 1;
    Edit &w = window();
    click(w.controls.compactDisplayButton);
    // Box 1 is the compact display's copy, placed in its button row; box 0 belongs to the full
    // display and is kept in step with it.
    QCheckBox *onTop = w.controls.KeepOnTopCheck[1];
    EXPECT_TRUE(onTop->isVisible());
    EXPECT_TRUE(onTop->isChecked());
    EXPECT_EQ(onTop->parentWidget(), w.compactDisplay().buttonRow);
    EXPECT_GE(onTop->width(), onTop->sizeHint().width()) << "the caption is cut";
    EXPECT_TRUE(fake.windows.topmost[w.windowId()]);

    // Unticking clears the window's topmost flag, the OnTop setting and the full display's box
    // together.
    onTop->click();
    EXPECT_FALSE(fake.windows.topmost[w.windowId()]);
    EXPECT_EQ(settings().OnTop, 0);
    EXPECT_FALSE(w.controls.KeepOnTopCheck[0]->isChecked());
    onTop->click();
    EXPECT_TRUE(fake.windows.topmost[w.windowId()]);

    // The activation toggle leaves a compact window with On Top over the others.
    EXPECT_TRUE(w.keepsOnTop());
    // keepsOnTop holds only in the compact display: after the return it is false, even with the
    // box ticked again, and the compact box is hidden.
    click(w.compactDisplay().fullDisplayButton);
    EXPECT_FALSE(w.keepsOnTop());
    EXPECT_FALSE(onTop->isVisible());
}

TEST_F(CompactDisplayTest, StartsInTheCompactDisplayWhenItWasLeftOn)
{
    writeClipboardClip(0, "kept", "kept preview");
    // The setting is in place before the window is built, so the window opens in the compact
    // display, with the key column on the Clipboard and the row showing the clip's name rather
    // than its preview.
    settings().CompactDisplay = 1;
    Edit &w = window();
    EXPECT_TRUE(w.compactDisplay().active());
    EXPECT_EQ(w.state.KeyColumn, int(ClipboardCode));
    EXPECT_EQ(w.pastingKeys().drawnOn(), int(ClipboardCode));
    EXPECT_TRUE(w.controls.columnPanel[LeftColumn]->isHidden());
    EXPECT_EQ(w.controls.clipboardRows[0]->text(), "kept");
    EXPECT_EQ(w.height(), w.compactDisplay().buttonRow->geometry().bottom() + 1);

    // A right release on a Clipboard row opens no editor here.
    release(w.controls.clipboardRows[0], Qt::RightButton);
    EXPECT_TRUE(w.compactDisplay().active());
}
