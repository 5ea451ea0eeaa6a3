// Prints what a clip's files hold, for the end-to-end tests:
//   clipfile_dump DATAFILE      layout, then "id<TAB>name<TAB>size" per entry, then "tail <kind>"
//   clipfile_dump --name THUMB  the clip name of a thumbnail's trailer
//   clipfile_dump --body THUMB  the thumbnail body's kind and picture size ("jpeg WxH" or "text")
//   clipfile_dump --text DATAFILE  the clip's text as the program reads it (exit 1: none)
//   clipfile_dump --bitmap DATAFILE  the stored bitmap's "WIDTHxHEIGHT BITS" (exit 1: none)
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QtEndian>
#include <cstdio>

using namespace tansy::storage;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "--text") {
        auto text = ReadClipText(args[2]);
        if (!text)
            return 1;
        std::fwrite(text->toUtf8().constData(), 1, size_t(text->toUtf8().size()), stdout);
        return 0;
    }
    if (args.size() == 3 && args[1] == "--name") {
        auto t = readNameTrailer(args[2]);
        if (!t)
            return 1;
        std::printf("%s\n", t->name.toUtf8().constData());
        return 0;
    }
    if (args.size() == 3 && args[1] == "--body") {
        QByteArray file = readWholeFile(args[2]);
        if (file.size() < NameTrailerSize)
            return 1;
        QByteArray body = file.left(file.size() - NameTrailerSize);
        QBuffer buf(&body);
        QImageReader reader(&buf);
        if (reader.format() == "jpeg") {
            QSize s = reader.size();
            std::printf("jpeg %dx%d\n", s.width(), s.height());
        } else {
            std::printf("text\n");
        }
        return 0;
    }
    if (args.size() == 3 && args[1] == "--bitmap") {
        // The device-independent bitmap (format 8) of a layout-A data file: "WxH BITS".
        auto a = decodeLayoutA(readWholeFile(args[2]));
        if (!a)
            return 1;
        for (const auto &e : a->entries)
            if (e.id == 8 && e.data.size() >= 40) {
                const auto *h = reinterpret_cast<const uchar *>(e.data.constData());
                std::printf("%dx%d %d\n", qFromLittleEndian<qint32>(h + 4), qAbs(qFromLittleEndian<qint32>(h + 8)),
                            qFromLittleEndian<quint16>(h + 14));
                return 0;
            }
        return 1;
    }
    if (args.size() != 2)
        return 2;
    QByteArray file = readWholeFile(args[1]);
    switch (dataLayoutOf(file)) {
    case DataLayout::A: {
        auto a = decodeLayoutA(file);
        if (!a)
            return 1;
        std::printf("layout A\n");
        for (const auto &e : a->entries)
            std::printf("%d\t%s\t%lld\n", e.id, e.name.toUtf8().constData(), (long long)e.data.size());
        if (!a->tail)
            std::printf("tail none\n");
        else if (a->tail->kind == DataTail::NoAttachments)
            std::printf("tail zero\n");
        else
            std::printf("tail attachments %zu\n", a->tail->attachments.size());
        return 0;
    }
    case DataLayout::B: std::printf("layout B\n"); return 0;
    case DataLayout::C: std::printf("layout C\n"); return 0;
    default: return 1;
    }
}
