// Capture on a full disk: the new clip is not stored, no stored clip moves, and the user is
// told once per incident.
#include "../storage/SmallDisk.h"
#include "CaptureTestSupport.h"
#include "capture/ClipboardMonitor.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"

namespace tansy::test {
namespace {

class WindowStandIn : public capture::MonitorHost {
public:
    void endProgram() override {}
    bool isOwnWindow(platform::WindowId) override { return false; }
    bool isMinimised() override { return false; }
    bool singleColumnDisplay() override { return false; }
    QPoint windowTopLeftTwips() override { return topLeft; }
    QString caption() override { return title; }
    void setCaption(const QString &c) override { title = c; }
    void setRowCaption(int slot, const QString &name) override { rows[slot] = name; }
    QPoint topLeft{1500, 3000};
    QString title;
    std::map<int, QString> rows;
};

class CaptureFullDiskTest : public CaptureTest {
protected:
    // The whole column: every file's content by name.
    std::map<QString, QByteArray> columnFiles() const
    {
        std::map<QString, QByteArray> out;
        for (const QString &f : QDir(clips()).entryList(QDir::Files | QDir::Hidden))
            out[f] = readFile(clips() + f);
        return out;
    }
    std::vector<QString> messages() const
    {
        std::vector<QString> out;
        for (const auto &m : fake.dialogs.shown)
            out.push_back(m.text);
        return out;
    }
    void copyAndTick(const QString &text)
    {
        fake.clipboard.setText(text);
        monitor.tick();
        monitor.finishQueuedCaptures();
    }
    WindowStandIn host;
    capture::ClipboardColumn column;
    capture::ClipboardMonitor monitor{host, column};
};

TEST_F(CaptureFullDiskTest, FullDiskMovesNoClipAndSaysSoOnce)
{
    SmallDisk disk(env().dataFolder, 1024);
    SKIP_WITHOUT(disk);
    QDir().mkpath(clips());
    QDir().mkpath(history());
    settings().LatestClipFirst = 1;
    settings().RemindWhenFull = 1;
    writeSettings();
    for (int i = 0; i < 30; ++i)
        copyAndTick("clip number " + QString::number(i));
    ASSERT_EQ(storage::readNameTrailer(clips() + "Clip0.tmb")->name, "clip number 29");
    ASSERT_TRUE(messages().empty());
    const auto before = columnFiles();

    disk.fill();
    copyAndTick("the one that does not fit " + QString(3000, 'x'));
    host.topLeft = {3000, 3000};   // the window moved: the settings cannot be written either
    copyAndTick("another one " + QString(3000, 'y'));
    EXPECT_EQ(columnFiles(), before) << "no clip moved, nothing half written";
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "The disk is full: the last clip was not stored.");
    EXPECT_EQ(env().historyLast, 29);

    // Room again: the next copy is stored as usual; a new full disk is a new incident.
    disk.freeFiller();
    copyAndTick("room again");
    EXPECT_EQ(storage::readNameTrailer(clips() + "Clip0.tmb")->name, "room again");
    EXPECT_EQ(storage::readNameTrailer(clips() + "Clip29.tmb")->name, "clip number 1");
    EXPECT_EQ(host.rows[0], "room again");
    disk.fill();
    copyAndTick("full again " + QString(3000, 'z'));
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(storage::readNameTrailer(clips() + "Clip0.tmb")->name, "room again");
}

}  // namespace
}  // namespace tansy::test
