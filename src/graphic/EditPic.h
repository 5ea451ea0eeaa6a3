// The drawing editor window: a full-screen canvas of the clip's items, with movable tool frames
// (" Graphic", " Text", " Selected Items", " Add Items", " Save", and " Help -", which tells
// what the control under the pointer does). Items are selected by a
// press, Ctrl+click or a rubber band, moved by dragging or the arrow keys, sized by Shift+arrows
// and the size buttons; text items take the remembered text style. Pictures come from a file or
// from another clip, which the user clicks in the main window. "Save" writes the clip back,
// "Save as New Clip" adds it to the Clipboard column, "Save as File" exports a picture file,
// "Exit" asks " Save?" when something changed. Pictures are turned, mirrored, made transparent on a
// colour, cropped; selected items merged, lined up and spaced. Shapes, colour blocks and line and curve
// drawings are added and drawn, and clip art chosen from the program's pictures.
//
// The questions the editor asks go through EditPicQuestions, so tests answer them directly.
#pragma once

#include "graphic/ClipDrawing.h"
#include "graphic/CropLines.h"
#include "graphic/Drawing.h"
#include "storage/ClipFiles.h"

#include <QFrame>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tansy::graphic {

class EditPicQuestions {
public:
    virtual ~EditPicQuestions() = default;
    // " Save?": true for "Save Changes", false for "Exit Without Save".
    virtual bool saveChanges(QWidget *over) = 0;
    // " Filetype": the chosen type, nullopt when closed.
    virtual std::optional<ExportType> fileType() = 0;
    // The save dialog; empty when cancelled.
    virtual QString saveFileName(const QString &title, const QString &filter, const QString &proposed) = 0;
    // "Overwrite Confirmation": true for "Replace".
    virtual bool replaceFile(const QString &path) = 0;
    // "Import graphic": the file chosen, empty when cancelled.
    virtual QString openPictureFile(const QString &folder) = 0;
    virtual std::optional<QColor> chooseColor(const QColor &start) = 0;
    virtual std::optional<QFont> chooseFont(const QFont &start) = 0;
    virtual void warn(const QString &text) = 0;
};

// The dialogs themselves.
std::unique_ptr<EditPicQuestions> dialogQuestions(QWidget *parent);

// A tool frame: a title bar ("mover") by which the user drags it, and its controls below.
class ToolFrame : public QFrame {
    Q_OBJECT
public:
    ToolFrame(const QString &title, QWidget *parent);
    QWidget *body() const { return m_body; }
    QLabel *mover() const { return m_mover; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_mover = nullptr;
    QWidget *m_body = nullptr;
    QPoint m_grab;
};

class EditPic;
class DrawingArea;

// The canvas: paints the items in stacking order with their tags and the rubber band, and turns
// mouse events into selection and moves.
class DrawingCanvas : public QWidget {
    Q_OBJECT
public:
    DrawingCanvas(EditPic &editor, QWidget *parent);
    // The topmost live item under a point (pixels), -1 for the empty canvas.
    int itemAt(QPoint pixels) const;
    void forgetPicture(int slot);   // its picture changed (-1: every item's)

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const QPixmap &shownPicture(int slot, QSize size);
    EditPic &m_editor;
    int m_pressedItem = -1;
    bool m_moved = false;
    bool m_banding = false;
    QPoint m_press, m_last;
    Qt::KeyboardModifiers m_pressModifiers;
    struct Shown {
        QSize size;
        qint64 key = 0;
        bool transparent = false;
        QPixmap pixmap;
    };
    std::vector<Shown> m_shown;
};

class EditPic : public QWidget {
    Q_OBJECT
public:
    // Opens the clip of `paths` (or an empty canvas for a new clip).
    explicit EditPic(const storage::ClipPaths &paths, std::unique_ptr<EditPicQuestions> questions = {},
                     QWidget *parent = nullptr);
    ~EditPic() override;

    // Shows the editor over the whole screen and returns when it closes; true when a save wrote
    // the clip or a new clip.
    bool run();
    // A problem met at opening (a damaged drawing file), already told.
    const QString &openingProblem() const { return m_openingProblem; }

    Drawing &drawing() { return m_drawing; }
    bool changed() const { return m_changed; }
    void setChanged() { m_changed = true; }
    double twipsPerPixel() const { return m_drawing.twipsPerPixel(); }
    QSizeF canvasTwips() const;

