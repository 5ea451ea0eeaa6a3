// "Bulk.dat": the spacing keys typed after each clip of a bulk paste, the same keys as the user
// sees them, and whether a bulk paste places the text formats only.
//
// Layout (little-endian): 16-bit length of the keys, the keys (keystroke string, UTF-8);
// 16-bit length of the display text, the display text; 16-bit strip option. The strip option
// may be missing (the defaults are written without it): it then reads as 0, and so does any
// value other than 0 or 1.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace tansy::storage {

struct BulkSettings {
    QString spacingKeys;      // a keystroke string
    QString spacingDisplay;   // the same keys for the user ("TAB ", "ENTER ENTER")
    int16_t stripOption = 0;  // 1: paste the text formats only

    // Two Enter keys, shown as "ENTER ENTER", no stripping.
    static BulkSettings defaults();
    bool operator==(const BulkSettings &) const = default;
};

QString bulkSettingsPath(const QString &dataFolder);

// The file's bytes; the defaults' form leaves the strip option out. A text longer than a
// 16-bit length can tell is cut at a whole character.
QByteArray encodeBulkSettings(const BulkSettings &settings, bool withStripOption = true);
// nullopt when the keys or the display text do not fit in the bytes (a short or damaged file).
std::optional<BulkSettings> decodeBulkSettings(const QByteArray &bytes);

// Read at start: a missing or empty file gives the defaults, which are written back; a damaged
// or unreadable one gives the defaults in memory and is left as it is until the spacing is
// next saved.
BulkSettings readBulkSettings(const QString &dataFolder);
// Replaces the file as a whole; false (and the user told) when it could not be written.
bool writeBulkSettings(const QString &dataFolder, const BulkSettings &settings);

}  // namespace tansy::storage
