/*
 * Checks the bulk settings format: spacing keys and spacing display, each stored as a 16-bit
 * length followed by UTF-8 bytes, then an optional 16-bit strip option. The layout tests use
 * encode and decode alone. The fixture tests go through the settings file in a temporary data
 * folder. There, a missing or empty file reads as the defaults and gets them written, a damaged
 * file is kept untouched, and an unreadable one is reported through the file-problem presenter.
 */
#include "storage/BulkSettings.h"
#include "storage/FileIO.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

using namespace tansy::storage;
using tansy::test::readFile;
using tansy::test::writeFile;

namespace {

// Gives the bytes of one 16-bit value as ByteWriter writes them, so expected layouts follow the
// writer's byte order instead of assuming one.
QByteArray integer(int v)
{
    ByteWriter w;
    w.writeInteger(int16_t(v));
    return w.bytes();
}

class BulkSettingsTest : public tansy::test::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        data = path("data/");
        ASSERT_TRUE(QDir().mkpath(data));
        // Clears problems reported earlier and routes each new message into told, so a test can
        // count what the user would have been shown.
        resetFileProblems();
        setFileProblemPresenter([this](const QString &message) { told << message; });
    }
    // The presenter lambda captures this fixture, so it is removed before the fixture goes away.
    void TearDown() override { setFileProblemPresenter(nullptr); }
    QString file() const { return bulkSettingsPath(data); }

    QString data;
    QStringList told;
};

}  // namespace

TEST(BulkSettingsLayout, BytesOfEachField)
{
    const BulkSettings tab{"{TAB}", "TAB ", 1};
    // {TAB} is 5 bytes and "TAB " with its space is 4, each after its length, then strip option 1.
    EXPECT_EQ(encodeBulkSettings(tab), integer(5) + "{TAB}" + integer(4) + "TAB " + integer(1));
    EXPECT_EQ(decodeBulkSettings(encodeBulkSettings(tab)), tab);
    // The defaults are written without the strip option, and read back whole.
    EXPECT_EQ(encodeBulkSettings(BulkSettings::defaults(), false), integer(2) + "\r\r" + integer(11) + "ENTER ENTER");
    EXPECT_EQ(decodeBulkSettings(encodeBulkSettings(BulkSettings::defaults(), false)), BulkSettings::defaults());
    // Text outside ASCII is stored as UTF-8 and its length counts bytes.
    const BulkSettings pound{QString::fromUtf8("£"), QString::fromUtf8("£"), 0};
    // £ is two UTF-8 bytes, C2 A3, so its length is 2 and the first four bytes are that length and
    // the character.
    EXPECT_EQ(encodeBulkSettings(pound).left(4), integer(2) + "\xC2\xA3");
    EXPECT_EQ(decodeBulkSettings(encodeBulkSettings(pound)), pound);
}

TEST(BulkSettingsLayout, DamagedAndOddFiles)
{
    const QByteArray whole = integer(5) + "{TAB}" + integer(4) + "TAB ";
    struct Case {
        const char *what;
        QByteArray bytes;
        std::optional<BulkSettings> read;
    };
    // A missing, cut short, negative or over-long text length makes the whole read fail. The strip
    // option is forgiving: absent, half present, 2 or -1 all read as 0, and bytes after it are
    // ignored. Zero-length texts are valid.
    const Case cases[] = {
        {"one byte", QByteArray(1, '\x05'), std::nullopt},
        {"keys cut short", integer(5) + "{TA", std::nullopt},
        {"no display", integer(5) + "{TAB}", std::nullopt},
        {"display cut short", integer(5) + "{TAB}" + integer(4) + "TA", std::nullopt},
        {"huge key length", integer(32767) + "{TAB}", std::nullopt},
        {"negative length", integer(-2) + "{TAB}" + integer(0), std::nullopt},
        {"no strip option", whole, BulkSettings{"{TAB}", "TAB ", 0}},
        {"strip option 2", whole + integer(2), BulkSettings{"{TAB}", "TAB ", 0}},
        {"strip option -1", whole + integer(-1), BulkSettings{"{TAB}", "TAB ", 0}},
        {"half a strip option", whole + QByteArray(1, '\x01'), BulkSettings{"{TAB}", "TAB ", 0}},
        {"bytes after", whole + integer(1) + "rest", BulkSettings{"{TAB}", "TAB ", 1}},
        {"empty keys", integer(0) + integer(0) + integer(1), BulkSettings{"", "", 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeBulkSettings(c.bytes), c.read) << c.what;
}

TEST(BulkSettingsLayout, OverlongTextIsCutAtAWholeCharacter)
{
    // 16,384 two-byte characters are 32,768 bytes: one too many for the length.
    const BulkSettings longKeys{QString(16384, QChar(0xE9)), "x", 0};
    const QByteArray bytes = encodeBulkSettings(longKeys);
    // 16,384 é characters take 32,768 bytes, one more than a 16-bit length holds. Cutting at
    // 32,767 would split a character, so the writer stops at 32,766 bytes, which is 16,383 whole
    // characters.
    EXPECT_EQ(getInteger(bytes, 0), 32766);
    const auto read = decodeBulkSettings(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->spacingKeys, QString(16383, QChar(0xE9)));
    EXPECT_EQ(read->spacingDisplay, "x");
}

TEST_F(BulkSettingsTest, MissingOrEmptyFileGivesTheDefaultsAndWritesThem)
{
    // A missing file and a zero-byte file both give the defaults and leave the defaults' bytes on
    // disk, without the strip option.
    for (bool present : {false, true}) {
        QFile::remove(file());
        if (present)
            writeFile(file(), QByteArray());
        EXPECT_EQ(readBulkSettings(data), BulkSettings::defaults());
        EXPECT_EQ(readFile(file()), encodeBulkSettings(BulkSettings::defaults(), false));
        // The written file must not be readable by group or others.
        EXPECT_EQ(QFile::permissions(file()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
}

TEST_F(BulkSettingsTest, RoundTripThroughTheFile)
{
    const BulkSettings tab{"+{TAB}", "Shift+TAB ", 1};
    ASSERT_TRUE(writeBulkSettings(data, tab));
    EXPECT_EQ(readFile(file()), encodeBulkSettings(tab));
    EXPECT_EQ(readBulkSettings(data), tab);
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(BulkSettingsTest, DamagedFileGivesTheDefaultsAndIsKept)
{
    // A keys length of 400 with only five bytes after it cannot be decoded.
    const QByteArray damaged = integer(400) + "{TAB}";
    writeFile(file(), damaged);
    EXPECT_EQ(readBulkSettings(data), BulkSettings::defaults());
    EXPECT_EQ(readFile(file()), damaged);
}

TEST_F(BulkSettingsTest, UnreadableFileIsToldAndNotReplaced)
{
    // A folder in the file's place: told once, defaults in memory, the save fails and says so.
    ASSERT_TRUE(QDir().mkpath(file()));
    // With a folder where the file should be, reading gives the defaults and reports the problem
    // once, in a message that names Bulk.dat.
    EXPECT_EQ(readBulkSettings(data), BulkSettings::defaults());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("Bulk.dat")) << told[0].toStdString();
    // Writing over the folder fails and returns false; the folder is left where it was.
    EXPECT_FALSE(writeBulkSettings(data, BulkSettings{"{TAB}", "TAB ", 0}));
    EXPECT_TRUE(QFileInfo(file()).isDir());
}
