// The only door to the desktop. Parts call these interfaces; main installs the X11 backend,
// tests install the fake backend. Each interface stays as small as its callers need.
#pragma once

#include "platform/DesktopEntry.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tansy::platform {

using FormatId = unsigned int;
using WindowId = quint64;

// Predefined clipboard formats keep their Windows numbers.
enum StandardFormat : FormatId {
    CF_TEXT = 1,
    CF_BITMAP = 2,
    CF_METAFILEPICT = 3,
    CF_OEMTEXT = 7,
    CF_DIB = 8,
    CF_UNICODETEXT = 13,
    CF_ENHMETAFILE = 14,
    CF_HDROP = 15,
    CF_LOCALE = 16,
};
constexpr FormatId FirstRegisteredFormat = 0xC000;

// A clipboard picture once decoded: the picture (null when it cannot be read) and its bitmap
// block, format 8 (none when the picture cannot be read or stored).
struct DecodedPicture {
    QImage picture;
    std::optional<QByteArray> bitmap;
};

// Windows clipboard semantics over the desktop clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool open() = 0;
    virtual void close() = 0;   // publishes what was set since empty()
    virtual bool empty() = 0;
    virtual std::vector<FormatId> formats() = 0;   // in the clipboard's own order
    virtual bool isAvailable(FormatId id) = 0;
    virtual QString formatName(FormatId id) = 0;   // empty for predefined formats
    virtual std::optional<QByteArray> data(FormatId id) = 0;
    virtual bool setData(FormatId id, const QByteArray &bytes) = 0;
    virtual FormatId registerFormat(const QString &name) = 0;   // 0 on failure
    virtual QString text() = 0;
    virtual QImage image() = 0;
    virtual void setImage(const QImage &image) = 0;
    // The picture of the (open) clipboard, read now and decoded later: the function returned may
    // run once, on any thread, after the clipboard was closed. A backend whose pictures cost
    // nothing to decode reads both now.
    virtual std::function<DecodedPicture()> pictureLater()
    {
        DecodedPicture now{image(), data(CF_DIB)};
        return [now] { return now; };
    }
    // Whether the owner of the content stopped answering while it was read: what was read of
    // it is incomplete, and the backend asks it nothing more until the clipboard changes.
    virtual bool ownerStalled() { return false; }
    // The desktop's PRIMARY selection (the selected text that X11 terminals paste with
    // Shift+Insert): its text, none when nobody holds it or it holds no text; setting none
    // gives it up.
    virtual std::optional<QString> primaryText() { return std::nullopt; }
    virtual void setPrimaryText(const std::optional<QString> &text) { (void)text; }
    // How many times other programs have asked for the clipboard's content while this program
    // held it (a paste reading what was placed); nullopt where the backend cannot tell.
    virtual std::optional<unsigned> contentRequests() { return std::nullopt; }
    // Grows with every change of the clipboard's content, by any program (this one included);
    // while the clipboard is open, the number of the content that was opened. Lets a caller
    // act on the content it read only while that content is still there.
    virtual quint64 sequenceNumber() { return 0; }
    // Calls `listener` (from the event loop) each time the clipboard changes hands; an empty
    // listener stops the calls. False when the desktop cannot tell: callers then poll.
    virtual bool notifyChanges(std::function<void()> listener)
    {
        (void)listener;
        return false;
    }
};

// Keystrokes into the focused application (keybd_event semantics).
class Keyboard {
public:
    static constexpr uint32_t ExtendedKey = 0x1;
    static constexpr uint32_t KeyUp = 0x2;
    virtual ~Keyboard() = default;
    virtual void keyEvent(uint8_t vk, uint8_t scan, uint32_t flags) = 0;
    virtual int16_t keyState(int vk) = 0;        // bit 0x8000 down, bit 1 toggled
    virtual int16_t asyncKeyState(int vk) = 0;   // bit 0x8000 down now, bit 1 pressed since the last read
    virtual int16_t vkKeyScan(char32_t ch) = 0;  // low byte vk, high byte shift state, -1 none
    virtual unsigned mapVirtualKey(unsigned code, unsigned mapType) = 0;
    virtual QByteArray charToOem(const QString &text) = 0;
    // A desktop that can type any character directly (X11 binds a spare key to it) says so
    // here; the sender then needs no Alt + number-pad codes for characters the layout lacks.
    virtual bool typesAnyCharacter() { return false; }
    // Presses and releases one character that has no key on the layout; false when it cannot.
    virtual bool typeCharacter(char32_t) { return false; }

