/*
 * Opens the clipboard by retrying with events run between tries, registers the program's formats
 * into env() and marks the current content with "ok".
 */
#include "capture/MarkClipboard.h"

#include "platform/Platform.h"
#include "startup/Environment.h"

#include <QCoreApplication>

namespace tansy::capture {

void openClipboardWaiting()
{
    auto *cb = platform::current().clipboard;
    while (!cb->open())
        QCoreApplication::processEvents();
}

void registerClipFormats()
{
    auto *cb = platform::current().clipboard;
    openClipboardWaiting();
    auto registerWaiting = [cb](const char *name) {
        platform::FormatId id;
        // An id of 0 means the clipboard gave none yet, so the loop retries with events running.
        while ((id = cb->registerFormat(QString::fromLatin1(name))) == 0)
            QCoreApplication::processEvents();
        return id;
    };
    Environment &e = env();
    e.ownFormat = registerWaiting("TansyV6");
    e.secondFormat = registerWaiting("Hopdrop");
    e.htmlFormat = registerWaiting("HTML Format");
    cb->close();
}

bool markClipboard(int lastIndex, std::optional<quint64> onlyContent)
{
    auto *cb = platform::current().clipboard;
    openClipboardWaiting();
    // Without onlyContent the content is always marked; with it, a sequence number that has moved
    // on means another copy arrived and nothing is written.
    const bool mark = !onlyContent || cb->sequenceNumber() == *onlyContent;
    if (mark)
        for (int i = 0; i <= lastIndex && i <= 1; ++i)
            cb->setData(env().registered(i), QByteArrayLiteral("ok"));
    cb->close();
    return mark;
}

}  // namespace tansy::capture
