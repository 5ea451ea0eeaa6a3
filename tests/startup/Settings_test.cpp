/*
 * Tests the 339-byte settings record: the byte layout of the defaults and an exact round trip
 * through encodeSettings and decodeSettings. It also covers how readSettings treats a record with
 * another version string, a short record and out-of-range values, and the window-position reset
 * against the screen size. SetUp points the data folder at the temporary home and resets the
 * global settings() before each test, so no earlier state carries over.
 */
#include "TestSupport.h"

#include "startup/Environment.h"
#include "startup/Settings.h"
#include "startup/StartUp.h"
#include "storage/FileIO.h"

#include <cstring>

using namespace tansy;

class SettingsTest : public test::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        startup::resolveFolders(home());
        settings() = Settings();
    }
    QString file() const { return env().defaultDataFolder + "ClipQuib.def"; }
};

TEST_F(SettingsTest, FirstStartWritesTheDefaultRecord)
{
    // With no file yet, readSettings writes the default record.
    readSettings();
    QByteArray b = test::readFile(file());
    ASSERT_EQ(b.size(), 339);
    // The record opens with the version string. Text fields are padded with spaces to fixed
    // widths, such as 15 characters at 0x26 and 125 at 0x90.
    EXPECT_EQ(b.left(4), "9.60");
    EXPECT_EQ(b.mid(0x26, 15), "NotePad        ");
    EXPECT_EQ(b.mid(0x68, 3), "   ");
    EXPECT_EQ(b.mid(0x90, 125), QByteArray("MS Sans Serif") + QByteArray(112, ' '));
    EXPECT_EQ(storage::getInteger(b, 0x20), 1);        // RemindWhenFull
    EXPECT_EQ(storage::getInteger(b, 0x7E), 1);        // LatestClipFirst
    EXPECT_EQ(storage::getInteger(b, 0x127), -1);      // NetButtons
    EXPECT_EQ(storage::getLong(b, 0x137), 0xFFFF80);   // ShapeBackColor
    EXPECT_EQ(storage::getInteger(b, 0x151), 0);       // FunctionKeyModifier, the last field
    // The 4-byte float at 0x133 is read as a long, and memcpy turns its bit pattern back into a
    // float.
    float width;
    int32_t bits = storage::getLong(b, 0x133);
    std::memcpy(&width, &bits, 4);
    EXPECT_EQ(width, 6.0f);
    EXPECT_EQ(settings().TextFontName, "MS Sans Serif");
}

TEST_F(SettingsTest, RoundTripIsByteExact)
{
    Settings s;
    s.ProgramNames[2] = "Gimp";
    s.ProgramTypes[2] = "png";
    s.TextFontName = "DejaVu Sans";
    s.ChosenDpi = 144;
    s.ReduceWidth = 12.5f;
    s.WindowLeft = -300;
    QByteArray b = encodeSettings(s);
    ASSERT_EQ(b.size(), SettingsRecordSize);
    EXPECT_EQ(encodeSettings(decodeSettings(b)), b);
    // Text comes back padded to its field width: "Gimp" plus 11 spaces fills the 15-character
    // field.
    EXPECT_EQ(decodeSettings(b).ProgramNames[2], "Gimp           ");
}

TEST_F(SettingsTest, ForeignVersionIsReplacedByDefaults)
{
    Settings old;
    // A version string other than "9.60" makes readSettings drop the whole record and write the
    // defaults back.
    old.version = "9.50";
    old.OnTop = 0;
    old.ProgramNames[0] = "Kate";
    test::writeFile(file(), encodeSettings(old));
    readSettings();
    EXPECT_EQ(settings().OnTop, 1);
    EXPECT_EQ(settings().ProgramNames[0].trimmed(), "NotePad");
    EXPECT_EQ(test::readFile(file()), encodeSettings(Settings()));
}

TEST_F(SettingsTest, TruncatedRecordOfThisVersionKeepsWhatWasRead)
{
    Settings s;
    s.ClipboardPosition = 2;
    // Only the first 16 bytes are written, so every field after offset 0x10 is missing.
    test::writeFile(file(), encodeSettings(s).left(0x10));
    readSettings();
    EXPECT_EQ(settings().ClipboardPosition, 2);
    EXPECT_EQ(settings().ClipboardShown, 0);      // missing fields read as zero...
    EXPECT_EQ(settings().TxtButtons, 0);
    EXPECT_EQ(settings().FunctionKey, 1);         // ...then validation corrects what is out of range
    EXPECT_EQ(settings().RotateAngle, 45);
}

