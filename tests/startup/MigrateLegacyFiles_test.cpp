/*
 * Tests one-off conversions of older data layouts. Fixed-width name files, with an optional
 * separate highlight file, are rewritten into a 6600-byte record file. Old palette image names are
 * renamed, and palette files are moved into the first empty library as named groups, with one
 * message dialog. The tests build the old files by hand in a temporary data folder and read
 * results back through storage's record readers. The palette test renames first, and the move then
 * finds the renamed files.
 */
#include "TestSupport.h"

#include "startup/MigrateLegacyFiles.h"
#include "storage/FileIO.h"
#include "storage/Libraries.h"

#include <QDir>

using namespace tansy;
using namespace tansy::startup;

class MigrateTest : public test::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        data = home() + "data/";
        clips = data + "Clips/";
        // Each test gets a data folder with a Clips subfolder already made.
        QDir().mkpath(clips);
    }
    // An old name file: 100 records of a 58-character name and a two-character record number.
    static QByteArray oldNameFile(const std::map<int, QByteArray> &names)
    {
        // 100 records of 60 bytes give a 6000-byte old file. Record 7, for example, holds
        // "Recipes" padded with spaces to 58 characters and then " 7".
        QByteArray b;
        for (int r = 0; r < 100; ++r) {
            // Stored in reverse order, so the record number, not the position, decides.
            int number = 99 - r;
            QByteArray name = names.count(number) ? names.at(number) : QByteArray();
            b += name.leftJustified(58, ' ') + QByteArray::number(number).rightJustified(2, ' ');
        }
        return b;
    }
    QString data, clips;
};

TEST_F(MigrateTest, OldLibraryNamesAreConvertedOnceWithTheirHighlights)
{
    test::writeFile(data + "LibNames.dat", oldNameFile({{0, "Work"}, {7, "Recipes"}}));
    // The highlight entry for record 7 starts at byte 56: the bold flag there, then the colour at
    // 60.
    QByteArray hlt(800, '\0');
    storage::putInteger(hlt, 7 * 8, -1);            // bold
    storage::putLong(hlt, 7 * 8 + 4, 0xC0FFC0);     // green
    test::writeFile(data + "LibNames.hlt", hlt);

    EXPECT_TRUE(convertOldNameFile(data + "LibNames.dat", data + "LibNames.hlt", true));
    QByteArray converted = test::readFile(data + "LibNames.dat");
    // The converted file is 6600 bytes, against the old 6000, so its size tells the two layouts
    // apart.
    ASSERT_EQ(converted.size(), 6600);
    // The separate highlight file is deleted once merged.
    EXPECT_FALSE(QFile::exists(data + "LibNames.hlt"));
    auto records = storage::readLibraryRecords(data);
    EXPECT_EQ(records[0].name, "Work");
    EXPECT_EQ(records[7].name, "Recipes");
    EXPECT_TRUE(records[7].highlight.bold);
    EXPECT_EQ(records[7].highlight.backColor, 0xC0FFC0);
    EXPECT_EQ(records[0].highlight.backColor, 0xFFFFFF - 0xFFFFFF);   // copied as stored: 0

    // A 6600-byte file is left alone.
    EXPECT_FALSE(convertOldNameFile(data + "LibNames.dat", data + "LibNames.hlt", true));
    // The second call neither rewrites nor changes the file.
    EXPECT_EQ(test::readFile(data + "LibNames.dat"), converted);
}

TEST_F(MigrateTest, OldGroupNamesWithoutHighlightFileGetWhite)
{
    QDir().mkpath(data + "Lib3");
    test::writeFile(data + "Lib3/GroupNames.dat", oldNameFile({{5, "Letters"}}));
    // Group name files are found in the LibN subfolders of the data folder. With no .hlt file
    // beside this one, the group gets the default highlight.
    convertOldNameFiles(data);
    auto groups = storage::readGroupRecords(data, 3);
    EXPECT_EQ(groups[5].name, "Letters");
    EXPECT_EQ(groups[5].highlight, storage::Highlight{});
    EXPECT_EQ(test::readFile(data + "Lib3/GroupNames.dat").size(), 6600);
}

TEST_F(MigrateTest, PaletteFilesAreRenamedThenMovedToTheFirstEmptyLibrary)
{
    // Key<n> becomes 1Pal<n> and Pal<n> becomes 0Pal<n>. A file already named like 4Pal29 is left
    // as it is.
    test::writeFile(clips + "Key3.img", "k-data");    // old key palette -> 1Pal3
    test::writeFile(clips + "Key3.tmb", "k-thumb");
    test::writeFile(clips + "Pal0.img", "p-data");    // old palette -> 0Pal0
    test::writeFile(clips + "4Pal29.img", "four");
    QDir().mkpath(data + "Lib0");
    // Lib0 holds a thumbnail, so it is in use. Lib1 holds only an unrelated file, which still
    // leaves it empty, so Lib1 is chosen and the stray file is removed.
    test::writeFile(data + "Lib0/Thumb0.0", "in use");
    QDir().mkpath(data + "Lib1");
    test::writeFile(data + "Lib1/stale.txt", "x");

    renameLegacyPaletteFiles(clips);
    EXPECT_TRUE(QFile::exists(clips + "1Pal3.img"));
    EXPECT_TRUE(QFile::exists(clips + "0Pal0.img"));
    movePalettesToLibrary(clips, data);

    // Each palette image and thumbnail lands in Lib1 as a Group and Thumb file. The number after
    // "Pal" is kept as the part after the dot: 3, 0 and 29 here.
    EXPECT_EQ(test::readFile(data + "Lib1/Group1.3"), "k-data");
    EXPECT_EQ(test::readFile(data + "Lib1/Thumb1.3"), "k-thumb");
    EXPECT_EQ(test::readFile(data + "Lib1/Group0.0"), "p-data");
    EXPECT_EQ(test::readFile(data + "Lib1/Group3.29"), "four");
    EXPECT_FALSE(QFile::exists(data + "Lib1/stale.txt"));
    // The palette files are removed from Clips after the move.
    EXPECT_FALSE(QFile::exists(clips + "1Pal3.img"));
    auto groups = storage::readGroupRecords(data, 1);
    EXPECT_EQ(groups[0].name, "Palette 1");
    EXPECT_EQ(groups[1].name, "Palette 2");
    EXPECT_EQ(groups[2].name, "");   // palette 2 was not there
    EXPECT_EQ(groups[3].name, "Palette 4");
    // The chosen library gets the name "Palettes", which the dialog text then quotes.
    EXPECT_EQ(storage::readLibraryRecords(data)[1].name, "Palettes");
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    // The trailing spaces are part of the expected text, so endsWith compares them exactly.
    EXPECT_TRUE(fake.dialogs.shown[0].text.endsWith("Your palettes have been moved to groups in library \"Palettes\"    "));
}

TEST_F(MigrateTest, NoEmptyLibraryLeavesPalettesAndWarns)
{
    // Filling Lib0 to Lib99, each with a thumbnail, leaves no empty library.
    for (int k = 0; k < 100; ++k) {
        QDir().mkpath(data + "Lib" + QString::number(k));
        test::writeFile(data + "Lib" + QString::number(k) + "/Thumb0.0", "x");
    }
    test::writeFile(clips + "2Pal0.img", "pal");
    movePalettesToLibrary(clips, data);
    // With nowhere to go, the palette stays in Clips and a warning is shown.
    EXPECT_TRUE(QFile::exists(clips + "2Pal0.img"));
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_TRUE(fake.dialogs.shown[0].text.contains("You have no empty libraries!"));
}
