// Test backend: records what the program did to the desktop and lets tests set what it sees.
#pragma once

#include "platform/Platform.h"
#include "platform/fake/FakeSerialPort.h"

#include <QMap>
#include <map>
#include <stdexcept>

namespace tansy::platform::fake {

class FakeClipboard : public Clipboard {
public:
    struct Entry {
        FormatId id;
        QByteArray bytes;
    };
    bool open() override;
    void close() override;
    bool empty() override;
    std::vector<FormatId> formats() override;
    bool isAvailable(FormatId id) override;
    QString formatName(FormatId id) override;
    std::optional<QByteArray> data(FormatId id) override;
    bool setData(FormatId id, const QByteArray &bytes) override;
    FormatId registerFormat(const QString &name) override;
    std::optional<unsigned> contentRequests() override { return requestsCounted; }
    QString text() override;
    QImage image() override;
    void setImage(const QImage &image) override;
    bool ownerStalled() override { return stalled; }
    std::optional<QString> primaryText() override { return primary; }
    void setPrimaryText(const std::optional<QString> &text) override
    {
        primary = text;
        primarySets.push_back(text);
    }
    quint64 sequenceNumber() override { return quint64(changeCount); }
    bool notifyChanges(std::function<void()> listener) override
    {
        changeListener = std::move(listener);
        return announcesChanges;
    }

    // Test side: replaces the content as another application would.
    void setContent(const std::vector<Entry> &entries, const QImage &image = {});
    void setText(const QString &text);   // formats 1, 13, 7 and 16 like a text copy

    std::vector<Entry> entries;
    QImage picture;
    bool isOpen = false;
    int openFailures = 0;   // the next n open() calls fail
    int openCount = 0;
    int changeCount = 0;
    // Formats whose owner stops answering: reading one gives nothing and makes the content
    // stalled until the next change (like the desktop's hung owner).
    std::vector<FormatId> hangingFormats;
    bool stalled = false;
    // Like a desktop with change events: every change calls the listener.
    bool announcesChanges = false;
    std::function<void()> changeListener;
    // Reads of the content by other programs, when the test counts them.
    std::optional<unsigned> requestsCounted;
    std::map<FormatId, QString> names;
    FormatId nextId = FirstRegisteredFormat;
    std::optional<QString> primary;                    // the PRIMARY selection's text
    std::vector<std::optional<QString>> primarySets;   // every change of it, in order
};

class FakeKeyboard : public Keyboard {
public:
    struct Event {
        uint8_t vk;
        uint8_t scan;
        uint32_t flags;
        char32_t ch = 0;   // non-zero: a character typed through typeCharacter
        bool operator==(const Event &) const = default;
    };
    void keyEvent(uint8_t vk, uint8_t scan, uint32_t flags) override;
    int16_t keyState(int vk) override;
    int16_t asyncKeyState(int vk) override;
    int16_t vkKeyScan(char32_t ch) override;   // US layout
    unsigned mapVirtualKey(unsigned code, unsigned mapType) override;
    QByteArray charToOem(const QString &text) override;
    bool typesAnyCharacter() override { return anyCharacter; }
    bool typeCharacter(char32_t ch) override;
    Modifiers modifiersAtPress(int vk) override;
    bool notifyKeyNews(std::function<void()> listener) override
    {
        keyNewsListener = std::move(listener);
        return announcesKeys;
    }

    // Test side: a quick press of `vk` that is already over, with the modifiers held then.
    void tap(int vk, Modifiers held = {});

