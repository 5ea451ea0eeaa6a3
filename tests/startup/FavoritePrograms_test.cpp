// The favourite-program choices beside the settings record: four lines of desktop file ids.
#include "TestSupport.h"

#include "startup/Environment.h"
#include "startup/FavoritePrograms.h"
#include "startup/StartUp.h"

using namespace tansy;

// Each of the four choices is followed by a newline, so an empty choice still takes a line. All
// four empty give four newlines.
TEST(FavoriteProgramsFile, LayoutBothWays)
{
    const FavoritePrograms chosen{"org.gnome.TextEditor.desktop", "", "kde-kate.desktop", ""};
    EXPECT_EQ(encodeFavoritePrograms(chosen), "org.gnome.TextEditor.desktop\n\nkde-kate.desktop\n\n");
    EXPECT_EQ(decodeFavoritePrograms(encodeFavoritePrograms(chosen)), chosen);
    EXPECT_EQ(encodeFavoritePrograms({}), "\n\n\n\n");
}

// Only complete lines count, and at most four are taken; a fifth is dropped. A line that is not a
// plain desktop id becomes empty but keeps its position. That covers a path, a space, a leading
// dash, another suffix, a non-ASCII byte or a name too long.
TEST(FavoriteProgramsFile, DamagedContentGivesEmptyEntries)
{
    struct Case {
        QByteArray bytes;
        FavoritePrograms expected;
    };
    const Case cases[] = {
        {"", {}},
        {"a.desktop\n", {"a.desktop", "", "", ""}},
        {"a.desktop", {}},                                          // a line without its end
        {"a.desktop\nb.desktop\nc.desktop\nd.desktop\ne.desktop\n", {"a.desktop", "b.desktop", "c.desktop", "d.desktop"}},
        {"../../bin/sh\nb.desktop\n", {"", "b.desktop", "", ""}},   // not an id
        {"a b.desktop\n-x.desktop\nnotes.txt\n\xff.desktop\n", {}},
        {QByteArray(300, 'a') + ".desktop\nb.desktop\n", {"", "b.desktop", "", ""}},   // longer than an id
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeFavoritePrograms(c.bytes), c.expected) << c.bytes.left(40).toStdString();
    // Encoding applies the same check: an id containing a path is written as an empty line.
    EXPECT_EQ(encodeFavoritePrograms({"ok.desktop", "bad/../x.desktop", "", ""}), "ok.desktop\n\n\n\n");
}

class FavoriteProgramsTest : public test::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // This sets env().defaultDataFolder under the temporary home, so the favourites file is
        // written there.
        startup::resolveFolders(home());
    }
};

TEST_F(FavoriteProgramsTest, WrittenBesideTheSettingsAndReadBack)
{
    EXPECT_EQ(readFavoritePrograms(), FavoritePrograms());   // no file yet
    ASSERT_TRUE(writeFavoritePrograms({"", "", "", "gimp.desktop"}));
    // The file is FavoritePrograms.dat in the default data folder, holding the fourth choice on
    // the fourth line.
    EXPECT_EQ(test::readFile(env().defaultDataFolder + "FavoritePrograms.dat"), "\n\n\ngimp.desktop\n");
    EXPECT_EQ(readFavoritePrograms()[3], "gimp.desktop");
}
