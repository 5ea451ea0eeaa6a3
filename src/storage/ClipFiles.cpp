/*
 * Names the files of clipboard, history and library group clips, and reads and writes their data
 * and thumbnail files. A data file comes in three layouts, told apart by its first two 32-bit
 * values: A (marker, count, named entries, optional attachment tail), B (two markers and one text)
 * and C (count, then unnamed entries). Each layout has an encoder, a decoder over a whole byte
 * array and a writer that replaces the file atomically. DataFileReader reads the same layouts from
 * an open file by position, so entries, the text and attachments can be taken one at a time;
 * checkEntries must succeed before readEntry gives anything. A thumbnail ends in a fixed name
 * trailer, and a clip's text yields its name, preview and JPEG thumbnail.
 */
#include "storage/ClipFiles.h"

#include "platform/ImageLib.h"
#include "startup/Environment.h"
#include "storage/FileIO.h"
#include "storage/TextMatch.h"

#include <QDir>
#include <QRegularExpression>
#include <QPainter>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tansy::storage {

// ---- file names -------------------------------------------------------------------------

ClipPaths clipboardClipPaths(const QString &folder, int slot)
{
    const QString base = folder + QStringLiteral("Clip") + QString::number(slot);
    return {base + QStringLiteral(".img"), base + QStringLiteral(".tmb"), base + QStringLiteral(".Mix")};
}

ClipPaths historyClipPaths(const QString &folder, int index)
{
    const QString base = folder + QStringLiteral("Clip") + QString::number(index);
    // History clips use the same naming as clipboard slots, but the third path is left empty.
    return {base + QStringLiteral(".img"), base + QStringLiteral(".tmb"), QString()};
}

