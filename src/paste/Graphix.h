// The picture side of pasting: the JPEG copy of a pasted picture in the data folder ("OL" +
// counter + ".jpg", reduced to the width limit of the settings) and the HTML fragment that
// shows it, so that mail and word-processor targets get a compact JPEG instead of a bitmap.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace tansy::paste {

// The JPEG copy's file name for a counter value: DataFolder + "OL" + n + ".jpg".
QString pictureCopyPath(const QString &dataFolder, int counter);

// The counter after `counter`: 1 to 100, wrapping from 100 (or anything out of range) to 1.
int nextImageFileCounter(int counter);

struct PictureCopy {
    QString jpegPath;   // empty when the picture could not be read
    QImage picture;     // the picture as written (reduced when it was reduced)
};

// Makes the JPEG copy of a device-independent bitmap that is being pasted: advances
// ImageFileCounter (and writes the settings), replaces the "OL" file, reduces the picture
// when the settings ask for it and writes it as JPEG at quality 75 (as BMP when the JPEG
// cannot be made). A bitmap that cannot be read gives no copy and leaves the counter alone.
PictureCopy makePictureCopy(const QByteArray &dib);

// The "HTML Format" block showing a picture file: the header with nine-digit offsets, the
// source "Temp.htp" in the data folder and one IMG element of `size` pixels.
QByteArray htmlImagePayload(const QByteArray &dataFolder, const QByteArray &jpegPath, QSize size);
// The page "Temp.htm" written beside it: the BODY line, the IMG element and the end tags.
QByteArray htmlImagePage(const QByteArray &jpegPath, QSize size);

// With the clipboard open: writes "Temp.htm" in the data folder and puts the fragment
// for the picture file on the clipboard under "HTML Format". `picture` is the picture as it
// was written to the file (its pixel size goes into the IMG element).
void AddHtmlImagePayload(const QString &jpegPath, const QImage &picture);

}  // namespace tansy::paste
