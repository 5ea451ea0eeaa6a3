// The pure half of the desktop clipboard: how clipboard targets of the X11 desktop map to the
// numbered clipboard formats the program works with, and the byte layouts of those formats
// (device-independent bitmap, "HTML Format", file list). No desktop access here, so every
// conversion can be tested directly; the X11 backend calls these.
#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tansy::platform::mapping {

// ---- size limits of a capture ----

// A text larger than this is kept in one form only (format 1), not four.
constexpr qsizetype LargeTextBytes = qsizetype(64) << 20;
// A single format larger than this is left out of a clip.
constexpr qint64 FormatSizeLimit = qint64(256) << 20;

// ---- targets ----

enum class TargetKind { Meta, Text, Image, Html, UriList, Other };

// What a desktop clipboard target (or a Qt MIME format name) stands for. Meta-targets
// (TARGETS, MULTIPLE, TIMESTAMP, SAVE_TARGETS, DELETE, ...) carry no content.
TargetKind classifyTarget(const QString &target);

// Whether a target serves only to link back to the source document: LibreOffice's
// "application/x-openoffice-link..." and the targets named (or carrying the Windows format
// name) "Link", "ObjectLink" or "OwnerLink". Asking for one can change the source (LibreOffice
// answers by inserting a bookmark into the user's document) and a link is never pasted, so
// these are never asked for: they are not mapped to any format.
bool isLinkBackTarget(const QString &target);

// Whether a target names an encoding of the picture under a type that is not "image/...": GTK
// programs (Firefox's "Copy Image") list the icon encoder's "application/ico" and "text/ico"
// beside "image/x-icon". With a picture the toolkit reads, these count as image targets.
bool isPictureAliasTarget(const QString &target);

// Whether a captured format only repeats the picture a clip already holds (`dib`, its bitmap
// as stored): LibreOffice's own bitmap ("application/x-openoffice-bitmap...", a BMP file) of the
// same pixels, or its enhanced, Windows or own metafile ("application/x-openoffice-emf...",
// "...-wmf...", "...-gdimetafile...") whose only drawing is that bitmap (emfSoleBitmap,
// wmfSoleBitmap, svmSoleBitmap). A metafile that draws anything more is kept, as is a bitmap
// that differs, or one that cannot be read.
bool repeatsPicture(const QString &formatName, const QByteArray &data, const QByteArray &dib);
// Whether two device-independent bitmaps hold the same pixels, whatever their depth and row
// order. Uncompressed 24- and 32-bit bitmaps are compared as they lie, row by row; others are
// decoded. A damaged one is no match.
bool samePixels(const QByteArray &dibA, const QByteArray &dibB);

// One numbered format offered for a clipboard content: a predefined format (name empty) or
// a registered one (id 0 here, the name to register).
struct MappedFormat {
    FormatId id = 0;
    QString name;
    QString target;   // the target that supplies its data (first of its kind)
    bool operator==(const MappedFormat &) const = default;
};

// The numbered formats for a list of targets, in the order the targets are offered: the text
// targets together give 1, 13, 16 and 7; the image targets 8 and 2 (when the owner offers a
// picture the toolkit reads, every "image/..." target it offers and the picture's other names
// (isPictureAliasTarget) count as one of them: Qt and GTK programs offer a dozen encodings of
// one picture); "text/html" gives
// "HTML Format"; "text/uri-list" gives 15, "FileName" and "FileNameW" when it lists local
// files (otherwise it is offered under its own name); every other target a registered format
// under its own name. Meta-targets give nothing; a kind appears once.
// The text formats read the owner's best text target (textTarget), the picture formats its
// best picture target (pictureTarget).
std::vector<MappedFormat> formatsForTargets(const QStringList &targets, bool uriListHasLocalFiles);

// The text target to read: UTF-8 ones first, then the rest in the owner's order.
QString textTarget(const QStringList &targets);
// The picture target to read: PNG (lossless and quick to decode), then BMP, then any other
// encoding the toolkit reads, Qt's own image target last. Empty when none is readable.
QString pictureTarget(const QStringList &targets);

// ---- reading the content of a clipboard owner ----

// How a format's data is taken from a clipboard content: the raw bytes of one target (none
// when the owner gives nothing for it) and the decoded picture.
struct ContentReader {
    std::function<std::optional<QByteArray>(const QString &target)> bytes;
    std::function<QImage()> picture;
};

// Whether a text target's bytes are UTF-8 (UTF8_STRING, text/plain, text/plain;charset=utf-8).
bool isUtf8TextTarget(const QString &target);
// The text of a text target's bytes: UTF-8 for UTF8_STRING and text/plain (Latin-1 where the
// bytes are no valid UTF-8), Latin-1 for STRING.
QString textFromTarget(const QString &target, const QByteArray &bytes);
// The data of text format 1, 7, 13 or 16 from a text target's bytes. A text over
// `largeText` bytes gets format 1 only (taken from UTF-8 bytes as they are); the other
// forms of it are empty.
QByteArray textFormatData(FormatId id, const QString &target, const QByteArray &bytes,
                          qsizetype largeText = LargeTextBytes);