int lastClipIndexFromFiles(const QString &folder, const QString &nameFilter, int limit)
{
    QStringList files = QDir(folder).entryList({nameFilter}, QDir::Files | QDir::Hidden, QDir::NoSort);
    // A clip being added ("ClipNew.img") has no slot yet.
    files.removeIf([](const QString &name) { return name.compare(QLatin1String("ClipNew.img"), Qt::CaseInsensitive) == 0; });
    // Starts from the file count minus one, and any higher number in a name raises it. Example:
    // Clip0.img and Clip7.img give max(1, 7) = 7, which a limit of 5 clamps to 4; with no files
    // the result is -1.
    int last = int(files.size()) - 1;
    // Nine digits at most keep toInt within int range.
    static const QRegularExpression numbered(QStringLiteral("^clip(\\d{1,9})\\.img$"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const QString &name : files) {
        auto m = numbered.match(name);
        if (m.hasMatch())
            last = std::max(last, m.captured(1).toInt());
    }
    return std::min(last, limit - 1);
}

QString libraryFolder(const QString &dataFolder, int library)
{
    // The folder ends in a slash, so file names are appended directly.
    return dataFolder + QStringLiteral("Lib") + QString::number(library) + QLatin1Char('/');
}

ClipPaths groupClipPaths(const QString &dataFolder, int library, int group, int slot)
{
    const QString lib = libraryFolder(dataFolder, library);
    // Example: library 2, group 3, slot 5 gives Lib2/Group3.5, Lib2/Thumb3.5 and Lib2/Mixer3.5.
    const QString suffix = QString::number(group) + QLatin1Char('.') + QString::number(slot);
    return {lib + QStringLiteral("Group") + suffix, lib + QStringLiteral("Thumb") + suffix,
            lib + QStringLiteral("Mixer") + suffix};
}

// These overloads take their folders from env().
ClipPaths clipboardClipPaths(int slot) { return clipboardClipPaths(env().clipboardFolder, slot); }
ClipPaths historyClipPaths(int index) { return historyClipPaths(env().historyFolder, index); }
ClipPaths groupClipPaths(int library, int group, int slot)
{
    return groupClipPaths(env().dataFolder, library, group, slot);
}

// ---- data file --------------------------------------------------------------------------

namespace {

constexpr qint64 MinEntryA = 12;   // id, name length, data length
constexpr qint64 MinEntryC = 8;    // id, data length
constexpr qint64 BlockFooter = 4 + 4 + WordFormatMarkerSize;   // Long 0, start, marker

QByteArray markerBytes() { return QByteArray(WordFormatMarker, WordFormatMarkerSize); }

// Layout A given piece by piece to `put`, so a file write never holds a second copy of large
// entries: the head, each entry's fields and then its data as it is, then the tail. Stops at
// the first piece `put` refuses.
bool putLayoutA(const PiecePut &put, const std::vector<FormatEntry> &entries,
                const std::optional<DataTail> &tail)
{
    ByteWriter head;
    head.writeLong(LayoutMarker);
    head.writeLong(int32_t(entries.size()));
    if (!put(head.bytes()))
        return false;
    // written counts the bytes already handed out, so the attachment block's stored start points
    // just after the last entry.
    qint64 written = head.bytes().size();
    for (const FormatEntry &e : entries) {
        const QByteArray name = toAnsi(e.name);
        ByteWriter fields;
        fields.writeLong(e.id);
        fields.writeLong(int32_t(name.size()));
        fields.writeBytes(name);
        fields.writeLong(int32_t(e.data.size()));
        if (!put(fields.bytes()) || !put(e.data))
            return false;
        written += fields.bytes().size() + e.data.size();
    }
    if (!tail)
        return true;
    if (tail->kind == DataTail::NoAttachments)
        return put(QByteArray(4, '\0'));
    return put(encodeAttachmentBlock(tail->attachments, written));
}

// A count that the rest of the file cannot hold is damage, found before any loop runs.
bool countFits(ByteReader &r, int32_t count, qint64 minEntry)
{
    // Dividing instead of multiplying cannot overflow: with 100 bytes left and MinEntryA 12, at
    // most 8 entries fit.
    return r.ok() && count >= 0 && qint64(count) <= r.remaining() / minEntry;
}

}  // namespace

QByteArray encodeAttachmentBlock(const std::vector<Attachment> &files, qint64 start)
{
    ByteWriter w;
    for (const Attachment &a : files) {
        const QByteArray path = toAnsi(a.path);
        w.writeLong(int32_t(path.size()));
        w.writeBytes(path);
        w.writeLong(int32_t(a.data.size()));
        w.writeBytes(a.data);
    }
    // The Long 0 closes the list as a zero path length; the start position follows it.
    w.writeLong(0);
    w.writeLong(int32_t(start + 1));   // positions in the file count from 1
    w.writeBytes(markerBytes());
    return w.bytes();
}

QByteArray encodeLayoutA(const std::vector<FormatEntry> &entries, const std::optional<DataTail> &tail)
{
    QByteArray out;
    // The lambda never refuses a piece, so out ends up holding the whole file.
    putLayoutA([&out](const QByteArray &piece) { out.append(piece); return true; }, entries, tail);
    return out;
}

std::optional<std::vector<Attachment>> decodeAttachmentBlock(const QByteArray &file)
{
    const qint64 size = file.size();
    if (size < BlockFooter || file.right(WordFormatMarkerSize) != markerBytes())
        return std::nullopt;
    // The stored position is 1-based. Example: a block written after 40 bytes of entries stores
    // 41, giving start 40.
    const int32_t position = getLong(file, size - WordFormatMarkerSize - 4);
    const qint64 start = qint64(position) - 1;
    const qint64 listEnd = size - WordFormatMarkerSize - 4;   // just after the closing Long 0
    // The start must leave room for at least the closing Long 0 before listEnd.
    if (position <= 0 || start > listEnd - 4)
        return std::nullopt;
    // Only the list itself is read: a length can never reach into the footer.
    const QByteArray list = file.left(listEnd);
    ByteReader r(list, start);
    std::vector<Attachment> files;
    for (;;) {
        const int32_t pathLength = r.readLong();
        if (!r.ok())
            return std::nullopt;
        if (pathLength == 0)
            break;
        Attachment a;
        a.path = fromAnsi(r.readBytes(pathLength));
        a.data = r.readBytes(r.readLong());
        if (!r.ok())
            return std::nullopt;
        files.push_back(std::move(a));
    }
    if (!r.atEnd())
        return std::nullopt;   // the list must end exactly where the footer starts
    return files;
}

std::optional<LayoutA> decodeLayoutA(const QByteArray &file)
{
    ByteReader r(file);
    if (r.readLong() != LayoutMarker)
        return std::nullopt;
    // The count is checked against the bytes left before any entry is read.
    const int32_t count = r.readLong();
    if (!countFits(r, count, MinEntryA))
        return std::nullopt;
    LayoutA out;
    for (int32_t i = 0; i < count; ++i) {
        FormatEntry e;
        e.id = r.readLong();
        e.name = fromAnsi(r.readBytes(r.readLong()));
        e.data = r.readBytes(r.readLong());
        if (!r.ok())
            return std::nullopt;
        out.entries.push_back(std::move(e));
    }
    const qint64 end = r.pos();
    // rest holds the raw bytes after the entries, whether or not a tail is recognised in them.
    out.rest = file.mid(end);
    if (out.rest.size() == 4 && getLong(out.rest, 0) == 0) {
        out.tail = DataTail{DataTail::NoAttachments, {}};
    } else if (!out.rest.isEmpty() && out.rest.endsWith(markerBytes()) &&
               getLong(file, file.size() - WordFormatMarkerSize - 4) == end + 1) {
        // An attachment block is taken only when its stored start equals the end of the entries
        // plus one; if it fails to decode, tail stays unset.
        if (auto files = decodeAttachmentBlock(file))
            out.tail = DataTail{DataTail::Attachments, std::move(*files)};
    }
    return out;
}

bool writeLayoutA(const QString &path, const std::vector<FormatEntry> &entries, const std::optional<DataTail> &tail)
{
    // The pieces go straight to the atomic writer instead of being joined into one buffer first.
    return writeFileAtomicInPieces(path, [&](const PiecePut &put) {
        return putLayoutA(put, entries, tail);
    });
}

QByteArray encodeLayoutB(const QByteArray &text)
{
    ByteWriter w;
    w.writeLong(LayoutMarker);
    // Two markers tell B apart from A, whose second value is a non-negative count.
    w.writeLong(LayoutMarker);
    w.writeLong(int32_t(text.size()));
    w.writeBytes(text);
    return w.bytes();
}

std::optional<QByteArray> decodeLayoutB(const QByteArray &file)
{
    ByteReader r(file);
    if (r.readLong() != LayoutMarker || r.readLong() != LayoutMarker)
        return std::nullopt;
    QByteArray text = r.readBytes(r.readLong());
    if (!r.ok())
        return std::nullopt;
    return text;
}

bool writeLayoutB(const QString &path, const QByteArray &text) { return writeFileAtomic(path, encodeLayoutB(text)); }

QByteArray encodeLayoutC(const std::vector<FormatEntry> &entries)
{
    ByteWriter w;
    // Layout C has no marker: its first value is the count, which is never negative.
    w.writeLong(int32_t(entries.size()));
    for (const FormatEntry &e : entries) {
        w.writeLong(e.id);
        w.writeLong(int32_t(e.data.size()));
        w.writeBytes(e.data);
    }
    return w.bytes();
}

std::optional<std::vector<FormatEntry>> decodeLayoutC(const QByteArray &file)
{
    ByteReader r(file);
    const int32_t count = r.readLong();
    if (!countFits(r, count, MinEntryC))
        return std::nullopt;
    std::vector<FormatEntry> entries;
    for (int32_t i = 0; i < count; ++i) {
        FormatEntry e;
        e.id = r.readLong();
        e.data = r.readBytes(r.readLong());
        if (!r.ok())
            return std::nullopt;
        entries.push_back(std::move(e));
    }
    return entries;
}

bool writeLayoutC(const QString &path, const std::vector<FormatEntry> &entries)
{
    return writeFileAtomic(path, encodeLayoutC(entries));
}

// Example: a first Long of 3 gives C; marker then marker gives B; marker then 5 gives A; marker
// then -2, or a file under 8 bytes, gives Invalid.
DataLayout dataLayoutOf(const QByteArray &file)
{
    if (file.size() < 4)
        return DataLayout::Invalid;
    const int32_t a = getLong(file, 0);
    if (a >= 0)
        return DataLayout::C;
    if (a != LayoutMarker || file.size() < 8)
        return DataLayout::Invalid;
    const int32_t b = getLong(file, 4);
    if (b == LayoutMarker)
        return DataLayout::B;
    return b >= 0 ? DataLayout::A : DataLayout::Invalid;
}

// ---- reading a data file in pieces --------------------------------------------------------

DataFileReader::DataFileReader(const QString &path)
{
    // Opened through the system call so errno can be read: a missing file stays silent, any other
    // failure is reported, and either way the reader stays unopened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            reportUnreadable(FileError{path, errno});
        return;
    }
    // AutoCloseHandle hands the descriptor to m_file, which closes it from then on; if opening
    // fails, it is closed here instead.
    if (!m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
    m_size = m_file.size();
}

bool DataFileReader::readAt(qint64 pos, char *to, qint64 n)
{
    // Written as n > m_size - pos so the check cannot overflow; a read beyond the size known at
    // open fails instead of returning fewer bytes.
    if (pos < 0 || n < 0 || n > m_size - pos || !m_file.seek(pos))
        return false;
    // read may return fewer bytes than asked, so the loop continues until n bytes have arrived; a
    // zero or error return fails.
    while (n > 0) {
        const qint64 got = m_file.read(to, n);
        if (got <= 0)
            return false;
        to += got;
        n -= got;
    }
    return true;
}

std::optional<int32_t> DataFileReader::longAt(qint64 pos)
{
    char b[4];
    if (!readAt(pos, b, 4))
        return std::nullopt;
    return getLong(QByteArray::fromRawData(b, 4), 0);
}

DataLayout DataFileReader::layout()
{
    // Only the first eight bytes, or fewer in a smaller file, are needed to tell the layout.
    QByteArray head(int(std::min<qint64>(m_size, 8)), '\0');
    if (!isOpen() || !readAt(0, head.data(), head.size()))
        return DataLayout::Invalid;
    return dataLayoutOf(head);
}

bool DataFileReader::checkEntries()
{
    // Walks every entry's lengths without reading data, so readEntry can rely on the positions
    // later; m_checked is cleared first, so a failed check leaves readEntry giving nothing.
    m_checked = false;
    const auto marker = longAt(0);
    const auto count = longAt(4);
    // The bound uses the 12-byte smallest entry: with 200 bytes after the head, at most 16 entries
    // are allowed.
    if (!marker || !count || *marker != LayoutMarker || *count < 0 || *count > (m_size - 8) / MinEntryA)
        return false;
    qint64 pos = 8;
    QStringList names;
    for (int32_t i = 0; i < *count; ++i) {
        const auto nameLength = longAt(pos + 4);
        if (!nameLength || *nameLength < 0)
            return false;
        const auto dataLength = longAt(pos + 8 + *nameLength);
        // The data length must fit in what is left after its own length field.
        if (!dataLength || *dataLength < 0 || *dataLength > m_size - (pos + 12 + *nameLength))
            return false;
        // Only the first 1024 bytes of each name are kept in m_names.
        QByteArray name(qMin<qint64>(*nameLength, 1024), Qt::Uninitialized);
        if (!readAt(pos + 8, name.data(), name.size()))
            return false;
        names.append(fromAnsi(name));
        // Example: at pos 8, a 4-byte name and 100 bytes of data move pos to 8 + 12 + 4 + 100 =
        // 124.
        pos += 12 + qint64(*nameLength) + *dataLength;
    }
    // The cursor state is set only after the whole walk has succeeded.
    m_names = std::move(names);
    m_count = *count;
    m_given = 0;
    m_next = 8;
    m_checked = true;
    return true;
}

std::optional<FormatEntry> DataFileReader::readEntry()
{
    // Gives entries in file order, one per call, starting from m_next; nullopt once all m_count
    // have been given.
    if (!m_checked || m_given >= m_count)
        return std::nullopt;
    FormatEntry e;
    const auto id = longAt(m_next);
    const auto nameLength = longAt(m_next + 4);
    if (!id || !nameLength)
        return std::nullopt;
    QByteArray name(*nameLength, Qt::Uninitialized);
    const auto dataLength = longAt(m_next + 8 + *nameLength);
    if (!dataLength || !readAt(m_next + 8, name.data(), *nameLength))
        return std::nullopt;
    e.id = *id;
    e.name = fromAnsi(name);
    e.data = QByteArray(*dataLength, Qt::Uninitialized);
    if (!readAt(m_next + 12 + *nameLength, e.data.data(), *dataLength))
        return std::nullopt;
    m_next += 12 + qint64(*nameLength) + *dataLength;
    ++m_given;
    return e;
}

std::optional<QByteArray> DataFileReader::layoutBText()
{
    // In layout B the text length sits at byte 8, after the two markers, and the text starts at
    // byte 12.
    const auto size = longAt(8);
    if (layout() != DataLayout::B || !size || *size < 0 || *size > m_size - 12)
        return std::nullopt;
    QByteArray text(*size, Qt::Uninitialized);
    if (!readAt(12, text.data(), *size))
        return std::nullopt;
    return text;
}

bool DataFileReader::readTextPieces(qint64 pieceSize, const std::function<bool(const QByteArray &)> &each)
{
    // Finds the text, which is format id 1, without loading other entries: in B it is the single
    // text, in A and C the first entry with id 1. It is handed to each in pieces; the result is
    // true once the text is found and read, even if each stopped early.
    if (!isOpen() || pieceSize <= 0)
        return false;
    qint64 offset = -1, size = 0;
    const DataLayout kind = layout();
    if (kind == DataLayout::B) {
        const auto length = longAt(8);
        if (!length || *length < 0 || *length > m_size - 12)
            return false;
        offset = 12;
        size = *length;
    } else if (kind == DataLayout::A || kind == DataLayout::C) {
        const bool named = kind == DataLayout::A;
        qint64 pos = named ? 8 : 4;
        const auto count = longAt(pos - 4);
        if (!count || *count < 0 || *count > (m_size - pos) / (named ? MinEntryA : MinEntryC))
            return false;
        // The loop ends at the first entry with id 1, as soon as offset is set.
        for (int32_t i = 0; i < *count && offset < 0; ++i) {
            const auto id = longAt(pos);
            const auto nameLength = named ? longAt(pos + 4) : std::optional<int32_t>(0);
            if (!id || !nameLength || *nameLength < 0)
                return false;
            // C entries have no name, so nameLength is 0 and the length field follows the id
            // directly.
            const qint64 lengthAt = pos + (named ? 8 : 4) + *nameLength;
            const auto length = longAt(lengthAt);
            if (!length || *length < 0 || *length > m_size - (lengthAt + 4))
                return false;
            if (*id == 1) {
                offset = lengthAt + 4;
                size = *length;
            }
            pos = lengthAt + 4 + *length;
        }
        if (offset < 0)
            return false;
    } else {
        return false;
    }
    QByteArray piece;
    for (qint64 done = 0; done < size;) {
        // Example: 150 KiB of text read in 64 KiB pieces gives pieces of 64, 64 and 22 KiB.
        const qint64 n = std::min(pieceSize, size - done);
        piece.resize(n);
        if (!readAt(offset + done, piece.data(), n))
            return false;
        done += n;
        if (!each(piece))
            break;
    }
    return true;
}

bool DataFileReader::readAttachments(const std::function<bool(Attachment &&)> &each)
{
    // Works in two passes: the first walks the whole list by its lengths so nothing is handed out
    // from a damaged list, the second reads each path and file for each.
    if (m_size < BlockFooter)
        return false;
    QByteArray marker(WordFormatMarkerSize, '\0');
    if (!readAt(m_size - WordFormatMarkerSize, marker.data(), marker.size()) || marker != markerBytes())
        return false;
    const auto position = longAt(m_size - WordFormatMarkerSize - 4);
    const qint64 listEnd = m_size - WordFormatMarkerSize - 4;   // just after the closing Long 0
    // Same footer rule as decodeAttachmentBlock: a 1-based start that leaves room for the closing
    // Long 0.
    if (!position || *position <= 0 || qint64(*position) - 1 > listEnd - 4)
        return false;
    const qint64 start = qint64(*position) - 1;
    // The whole list is checked before the first file is handed out: only the list itself
    // is read, a length can never reach into the footer.
    for (qint64 pos = start;;) {
        const auto pathLength = longAt(pos);
        if (!pathLength || *pathLength < 0 || pos + 4 > listEnd)
            return false;
        if (*pathLength == 0) {
            // The closing zero must be the last Long before the footer.
            if (pos + 4 != listEnd)
                return false;
            break;
        }
        // The file length is read only when its field lies inside the list.
        const auto fileLength = pos + 8 + *pathLength <= listEnd ? longAt(pos + 4 + *pathLength) : std::nullopt;
        if (!fileLength || *fileLength < 0 || *fileLength > listEnd - (pos + 8 + *pathLength))
            return false;
        pos += 8 + qint64(*pathLength) + *fileLength;
    }
    for (qint64 pos = start;;) {
        // These reads were already proved readable by the first pass, so their results are
        // dereferenced without checks.
        const int32_t pathLength = *longAt(pos);
        if (pathLength == 0)
            return true;
        QByteArray path(pathLength, Qt::Uninitialized);
        const int32_t fileLength = *longAt(pos + 4 + pathLength);
        Attachment a;
        a.data = QByteArray(fileLength, Qt::Uninitialized);
        if (!readAt(pos + 4, path.data(), pathLength) || !readAt(pos + 8 + pathLength, a.data.data(), fileLength))
            return false;
        a.path = fromAnsi(path);
        // A false from each stops the reading early but still counts as success.
        if (!each(std::move(a)))
            return true;
        pos += 8 + qint64(pathLength) + fileLength;
    }
}

// ---- attachment paths ---------------------------------------------------------------------

namespace {
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // The folder keeps its trailing slash; a path without any slash gives an empty folder.
    return slash < 0 ? QString() : path.left(slash + 1);
}
}  // namespace

