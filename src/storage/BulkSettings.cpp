/*
 * Reads and writes the bulk-paste spacing file: two length-prefixed texts, then an optional strip
 * option. Decoding is lenient, so a short or damaged file falls back to the defaults.
 * readBulkSettings reads the file up to a size cap. It writes the defaults back when the file
 * exists but is empty, and otherwise decodes it. writeBulkSettings always writes the full form,
 * with the strip option.
 */
#include "storage/BulkSettings.h"

#include "storage/FileIO.h"

namespace tansy::storage {

namespace {

constexpr int MaxTextBytes = 32767;
// Two texts at their longest and the option.
constexpr qint64 MaxFileBytes = 2 + MaxTextBytes + 2 + MaxTextBytes + 2;

// The text's bytes, cut at a whole character when they are too long for their length field.
QByteArray textBytes(QString text)
{
    QByteArray bytes = toAnsi(text);
    while (bytes.size() > MaxTextBytes) {
        // Chops one UTF-16 unit, or two when the last is a low surrogate, so a pair is never
        // split; the bytes are encoded again each round because one character may take several
        // bytes.
        text.chop(text.size() > 1 && text.at(text.size() - 1).isLowSurrogate() ? 2 : 1);
        bytes = toAnsi(text);
    }
    return bytes;
}

std::optional<QString> readText(ByteReader &r)
{
    const int16_t length = r.readInteger();
    const QByteArray bytes = r.readBytes(length);
    // A length that reaches past the end leaves the reader not ok, which gives nullopt rather than
    // a cut text.
    if (!r.ok())
        return std::nullopt;
    return fromAnsi(bytes);
}

}  // namespace

BulkSettings BulkSettings::defaults()
{
    return BulkSettings{QStringLiteral("\r\r"), QStringLiteral("ENTER ENTER"), 0};
}

QString bulkSettingsPath(const QString &dataFolder) { return dataFolder + QStringLiteral("Bulk.dat"); }

QByteArray encodeBulkSettings(const BulkSettings &settings, bool withStripOption)
{
    ByteWriter w;
    for (const QString &text : {settings.spacingKeys, settings.spacingDisplay}) {
        const QByteArray bytes = textBytes(text);
        w.writeInteger(int16_t(bytes.size()));
        w.writeBytes(bytes);
    }
    if (withStripOption)
        w.writeInteger(settings.stripOption == 1 ? 1 : 0);
    return w.bytes();
}

std::optional<BulkSettings> decodeBulkSettings(const QByteArray &bytes)
{
    ByteReader r(bytes);
    const std::optional<QString> keys = readText(r);
    // The display text is read only when the keys decoded, so one check on display covers both.
    const std::optional<QString> display = keys ? readText(r) : std::nullopt;
    if (!display)
        return std::nullopt;
    BulkSettings settings{*keys, *display, 0};
    // With fewer than two bytes left, or any value other than 1, the option stays 0.
    if (r.remaining() >= 2 && r.readInteger() == 1)
        settings.stripOption = 1;
    return settings;
}

BulkSettings readBulkSettings(const QString &dataFolder)
{
    const QString path = bulkSettingsPath(dataFolder);
    const std::optional<QByteArray> bytes =
        readDataFileChecked(path, MaxFileBytes, QStringLiteral("Bulk paste uses Enter Enter between clips."));
    if (!bytes)
        return BulkSettings::defaults();
    // An existing but empty file is replaced by the defaults in their short form, without the
    // strip option.
    if (bytes->isEmpty()) {
        const BulkSettings settings = BulkSettings::defaults();
        writeFileAtomic(path, encodeBulkSettings(settings, false));
        return settings;
    }
    // Damaged content gives the defaults in memory only; the file is not rewritten here.
    return decodeBulkSettings(*bytes).value_or(BulkSettings::defaults());
}

bool writeBulkSettings(const QString &dataFolder, const BulkSettings &settings)
{
    return writeFileAtomic(bulkSettingsPath(dataFolder), encodeBulkSettings(settings));
}

}  // namespace tansy::storage
