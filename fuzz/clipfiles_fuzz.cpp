// Feeds arbitrary bytes to every reader of clip files: data file layouts, the attachment
// block, the clip text walk and the name trailer. None may crash, read out of bounds or
// allocate beyond the input's size.
#include "storage/ClipFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

using namespace tansy::storage;

// The same bytes read from a file in pieces (as a paste reads them) give exactly what the
// whole-file decoders give.
static void readInPieces(const QByteArray &bytes)
{
    static const QString path = QDir::tempPath() + QStringLiteral("/clipfiles_fuzz_") +
                                QString::number(::getpid()) + QStringLiteral(".img");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return;
    }
    DataFileReader reader(path);
    const auto whole = decodeLayoutA(bytes);
    const bool checked = reader.layout() == DataLayout::A && reader.checkEntries();
    if (checked != whole.has_value())
        std::abort();
    if (whole) {
        for (const FormatEntry &e : whole->entries) {
            const auto piece = reader.readEntry();
            if (!piece || !(*piece == e))
                std::abort();
        }
        if (reader.readEntry())
            std::abort();
    }
    std::vector<Attachment> files;
    const bool block = reader.readAttachments([&](Attachment &&a) {
        files.push_back(std::move(a));
        return true;
    });
    const auto wholeBlock = decodeAttachmentBlock(bytes);
    if (block != wholeBlock.has_value() || (wholeBlock && *wholeBlock != files))
        std::abort();
    if (reader.layoutBText() != decodeLayoutB(bytes))
        std::abort();
    // The text searched in pieces straight from the file finds a piece of the whole text.
    if (const auto text = clipTextFromBytes(bytes); text && !text->isEmpty()) {
        qsizetype from = text->size() / 3;
        if (from > 0 && text->at(from).isLowSurrogate())
            --from;
        QString needle = text->mid(from, 8);
        if (needle.back().isHighSurrogate())
            needle.chop(1);
        if (!needle.isEmpty() && !ClipTextContains(path, needle))
            std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    if (auto a = decodeLayoutA(bytes)) {
        qint64 total = a->rest.size();
        for (const FormatEntry &e : a->entries)
            total += e.data.size() + e.name.size();
        if (total > qint64(size))
            std::abort();
        // What was read, written again, reads back the same.
        auto again = decodeLayoutA(encodeLayoutA(a->entries, a->tail));
        if (!again || again->entries != a->entries || again->tail != a->tail)
            std::abort();
        if (a->tail)
            (void)attachmentTargets(a->tail->attachments, QStringLiteral("/home/u"));
    }
    if (auto b = decodeLayoutB(bytes))
        if (b->size() > qsizetype(size))
            std::abort();
    if (auto c = decodeLayoutC(bytes)) {
        if (qint64(c->size()) * 8 > qint64(size))
            std::abort();
    }
    if (auto files = decodeAttachmentBlock(bytes))
        (void)attachmentTargets(*files, QStringLiteral("/home/u"));
    (void)dataLayoutOf(bytes);
    if (auto text = clipTextFromBytes(bytes))
        if (text->size() > qsizetype(size))
            std::abort();
    if (auto trailer = decodeNameTrailer(bytes))
        (void)trailer->highlighted();
    (void)thumbnailBody(bytes);
    readInPieces(bytes);
    return 0;
}