QString attachmentTarget(const QString &storedPath, const QString &profileFolder, const QString &allowedFolder)
{
    QString profile = profileFolder;
    // Trailing slashes of the profile are removed, but a lone '/' is kept.
    while (profile.endsWith(QLatin1Char('/')) && profile.size() > 1)
        profile.chop(1);
    QString path = storedPath;
    // Example: '%ROOTDIR%\Docs\a.txt' with the profile '/p/' becomes '/p/Docs/a.txt'.
    path.replace(QStringLiteral("%ROOTDIR%"), profile);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only absolute paths that name a file are accepted, and a NUL rejects the path.
    if (!path.startsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return {};
    // Empty parts from doubled slashes are dropped, and any '.' or '..' part rejects the whole
    // path.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return {};
    const QString clean = QLatin1Char('/') + parts.join(QLatin1Char('/'));
    // An empty allowedFolder lets any folder through.
    if (!allowedFolder.isEmpty() && folderOf(clean) != allowedFolder)
        return {};
    return clean;
}

QStringList attachmentTargets(const std::vector<Attachment> &files, const QString &profileFolder)
{
    QStringList out;
    QString folder;
    for (const Attachment &a : files) {
        // The first target's folder becomes the allowed folder for every later one, and one
        // rejected path empties the whole result.
        const QString target = attachmentTarget(a.path, profileFolder, folder);
        if (target.isEmpty())
            return {};
        if (folder.isEmpty())
            folder = folderOf(target);
        out.append(target);
    }
    return out;
}

// ---- text of a clip ---------------------------------------------------------------------

namespace {
QString textUpToNul(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return fromAnsi(nul < 0 ? bytes : bytes.left(nul));
}

// Walks `count` entries and returns the data of the first with format id 1.
std::optional<QByteArray> findTextEntry(ByteReader &r, int32_t count, bool named)
{
    if (!countFits(r, count, named ? MinEntryA : MinEntryC))
        return std::nullopt;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = r.readLong();
        // In layout A the name is skipped by its length.
        if (named)
            r.skip(r.readLong());
        const int32_t size = r.readLong();
        if (!r.ok())
            return std::nullopt;
        if (id == 1) {
            QByteArray data = r.readBytes(size);
            if (!r.ok())
                return std::nullopt;
            return data;
        }
        // skip fails when the data runs past the end, which ends the search with nullopt.
        if (!r.skip(size))
            return std::nullopt;
    }
    return std::nullopt;
}
}  // namespace

