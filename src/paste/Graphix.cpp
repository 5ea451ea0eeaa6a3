/*
 * Makes the JPEG copy of a pasted picture and the HTML clipboard block that shows it.
 * makePictureCopy advances the counter kept in the settings and saves it, so copies cycle through
 * "OL1.jpg" to "OL100.jpg" in the data folder. AddHtmlImagePayload takes the path and the picture
 * as written, rewrites "Temp.htm" and puts the "HTML Format" block on the clipboard.
 * htmlImagePayload works out that block's header offsets from the byte lengths of its parts.
 */
#include "paste/Graphix.h"

#include "paste/Resize.h"
#include "platform/ClipboardMapping.h"
#include "platform/ImageLib.h"
#include "platform/Platform.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "storage/FileIO.h"

#include <cmath>

namespace tansy::paste {

QString pictureCopyPath(const QString &dataFolder, int counter)
{
    return dataFolder + QStringLiteral("OL") + QString::number(counter) + QStringLiteral(".jpg");
}

int nextImageFileCounter(int counter)
{
    const int next = counter + 1;
    // 37 gives 38, 100 gives 1, and 0 or a negative value also gives 1.
    return next > 100 || next < 1 ? 1 : next;
}

PictureCopy makePictureCopy(const QByteArray &dib)
{
    QImage picture = platform::mapping::dibToImage(dib);
    if (picture.isNull())
        return {};
    Settings &s = settings();
    // The counter is saved before the file is written, so a failed write still uses up its number.
    s.ImageFileCounter = int16_t(nextImageFileCounter(s.ImageFileCounter));
    writeSettings();

    const Environment &e = env();
    PictureCopy copy;
    copy.jpegPath = pictureCopyPath(e.dataFolder, s.ImageFileCounter);
    // The file left under this number by an earlier cycle is removed before the new one is
    // written.
    storage::deleteDataFile(copy.jpegPath);

    // No size from reducedSize keeps the picture as it is, and a null resample keeps the original
    // too.
    if (auto size = reducedSize(picture.size(), s.ReduceUnits, s.ReduceWidth, e.twipsPerPixel)) {
        QImage reduced = ResampleDown(picture, *size);
        if (!reduced.isNull())
            picture = std::move(reduced);
    }
    QByteArray bytes = platform::encodeJpeg(picture, 75);
    // The BMP fallback is still written under the ".jpg" name of jpegPath.
    if (bytes.isEmpty())
        bytes = platform::encodeBmp(picture);
    storage::writeFileAtomic(copy.jpegPath, bytes);
    copy.picture = std::move(picture);
    return copy;
}

namespace {

const QByteArray Crlf = QByteArrayLiteral("\r\n");

QByteArray imgElement(const QByteArray &jpegPath, QSize size)
{
    return "<IMG Height=" + QByteArray::number(size.height()) + " src=\"" + jpegPath +
           "\" width=" + QByteArray::number(size.width()) + ">";
}

// The nine-digit placeholder is overwritten with the value padded to nine digits (105 gives
// "000000105"). Each label appears only once in the header and the length never changes, so
// offsets worked out before the patching stay correct.
void putOffset(QByteArray &block, const QByteArray &label, qsizetype value)
{
    const qsizetype at = block.indexOf(label + ":000000000");
    block.replace(at + label.size() + 1, 9, QByteArray::number(value).rightJustified(9, '0'));
}

}  // namespace

QByteArray htmlImagePayload(const QByteArray &dataFolder, const QByteArray &jpegPath, QSize size)
{
    const QByteArray header = "Version:1.0" + Crlf + "StartHTML:000000000" + Crlf + "EndHTML:000000000" + Crlf +
                              "StartFragment:000000000" + Crlf + "EndFragment:000000000" + Crlf +
                              "StartSelection:000000000" + Crlf + "EndSelection:000000000" + Crlf +
                              "SourceURL:" + dataFolder + "Temp.htp" + Crlf;
    const QByteArray before = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">" + Crlf + Crlf +
                              "<HTML><HEAD></HEAD><BODY>" + Crlf + "<!--StartFragment-->";
    const QByteArray img = imgElement(jpegPath, size);
    const QByteArray after = QByteArrayLiteral("<!--EndFragment-->") + "</body></html>";

    // Offsets are byte counts. The fixed header takes 171 bytes plus the data folder, and "before"
    // takes 113: with a 10-byte folder, StartHTML is 181 and StartFragment 294. The fragment, and
    // the selection with it, is exactly the IMG element.
    const qsizetype startHtml = header.size();
    const qsizetype startFragment = startHtml + before.size();
    const qsizetype endFragment = startFragment + img.size();
    const qsizetype endHtml = endFragment + after.size();
    QByteArray block = header + before + img + after;
    putOffset(block, "StartHTML", startHtml);
    putOffset(block, "EndHTML", endHtml);
    putOffset(block, "StartFragment", startFragment);
    putOffset(block, "EndFragment", endFragment);
    putOffset(block, "StartSelection", startFragment);
    putOffset(block, "EndSelection", endFragment);
    return block;
}

QByteArray htmlImagePage(const QByteArray &jpegPath, QSize size)
{
    return "<HTML><HEAD></HEAD><BODY>" + Crlf + imgElement(jpegPath, size) + Crlf + "</body></html>" + Crlf;
}

void AddHtmlImagePayload(const QString &jpegPath, const QImage &picture)
{
    const Environment &e = env();
    // The IMG src and SourceURL hold the paths as the bytes storage::toAnsi gives.
    const QByteArray path = storage::toAnsi(jpegPath);
    const QSize size = picture.size();
    const QString page = e.dataFolder + QStringLiteral("Temp.htm");
    storage::deleteDataFile(page);
    storage::writeFileAtomic(page, htmlImagePage(path, size));

    auto *cb = platform::current().clipboard;
    platform::FormatId html = e.htmlFormat;
    // A zero format id in the environment makes this call register the format by its name.
    if (html == 0)
        html = cb->registerFormat(QStringLiteral("HTML Format"));
    cb->setData(html, htmlImagePayload(storage::toAnsi(e.dataFolder), path, size));
}

}  // namespace tansy::paste
