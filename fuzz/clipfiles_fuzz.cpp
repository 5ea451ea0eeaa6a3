// Feeds arbitrary bytes to every reader of clip files: data file layouts, the attachment
// block, the clip text walk and the name trailer. None may crash, read out of bounds or
// allocate beyond the input's size.
#include "storage/ClipFiles.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

using namespace tansy::storage;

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
    return 0;
}