std::optional<QString> clipTextFromBytes(const QByteArray &file)
{
    ByteReader r(file);
    // Any first value other than the marker is taken as a layout C count, whose range countFits
    // checks.
    const int32_t a = r.readLong();
    if (!r.ok())
        return std::nullopt;
    std::optional<QByteArray> text;
    if (a == LayoutMarker) {
        const int32_t b = r.readLong();
        if (!r.ok())
            return std::nullopt;
        if (b == LayoutMarker) {
            QByteArray bytes = r.readBytes(r.readLong());
            if (r.ok())
                text = std::move(bytes);
        } else {
            text = findTextEntry(r, b, true);
        }
    } else {
        text = findTextEntry(r, a, false);
    }
    if (!text)
        return std::nullopt;
    return textUpToNul(*text);
}

std::optional<QString> ReadClipText(const QString &dataPath)
{
    // A missing data file is an empty slot: it must not be created by reading it.
    if (!fileExists(dataPath))
        return std::nullopt;
    const std::optional<QByteArray> bytes = readDataFileChecked(dataPath);
    if (!bytes)
        return std::nullopt;
    return clipTextFromBytes(*bytes);
}

bool ClipTextContains(const QString &dataPath, const QString &search)
{
    constexpr qint64 PieceSize = 64 * 1024;
    DataFileReader reader(dataPath);
    FoldedMatcher matcher(search);
    // The text ends at its first NUL.
    bool ended = false;
    auto upToNul = [&ended](const QByteArray &piece) {
        const qsizetype nul = piece.indexOf('\0');
        if (nul >= 0)
            ended = true;
        return nul < 0 ? QByteArrayView(piece) : QByteArrayView(piece).first(nul);
    };
    // First as UTF-8. Like fromAnsi, bytes that are not UTF-8 anywhere in the text make all of
    // it Windows-1252: then the text is searched again from its start.
    Utf8Check check;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const bool hasText = reader.readTextPieces(PieceSize, [&](const QByteArray &piece) {
        const QByteArrayView bytes = upToNul(piece);
        if (!check.feed(bytes))
            return false;
        matcher.feed(QString(utf8(bytes)));
        // Reading stops once a match is found or a NUL has ended the text.
        return !matcher.found() && !ended;
    });
    // No text at all, or a match in the UTF-8 pass, settles the answer here.
    if (!hasText || matcher.found())
        return hasText && matcher.found();
    // If the bytes read were all valid UTF-8 and nothing matched, the text does not contain the
    // search.
    if (check.valid())
        return false;
    // Both the matcher and the NUL flag are reset before the text is read again from its start.
    matcher.reset();
    ended = false;
    reader.readTextPieces(PieceSize, [&](const QByteArray &piece) {
        // A true return from feed stops the reading.
        return !matcher.feed(fromWindows1252(upToNul(piece))) && !ended;
    });
    return matcher.found();
}

