// Filing by dragging, without the window: copies and moves into groups, onto the Clipboard
// column and into the delete area, on real files; moves cut short at every file change, and
// a full disk, lose no clip.
#include "capture/CaptureTestSupport.h"
#include "capture/ClipboardColumn.h"
#include "mainwindow/Filing.h"
#include "storage/ClipFiling.h"
#include "storage/ClipFolderRepair.h"
#include "storage/FileIO.h"
#include "storage/Libraries.h"
#include "../storage/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QSet>

using namespace tansy;
using namespace tansy::mainwindow;

namespace {

struct Answers : FilingQuestions {
    bool overwrite = true, confirm = true, keepName = true;
    int overwriteAsked = 0, confirmAsked = 0, keepNameAsked = 0;
    bool overwriteClip() override { return ++overwriteAsked, overwrite; }
    bool confirmDelete(bool wholeLibrary) override
    {
        confirmAsked += wholeLibrary ? 2 : 1;   // a library is asked twice
        return confirm;
    }
    bool keepEmptyGroupName() override { return ++keepNameAsked, keepName; }
};

struct Stopped {};

class FilingTest : public test::CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        // Positions: library 0 groups 0, 1, 2.
        session.displayed = storage::SetRecord{};
        for (int lib = 0; lib < 2; ++lib)
            storage::ensureLibraryFolder(env().dataFolder, lib);
    }
    void TearDown() override
    {
        storage::setFileChangeHook({});
        CaptureTest::TearDown();
    }
    // A fresh data folder for the next case of a table.
    void fresh()
    {
        storage::setFileChangeHook({});
        QDir(path("data")).removeRecursively();
        answers = Answers();
        settings() = Settings();
        SetUp();
    }
    Filing filing() { return Filing(env().dataFolder, env().historyFolder, session, column, answers); }

    static void writeClip(const storage::ClipPaths &p, const QString &text)
    {
        ASSERT_TRUE(storage::writeLayoutB(p.data, text.toUtf8()));
        ASSERT_TRUE(storage::writeThumbnail(p.thumbnail, "preview of " + text.toUtf8(), storage::encodeNameTrailer(text, 0)));
    }
    storage::ClipPaths group(int position, int slot) { return filing().groupSlot(position, slot); }
    storage::ClipPaths clip(int slot) { return storage::clipboardClipPaths(env().clipboardFolder, slot); }
    static QString textOf(const storage::ClipPaths &p) { return storage::ReadClipText(p.data).value_or(QString()); }
    static QString nameOf(const storage::ClipPaths &p)
    {
        const auto t = storage::readNameTrailer(p.thumbnail);
        return t ? t->name : QString();
    }
    void fillClipboard(int count, const QString &prefix = "clip ")
    {
        for (int i = 0; i < count; ++i)
            writeClip(clip(i), prefix + QString::number(i));
    }
    // The texts of every clip stored in the data folder (groups, the Clipboard column).
    QSet<QString> storedTexts()
    {
        QSet<QString> texts;
        for (const QString &folder : {env().clipboardFolder, env().dataFolder + "Lib0/", env().dataFolder + "Lib1/"})
            for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files))
                if (f.fileName().startsWith("Clip") ? f.suffix() == "img" : f.fileName().startsWith("Group"))
                    if (auto t = storage::ReadClipText(f.filePath()))
                        texts.insert(*t);
        return texts;
    }

    storage::SessionState session;
    capture::ClipboardColumn column;
    Answers answers;
};

DragRecord drag(int kind, int row, Qt::MouseButton button = Qt::LeftButton)
{
    DragRecord d;
    d.kind = kind;
    d.sourceRow = row;
    d.button = button;
    if (isGroupHeaderKind(kind) || kind == ClipboardHeaderDrag)
        d.markAll();
    return d;
}

}  // namespace

