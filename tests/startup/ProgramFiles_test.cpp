/*
 * Tests how the program locates its read-only files starting from the folder holding the binary.
 * It covers the ordered candidate list, which existing candidate wins, and that programFile and
 * programIcon resolve against env().programFolder. Candidates are tried in order, so an installed
 * share folder beats an assets folder beside the binary.
 */
#include "TestSupport.h"

#include "startup/Environment.h"
#include "startup/ProgramFiles.h"

#include <QDir>

using namespace tansy;
using namespace tansy::startup;

class ProgramFilesTest : public test::TempHomeTest {};

TEST_F(ProgramFilesTest, CandidatesAreThePrefixDataFolderTheBuildTreeAndTheConfiguredFolder)
{
    // First comes share/tansyclips beside the bin folder's parent, then assets inside the bin
    // folder. The last entry is an absolute configured folder; only its suffix is checked here.
    const QStringList folders = programFolderCandidates(home() + "prefix/bin");
    ASSERT_GE(folders.size(), 2);
    EXPECT_EQ(folders[0], home() + "prefix/share/tansyclips/");
    EXPECT_EQ(folders[1], home() + "prefix/bin/assets/");
    EXPECT_TRUE(folders.last().endsWith("/share/tansyclips/")) << folders.last().toStdString();
    EXPECT_TRUE(QDir::isAbsolutePath(folders.last()));
}

TEST_F(ProgramFilesTest, TheFirstFolderThatExistsWins)
{
    struct Case {
        const char *name;
        QStringList made;   // folders created under the temporary home
        QString expected;
    };
    const std::vector<Case> cases = {
        {"installed under a prefix (or a DESTDIR)", {"prefix/bin", "prefix/share/tansyclips"}, "prefix/share/tansyclips/"},
        {"the build tree", {"prefix/bin/assets"}, "prefix/bin/assets/"},
        {"installed beats a stray assets folder", {"prefix/bin/assets", "prefix/share/tansyclips"}, "prefix/share/tansyclips/"},
    };
    for (const Case &c : cases) {
        // The prefix is removed before each case so folders made for an earlier case do not decide
        // a later one.
        QDir(home() + "prefix").removeRecursively();
        for (const QString &f : c.made)
            ASSERT_TRUE(QDir().mkpath(home() + f));
        // found reports whether any candidate existed.
        bool found = false;
        EXPECT_EQ(findProgramFolder(home() + "prefix/bin", &found), home() + c.expected) << c.name;
        EXPECT_TRUE(found) << c.name;
    }
}

TEST_F(ProgramFilesTest, FilesAndTheIconComeFromTheProgramFolder)
{
    env().programFolder = path("share/tansyclips/");
    // The name, subfolders included, is joined onto programFolder.
    EXPECT_EQ(programFile("ping.wav"), home() + "share/tansyclips/ping.wav");
    EXPECT_EQ(programFile("Help/1.htm"), home() + "share/tansyclips/Help/1.htm");

    // The build copies the real icons; here the source tree's stand in.
    env().programFolder = test::sourceFile("assets/");
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    // The icon must offer each of these square sizes.
    for (int size : {16, 32, 48, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}