// ---- thumbnail file and name trailer ----------------------------------------------------

namespace {
constexpr std::array<int32_t, 15> kHighlightColors = {
    0xFFFFFF, 0xC0C0FF, 0xC0E0FF, 0xC0FFC0, 0xC0C0C0, 0x8080FF, 0x80FFFF, 0x80FF80,
    0x808080, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFFC0, 0xFF8080, 0xFF0000,
};

bool validUtf8(const QByteArray &b)
{
    // A stateless decoder checks the field as a whole, so a sequence cut at the end counts as an
    // error.
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(d(b));
    return !d.hasError();
}

// A fixed field cut to 46 bytes may end inside a character that a 50-byte writer wrote
// whole: such a broken last character is dropped, so the rest still reads as UTF-8.
QString decodeNameField(QByteArray field)
{
    if (!validUtf8(field)) {
        qsizetype cut = field.size();
        // Example: a field ending in the first two bytes of a three-byte character: back 1 is a
        // continuation byte, back 2 is the lead byte, so two bytes are cut; an ASCII last byte
        // cuts nothing.
        for (int back = 1; back <= 3 && cut - back >= 0; ++back) {
            const auto c = uint8_t(field[cut - back]);
            if ((c & 0xC0) == 0x80)
                continue;   // continuation byte: keep looking for the lead byte
            if (c >= 0xC0)
                cut -= back;
            break;
        }
        // The cut is kept only when the rest is then valid, so damage elsewhere is left to
        // fromAnsi.
        if (cut < field.size() && validUtf8(field.left(cut)))
            field.truncate(cut);
    }
    QString name = fromAnsi(field);
    qsizetype end = name.size();
    // The spaces that pad the fixed field are removed from the end.
    while (end > 0 && name[end - 1] == QLatin1Char(' '))
        --end;
    return name.left(end);
}

// Cut to at most n UTF-16 units without splitting a surrogate pair.
QString leftWhole(const QString &s, qsizetype n)
{
    // Example: n = 3 where unit 2 is a high surrogate gives two units.
    if (s.size() <= n)
        return s;
    if (n > 0 && s[n - 1].isHighSurrogate())
        --n;
    return s.left(n);
}
}  // namespace

