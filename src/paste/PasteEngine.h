// The paste engine: puts one stored clip back on the clipboard in the formats it was captured
// with, marks the content as the program's own, brings the application the user last worked
// in to the front and types its paste keystroke.
//
// The window part (where pastes go, the busy pointer, minimising, the monitor's timer) comes
// through PasteHost, which the main window implements. Every caller (rows and pasting keys,
// the action buttons, bulk paste, the drop buttons, the graphic editor) uses the one
// PasteEngine the main window owns.
#pragma once

#include "platform/Platform.h"

#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>

namespace tansy::paste {

// What the engine needs of the main window.
class PasteHost {
public:
    virtual ~PasteHost() = default;
    // The application the user last worked in (kept by the clipboard monitor's tick); 0 for
    // none: the clip is placed, nothing is activated or typed.
    virtual platform::WindowId pasteTarget() = 0;
    // The hourglass pointer on the main window while the clip is placed.
    virtual void setBusyPointer(bool on) { (void)on; }
    // The clipboard monitor's timer, off around a paste so it does not capture the content
    // half-way.
    virtual void stopMonitor() {}
    virtual void startMonitor() {}
    // Minimise after pasting: asked only with "Minimize after Pasting" on and outside a
    // form-fill paste; the window also checks its single-column display.
    virtual bool singleColumnDisplay() { return false; }
    virtual void minimiseWindow() {}
};

// How the entries of a stored clip are chosen when placed.
struct PlaceOptions {
    bool textOnly = false;           // only formats 1 and 7
    bool fileListsAsText = false;    // a file list pastes as its text alone
};

// The options of the current settings: file lists as text when "File and Folder Clips" is
// off or in the compact display.
PlaceOptions placeOptionsFromSettings(bool textOnly);

// What placing a clip did.
struct Placed {
    bool read = false;          // the data file was a layout A or B clip and was placed
    bool htmlSeen = false;      // it carried "HTML Format"
    bool pictureSeen = false;   // a picture copy was made
    QString jpegPath;           // that copy
};

// Empties the clipboard and places the clip of a data file (layout B as text; layout A entry
// by entry, with the skips of `options`, named formats registered again, the profile folder
// put back into "HTML Format", a JPEG copy and an HTML fragment for a picture), then restores
// the word processor's files of a clip with HTML. Does not mark the content; a missing or
// damaged data file places nothing.
Placed placeClip(const QString &dataFile, const PlaceOptions &options);

// Whether an "HTML Format" block shows one picture and nothing else (a web browser's "Copy
// Image": the picture's element, around it at most comments, a <meta> element and spaces). A clip
// that holds the picture itself serves it with the fragment of its own picture copy instead of
// that HTML, whose link needs the page's server.
bool htmlIsOnePictureAlone(const QByteArray &htmlFormat);

// Whether a stored entry is left off the clipboard as a link or an embedded object.
bool embeddingFormat(const QString &name);

// LibreOffice's object on this desktop: its descriptor and its embed source are plain data
// that rebuild the copied object (a table, a formula, a picture where it was anchored) only
// when they are served together. They are kept and placed as a pair; one without the other
// is left out.
enum class ObjectPairPart { None, Descriptor, EmbedSource };
ObjectPairPart objectPairPart(const QString &formatName);
// Whether the format names hold both parts of the pair.
bool objectPairWhole(const QStringList &formatNames);

// Recreates the files a word processor's HTML refers to from the clip's attachment block.
// Only paths in the folder of the first file (after "%ROOTDIR%" is replaced by the profile
// folder), below the temporary folder, reached without a symbolic link, are written, each
// created 0600 and never over another user's file (storage/WordFiles.h); other paths are
// skipped. Returns the number of files written.
int RestoreWordFiles(const QString &dataFile);

class PasteEngine {
public:
    explicit PasteEngine(PasteHost &host);

    // Places the clip, marks it with both own formats, activates the paste target, waits
    // 200 ms and, when asked, types the paste keystroke the target understands (PasteKeystroke.h).
    // A call while a paste runs returns.
    enum class Outcome {
        NotPlaced,      // a paste was running, or the data file held no clip
        NoTarget,       // placed, but no paste target came to the front: nothing was typed
        Pasted,         // placed in front of the target (and the keystroke typed when asked)
    };
    Outcome PasteClip(const QString &dataFile);

    // A release on a row or a pasting key: decides PasteDirect from the Paste Mode and the
    // shift state (Alt alone inverts it), waits for the Alt key's release in Indirect mode
    // (the latest Alt-click wins), pastes with the monitor's timer off and minimises the
    // window afterwards when the settings ask for it.
    void ClickPaste(const QString &dataFile, Qt::KeyboardModifiers shift);

    // The flags a caller sets around one paste.
    struct OnePaste {
        bool textOnly = false;   // TextOnlyPaste
        bool formFill = false;   // FormFillPaste
    };
    // ClickPaste with the caller's flags set around it. A request that comes while a paste
    // runs (during its waits) is ignored whole: the running paste keeps its own flags.
    void ClickPasteWith(const QString &dataFile, Qt::KeyboardModifiers shift, OnePaste flags);

    // A pasting key: ClickPaste as a left release with the keyboard's shift state; with Ctrl
    // alone held the clip is pasted as text only.
    void PastingKey(const QString &dataFile, Qt::KeyboardModifiers shift);

    // The main window calls this on the key-up of Alt: a waiting Alt-click paste goes on.
    void altReleased() { AltWaitPending = false; }
    // Every waiting Alt-click paste ends without pasting: the window lost the focus (Alt's
    // release will land elsewhere) or closed. The wait also ends so when the application
    // quits, and after AltWaitLimitMs.
    void abandonAltWaits();
    static constexpr int AltWaitLimitMs = 15000;
    static constexpr int AltWaitStepMs = 10;
    // How long a terminal that pastes PRIMARY has to read the clip's text from it.
    static constexpr int PrimaryReadMs = 1000;

    // Paste state.
    bool PasteBusy = false;
    bool PasteDirect = false;
    bool PasteForced = false;     // one-shot: type the keystroke even without PasteDirect
    bool TextOnlyPaste = false;   // set by the caller around one paste
    bool FormFillPaste = false;   // set by the caller around one paste
    bool AltWaitPending = false;
    int16_t AltWaitCount = 0;
    int16_t AltWaitLatest = 0;

    // Seams: the keystroke sender, the wait and the event pump (tests record them).
    std::function<void(const QString &keys, int16_t wait)> sendKeys;
    std::function<void(int ms)> wait;
    std::function<void()> processEvents;

private:
    // The paste keystroke the target understands (a terminal's own, or the Paste Method).
    void typePasteKeystroke(platform::WindowId target);

    PasteHost &m_host;
    // Raised by abandonAltWaits: a waiting paste that sees it changed gives up.
    unsigned m_altWaitsAbandoned = 0;
};

}  // namespace tansy::paste