// One row dropped on a group row: what lands where, and what stays.
TEST_F(FilingTest, OneRowIntoAGroupRow)
{
    struct Case {
        const char *what;
        int kind, from;
        Qt::MouseButton button;
        int target, row;
        bool occupied, overwrite;
        const char *targetText, *targetName;
        bool sourceStays;
        int questions;
    };
    const Case cases[] = {
        {"left drag in one group moves", 0, 0, Qt::LeftButton, 0, 5, false, true, "g0", "g0", false, 0},
        {"right drag in one group copies", 0, 0, Qt::RightButton, 0, 5, false, true, "g0", "g0", true, 0},
        {"left drag to another group moves", 0, 0, Qt::LeftButton, 2, 7, false, true, "g0", "g0", false, 0},
        {"a Clipboard clip onto a free row", 3, 1, Qt::LeftButton, 1, 3, false, true, "clip 1", "clip 1", false, 0},
        {"overwrite keeps the slot's name", 3, 1, Qt::LeftButton, 1, 3, true, true, "clip 1", "kept name", false, 1},
        {"overwrite refused changes nothing", 3, 1, Qt::LeftButton, 1, 3, true, false, "old", "kept name", true, 1},
        {"a group row onto an occupied row", 0, 0, Qt::LeftButton, 1, 3, true, true, "old", "kept name", true, 0},
        {"a row onto itself", 0, 0, Qt::LeftButton, 0, 0, false, true, "g0", "g0", true, 0},
        {"a history row onto a group row", 299, 0, Qt::LeftButton, 1, 3, false, true, "", "", true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        writeClip(group(0, 0), "g0");
        fillClipboard(2);
        writeClip(storage::historyClipPaths(env().historyFolder, 0), "h0");
        if (c.occupied) {
            writeClip(group(c.target, c.row), "old");
            ASSERT_TRUE(storage::replaceNameTrailer(group(c.target, c.row).thumbnail, storage::encodeNameTrailer("kept name", 0)));
        }
        answers.overwrite = c.overwrite;
        DragRecord d = drag(c.kind, c.from, c.button);
        filing().dropOnGroupRow(d, c.target, c.row);
        EXPECT_EQ(textOf(group(c.target, c.row)), c.targetText);
        EXPECT_EQ(nameOf(group(c.target, c.row)), c.targetName);
        const storage::ClipPaths source = c.kind == 3 ? clip(c.from) : c.kind == 299 ? storage::historyClipPaths(env().historyFolder, 0) : group(0, c.from);
        EXPECT_EQ(storage::fileExists(source.data), c.sourceStays);
        EXPECT_EQ(answers.overwriteAsked, c.questions);
        if (c.kind == 3 && !c.sourceStays) {
            // The Clipboard column closed up: the other clip is in slot 0 now.
            EXPECT_EQ(textOf(clip(0)), "clip 0");
            EXPECT_FALSE(storage::fileExists(clip(1).data));
        }
    }
}

// 25 Clipboard clips dragged by the header onto a group with 10 free rows: the first 10 are
// filed into the free rows and only those leave the Clipboard column.
TEST_F(FilingTest, ClipboardHeaderFillsFreeRowsAndMovesOnlyThosePlaced)
{
    fillClipboard(25);
    for (int s = 0; s < 30; s += 3)   // rows 0, 3, 6, ... 27 taken
        writeClip(group(1, s), "taken " + QString::number(s));
    for (int s = 1; s < 30; ++s)
        if (s % 3 != 0 && s > 15)
            writeClip(group(1, s), "taken " + QString::number(s));
    // Free rows: 1, 2, 4, 5, 7, 8, 10, 11, 13, 14 (ten).
    DragRecord d = drag(ClipboardHeaderDrag, -1);
    const FilingOutcome out = filing().dropOnGroupRow(d, 1, 12);
    EXPECT_EQ(out.placed, 10);
    const int freeRows[10] = {1, 2, 4, 5, 7, 8, 10, 11, 13, 14};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(textOf(group(1, freeRows[i])), "clip " + QString::number(i));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(textOf(clip(i)), "clip " + QString::number(i + 10)) << "slot " << i;
    EXPECT_FALSE(storage::fileExists(clip(15).data));
    EXPECT_EQ(capture::lastClipSlotFromFiles(env().clipboardFolder), 14);
    EXPECT_EQ(answers.keepNameAsked, 0);
}

// A whole group onto an untitled, entirely free group keeps the slot numbers and the name;
// a left drag then asks whether the emptied group keeps its name.
TEST_F(FilingTest, WholeGroupOntoAFreeUntitledGroup)
{
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keep" : "delete");
        fresh();
        writeClip(group(0, 4), "four");
        writeClip(group(0, 20), "twenty");
        storage::Highlight h;
        h.bold = true;
        h.backColor = 0x00FFFF;
        ASSERT_TRUE(storage::writeGroupRecord(env().dataFolder, 0, 0, "Recipes", h));
        answers.keepName = keep;
        DragRecord d = drag(GroupHeaderDrag + 0, -1);
        filing().dropOnGroupRow(d, 2, 9);
        EXPECT_EQ(textOf(group(2, 4)), "four");
        EXPECT_EQ(textOf(group(2, 20)), "twenty");
        EXPECT_FALSE(storage::fileExists(group(0, 4).data));
        EXPECT_FALSE(storage::fileExists(group(0, 20).data));
        const storage::GroupRecord target = storage::readGroupRecord(env().dataFolder, 0, 2);
        EXPECT_EQ(target.name, "Recipes");
        EXPECT_EQ(target.highlight, h);
        EXPECT_EQ(answers.keepNameAsked, 1);
        const storage::GroupRecord source = storage::readGroupRecord(env().dataFolder, 0, 0);
        EXPECT_EQ(storage::isBlankName(storage::NameKind::Group, source.name), !keep);
    }
}