bool IsHighlightColor(int32_t color)
{
    // A colour counts as a highlight only when it equals one of the fifteen table entries.
    return std::find(kHighlightColors.begin(), kHighlightColors.end(), color) != kHighlightColors.end();
}

bool NameTrailer::highlighted() const { return IsHighlightColor(color); }

std::optional<NameTrailer> decodeNameTrailer(const QByteArray &thumbnail)
{
    if (thumbnail.size() < NameTrailerSize)
        return std::nullopt;
    // The trailer is the last NameTrailerSize bytes: the name field, then a 32-bit colour.
    const qsizetype at = thumbnail.size() - NameTrailerSize;
    NameTrailer t;
    t.name = decodeNameField(thumbnail.mid(at, NameFieldSize));
    t.color = getLong(thumbnail, at + NameFieldSize);
    return t;
}

QByteArray encodeNameTrailer(const QString &name, int32_t color)
{
    ByteWriter w;
    w.writeText(name, NameFieldSize);
    w.writeLong(color);
    return w.bytes();
}

QByteArray encodeNameOnly(const QString &name) { return fixedText(name, ClipNameSize); }

QByteArray thumbnailBody(const QByteArray &thumbnail)
{
    // A file shorter than the trailer gives an empty body.
    return thumbnail.size() < NameTrailerSize ? QByteArray() : thumbnail.left(thumbnail.size() - NameTrailerSize);
}

