#include "platform/x11/X11Sound.h"

#include <QFileInfo>

#include <canberra.h>

namespace tansy::platform::x11 {

X11Sound::~X11Sound()
{
    if (m_context)
        ca_context_destroy(m_context);
}

ca_context *X11Sound::context()
{
    if (m_context || m_failed)
        return m_context;
    if (ca_context_create(&m_context) != CA_SUCCESS) {
        m_context = nullptr;
        m_failed = true;
        return nullptr;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Tansy Clips", nullptr);
    if (ca_context_open(m_context) != CA_SUCCESS) {
        ca_context_destroy(m_context);
        m_context = nullptr;
        m_failed = true;
    }
    return m_context;
}

void X11Sound::played(int result, bool fileExists)
{
    // An existing file "not found" is the sound device that was not found.
    if (fileExists && result == CA_ERROR_NOTFOUND)
        result = CA_ERROR_NOTAVAILABLE;
    // No device or server: stay silent from now on instead of trying (and the sound system
    // complaining) at every sound.
    if (result == CA_ERROR_NODRIVER || result == CA_ERROR_NOTAVAILABLE || result == CA_ERROR_DISCONNECTED
        || result == CA_ERROR_ACCESS) {
        ca_context_destroy(m_context);
        m_context = nullptr;
        m_failed = true;
    }
}

void X11Sound::playFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    if (ca_context *c = context())
        played(ca_context_play(c, 0, CA_PROP_MEDIA_FILENAME, QFileInfo(path).absoluteFilePath().toUtf8().constData(),
                               CA_PROP_MEDIA_ROLE, "event", nullptr),
               true);
}

void X11Sound::exclamation()
{
    if (ca_context *c = context())
        played(ca_context_play(c, 1, CA_PROP_EVENT_ID, "dialog-warning", CA_PROP_MEDIA_ROLE, "event", nullptr),
               false);
}

}  // namespace tansy::platform::x11