    // The editor's commands.
    enum class SaveKind { Save, NewClip };
    bool save(SaveKind kind = SaveKind::Save);
    void saveAsFile();
    void exit();
    void addText();
    void addPictureFromFile();
    // "Graphic From Clip": asks the main window for a picture clip through `picker` (the clip's
    // data file, empty when the user cancelled). Without a picker the button stays disabled.
    void setClipPicker(std::function<QString()> picker);
    void addPictureFromClip();
    void addPicture(const QImage &picture);
    void erase();
    void bringToFront();
    void sendToBack();
    void fitScreen();
    void trueSize();
    // A size button's tick: -1, 0 or +1 per dimension.
    void sizeStep(int widthSign, int heightSign);
    void sizeButtonReleased();
    // A size button held down steps every 100 ms; the pointer leaving the button ends the hold as
    // a release does (coming back does not start it again).
    QTimer *sizeRepeat = nullptr;
    // Arrow keys (Shift: size) on the selected items.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // Refreshes the tool frames for the selected item.
    void ShowIt();
    // The right-click menus at a point of the canvas (pixels) over `item` (-1: the canvas).
    void contextMenu(int item, QPoint pixels, QPoint global);
    // Pastes of the editor's copy buffers, centred on the last press point.
    void pasteGraphic();
    void pasteText();
    QPointF lastPressTwips;

    // The controls, named by what they are.
    DrawingCanvas *canvas = nullptr;
    ToolFrame *graphicFrame = nullptr, *textFrame = nullptr, *selectedFrame = nullptr, *addFrame = nullptr,
              *saveFrame = nullptr;
    QLabel *previewImage = nullptr, *previewSize = nullptr;
    QPushButton *fitScreenButton = nullptr, *trueSizeButton = nullptr;
    QCheckBox *pictureTransparentCheck = nullptr;
    QPlainTextEdit *textInput = nullptr;
    QCheckBox *borderCheck = nullptr, *textTransparentCheck = nullptr;
    QPushButton *foreColorButton = nullptr, *backColorButton = nullptr, *fontButton = nullptr;
    QLabel *fontNameShow = nullptr;
    QPushButton *unlockButton = nullptr;
    QPushButton *graphicFromFileButton = nullptr, *graphicFromClipButton = nullptr, *textButton = nullptr;
    QLineEdit *nameBox = nullptr;
    std::array<QPushButton *, 15> colorButtons{};
    QPushButton *saveButton = nullptr, *saveNewClipButton = nullptr, *saveFileButton = nullptr, *exitButton = nullptr;
    // " Saving": "Please wait." while a save runs.
    QWidget *savingBox = nullptr;
    // " Help -": the title shows on its bar, the text in two columns.
    ToolFrame *helpFrame = nullptr;
    QLabel *helpLeft = nullptr, *helpRight = nullptr;
    QString helpTitle() const;
    // Shows the help of a key and number (EditorHelp); the same pair again changes nothing.
    void showHelp(const QString &key, int number);

    // ---- operations on whole items (EditPicTools.cpp) ----
    // Left click clockwise, right click anti-clockwise.
    void turnSelected90(bool clockwise);
    void turnSelectedByAngle(bool clockwise);
    void mirrorSelected();
    // The picture's "Transparent": checked, the next click on the item picks the colour.
    void transparentToggled(bool on);
    void makeSelectedGraphical();
    void mergeSelection();
    void alignSelection(int kind);      // an AlignKind
    void spaceSelection(bool horizontal);
    // "Change Color", "Paste Color": the region of the pressed pixel's colour (a point of the
    // canvas, pixels) recoloured. "Flood paste color to:-": the pressed pixel is the seed, the
    // next click on the item picks the colour the fill stops at.
    void recolorAt(int slot, QPoint pixels, int32_t color);
    void startFlood(int slot, QPoint pixels, int32_t color);
    // "Pattern": the " Patterns" dialog (`choosePattern`, which tests answer), then the hatch over
    // the pressed region. `colorBuffer` is the editor's copied colour, if any.
    void patternAt(int slot, QPoint pixels, std::optional<int32_t> colorBuffer);
    struct PatternChoice {
        int pattern = 2;        // FirstHatch to LastHatch
        int32_t color = 0x000000;
    };
    std::function<std::optional<PatternChoice>(const PatternChoice &start, std::optional<int32_t> colorBuffer)> choosePattern;
    // A press on the canvas that a mode (transparent pick, flood, an open drawing) takes; true when taken.
    bool modeTakesPress(QPoint pixels);
    // Esc: ends a mode; false when none was on.
    bool cancelMode();
    // The item shown alone while a mode waits for a click on it (-1: every item shows).
    int soloItem() const { return m_pickSlot; }
    QLineEdit *angleBox = nullptr;
    QLabel *pickNotice = nullptr;
    std::vector<QPushButton *> selectionTools;   // of " Selected Items", by AlignKind, then spacing, Merge
    QPushButton *makeGraphicalButton = nullptr;