std::optional<NameTrailer> readNameTrailer(const QString &thumbnailPath)
{
    // Only the trailer is read: a large preview body is never loaded to find a name.
    QFile f(thumbnailPath);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = f.size();
    // Seeks to the trailer so only its bytes are read.
    if (size < NameTrailerSize || !f.seek(size - NameTrailerSize))
        return std::nullopt;
    const QByteArray trailer = f.read(NameTrailerSize);
    if (trailer.size() != NameTrailerSize)
        return std::nullopt;
    return decodeNameTrailer(trailer);
}

bool writeThumbnail(const QString &thumbnailPath, const QByteArray &body, const QByteArray &trailer)
{
    return writeFileAtomic(thumbnailPath, body + trailer);
}

bool appendNameToThumbnail(const QString &thumbnailPath, const QString &name)
{
    // Reads the whole file and writes it back with the name-only field appended.
    return writeFileAtomic(thumbnailPath, readWholeFile(thumbnailPath) + encodeNameOnly(name));
}

bool replaceNameTrailer(const QString &thumbnailPath, const QByteArray &trailer)
{
    QByteArray bytes = readWholeFile(thumbnailPath);
    // The trailer is replaced in place only when the file can hold one and the new trailer has
    // exactly its size.
    if (bytes.size() < NameTrailerSize || trailer.size() != NameTrailerSize)
        return false;
    bytes.replace(bytes.size() - NameTrailerSize, NameTrailerSize, trailer);
    return writeFileAtomic(thumbnailPath, bytes);
}

