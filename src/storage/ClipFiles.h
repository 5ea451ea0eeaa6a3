// Clip files: every clip is a data file (the clipboard content as captured), a thumbnail file
// (what the columns and the viewer show, ending in the 50-byte name trailer) and, for clips
// edited in the drawing editor, a drawing file. This module names these files, reads and
// writes the data file layouts and the name trailer, and holds the naming and preview rules.
//
// Data file layouts (all numbers are little-endian 32-bit "Long"s):
//   A: -1, N, N format entries, optional tail (Long 0, or the attachment block).
//   B: -1, -1, S, S bytes of plain text (written by the text clip editor).
//   C: N, N times {id, S, S bytes} (earlier versions; read only by the program).
// Every reader checks each length against what is left of the file: a damaged file gives
// an invalid result, never a crash or an allocation beyond the file's size.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tansy::storage {

// ---- file names -------------------------------------------------------------------------

struct ClipPaths {
    QString data;        // the data file; a slot holds a clip when it exists
    QString thumbnail;   // preview body + name trailer
    QString drawing;     // drawing-editor file; empty where a location has none (history)
};

// Clipboard column slot n (0 to 29) in `folder` (the clipboard folder, ending in "/").
ClipPaths clipboardClipPaths(const QString &folder, int slot);
// History entry i (0 to 299) in `folder` (the history folder).
ClipPaths historyClipPaths(const QString &folder, int index);
// Group g (0 to 99), slot n (0 to 29) of library k under `dataFolder`.
ClipPaths groupClipPaths(const QString &dataFolder, int library, int group, int slot);
// The same, from the folders of env().
ClipPaths clipboardClipPaths(int slot);
ClipPaths historyClipPaths(int index);
ClipPaths groupClipPaths(int library, int group, int slot);
// The library folder "Lib" + k + "/" under `dataFolder`.
QString libraryFolder(const QString &dataFolder, int library);
// The last index of a numbered clip folder (the Clipboard column, the history): the number of
// data files matching `nameFilter` less one, raised to the highest N of "Clip<N>.img" when
// larger (a shift cut short leaves a gap), at most `limit` - 1; -1 when there is none. A clip
// being added ("ClipNew.img") does not count.
int lastClipIndexFromFiles(const QString &folder, const QString &nameFilter, int limit);

// ---- data file --------------------------------------------------------------------------

// One clipboard format as stored: id at capture time, its name (empty for predefined
// formats) and the data exactly as the clipboard held it.
struct FormatEntry {
    int32_t id = 0;
    QString name;   // 8-bit text in the file (UTF-8; Windows-1252 accepted on reading)
    QByteArray data;
    bool operator==(const FormatEntry &) const = default;
};

// A file that a word processor's HTML referred to, stored with the clip.
struct Attachment {
    QString path;   // as stored: the profile folder written as "%ROOTDIR%"
    QByteArray data;
    bool operator==(const Attachment &) const = default;
};

// The tail of a layout A file (only after an "HTML Format" entry).
struct DataTail {
    enum Kind {
        NoAttachments,   // a Long 0
        Attachments,     // the attachment block ending in "Word Format Clip" (may list no file)
    };
    Kind kind = NoAttachments;
    std::vector<Attachment> attachments;
    bool operator==(const DataTail &) const = default;
};

enum class DataLayout { Invalid, A, B, C };

struct LayoutA {
    std::vector<FormatEntry> entries;
    std::optional<DataTail> tail;   // parsed tail, when the rest of the file is one
    QByteArray rest;                // the bytes after the last entry, as they are
};

inline constexpr int32_t LayoutMarker = -1;
inline constexpr char WordFormatMarker[] = "Word Format Clip";   // 16 characters
inline constexpr int WordFormatMarkerSize = 16;

// Layout A. `tail`: none (nothing after the entries), NoAttachments (Long 0) or the block.
QByteArray encodeLayoutA(const std::vector<FormatEntry> &entries,
                         const std::optional<DataTail> &tail = std::nullopt);
