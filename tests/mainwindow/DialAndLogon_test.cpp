// The "Dial" and "Net" buttons of the real window: dialling the hovered clip's number, a "Dial"
// button dragged onto another clip, and the logon window of a logon clip.
#include "MainWindowTestSupport.h"
#include "mainwindow/Dialer.h"
#include "mainwindow/LogonWindow.h"
#include "paste/LogonForm.h"
#include "paste/PhoneForm.h"
#include "startup/Settings.h"
#include "storage/FileIO.h"

#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>

namespace tansy::mainwindow {
namespace {

class DialAndLogonTest : public test::MainWindowTest {
protected:
    void writeTextClip(int slot, const QString &text)
    {
        const storage::ClipPaths paths = storage::groupClipPaths(env().dataFolder, 0, 0, slot);
        storage::ensureLibraryFolder(env().dataFolder, 0);
        ASSERT_TRUE(storage::writeLayoutB(paths.data, text.toUtf8()));
        ASSERT_TRUE(storage::writeThumbnail(paths.thumbnail, storage::toAnsi(text), storage::encodeNameTrailer("clip", 0)));
    }
    QWidget *button(const char *name) { return window().findChild<QWidget *>(name); }
    // Dialling records the number instead of opening the dialling window.
    void recordDialling() { window().dialer().dial = [this](const QString &n) { numbers << n; }; }
    QStringList numbers;
};

TEST_F(DialAndLogonTest, DialDialsTheHoveredClipsNumberOrHandsItToTheDesktop)
{
    writeTextClip(0, "Office\r\n(555) 123-4567 *2");
    Edit &w = window();
    recordDialling();
    moveOver(w.controls.groupRows[0][0]);
    QWidget *dial = button("DialButton");
    ASSERT_TRUE(dial && dial->isVisible());
    click(dial);
    EXPECT_EQ(numbers, QStringList{"5551234567*2"});

    // With the desktop's telephony chosen, the real route hands a tel: address over.
    w.dialer().dial = [&w](const QString &n) { paste::dialWithSettings(n, &w); };
    settings().UseWindowsDialer = -1;
    click(dial);
    EXPECT_EQ(fake.shell.openedUrls, QStringList{"tel:5551234567*2"});
}

TEST_F(DialAndLogonTest, ADialButtonDroppedOnACardNumberDialsThatFirst)
{
    writeTextClip(0, "Mum\r\n555-1234");
    writeTextClip(1, "Calling card\r\n1 (800) 555-0100");
    writeTextClip(2, "no number");
    Edit &w = window();
    recordDialling();
    Dialer &dialer = w.dialer();
    // The drag, run by the test: it drops on the row given.
    QWidget *dropOn = nullptr;
    dialer.runDrag = [&](QDrag &drag) {
        ASSERT_NE(dropOn, nullptr);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dropOn, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dropOn, &drop);
    };
    auto drag = [&](QWidget *target) {
        dropOn = target;
        moveOver(w.controls.groupRows[0][0]);
        QWidget *dial = button("DialButton");
        press(dial, Qt::LeftButton, QPoint(2, 2));
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 2), dial->mapToGlobal(QPointF(40, 2)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dial, &move);
        release(dial, Qt::LeftButton, QPoint(40, 2));   // the release that ended the drag
    };
    drag(w.controls.groupRows[0][1]);
    EXPECT_EQ(numbers, QStringList{"1 (800) 555-0100?5551234"});

    drag(w.controls.groupRows[0][2]);   // a clip without a number dials nothing
    EXPECT_EQ(numbers.size(), 1);

    settings().UseWindowsDialer = -1;   // the desktop's telephony: no drag, nothing dialled
    drag(w.controls.groupRows[0][1]);
    EXPECT_EQ(numbers.size(), 1);
}

TEST_F(DialAndLogonTest, NetOpensTheSiteAndTheLogonWindowWhichTypesIntoThePasteTarget)
{
    writeTextClip(0, "https://example.com/login\r\n'ann\r\n'secret");
    writeTextClip(1, "https://example.com/plain");
    Edit &w = window();
    w.PasteTarget = 77;
    moveOver(w.controls.groupRows[0][0]);
    QWidget *net = button("NetButton");
    ASSERT_TRUE(net && net->isVisible());

    // A right click shows the entries without opening the site.
    click(net, Qt::RightButton);
    EXPECT_TRUE(fake.shell.openedUrls.isEmpty());
    LogonWindow &logon = w.logonWindow();
    ASSERT_TRUE(logon.isOpen());
    paste::LogonForm *form = logon.form();
    EXPECT_EQ(form->itemLabels[0]->text(), "ann");
    EXPECT_EQ(form->itemLabels[1]->text(), "secret");
    EXPECT_FALSE(w.isVisible());   // the main window hides while it is open

    std::vector<QString> typed;
    form->sendKeys = [&](const QString &k, int16_t) { typed.push_back(k); };
    form->typeItem(1);
    EXPECT_EQ(fake.windows.activated.back(), 77u);
    EXPECT_EQ(typed[3], "secret");

    // Closed, the main window comes back and the application typed into comes forward; the
    // next opening finds the window where it was left.
    form->move(form->pos() + QPoint(10, 12));
    const QPoint left = form->pos();
    form->close();
    EXPECT_FALSE(logon.isOpen());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(fake.windows.activated.back(), 77u);

    moveOver(w.controls.groupRows[0][1]);
    moveOver(w.controls.groupRows[0][0]);
    click(net);
    EXPECT_EQ(fake.shell.openedUrls, QStringList{"https://example.com/login"});
    ASSERT_TRUE(logon.isOpen());
    EXPECT_EQ(logon.form()->pos(), left);

    // "Net" on a clip without entries closes the open logon window and opens none.
    moveOver(w.controls.groupRows[0][1]);
    click(net);
    EXPECT_FALSE(logon.isOpen());
    EXPECT_TRUE(w.isVisible());
}

TEST(LogonWindowPlace, RememberedPlaceOnlyWhileOnTheScreen)
{
    const QSize screen(1000, 800), window(200, 300);
    EXPECT_EQ(logonWindowPlace(QPoint(10, 20), screen, window, 33), QPoint(10, 20));
    EXPECT_EQ(logonWindowPlace(std::nullopt, screen, window, 33), QPoint(767, 250));
    EXPECT_EQ(logonWindowPlace(QPoint(10, 800), screen, window, 33), QPoint(767, 250));
    EXPECT_EQ(logonWindowPlace(QPoint(1000, 20), screen, window, 33), QPoint(767, 250));
}

}  // namespace
}  // namespace tansy::mainwindow
