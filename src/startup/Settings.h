// The one options record "ClipQuib.def" (339 bytes) in the default data folder. Every change
// of an option is written at once: change the field, then call writeSettings().
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace tansy {

struct Settings {
    QString version = QStringLiteral("9.60");
    int16_t ConfirmDeletes = 1;
    int16_t ClipboardPosition = 0;
    int32_t WindowTop = 0;
    int32_t WindowLeft = 0;
    int16_t ClipboardShown = 1;
    int16_t MinimizeAfterPasting = 0;
    int16_t PasteMethod = 0;
    int16_t EdgeTop = 0;
    int16_t EdgeBottom = 0;
    int16_t EdgeLeft = 0;
    int16_t EdgeRight = 0;
    int16_t BoldFonts = 0;
    int16_t RemindWhenFull = 1;
    int16_t FirstRunDone = 0;
    int16_t StartMinimized = 1;
    std::array<QString, 4> ProgramNames{"NotePad", "WordPad/Word", "Unallocated", "Unallocated"};
    std::array<QString, 4> ProgramTypes{"txt", "doc", "   ", "   "};
    int16_t FFButtons = 1;
    int16_t ImageFileCounter = 0;
    int16_t FunctionKey = 1;
    int16_t CompactDisplay = 0;
    int16_t TxtButtons = 1;
    int16_t FileFolderClips = 1;
    int16_t MinimizeToTray = 1;
    int16_t PasteMode = 0;
    int16_t LatestClipFirst = 1;
    int16_t LargeEditorFont = 0;
    int16_t ModemPort = 0;
    int16_t OnTop = 1;
    int16_t LibraryListOrder = 0;
    int16_t WelcomeOff = 0;
    int16_t PopupHelp = 0;
    int16_t FullTextViewer = 0;
    QString TextFontName = "MS Sans Serif";   // right-trimmed in memory
    int16_t TextFontSize = 8;
    int16_t TextBorder = 1;
    int16_t TextTransparent = 0;
    int32_t TextColor = 0x000000;
    int32_t TextBackColor = 0xFFFFFF;
    int16_t TextBold = 0;
    int16_t TextUnderline = 0;
    int16_t TextItalic = 0;
    int16_t TextStrikethru = 0;
    int16_t RotateAngle = 45;
    int16_t CaptureSound = 0;
    int16_t NetButtons = -1;
    int16_t DialButtons = -1;
    int16_t EmailButtons = -1;
    int16_t RunOpenButtons = -1;
    int16_t ReduceUnits = 2;
    float ReduceWidth = 6;
    int32_t ShapeBackColor = 0xFFFF80;
    int32_t ShapeLineColor = 0x000000;
    int32_t ShapeFillColor = 0x00FFFF;
    int16_t LineWidth = 3;
    int16_t ShapeKind = 5;
    int16_t UseWindowsDialer = 0;
    int16_t UseSystemDpi = 1;
    int32_t ChosenDpi = 0;
    int16_t PastingKeysHidden = 0;
    int16_t FunctionKeyModifier = 0;
};

constexpr int SettingsRecordSize = 339;

// The record's bytes and back, byte-exact. Decoding a short buffer leaves the missing
// fields zero and their texts empty.
QByteArray encodeSettings(const Settings &s);
Settings decodeSettings(const QByteArray &bytes);

// Corrects out-of-range values. Returns true when the window position had to be reset (the
// caller then writes the record at once). Screen size in twips.
bool validateSettings(Settings &s, int screenWidthTwips, int screenHeightTwips);

// The settings of the running program.
Settings &settings();

// Reads "ClipQuib.def" from env().defaultDataFolder into settings(): defaults when missing or
// of another version (written back at once), then validation.
void readSettings();
// Writes the whole record of settings() to "ClipQuib.def".
void writeSettings();

}  // namespace tansy