// A group that is not entirely free takes the clips in its first free rows; a named target
// keeps its name; the same group on both ends does nothing.
TEST_F(FilingTest, WholeGroupOntoAGroupInUse)
{
    writeClip(group(0, 4), "four");
    writeClip(group(1, 0), "there");
    ASSERT_TRUE(storage::writeGroupRecord(env().dataFolder, 0, 1, "Mine", {}));
    DragRecord d = drag(GroupHeaderDrag + 0, -1, Qt::RightButton);
    filing().dropOnGroupRow(d, 1, 0);
    EXPECT_EQ(textOf(group(1, 1)), "four");
    EXPECT_EQ(storage::readGroupRecord(env().dataFolder, 0, 1).name, "Mine");
    EXPECT_TRUE(storage::fileExists(group(0, 4).data));   // copied

    session.displayed.group[2] = 0;   // the same group in two positions
    DragRecord same = drag(GroupHeaderDrag + 0, -1);
    EXPECT_FALSE(filing().dropOnGroupRow(same, 2, 0).changed);
    EXPECT_TRUE(storage::fileExists(group(0, 4).data));
}

// Clips added to the Clipboard column take the slot capture would give them.
TEST_F(FilingTest, OntoTheClipboardColumn)
{
    settings().LatestClipFirst = 1;
    fillClipboard(2);
    writeClip(group(0, 6), "from group");
    writeClip(storage::historyClipPaths(env().historyFolder, 3), "from history");

    DragRecord row = drag(GroupRowDrag + 0, 6);
    filing().dropOnClipboardColumn(row);
    EXPECT_EQ(textOf(clip(0)), "from group");
    EXPECT_EQ(textOf(clip(2)), "clip 1");
    EXPECT_FALSE(storage::fileExists(group(0, 6).data));   // a left drag moves it

    DragRecord history = drag(HistoryRowDrag, 3);
    filing().dropOnClipboardColumn(history);
    EXPECT_EQ(textOf(clip(0)), "from history");
    EXPECT_EQ(nameOf(clip(0)), "from history");
    EXPECT_TRUE(storage::fileExists(storage::historyClipPaths(env().historyFolder, 3).data));   // never deleted

    DragRecord own = drag(ClipboardRowDrag, 1);
    EXPECT_FALSE(filing().dropOnClipboardColumn(own).changed);
    EXPECT_EQ(capture::lastClipSlotFromFiles(env().clipboardFolder), 3);
}