    // Ctrl, Alt and Shift as they were when `vk` last went down. A quick press is over before
    // a poll of asyncKeyState (bit 1: pressed since the last read) looks at it, and so are its
    // modifiers; the default reads them as they are now.
    struct Modifiers {
        bool ctrl = false;
        bool alt = false;
        bool shift = false;
        bool operator==(const Modifiers &) const = default;
    };
    virtual Modifiers modifiersAtPress(int vk);

    // A keyboard that learns of every press and release anywhere on the desktop calls
    // `listener` on the window's thread after each, so a poll of asyncKeyState can sleep while
    // no key moves. False when it cannot tell: then only a steady poll sees the keys.
    virtual bool notifyKeyNews(std::function<void()> listener)
    {
        (void)listener;
        return false;
    }
};

// Top-level windows of the desktop.
class Windows {
public:
    virtual ~Windows() = default;
    virtual WindowId foreground() = 0;
    virtual bool bringToForeground(WindowId w) = 0;
    virtual WindowId findByCaption(const QString &caption) = 0;   // 0 when none
    virtual void showNormal(WindowId w) = 0;
    virtual void minimise(WindowId w) = 0;
    virtual void setTopmost(WindowId w, bool on) = 0;
    virtual QPoint cursorPos() = 0;
    // Moves the mouse pointer to a point of the screen (pixels).
    virtual void setCursorPos(QPoint at) = 0;
    virtual QSize screenSize() = 0;   // pixels
    virtual int logicalDpiX() = 0;
    // The names a window's program gives its windows (on X11 WM_CLASS: instance, then class);
    // empty when unknown.
    virtual QStringList windowClass(WindowId w) { (void)w; return {}; }
    // Calls `listener` (from the event loop) each time the foreground window changes; an empty
    // listener stops the calls. False when the desktop cannot tell: callers then poll.
    virtual bool notifyForegroundChanges(std::function<void()> listener)
    {
        (void)listener;
        return false;
    }
};

class Shell {
public:
    virtual ~Shell() = default;
    // A special folder (26 application data, 40 profile) without trailing "/", or "<bad>".
    virtual QString specialFolder(int csidl) = 0;
    virtual QString userName() = 0;
    virtual QString environment(const QString &name) = 0;
    virtual bool openUrl(const QString &url) = 0;                 // desktop's default handler
    virtual bool openPath(const QString &path) = 0;               // the desktop's own open
    // A program file started with an argument list (never through a shell), in a folder.
    virtual bool startProgram(const QString &program, const QStringList &args,
                              const QString &workingFolder) = 0;
    // The desktop entry (its id, "editor.desktop") of the program registered for a file type
    // (an extension without its dot); empty when none.
    virtual QString programForType(const QString &extension) = 0;
    // Starts a desktop entry's program as the desktop does, its whole Exec line with its field
    // codes honoured, with `files` (absolute paths) as its documents, or none. False when the
    // entry is unknown or the program could not be started.
    virtual bool launchProgram(const QString &desktopEntry, const QStringList &files) = 0;
    // The applications installed for the desktop's menus, sorted by name.
    virtual std::vector<DesktopProgram> installedPrograms() = 0;
    virtual qint64 freeDiskSpace(const QString &folder) = 0;
};

class Sound {
public:
    virtual ~Sound() = default;
    virtual void playFile(const QString &path) = 0;
    virtual void exclamation() = 0;
};

// Message boxes with the program's fixed texts.
class Dialogs {
public:
    enum Icon { Information, Exclamation, Question, Critical };
    enum Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum Answer { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };
    virtual ~Dialogs() = default;
    virtual Answer message(const QString &text, Icon icon, Buttons buttons = Ok) = 0;
};

class Process {
public:
    virtual ~Process() = default;
    [[noreturn]] virtual void exitNow(int code) = 0;
    // Makes this the one running copy of the program for the user's session: true when it is,
    // and `comeForward` runs whenever a later start asks. False when another copy runs; it has
    // been asked to come forward.
    virtual bool claimSingleCopy(std::function<void()> comeForward)
    {
        (void)comeForward;
        return true;
    }
};

class SerialPort;   // platform/SerialPort.h

struct Platform {
    Clipboard *clipboard = nullptr;
    Keyboard *keyboard = nullptr;
    Windows *windows = nullptr;
    Shell *shell = nullptr;
    Sound *sound = nullptr;
    Dialogs *dialogs = nullptr;
    Process *process = nullptr;
    SerialPort *serial = nullptr;
};

// The installed backend. Installing replaces the previous one.
Platform &current();
void install(const Platform &p);

}  // namespace tansy::platform