    // ---- shapes, colour blocks, line and curve drawings (ShapeTools.cpp) ----
    void addShapeItem();
    void addColorBlockItem();
    // "Line Draw", "Curve Draw": a new drawing item drawn in the drawing area until "Finished".
    void startLineDrawing(bool curves);
    void editDrawingItem(int slot);
    void finishLineDrawing();
    bool drawingMode() const { return m_drawingSlot >= 0; }
    // " Blocks and lines": the sample chosen, -1 for Cancel (tests answer it).
    std::function<int()> chooseBlockSample;
    // "Crop": the crop lines round the selected picture until "Crop" cuts it or "Cancel" (or Esc).
    void startCrop();
    void applyCrop();
    void cancelCrop();
    bool cropMode() const { return m_cropLines.has_value(); }
    const std::optional<CropLines> &cropLines() const { return m_cropLines; }
    // Drags the lines of a zone (CropLines::Zone flags) by `by` pixels.
    void moveCropLines(unsigned zone, QPoint by);
    ToolFrame *cropFrame = nullptr;
    QWidget *cropOverlay = nullptr;
    QLabel *cropSize = nullptr;
    // "Save as File" as a transparent GIF: the drawing shows alone as it will be written, and a
    // click on it picks the colour that becomes transparent (a click elsewhere or Esc writes
    // nothing).
    bool exportPickMode() const { return m_exportPick.has_value(); }
    void finishExportPick(QPoint pixels);
    void cancelExportPick();
    QWidget *exportPickOverlay = nullptr;
    // "Clip Art": the " Clipart" chooser's picture, -1 for Cancel (tests answer it).
    void addClipArtItem();
    std::function<int()> chooseClipArt;
    ToolFrame *shapeFrame = nullptr, *blockFrame = nullptr;
    DrawingArea *drawingArea = nullptr;
    QWidget *shapePreviews = nullptr, *drawingControls = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void buildGraphicFrame();
    void buildTextFrame();
    void buildSelectedFrame();
    void buildAddFrame();
    void buildSaveFrame();
    void buildSavingBox();
    void buildHelpFrame();
    // Gives every control its help key, and has every control report the pointer's moves.
    void describeControls();
    void describe(QWidget *control, const QString &key, int number = 0);
    // The help the pointer asks for at a point of the editor; none over a text item.
    std::optional<std::pair<QString, int>> helpAt(QPoint at) const;
    void placeFrames();
    // Alt+letter runs a command button's command.
    void addCommandKey(Qt::Key letter, QPushButton *command);
    void addSizeRows(QWidget *body, bool forText);
    void sizeButtonEvent(QPushButton *button, QEvent *event);
    void endSizeHold();
    QHash<const QObject *, std::pair<int, int>> m_sizeButtons;   // their steps: -1, 0 or +1 per dimension
    QPushButton *m_heldSizeButton = nullptr;
    void addOrderButtons(QWidget *body);
    void textStyleChanged(const std::function<void(TextStyle &)> &change);
    void showTextStyle(const TextStyle &style);
    void rememberTextStyle(const TextStyle &style);
    TextStyle rememberedTextStyle() const;
    void refreshCanvas();
    void restack(bool toFront);
    int chosenColorButton() const;
    void finish();
    // The buttons of the operations on whole items, in their frames.
    void addPictureOperations(QWidget *body);
    void addSelectionOperations(QWidget *body);
    void showOperationStates();
    void operationDone(bool changed);
    int m_pickSlot = -1;        // the item waiting for a click on a colour (transparency or flood)
    bool m_flooding = false;    // the click is the flood's boundary colour
    QPoint m_floodSeed;
    int32_t m_floodColor = 0;
    void showPickNotice(const QString &text);
    void placePickNotice(const QString &text, const QRect &over);
    struct ExportPick {
        QImage picture;   // as it is written
        QRect shown;      // where it shows, pixels
        QString path;
    };
    std::optional<ExportPick> m_exportPick;
    void buildExportPick();
    void startExportPick(const QImage &picture, const QString &path);
    PatternChoice m_pattern;    // set to 2 and black at each opening
    void addDrawingToolButtons(QWidget *body);
    void buildShapeFrames();
    void showShapeFrames();
    void redrawShapeOrDrawing();
    int m_drawingSlot = -1;
    void buildCropFrame();
    bool cropKey(int key);
    std::optional<CropLines> m_cropLines;
    std::function<void()> m_resetDrawingControls;   // "Open Line" and "Show Grid" set at each opening

    storage::ClipPaths m_paths;
    std::unique_ptr<EditPicQuestions> m_questions;
    std::function<QString()> m_pickClip;
    QHash<const QWidget *, std::pair<QString, int>> m_helpKeys;
    std::optional<std::pair<QString, int>> m_helpShown;
    Drawing m_drawing;
    QString m_openingProblem;
    bool m_changed = false;
    std::optional<SaveKind> m_lastSave;   // the button of the last save; none yet
    bool m_savedAny = false;
    bool m_showing = false;   // ShowIt is filling the frames (their signals change nothing)
    QEventLoop *m_loop = nullptr;
    bool m_closing = false;
};

}  // namespace tansy::graphic