// Deleting: what each drag deletes, and when the user is asked.
TEST_F(FilingTest, TheDeleteArea)
{
    struct Case {
        const char *what;
        int kind, row;
        std::vector<int> selection;
        bool confirmOn, compact, answer;
        int asked;
        std::vector<int> clipboardLeft;   // the texts' numbers left in slots 0, 1, ...
        bool groupRowLeft;
    };
    const Case cases[] = {
        {"one Clipboard row, confirmed", 3, 2, {}, true, false, true, 1, {0, 1, 3, 4}, true},
        {"one Clipboard row, cancelled", 3, 2, {}, true, false, false, 1, {0, 1, 2, 3, 4}, true},
        {"confirmation off", 3, 0, {}, false, false, true, 0, {1, 2, 3, 4}, true},
        {"the compact display never asks", 3, 4, {}, true, true, false, 0, {0, 1, 2, 3}, true},
        {"a Clipboard selection", 13, -1, {0, 2, 3}, true, false, true, 1, {1, 4}, true},
        {"the Clipboard header", 13, -1, {}, true, false, true, 1, {}, true},
        {"a group row", 0, 7, {}, true, false, true, 1, {0, 1, 2, 3, 4}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        fillClipboard(5);
        writeClip(group(0, 7), "seven");
        settings().ConfirmDeletes = c.confirmOn;
        answers.confirm = c.answer;
        DragRecord d = drag(c.kind, c.row);
        if (!c.selection.empty()) {
            d.selection = true;
            d.mark(c.selection);
        }
        filing().dropOnTrash(d, c.compact);
        EXPECT_EQ(answers.confirmAsked, c.asked);
        for (size_t i = 0; i < c.clipboardLeft.size(); ++i)
            EXPECT_EQ(textOf(clip(int(i))), "clip " + QString::number(c.clipboardLeft[i]));
        EXPECT_EQ(capture::lastClipSlotFromFiles(env().clipboardFolder), int(c.clipboardLeft.size()) - 1);
        EXPECT_EQ(storage::fileExists(group(0, 7).data), c.groupRowLeft);
    }
}

// The history header empties the history: its clip files only.
TEST_F(FilingTest, HistoryHeaderEmptiesTheHistory)
{
    for (int i = 0; i < 3; ++i)
        writeClip(storage::historyClipPaths(env().historyFolder, i), "h");
    test::writeFile(env().historyFolder + "notes.txt", "mine");
    env().historyLast = 2;
    DragRecord d = drag(HistoryHeaderDrag, -1);
    const FilingOutcome out = filing().dropOnTrash(d, false);
    EXPECT_TRUE(out.historyEmptied);
    EXPECT_EQ(env().historyLast, -1);
    EXPECT_EQ(QDir(env().historyFolder).entryList(QDir::Files), QStringList{"notes.txt"});
}

// A whole library: asked twice even with confirmations off; only the program's own files go,
// a user's file and anything behind a symbolic link stay.
TEST_F(FilingTest, DeletingALibrary)
{
    settings().ConfirmDeletes = 0;
    session.displayed.library[1] = 1;
    writeClip(group(1, 0), "in lib 1");
    ASSERT_TRUE(storage::writeGroupRecord(env().dataFolder, 1, 5, "Named", {}));
    ASSERT_TRUE(storage::writeLibraryRecord(env().dataFolder, 1, "Work", {}));
    const QString lib = env().dataFolder + "Lib1/";
    test::writeFile(path("outside.txt"), "precious");
    ASSERT_TRUE(QFile::link(path("outside.txt"), lib + "Group9.9"));
    ASSERT_TRUE(QFile::link(path("outside.txt"), lib + "pointer"));

    answers.confirm = false;
    DragRecord d = drag(LibraryLabelDrag, 1);
    filing().dropOnTrash(d, false);
    EXPECT_EQ(answers.confirmAsked, 2);
    EXPECT_TRUE(storage::fileExists(group(1, 0).data));

    answers.confirm = true;
    test::writeFile(lib + "my notes.txt", "mine");
    const FilingOutcome out = filing().dropOnTrash(d, false);
    EXPECT_TRUE(out.sessionChanged);
    EXPECT_EQ(QDir(lib).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name),
              (QStringList{"Group9.9", "my notes.txt", "pointer"}));
    EXPECT_EQ(test::readFile(path("outside.txt")), "precious");
    EXPECT_TRUE(storage::isBlankName(storage::NameKind::Library, storage::readLibraryRecord(env().dataFolder, 1).name));
    EXPECT_EQ(session.displayed.library[1], 0);
    storage::SessionState saved;
    storage::loadSession(env().dataFolder, saved, false);
    EXPECT_EQ(saved.displayed.library[1], 0);

    // With nothing of the user's left, the folder goes too.
    QFile::remove(lib + "my notes.txt");
    QFile::remove(lib + "pointer");
    QFile::remove(lib + "Group9.9");
    writeClip(storage::groupClipPaths(env().dataFolder, 1, 2, 2), "again");
    EXPECT_TRUE(storage::deleteLibraryFolder(env().dataFolder, 1).folderRemoved);
    EXPECT_FALSE(QFileInfo::exists(lib));
}