// Decodes picture bytes given under an "image/..." (or Qt's image) target. A picture whose
// bitmap would pass FormatSizeLimit is not decoded (null picture).
QImage decodePicture(const QByteArray &bytes, const QString &target);
// The same, from the start of a random-access device holding the bytes.
QImage decodePicture(QIODevice &device, const QString &target);
// The size a picture's header gives (invalid when it gives none).
QSize pictureSize(const QByteArray &bytes, const QString &target);
QSize pictureSize(QIODevice &device, const QString &target);
// The memory a decode may take: a picture at the bitmap limit, at 16 bits a channel.
constexpr qint64 PictureDecodeLimit = 2 * FormatSizeLimit;

// ---- text ----

QByteArray ansiText(const QString &text);      // UTF-8 + NUL (formats 1 and 7)
QByteArray unicodeText(const QString &text);   // UTF-16LE + two NUL bytes (format 13)
QByteArray localeId();                         // format 16: the 4-byte locale id (en-US)
// The text of format 1, 7 or 13 data, up to the first NUL.
QString textFromFormat(FormatId id, const QByteArray &bytes);

// ---- device-independent bitmap (format 8) ----

// BITMAPINFOHEADER (40 bytes) and rows bottom-up, each padded to 4 bytes: 24 bits per pixel
// for opaque pictures, 32 bits (blue, green, red, alpha) for pictures with alpha.
QByteArray imageToDib(const QImage &image);
// The bitmap block of picture bytes given under an "image/..." target, as imageToDib of the
// decoded picture would give it; none when the picture cannot be decoded or its bitmap would
// pass FormatSizeLimit. A picture the decoder gives at 32 bits a pixel is decoded straight into
// the block's memory and turned into its rows there: it is never held twice.
std::optional<QByteArray> decodePictureAsDib(const QByteArray &bytes, const QString &target);
// The same, reading the bytes from the start of a random-access device as the decoder asks for
// them (they need not be in memory). A PNG of the usual kinds is decoded straight into the
// block's rows (PngBitmap.h); when it is damaged, `problem` gets what its decoder found.
std::optional<QByteArray> decodePictureAsDib(QIODevice &device, const QString &target, QString *problem = nullptr);
// Lends `look` the picture of a bitmap block made by imageToDib (24 or 32 bits, bottom-up),
// in the block's own memory: the rows are turned top-down for the call and back afterwards.
// False (and `look` not called) for any other block.
bool lookAtDibInPlace(QByteArray &dib, const std::function<void(const QImage &)> &look);
// Reads 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or with bit fields, bottom-up or
// top-down, any header size from 40 bytes (V4, V5). Damaged or truncated data gives a null
// image; nothing is allocated beyond what the data can hold.
QImage dibToImage(const QByteArray &dib);

// ---- "HTML Format" ----

// Builds the "HTML Format" block around an HTML document or fragment (UTF-8): the header
// Version, StartHTML, EndHTML, StartFragment, EndFragment (and SourceURL when given), with
// byte offsets from the start of the block. The fragment is what lies between the
// <!--StartFragment--> and <!--EndFragment--> comments when the HTML has them, otherwise the
// body's content; HTML without a body is wrapped in <html><body> with the comments added.
QByteArray buildHtmlFormat(const QByteArray &html, const QByteArray &sourceUrl = {});

struct HtmlFormat {
    bool valid = false;   // a header with usable offsets
    QByteArray html;      // StartHTML up to EndHTML (or the fragment when StartHTML is -1)
    QByteArray fragment;  // StartFragment up to EndFragment
    QByteArray sourceUrl;
};
// Reads an "HTML Format" block; offsets outside the block or out of order make it invalid.
HtmlFormat parseHtmlFormat(const QByteArray &block);

// ---- file list (format 15) ----

// DROPFILES header (20 bytes: list offset 20, point 0,0, not client area, wide) followed by
// each path in UTF-16LE with a NUL, and a closing NUL.
QByteArray buildDropFiles(const QStringList &paths);
// Reads a DROPFILES block, wide or 8-bit; a damaged block gives what could be read.
QStringList parseDropFiles(const QByteArray &block);

// The local paths of a text/uri-list (comments and non-file addresses left out).
QStringList localPathsFromUriList(const QByteArray &uriList);
QByteArray uriListFromPaths(const QStringList &paths);

// ---- between numbered formats and MIME data ----

// The data of a mapped format taken from a content (another owner's, or MIME data of our
// own): text encoded for 1, 7, 13 and 16, the picture as a bitmap for 8, the HTML wrapped in
// its header, the file list built from the URI list. Empty when the content has nothing for
// it; format 2 never has data (a bitmap handle cannot be read as bytes).
QByteArray formatData(const MappedFormat &format, const ContentReader &content);
QByteArray formatData(const MappedFormat &format, const QMimeData &mime);
// Reads MIME data of our own (held in this process) as a clipboard content.
ContentReader mimeContentReader(const QMimeData &mime);

// A numbered format as it is put on the clipboard.
struct Entry {
    FormatId id = 0;
    QString name;   // registered formats only
    QByteArray bytes;
};

// Fills MIME data from numbered formats, the reverse of the mapping: the text (13 before 1
// before 7) through setText, a bitmap (8) through setImageData, "HTML Format" as text/html,
// the file list (15, else "FileNameW"/"FileName") as text/uri-list, every other registered
// format under its name. A picture given apart (the toolkit's picture) wins over format 8.
// Formats without a desktop form (3, 14, 16, 2) are left out.
void fillMimeData(QMimeData &mime, const std::vector<Entry> &entries, const QImage &picture = {});

}  // namespace tansy::platform::mapping