QString ClipNameFromText(const QString &text)
{
    const QString none = QString::fromLatin1(ProgramSpecificClipName);
    qsizetype start = 0;
    // Leading spaces and control characters (code 32 and below) are skipped; the name then runs to
    // the next control character, so inner spaces stay.
    while (start < text.size() && text[start].unicode() <= 32)
        ++start;
    if (start == text.size())
        return none;
    qsizetype end = start;
    while (end < text.size() && text[end].unicode() > 31)
        ++end;
    QString name = leftWhole(text.mid(start, end - start), ClipNameSize);
    // Cut to ClipNameSize units and padded with spaces. Example: '  Hello\r\nworld' gives 'Hello'
    // padded; all-blank text gives ProgramSpecificClipName.
    return name.leftJustified(ClipNameSize, QLatin1Char(' '));
}

QString previewText(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    // The text is cut at the NUL and to PreviewMaxChars before filtering, so tabs expanded to six
    // spaces can make the result longer than the limit.
    const QString kept = leftWhole(nul < 0 ? text : text.left(nul), PreviewMaxChars);
    QString out;
    out.reserve(kept.size());
    for (QChar c : kept) {
        if (c == QLatin1Char('\t'))
            out.append(QStringLiteral("      "));
        else if (c.unicode() >= 32 || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            out.append(c);
    }
    return out;
}

TextThumbnail textThumbnail(const QString &text)
{
    const QString preview = previewText(text);
    TextThumbnail t;
    t.name = ClipNameFromText(preview);
    // When the preview yields no name, the body is the fixed UnableToDisplayText instead of the
    // text.
    t.body = t.name == QLatin1String(ProgramSpecificClipName) ? QByteArray(UnableToDisplayText) : toAnsi(preview);
    return t;
}

QSize thumbnailSize(QSize picture, double twipsPerPixel)
{
    if (picture.width() <= 0 || picture.height() <= 0 || twipsPerPixel <= 0)
        return {};
    // The viewer's picture area, which is also the size limit, in twips.
    const bool fifteen = qFuzzyCompare(twipsPerPixel, 15.0);
    // Only a scale equal to 15 takes the first pair of limits; any other scale takes the second.
    const double limitW = fifteen ? 4556 : 3645;
    const double limitH = fifteen ? 4631 : 3705;
    const int areaW = std::max(1, qRound(limitW / twipsPerPixel));
    const int areaH = std::max(1, qRound(limitH / twipsPerPixel));
    const qint64 w = picture.width(), h = picture.height();
    if (w <= areaW && h <= areaH)
        return picture;   // never enlarged
    // Example at 15 twips per pixel: the area is 304 by 309, and a 608x400 picture is relatively
    // wider (187872 >= 121600). It becomes 304 wide and (121600 + 304) / 608 = 200 high, with w /
    // 2 rounding to nearest.
    if (w * areaH >= h * areaW)   // relatively wider than the area
        return {areaW, int(std::max<qint64>(1, (h * areaW + w / 2) / w))};
    return {int(std::max<qint64>(1, (w * areaH + h / 2) / h)), areaH};
}

QByteArray thumbnailJpeg(const QImage &picture, double twipsPerPixel)
{
    const QSize size = thumbnailSize(picture.size(), twipsPerPixel);
    // An empty size also covers a non-positive scale or picture size.
    if (picture.isNull() || size.isEmpty())
        return {};
    // Painted on white: a picture with transparent parts shows them as the viewer would.
    QImage canvas(size, QImage::Format_RGB32);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), size), picture);
    }
    return platform::encodeJpeg(canvas, 70);
}

bool MakeThumbnail(const QImage &picture, const QString &thumbnailPath, double twipsPerPixel)
{
    const QByteArray jpeg = thumbnailJpeg(picture, twipsPerPixel);
    // Nothing is written when encoding gave no bytes.
    return !jpeg.isEmpty() && writeFileAtomic(thumbnailPath, jpeg);
}

bool MakeThumbnail(const QImage &picture, const QString &thumbnailPath)
{
    // Uses the scale held in env().
    return MakeThumbnail(picture, thumbnailPath, env().twipsPerPixel);
}

}  // namespace tansy::storage
