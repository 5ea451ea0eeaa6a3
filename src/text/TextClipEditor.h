// The text clip editor: edits one clip's text, and for every clip its name and highlight
// colour; it also makes a new text clip in an empty group slot. Under the text stand the text
// clean-up services with an "Undo". A graphic clip's picture is shown but not edited (the
// drawing editor edits pictures); only its name and colour change.
//
// What the dialog reads and writes is done by plain functions (loadClipForEditing,
// nameToSave, saveClipChanges) that tests call directly; the dialog holds the editing state.
#pragma once

#include "mainwindow/HighlightsDialog.h"
#include "storage/ClipFiles.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace tansy::text {

// ---- the clip's files ------------------------------------------------------------------------

// The 15 highlight colours (0x00BBGGRR) of the editor's colour buttons, the same as those of
// group and library names: button i has colour i.
inline constexpr const std::array<int32_t, 15> &ClipHighlightColors = mainwindow::HighlightColorTable;
// The buttons in three rows of five, read row by row.
inline constexpr std::array<int, 15> ColorButtonPlaces = {0, 1, 2, 3, 12, 4, 5, 6, 7, 13, 8, 9, 10, 11, 14};
// The button of a stored colour: 0 (white) when the colour is no highlight colour.
int colorButtonFor(int32_t color);

inline constexpr char UntitledClipName[] = "Untitled Clip";
inline constexpr char NoMemoryForClipText[] = "Insufficient Memory to show this clip.";
inline constexpr char UnreadableClipText[] =
    "The text of this clip cannot be read: its data file is damaged or cannot be opened.";
// Written before the trailer of a thumbnail too short to hold one.
inline constexpr char NoClipBody[] = "No Clip";

// What the editor shows when it opens on a clip.
struct ClipForEditing {
    bool exists = false;         // the data file exists; otherwise a new clip is made
    QImage picture;              // not null: a graphic clip (its thumbnail is a picture)
    QString text;                // what the text box shows
    bool textIsClips = true;     // false: `text` is a message about an unreadable data file
    QString name = QString::fromLatin1(UntitledClipName);
    int colorButton = 0;
};
ClipForEditing loadClipForEditing(const storage::ClipPaths &paths);

// The name a save stores: the name box trimmed; "Untitled Clip" when empty; an untitled clip
// with text is named after the text's first line. Cut at a whole character to fit the
// 46-byte name field (the trailer pads it).
QString nameToSave(const QString &nameBox, const QString &text);

// The body of an edited text clip's thumbnail: the first 1000 characters of the text.
QByteArray editedThumbnailBody(const QString &text);

struct ClipChanges {
    bool graphic = false;
    bool rewriteText = false;   // the data file and the thumbnail's body are made from `text`
    QString text;
    QString name;               // as nameToSave gives it
    int32_t color = ClipHighlightColors[0];
};

// How a text ends its lines: CR LF, LF or CR, whichever it uses first; LF (the system's line
// end) for a text without line breaks.
QString lineEndOf(const QString &text);

// Writes the changes through whole-file writes. A rewritten text clip is a plain text clip
// (layout B): the formats it had before (HTML, rich text, pictures of the old content) no
// longer match its text and are dropped. Otherwise only the name trailer is written.
// Returns an empty string on success, else a message naming what failed; the clip's files
// are then as they were before.
QString saveClipChanges(const storage::ClipPaths &paths, const ClipChanges &changes);

// ---- the dialog --------------------------------------------------------------------------------

class TextClipEditor : public QDialog {
    Q_OBJECT
public:
    explicit TextClipEditor(const storage::ClipPaths &paths, QWidget *parent = nullptr);

    // The clean-up services, in the order of their buttons.
    enum CleanUp { Html, QuoteMarks, Spaces, Paragraph, BlankLines, CrToCrLf, Ascii, CleanUpCount };
    // Runs one clean-up on the text (`button`: the mouse button; "Paragraph" joins every line
    // with the right one).
    void cleanUp(CleanUp which, Qt::MouseButton button = Qt::LeftButton);
    void undoCleanUps();
    void setLargeFont(bool large);
    // Writes the clip and closes the dialog (accepted); a failure is told and the dialog stays.
    void save();

    // The text being edited (the visible box's), its lines ended by CR LF as the clean-up
    // services expect them.
    QString text() const;
    // The text as Save stores it: its lines ended the way the clip's text ended them (LF for a
    // new clip), or by CR LF after "Cr to CrLf".
    QString textToSave() const;
    QPlainTextEdit *visibleTextBox() const;
    bool isGraphic() const { return !m_clip.picture.isNull(); }
    // Where the failure message of a save goes (a message box unless replaced).
    std::function<void(const QString &message)> showSaveError;

    // The controls, named by what they are.
    std::array<QPlainTextEdit *, 2> textBoxes{};   // [0] normal font, [1] large font
    QLabel *picture = nullptr;
    QLineEdit *nameBox = nullptr;
    std::array<QPushButton *, 15> colorButtons{};
    QCheckBox *largeFontCheck = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *cancelButton = nullptr;
    std::array<QPushButton *, CleanUpCount> cleanUpButtons{};
    QPushButton *undoButton = nullptr;
    QLabel *helpTitle = nullptr;
    QLabel *helpText = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void showClip();
    void setText(const QString &text);
    void keepNameInField();
    // After any button: the text box for a new clip's first time, else the name, selected.
    void returnFocus();
    void showHelp(const QString &key);
    int32_t chosenColor() const;

    storage::ClipPaths m_paths;
    ClipForEditing m_clip;
    QStackedWidget *m_textOrPicture = nullptr;
    QButtonGroup *m_colors = nullptr;
    QString m_shownText;          // text() as the clip opened: unchanged text is not rewritten
    QString m_lineEnd;            // how the saved text ends its lines
    QString m_undoText;           // what "Undo" restores
    bool m_firstFocus = false;    // a new clip: the first focus goes to the text
    bool m_cleaning = false;      // a clean-up is running (it lets events run)
    QString m_helpKey;
};

}  // namespace tansy::text