TEST_F(SettingsTest, ValidationCorrectsOutOfRangeFields)
{
    // Each case sets fields on a default record, validates it against a 1920 × 1080 pixel screen
    // given in twips, and checks the result.
    struct Case {
        const char *what;
        void (*set)(Settings &);
        bool (*check)(const Settings &);
    } cases[] = {
        {"inches below 2", [](Settings &s) { s.ReduceUnits = 0; s.ReduceWidth = 1.5f; },
         [](const Settings &s) { return s.ReduceWidth == 2.0f; }},
        {"centimetres below 5", [](Settings &s) { s.ReduceUnits = 1; s.ReduceWidth = 4; },
         [](const Settings &s) { return s.ReduceWidth == 5.0f; }},
        {"no reduction keeps any width", [](Settings &s) { s.ReduceUnits = 2; s.ReduceWidth = 0.5f; },
         [](const Settings &s) { return s.ReduceWidth == 0.5f; }},
        {"unknown unit", [](Settings &s) { s.ReduceUnits = 7; s.ReduceWidth = 1; },
         [](const Settings &s) { return s.ReduceUnits == 0 && s.ReduceWidth == 2.0f; }},
        {"dpi 100", [](Settings &s) { s.ChosenDpi = 100; }, [](const Settings &s) { return s.ChosenDpi == 0; }},
        {"dpi 144 kept", [](Settings &s) { s.ChosenDpi = 144; }, [](const Settings &s) { return s.ChosenDpi == 144; }},
        {"rotate 0", [](Settings &s) { s.RotateAngle = 0; }, [](const Settings &s) { return s.RotateAngle == 45; }},
        {"rotate 360 kept", [](Settings &s) { s.RotateAngle = 360; }, [](const Settings &s) { return s.RotateAngle == 360; }},
        {"on top 5", [](Settings &s) { s.OnTop = 5; }, [](const Settings &s) { return s.OnTop == 1; }},
        {"compact 2", [](Settings &s) { s.CompactDisplay = 2; }, [](const Settings &s) { return s.CompactDisplay == 1; }},
        {"position 3 kept", [](Settings &s) { s.ClipboardPosition = 3; }, [](const Settings &s) { return s.ClipboardPosition == 3; }},
        {"counter 101", [](Settings &s) { s.ImageFileCounter = 101; }, [](const Settings &s) { return s.ImageFileCounter == 0; }},
        {"function key 13", [](Settings &s) { s.FunctionKey = 13; }, [](const Settings &s) { return s.FunctionKey == 1; }},
        {"modifier 4", [](Settings &s) { s.FunctionKeyModifier = 4; }, [](const Settings &s) { return s.FunctionKeyModifier == 0; }},
        {"modem 8", [](Settings &s) { s.ModemPort = 8; }, [](const Settings &s) { return s.ModemPort == 0; }},
        {"sound taken as read", [](Settings &s) { s.CaptureSound = 7; }, [](const Settings &s) { return s.CaptureSound == 7; }},
    };
    for (const auto &c : cases) {
        Settings s;
        c.set(s);
        validateSettings(s, 1920 * 15, 1080 * 15);
        EXPECT_TRUE(c.check(s)) << c.what;
    }
}

TEST_F(SettingsTest, WindowPositionBeyondTheScreenIsResetAndWritten)
{
    // At 15 twips per pixel the screen is 15000 × 12000 twips. A top of 11001 counts as beyond it,
    // which resets both top and left to 0 and rewrites the file; offset 0x8 holds WindowTop.
    fake.windows.screen = QSize(1000, 800);   // 15000 x 12000 twips
    Settings s;
    s.WindowTop = 11001;
    s.WindowLeft = 500;
    test::writeFile(file(), encodeSettings(s));
    readSettings();
    EXPECT_EQ(settings().WindowTop, 0);
    EXPECT_EQ(settings().WindowLeft, 0);
    EXPECT_EQ(storage::getLong(test::readFile(file()), 0x8), 0);

    s.WindowTop = -20;   // negative values become 0 without a rewrite
    s.WindowLeft = 14000;
    test::writeFile(file(), encodeSettings(s));
    readSettings();
    EXPECT_EQ(settings().WindowTop, 0);
    // A left of 14000 lies within the 15000-twip width and is kept.
    EXPECT_EQ(settings().WindowLeft, 14000);
    EXPECT_EQ(storage::getLong(test::readFile(file()), 0x8), -20);
}
