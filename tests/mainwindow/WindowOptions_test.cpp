// The start-at-login box and the Help button of the main window, driven offscreen.
#include "mainwindow/MainWindowTestSupport.h"

#include "startup/Autostart.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace tansy;
using namespace tansy::mainwindow;

// The entry path lies under the test's home folder, so the test writes only there.
class WindowOptionsTest : public test::MainWindowTest {
protected:
    QString entry() const { return home() + ".config/autostart/tansyclips.desktop"; }
};

TEST_F(WindowOptionsTest, StartWithTheSessionBoxWritesAndRemovesTheAutostartEntry)
{
    // A pre-written entry makes the box start checked, since its state is read from the file.
    QDir().mkpath(home() + ".config/autostart");
    test::writeFile(entry(), "[Desktop Entry]\nType=Application\nExec=/usr/bin/tansyclips\n");
    Edit &w = window();
    ASSERT_NE(w.controls.sessionStartCheck, nullptr);
    EXPECT_EQ(w.controls.sessionStartCheck->text(), "Start with the desktop session");
    EXPECT_TRUE(w.controls.sessionStartCheck->isChecked());   // the entry's presence is the setting

    // Unchecking deletes the entry file.
    w.controls.sessionStartCheck->click();
    EXPECT_FALSE(QFile::exists(entry()));
    EXPECT_FALSE(w.controls.sessionStartCheck->isChecked());

    w.controls.sessionStartCheck->click();
    EXPECT_TRUE(w.controls.sessionStartCheck->isChecked());
    const QByteArray written = test::readFile(entry());
    // The rewritten entry's Exec line is built from the running program's path by
    // desktopExecArgument, not copied from the old entry.
    EXPECT_TRUE(written.contains("\nExec=" + startup::desktopExecArgument(QCoreApplication::applicationFilePath()).toUtf8() + "\n"))
        << written.toStdString();
    // Success shows no dialog.
    EXPECT_TRUE(fake.dialogs.shown.empty());
}

TEST_F(WindowOptionsTest, AnEntryThatCannotBeWrittenIsReportedAndTheBoxStaysOff)
{
    QDir().mkpath(home() + ".config");
    // A plain file where the autostart folder belongs makes the entry impossible to write.
    test::writeFile(home() + ".config/autostart", "a file where the folder belongs");
    Edit &w = window();
    EXPECT_FALSE(w.controls.sessionStartCheck->isChecked());
    w.controls.sessionStartCheck->click();
    // When the write fails, the box goes back to unchecked and one exclamation dialog names the
    // folder.
    EXPECT_FALSE(w.controls.sessionStartCheck->isChecked());
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_TRUE(fake.dialogs.shown[0].text.contains(home() + ".config/autostart"));
    EXPECT_EQ(fake.dialogs.shown[0].icon, platform::Dialogs::Exclamation);
}

TEST_F(WindowOptionsTest, HelpOpensTheFirstHelpPageOfTheProgramsFiles)
{
    // Help opens Help/1.htm in the program folder through the shell.
    QDir().mkpath(env().programFolder + "Help");
    test::writeFile(env().programFolder + "Help/1.htm", "<html></html>");
    click(window().controls.helpButton);
    EXPECT_EQ(fake.shell.openedPaths, QStringList{env().programFolder + "Help/1.htm"});

    // A missing page is named, not silently ignored.
    QFile::remove(env().programFolder + "Help/1.htm");
    click(window().controls.helpButton);
    // With the page gone, nothing more is opened, and a dialog names the missing path instead.
    EXPECT_EQ(fake.shell.openedPaths.size(), 1);
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_TRUE(fake.dialogs.shown[0].text.contains(env().programFolder + "Help/1.htm"));
}