std::optional<LayoutA> decodeLayoutA(const QByteArray &file);
bool writeLayoutA(const QString &path, const std::vector<FormatEntry> &entries,
                  const std::optional<DataTail> &tail = std::nullopt);

// Layout B: plain text bytes.
QByteArray encodeLayoutB(const QByteArray &text);
std::optional<QByteArray> decodeLayoutB(const QByteArray &file);
bool writeLayoutB(const QString &path, const QByteArray &text);

// Layout C (names are always empty).
QByteArray encodeLayoutC(const std::vector<FormatEntry> &entries);
std::optional<std::vector<FormatEntry>> decodeLayoutC(const QByteArray &file);
bool writeLayoutC(const QString &path, const std::vector<FormatEntry> &entries);

// Which layout the first Longs announce (Invalid for a file shorter than 4 bytes, or a
// negative count other than the markers). It does not check the rest of the file.
DataLayout dataLayoutOf(const QByteArray &file);

// The attachment block recognised by the last 16 bytes of a data file, as the paste engine
// reads it: nullopt when the marker is missing, the start position is 0 or the block is
// damaged.
std::optional<std::vector<Attachment>> decodeAttachmentBlock(const QByteArray &file);
// The bytes of the block that starts at 0-based offset `start` of the file being built.
QByteArray encodeAttachmentBlock(const std::vector<Attachment> &files, qint64 start);

// Where a stored attachment path lands: "%ROOTDIR%" replaced by `profileFolder`, "\" read
// as "/". Empty (refused) when the result is not an absolute path, has "." or ".." parts,
// or does not lie in `allowedFolder` (when given: the folder of the block's first file).
QString attachmentTarget(const QString &storedPath, const QString &profileFolder,
                         const QString &allowedFolder = QString());
// Every target of a block, or an empty list when any one of them is refused or when they
// do not all lie in the folder of the first.
QStringList attachmentTargets(const std::vector<Attachment> &files, const QString &profileFolder);

// ---- reading a data file in pieces --------------------------------------------------------

// Reads a data file piece by piece, so that a large clip is never held twice: layout A's
// entries one at a time, layout B's text, the attachment block from the end. Every length is
// checked against what is left of the file before anything is allocated or read.
class DataFileReader {
public:
    // A file that exists but cannot be read is told once (reportUnreadable).
    explicit DataFileReader(const QString &path);
    bool isOpen() const { return m_file.isOpen(); }
    qint64 size() const { return m_size; }
    // The layout the first Longs announce; Invalid when the file cannot be read.
    DataLayout layout();
    // Layout A: walks every entry's lengths, without reading the data, and checks that the
    // file holds them all. False for a damaged file; then readEntry() gives nothing.
    bool checkEntries();
    // The names of the entries checkEntries() walked, in order (each cut to 1 KiB).
    const QStringList &entryNames() const { return m_names; }
    // The next entry, its data read straight into one block of its own size.
    std::optional<FormatEntry> readEntry();
    // Layout B: the text.
    std::optional<QByteArray> layoutBText();
    // The attachment block recognised by its last 16 bytes, checked whole first; then the
    // files one at a time, in order, to `each` (which returns false to stop). False when there
    // is no block or it is damaged: `each` is not called.
    bool readAttachments(const std::function<bool(Attachment &&)> &each);
    // The clip's plain text as ReadClipText finds it (layout B's text, or the first entry with
    // format id 1), handed to `each` in pieces of at most `pieceSize` bytes, in order, without
    // reading the other entries' data; `each` returns false to stop. False when there is no
    // text or the file is damaged before it (then `each` is not called) or a read fails.
    bool readTextPieces(qint64 pieceSize, const std::function<bool(const QByteArray &)> &each);

private:
    bool readAt(qint64 pos, char *to, qint64 n);
    std::optional<int32_t> longAt(qint64 pos);
    QFile m_file;
    qint64 m_size = 0;
    qint64 m_next = 8;        // where the next layout A entry starts
    int32_t m_count = 0;      // layout A entries
    int32_t m_given = 0;
    bool m_checked = false;
    QStringList m_names;
};