// A whole-column move stopped at each of its file changes in turn (as a crash would stop it):
// every clip is still stored somewhere, also after the start-up repair of the Clipboard column.
TEST_F(FilingTest, MoveStoppedAtEveryStepLosesNoClip)
{
    QSet<QString> all;
    for (int step = 1; step < 500; ++step) {
        SCOPED_TRACE(step);
        fresh();
        fillClipboard(6);
        writeClip(group(1, 2), "already there");
        all = storedTexts();
        int changes = 0;
        storage::setFileChangeHook([&] {
            if (++changes == step)
                throw Stopped{};
        });
        bool stopped = false;
        try {
            DragRecord d = drag(ClipboardHeaderDrag, -1);
            filing().dropOnGroupRow(d, 1, 0);
        } catch (const Stopped &) {
            stopped = true;
        }
        storage::setFileChangeHook({});
        for (const QString &text : all)
            EXPECT_TRUE(storedTexts().contains(text)) << text.toStdString();
        storage::repairClipFolder(env().clipboardFolder, storage::clipboardFolderKind(true));
        for (const QString &text : all)
            EXPECT_TRUE(storedTexts().contains(text)) << "after repair: " << text.toStdString();
        // Every row the column shows after the repair is a whole clip under its own name.
        for (int s = 0; s <= capture::lastClipSlotFromFiles(env().clipboardFolder); ++s)
            EXPECT_EQ(nameOf(clip(s)), textOf(clip(s))) << "slot " << s;
        if (!stopped) {
            EXPECT_GT(step, 12);   // the copies and the deletions each took several steps
            break;
        }
    }
}

// A target on a full disk: the copy fails, nothing of the source is deleted, the target row
// stays free.
TEST_F(FilingTest, FullDiskMovesNothing)
{
    const QString lib1 = env().dataFolder + "Lib1";
    QDir(lib1).removeRecursively();
    test::SmallDisk disk(lib1, 64);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason;
    writeClip(group(0, 0), "keep me");
    writeClip(group(0, 1), QString(100000, 'x'));   // larger than what is left
    disk.fill();
    session.displayed.library[2] = 1;
    storage::WriteFailureCollector told;
    DragRecord d = drag(GroupHeaderDrag + 0, -1);
    filing().dropOnGroupRow(d, 2, 0);
    EXPECT_TRUE(storage::fileExists(group(0, 0).data));
    EXPECT_TRUE(storage::fileExists(group(0, 1).data));
    EXPECT_EQ(textOf(group(0, 0)), "keep me");
    EXPECT_FALSE(storage::slotOccupied(group(2, 0)));
    EXPECT_FALSE(storage::slotOccupied(group(2, 1)));
    EXPECT_TRUE(told.failure().has_value());
    EXPECT_EQ(answers.keepNameAsked, 0);
}