    std::vector<Event> events;
    bool anyCharacter = false;   // act like X11, which types any character directly
    bool down[256] = {};
    bool toggled[256] = {};
    bool pressedSinceRead[256] = {};   // cleared by asyncKeyState
    std::map<int, Modifiers> heldAtPress;
    // Like a desktop that tells of every press and release: the poll may sleep between keys.
    bool announcesKeys = false;
    std::function<void()> keyNewsListener;
};

class FakeWindows : public Windows {
public:
    WindowId foreground() override { return foregroundWindow; }
    bool bringToForeground(WindowId w) override;
    WindowId findByCaption(const QString &caption) override;
    void showNormal(WindowId w) override { shownNormal.push_back(w); }
    void minimise(WindowId w) override { minimised.push_back(w); }
    void setTopmost(WindowId w, bool on) override { topmost[w] = on; }
    QPoint cursorPos() override { return cursor; }
    void setCursorPos(QPoint at) override
    {
        cursor = at;
        cursorMoves.push_back(at);
    }
    QSize screenSize() override { return screen; }
    int logicalDpiX() override { return dpi; }
    QStringList windowClass(WindowId w) override { return classes.count(w) ? classes[w] : QStringList(); }
    bool notifyForegroundChanges(std::function<void()> listener) override
    {
        foregroundListener = std::move(listener);
        return announcesForeground;
    }
    // Test side: another window comes to the front (the listener hears of it).
    void activate(WindowId w)
    {
        foregroundWindow = w;
        if (announcesForeground && foregroundListener)
            foregroundListener();
    }

    WindowId foregroundWindow = 0;
    std::map<WindowId, QStringList> classes;
    int refuseActivations = 0;   // the next n bringToForeground calls fail, the front unchanged
    std::map<WindowId, QString> captions;
    std::vector<WindowId> activated, shownNormal, minimised;
    std::map<WindowId, bool> topmost;
    QPoint cursor;
    std::vector<QPoint> cursorMoves;
    QSize screen{1920, 1080};
    int dpi = 96;
    bool announcesForeground = false;
    std::function<void()> foregroundListener;
};

class FakeShell : public Shell {
public:
    QString specialFolder(int csidl) override;
    QString userName() override { return user; }
    QString environment(const QString &name) override;
    bool openUrl(const QString &url) override;
    bool openPath(const QString &path) override;
    bool startProgram(const QString &program, const QStringList &args,
                      const QString &workingFolder) override;
    QString programForType(const QString &extension) override;
    bool launchProgram(const QString &desktopEntry, const QStringList &files) override;
    std::vector<DesktopProgram> installedPrograms() override { return programs; }
    qint64 freeDiskSpace(const QString &) override { return freeSpace; }

    std::map<int, QString> folders;   // csidl -> path; missing gives "<bad>"
    std::map<QString, QString> env;
    std::map<QString, QString> typePrograms;   // extension -> desktop entry
    std::vector<DesktopProgram> programs;      // the installed applications
    QString user = "tester";
    QStringList openedUrls, openedPaths;
    bool openUrlSucceeds = true;   // what openUrl answers (the address is recorded either way)
    bool openFails = false;        // openPath: the desktop's opener cannot be started (nothing is recorded)
    struct Started {
        QString program;
        QStringList args;
        QString workingFolder;
    };
    std::vector<Started> started;
    struct Launched {
        QString desktopEntry;
        QStringList files;
        bool operator==(const Launched &) const = default;
    };
    std::vector<Launched> launched;
    qint64 freeSpace = qint64(100) << 30;
};

class FakeSound : public Sound {
public:
    void playFile(const QString &path) override { played.push_back(path); }
    void exclamation() override { ++exclamations; }
    QStringList played;
    int exclamations = 0;
};

class FakeDialogs : public Dialogs {
public:
    Answer message(const QString &text, Icon icon, Buttons buttons) override;
    struct Shown {
        QString text;
        Icon icon;
        Buttons buttons;
    };
    std::vector<Shown> shown;
    std::vector<Answer> answers;   // given in order; AnswerOk when used up
};

// Thrown instead of ending the process, so tests can see the program would end.
struct ProcessExit : std::runtime_error {
    explicit ProcessExit(int c) : std::runtime_error("process exit"), code(c) {}
    int code;
};

class FakeProcess : public Process {
public:
    [[noreturn]] void exitNow(int code) override { throw ProcessExit(code); }
    bool claimSingleCopy(std::function<void()> forward) override
    {
        ++claims;
        comeForward = std::move(forward);
        return !otherCopyRunning;
    }
    bool otherCopyRunning = false;
    int claims = 0;
    std::function<void()> comeForward;
};

// All fakes together; install() makes them the current platform.
struct FakePlatform {
    FakeClipboard clipboard;
    FakeKeyboard keyboard;
    FakeWindows windows;
    FakeShell shell;
    FakeSound sound;
    FakeDialogs dialogs;
    FakeProcess process;
    FakeSerialPort serial;
    void install();
};

}  // namespace tansy::platform::fake