// ---- text of a clip ---------------------------------------------------------------------

// The clip's plain text from a data file of any layout: layout B's text, or the first entry
// with format id 1, up to its first NUL. nullopt when there is none or the file is damaged
// before it.
std::optional<QString> clipTextFromBytes(const QByteArray &file);
std::optional<QString> ReadClipText(const QString &dataPath);
// Whether the clip's text contains `search` in any case (full Unicode case folding, as
// storage/TextMatch.h). The text is read and searched in pieces, so a huge clip is never held
// whole; its bytes are read as ReadClipText reads them (UTF-8, else Windows-1252).
bool ClipTextContains(const QString &dataPath, const QString &search);

// ---- thumbnail file and name trailer ----------------------------------------------------

inline constexpr int NameTrailerSize = 50;
inline constexpr int NameFieldSize = 46;
inline constexpr int ClipNameSize = 50;
inline constexpr int PreviewMaxChars = 1000;
inline constexpr char UnableToDisplayText[] = "Unable to display this format.";
inline constexpr char ProgramSpecificClipName[] = "Program Specific Clip";
inline constexpr char GraphicClipName[] = "Graphic Clip";

struct NameTrailer {
    QString name;          // the 46-character field, right-trimmed
    int32_t color = 0;     // highlight colour when IsHighlightColor(color)
    bool highlighted() const;
};

// The trailer of a thumbnail file's bytes; nullopt when shorter than 50 bytes.
std::optional<NameTrailer> decodeNameTrailer(const QByteArray &thumbnail);
// 46 bytes of name (cut at a whole character, blank-padded) and the colour.
QByteArray encodeNameTrailer(const QString &name, int32_t color);
// The capture path's form: 50 bytes of name, blank-padded (no highlight).
QByteArray encodeNameOnly(const QString &name);
// The body of a thumbnail file (everything before the trailer; empty when there is none).
QByteArray thumbnailBody(const QByteArray &thumbnail);

std::optional<NameTrailer> readNameTrailer(const QString &thumbnailPath);
// Writes the whole thumbnail file: body followed by the trailer bytes.
bool writeThumbnail(const QString &thumbnailPath, const QByteArray &body, const QByteArray &trailer);
// Appends the 50-byte name to the thumbnail file (creating it when missing).
bool appendNameToThumbnail(const QString &thumbnailPath, const QString &name);
// Replaces the last 50 bytes of a thumbnail file by `trailer`; false when the file is
// shorter than 50 bytes or cannot be written.
bool replaceNameTrailer(const QString &thumbnailPath, const QByteArray &trailer);

// The 15 highlight colours (0x00BBGGRR); any other value means no highlight.
bool IsHighlightColor(int32_t color);

// A 50-character name from a text: "Program Specific Clip" for an empty or blank text,
// else its first line after leading blanks and control characters, blank-padded.
QString ClipNameFromText(const QString &text);

// The body of a text clip's thumbnail: up to the first NUL, at most 1000 characters,
// control characters removed except CR and LF, each tab widened to six blanks.
QString previewText(const QString &text);

// A text clip's thumbnail as capture makes it: the preview as body and ClipNameFromText of
// it as name; a text that gives no name has the body "Unable to display this format.".
struct TextThumbnail {
    QByteArray body;
    QString name;
};
TextThumbnail textThumbnail(const QString &text);

// Thumbnail of a picture: its natural size, reduced (never enlarged) to fit the viewer's
// picture area with its proportions.
QSize thumbnailSize(QSize picture, double twipsPerPixel);
// The JPEG body (quality 70) of a graphic clip's thumbnail; empty for a null picture.
QByteArray thumbnailJpeg(const QImage &picture, double twipsPerPixel);
// Writes the JPEG body as the whole thumbnail file; the caller appends the name.
bool MakeThumbnail(const QImage &picture, const QString &thumbnailPath, double twipsPerPixel);
bool MakeThumbnail(const QImage &picture, const QString &thumbnailPath);   // env().twipsPerPixel

}  // namespace tansy::storage
