/*
 * Stores the options record in a fixed binary layout and keeps one process-wide copy of it. One
 * field walk drives both Encoder and Decoder, so reading and writing share a single field order.
 * readSettings loads the file, falls back to defaults on an unreadable file or a different
 * version, trims the font name and validates the result. It writes the record back when the
 * defaults were taken or the window position was reset. writeSettings replaces the whole file at
 * once.
 */
#include "startup/Settings.h"

#include "platform/Platform.h"
#include "startup/Environment.h"
#include "storage/FileIO.h"

#include <cstring>
#include <optional>

namespace tansy {

namespace {

// One walk over the record's fields in file order serves both directions, so the layout is
// written down once.
template <typename Io>
void walkRecord(Io &io, Settings &s)
{
    // Texts take their given widths, 16-bit fields 2 bytes and 32-bit fields and the float 4 each,
    // which sums to 339 bytes, SettingsRecordSize. Adding, removing or reordering a line changes
    // the file layout.
    io.text(s.version, 4);
    io.i16(s.ConfirmDeletes);
    io.i16(s.ClipboardPosition);
    io.i32(s.WindowTop);
    io.i32(s.WindowLeft);
    io.i16(s.ClipboardShown);
    io.i16(s.MinimizeAfterPasting);
    io.i16(s.PasteMethod);
    io.i16(s.EdgeTop);
    io.i16(s.EdgeBottom);
    io.i16(s.EdgeLeft);
    io.i16(s.EdgeRight);
    io.i16(s.BoldFonts);
    io.i16(s.RemindWhenFull);
    io.i16(s.FirstRunDone);
    io.i16(s.StartMinimized);
    for (auto &n : s.ProgramNames)
        io.text(n, 15);
    for (auto &t : s.ProgramTypes)
        io.text(t, 3);
    io.i16(s.FFButtons);
    io.i16(s.ImageFileCounter);
    io.i16(s.FunctionKey);
    io.i16(s.CompactDisplay);
    io.i16(s.TxtButtons);
    io.i16(s.FileFolderClips);
    io.i16(s.MinimizeToTray);
    io.i16(s.PasteMode);
    io.i16(s.LatestClipFirst);
    io.i16(s.LargeEditorFont);
    io.i16(s.ModemPort);
    io.i16(s.OnTop);
    // An unused 16-bit slot: zero is written and the value read is thrown away, so the fields
    // after it keep their offsets.
    io.reserved16();
    io.i16(s.LibraryListOrder);
    io.i16(s.WelcomeOff);
    io.i16(s.PopupHelp);
    io.i16(s.FullTextViewer);
    io.text(s.TextFontName, 125);
    io.i16(s.TextFontSize);
    io.i16(s.TextBorder);
    io.i16(s.TextTransparent);
    io.i32(s.TextColor);
    io.i32(s.TextBackColor);
    io.i16(s.TextBold);
    io.i16(s.TextUnderline);
    io.i16(s.TextItalic);
    io.i16(s.TextStrikethru);
    io.i16(s.RotateAngle);
    io.i16(s.CaptureSound);
    io.i16(s.NetButtons);
    io.i16(s.DialButtons);
    io.i16(s.EmailButtons);
    io.i16(s.RunOpenButtons);
    io.reserved16();
    io.i16(s.ReduceUnits);
    io.f32(s.ReduceWidth);
    io.i32(s.ShapeBackColor);
    io.i32(s.ShapeLineColor);
    io.i32(s.ShapeFillColor);
    io.i16(s.LineWidth);
    io.i16(s.ShapeKind);
    io.i16(s.UseWindowsDialer);
    io.i16(s.UseSystemDpi);
    io.i32(s.ChosenDpi);
    io.i16(s.PastingKeysHidden);
    io.i16(s.FunctionKeyModifier);
}

struct Encoder {
    storage::ByteWriter w;
    void text(QString &t, int width) { w.writeText(t, width); }
    void i16(int16_t &v) { w.writeInteger(v); }
    void i32(int32_t &v) { w.writeLong(v); }
    void f32(float &v) { w.writeSingle(v); }
    void reserved16() { w.writeInteger(0); }
};

struct Decoder {
    explicit Decoder(const QByteArray &b) : r(b) {}
    storage::ByteReader r;
    void text(QString &t, int width)
    {
        QByteArray b = r.readBytes(width);
        // Fixed-width texts end at the first NUL; trailing spaces stay here and readSettings trims
        // them from TextFontName.
        int nul = b.indexOf('\0');
        if (nul >= 0)
            b.truncate(nul);
        t = storage::fromAnsi(b);
    }
    void i16(int16_t &v) { v = r.readInteger(); }
    void i32(int32_t &v) { v = r.readLong(); }
    void f32(float &v) { v = r.readSingle(); }
    void reserved16() { r.readInteger(); }
};

void outside(int16_t &v, int lo, int hi, int16_t replacement)
{
    if (v < lo || v > hi)
        v = replacement;
}

QString settingsPath() { return env().defaultDataFolder + QStringLiteral("ClipQuib.def"); }

}  // namespace

QByteArray encodeSettings(const Settings &s)
{
    // walkRecord takes a non-const record because the decoder writes through the same calls, so
    // the encoder works on a copy.
    Settings copy = s;
    Encoder e;
    walkRecord(e, copy);
    return e.w.bytes();
}

Settings decodeSettings(const QByteArray &bytes)
{
    // A short record reads as zeros past its end.
    QByteArray full = bytes.left(SettingsRecordSize);
    // Bytes past 339 are dropped; a 300-byte file is padded with 39 zero bytes, so its last fields
    // decode as 0.
    full.append(QByteArray(SettingsRecordSize - full.size(), '\0'));
    Settings s;
    Decoder d(full);
    walkRecord(d, s);
    return s;
}

bool validateSettings(Settings &s, int screenWidthTwips, int screenHeightTwips)
{
    outside(s.FunctionKeyModifier, 0, 3, 0);
    outside(s.UseSystemDpi, 0, 1, 1);
    // Any other value, such as 110, becomes 0.
    if (s.ChosenDpi != 96 && s.ChosenDpi != 120 && s.ChosenDpi != 144 && s.ChosenDpi != 168 && s.ChosenDpi != 192)
        s.ChosenDpi = 0;
    outside(s.ReduceUnits, 0, 2, 0);
    // NaN compares false both ways, so it is caught by the negated test.
    if (s.ReduceUnits == 0 && !(s.ReduceWidth >= 2))
        s.ReduceWidth = 2;
    // When ReduceUnits is 2, no lower bound applies to the width.
    if (s.ReduceUnits == 1 && !(s.ReduceWidth >= 5))
        s.ReduceWidth = 5;
    outside(s.RotateAngle, 1, 360, 45);
    outside(s.TextBorder, 0, 1, 1);
    for (int16_t *v : {&s.TextTransparent, &s.TextBold, &s.TextUnderline, &s.TextItalic, &s.TextStrikethru})
        outside(*v, 0, 1, 0);
    for (int16_t *v : {&s.FullTextViewer, &s.PopupHelp, &s.WelcomeOff, &s.LibraryListOrder})
        outside(*v, 0, 1, 0);
    outside(s.OnTop, 0, 1, 1);
    outside(s.ClipboardShown, 0, 1, 1);
    outside(s.ClipboardPosition, 0, 3, 0);
    outside(s.ConfirmDeletes, 0, 1, 1);
    outside(s.ModemPort, 0, 7, 0);
    for (int16_t *v : {&s.LargeEditorFont, &s.LatestClipFirst, &s.PasteMode, &s.FileFolderClips})
        outside(*v, 0, 1, 0);
    outside(s.TxtButtons, 0, 1, 1);
    outside(s.CompactDisplay, 0, 1, 1);
    outside(s.FunctionKey, 1, 12, 1);
    outside(s.ImageFileCounter, 0, 100, 0);
    outside(s.FFButtons, 0, 1, 1);
    for (int16_t *v : {&s.StartMinimized, &s.RemindWhenFull, &s.BoldFonts, &s.EdgeTop, &s.EdgeBottom, &s.EdgeLeft,
                       &s.EdgeRight, &s.MinimizeAfterPasting, &s.PasteMethod})
        outside(*v, 0, 1, 0);
    bool reset = false;
    // Resets when the position lies within 1000 twips of the right or bottom edge or beyond it. At
    // 1024x768 and 15 twips per pixel the limits are 14360 and 10520, so a WindowTop of 11000 sets
    // both coordinates to 0 and returns true.
    if (s.WindowTop > screenHeightTwips - 1000 || s.WindowLeft > screenWidthTwips - 1000) {
        s.WindowTop = 0;
        s.WindowLeft = 0;
        reset = true;
    }
    // Negative coordinates are clamped without returning true, so this alone does not cause a
    // write.
    if (s.WindowTop < 0)
        s.WindowTop = 0;
    if (s.WindowLeft < 0)
        s.WindowLeft = 0;
    return reset;
}

Settings &settings()
{
    static Settings s;
    return s;
}

void readSettings()
{
    // A settings file that cannot be read (another user's file, a folder in its place) does
    // not stop the program: it starts with the defaults, kept in memory only, and says so.
    const QString path = settingsPath();
    const std::optional<QByteArray> bytes = storage::readDataFileChecked(
        path, SettingsRecordSize,
        QStringLiteral("Tansy Clips starts with its default settings and keeps changes in memory until the next start."));
    // Unreadable or missing input leaves the defaults in memory only; nothing is written here.
    if (!bytes) {
        settings() = Settings();
        return;
    }
    Settings s = decodeSettings(*bytes);
    bool rewrite = false;
    // Any other version text discards the whole record for the defaults and marks it to be written
    // back.
    if (s.version != QStringLiteral("9.60")) {
        s = Settings();
        s.version = QStringLiteral("9.60");
        rewrite = true;
    }
    while (s.TextFontName.endsWith(' '))
        s.TextFontName.chop(1);
    // Stored before writeSettings, because writeSettings writes settings(), not the local copy.
    settings() = s;
    if (rewrite)
        writeSettings();

    auto *windows = platform::current().windows;
    // When the platform offers no window part, a 1024x768 screen is assumed for the position
    // check.
    QSize screen = windows ? windows->screenSize() : QSize(1024, 768);
    double tpp = env().twipsPerPixel;
    // validateSettings corrects settings() in place, so the write that follows saves the corrected
    // values.
    if (validateSettings(settings(), int(screen.width() * tpp), int(screen.height() * tpp)))
        writeSettings();
}

void writeSettings()
{
    Settings &s = settings();
    // A record with an empty version text is stamped before it is written.
    if (s.version.isEmpty())
        s.version = QStringLiteral("9.60");
    // The whole record goes to a temporary file that replaces the old one, so a crash or a
    // full disk never leaves half a record. A failure is told once and the settings stay in
    // memory; a file that could not be read at start is left as it is.
    const QString path = settingsPath();
    // A file that was held as unreadable at start is never overwritten.
    if (storage::isHeldUnreadable(path))
        return;
    storage::writeFileAtomic(path, encodeSettings(s));
}

}  // namespace tansy
