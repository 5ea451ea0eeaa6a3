/*
 * A full-screen, frameless editor for a clip's drawing. A canvas paints the drawing's items in
 * paint order, draws dashed tags round the selected ones and a rubber band while dragging on empty
 * space, and turns presses, drags and releases into selecting, moving and a context menu. Floating
 * tool frames, dragged by their title strip, hold the controls for a picture, a text item, a
 * group, adding items and saving; ShowIt chooses which frames show and refreshes them from the
 * drawing after each command. The editor asks the user everything through an EditPicQuestions
 * object and runs its own event loop in run until finish quits it. Copy buffers, frame places and
 * the last file name sit in one static record that outlives each editor, and an application-wide
 * event filter routes keys, hover help and size-button repeats to the editor first.
 */
#include "graphic/EditPic.h"

#include "graphic/DrawingArea.h"
#include "graphic/DrawingFile.h"
#include "graphic/ImageOps.h"
#include "graphic/ToolButtons.h"
#include "graphic/EditorHelp.h"
#include "platform/ImageLib.h"
#include "startup/Environment.h"
#include "startup/Settings.h"
#include "storage/FileIO.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <map>

namespace tansy::graphic {

namespace {

// The editor's copy buffers and the places of its frames, kept from one opening to the next.
struct KeptBetweenOpenings {
    std::optional<DrawingItem> graphic;   // "Copy Graphic": the picture and its record at its size
    std::optional<DrawingItem> text;      // "Copy" of a text item
    std::optional<int32_t> color;         // "Copy Color"
    // Keyed by a frame's object name, which is its trimmed title; the points are in the editor's
    // pixel coordinates, so placeFrames drops them all when the density changes.
    std::map<QString, QPoint> framePlaces;
    // Starts at 0, so the first placeFrames always finds it different from the current density
    // (which it divides by) and clears the places.
    double framesTwipsPerPixel = 0;       // the density the places were set for
    QString lastFileName;                 // of the last import or export
};

// A function-local static, built on first use and shared by every EditPic in the process, so the
// buffers and places survive closing and reopening the editor.
KeptBetweenOpenings &kept()
{
    static KeptBetweenOpenings k;
    return k;
}

QString messageTitle() { return QStringLiteral(" Tansy Clips"); }

// A small modal dialog of buttons, each answering its index; -1 when closed.
int askWithButtons(QWidget *parent, const QString &title, const QString &text, const QStringList &captions)
{
    // Returns the index of the pressed caption; closing the dialog by its title bar or Escape
    // leaves answer at -1.
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setObjectName(title.trimmed());
    auto *layout = new QVBoxLayout(&dialog);
    if (!text.isEmpty())
        layout->addWidget(new QLabel(text, &dialog));
    int answer = -1;
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QPushButton(captions[i], &dialog);
        // The lambda captures the dialog and answer by reference, which is sound because exec
        // blocks until the dialog ends, before either goes out of scope.
        QObject::connect(b, &QPushButton::clicked, &dialog, [&dialog, &answer, i] {
            answer = i;
            dialog.accept();
        });
        layout->addWidget(b);
    }
    // The dialog takes exactly the size of its label and buttons, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    dialog.exec();
    return answer;
}

class DialogQuestions : public EditPicQuestions {
public:
    explicit DialogQuestions(QWidget *parent) : m_parent(parent) {}

    // Returns true only when "Save Changes" is clicked; "Exit Without Save" or closing the box
    // both give false, so the caller then exits without saving.
    bool saveChanges(QWidget *over) override
    {
        QApplication::beep();
        QMessageBox box(QMessageBox::Question, QStringLiteral(" Save?"), QStringLiteral("The drawing has changed."),
                        QMessageBox::NoButton, m_parent);
        QPushButton *saveButton = box.addButton(QStringLiteral("&Save Changes"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("E&xit Without Save"), QMessageBox::RejectRole);
        // The box's top-left goes to the top-left of the given widget, for example the Save frame,
        // rather than the default centred place.
        if (over)
            box.move(over->mapToGlobal(QPoint(0, 0)));
        box.exec();
        return box.clickedButton() == saveButton;
    }
    // The pressed index is cast straight to ExportType, so the caption order must follow that
    // enum's order; pressing "&PNG" gives ExportType(6), and closing the dialog gives nullopt.
    std::optional<ExportType> fileType() override
    {
        const int answer = askWithButtons(m_parent, QStringLiteral(" Filetype"), QString(),
                                          {QStringLiteral("&Bitmap"), QStringLiteral("&GIF"), QStringLiteral("T&ransparent GIF"),
                                           QStringLiteral("JPEG (&High Quality)"), QStringLiteral("&JPEG"),
                                           QStringLiteral("JPEG (High &Compression)"), QStringLiteral("&PNG")});
        if (answer < 0)
            return std::nullopt;
        return ExportType(answer);
    }
    // Returns an empty string when the dialog is cancelled, which saveAsFile treats as giving up.
    QString saveFileName(const QString &title, const QString &filter, const QString &proposed) override
    {
        // The editor asks about an existing file itself ("Overwrite Confirmation").
        return QFileDialog::getSaveFileName(m_parent, title, proposed, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    }
    // True only for "Replace", index 0; "Cancel" (1) and closing the dialog (-1) both refuse.
    bool replaceFile(const QString &path) override
    {
        return askWithButtons(m_parent, QStringLiteral("Overwrite Confirmation"),
                              QFileInfo(path).fileName() + QStringLiteral("\n\nFile already exists!"),
                              {QStringLiteral("&Replace"), QStringLiteral("&Cancel")}) == 0;
    }
    // "All Files" comes first in the filter, so the dialog lists every file at first; the decoder
    // decides later whether the chosen file is a picture.
    QString openPictureFile(const QString &folder) override
    {
        return QFileDialog::getOpenFileName(m_parent, QStringLiteral("Import graphic"), folder,
                                            QStringLiteral("All Files (*);;GIFs (*.gif);;JPEGS (*.jpg *.jpeg);;Bitmaps (*.bmp);;PNGs (*.png)"));
    }
    // QColorDialog returns an invalid colour on cancel, which becomes nullopt here.
    std::optional<QColor> chooseColor(const QColor &start) override
    {
        const QColor color = QColorDialog::getColor(start, m_parent);
        if (!color.isValid())
            return std::nullopt;
        return color;
    }
    // ok stays false on cancel, and then the returned font is not used.
    std::optional<QFont> chooseFont(const QFont &start) override
    {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, start, m_parent);
        if (!ok)
            return std::nullopt;
        return font;
    }
    void warn(const QString &text) override { QMessageBox::warning(m_parent, messageTitle(), text); }

private:
    // Parent of every dialog this class opens; not owned by it.
    QWidget *m_parent;
};

}  // namespace

// Used by the EditPic constructor when no questions object is passed to it.
std::unique_ptr<EditPicQuestions> dialogQuestions(QWidget *parent) { return std::make_unique<DialogQuestions>(parent); }

// ---- tool frames ------------------------------------------------------------------------------

ToolFrame::ToolFrame(const QString &title, QWidget *parent) : QFrame(parent)
{
    // The trimmed title becomes the key under which a dragged frame's place is kept, so two frames
    // with the same title would share one place.
    setObjectName(title.trimmed());
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    // The coloured title strip is the frame's only drag handle; the frame filters its events
    // itself.
    m_mover = new QLabel(title, this);
    m_mover->setAutoFillBackground(true);
    QPalette titlePalette = m_mover->palette();
    titlePalette.setColor(QPalette::Window, QColor(0, 0, 128));
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    m_mover->setPalette(titlePalette);
    m_mover->setCursor(Qt::SizeAllCursor);
    // Mouse events on the title strip reach eventFilter before the label sees them.
    m_mover->installEventFilter(this);
    layout->addWidget(m_mover);
    m_body = new QWidget(this);
    layout->addWidget(m_body);
}

// Dragging by the title strip. A press stores the pointer's offset from the frame's top-left; each
// move with a button held sets the top-left to the pointer minus that offset, so a press 10,5 px
// inside the corner keeps the corner 10,5 px up and left of the pointer without jumping.
bool ToolFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mover) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_grab = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - mapToGlobal(QPoint(0, 0));
            // The press is eaten, so the label does nothing else with it.
            return true;
        }
        if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton) {
            const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            move(parentWidget()->mapFromGlobal(global - m_grab));
            // Each move stores the new place at once, so a later opening of the editor puts the
            // frame back here.
            kept().framePlaces[objectName()] = pos();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// ---- the canvas -------------------------------------------------------------------------------

DrawingCanvas::DrawingCanvas(EditPic &editor, QWidget *parent) : QWidget(parent), m_editor(editor)
{
    // The canvas's object name; describeControls later turns on mouse tracking for every child
    // widget, the canvas included.
    setObjectName(QStringLiteral("Canvas"));
    setMouseTracking(false);
}

// Walks the paint order from its end, where the topmost item is, so the topmost item under the
// point wins; with paint order [5, 2] and both items under the point, 2 is returned. Returns -1 on
// empty space.
int DrawingCanvas::itemAt(QPoint pixels) const
{
    const Drawing &d = m_editor.drawing();
    const std::vector<int> order = d.paintOrder();
    for (auto at = order.rbegin(); at != order.rend(); ++at)
        if (d.pixelRect(*at).contains(pixels))
            return *at;
    return -1;
}

void DrawingCanvas::forgetPicture(int slot)
{
    // -1 drops every cached picture, which is needed after compaction because slot numbers change;
    // a slot beyond the cache is ignored.
    if (slot < 0)
        m_shown.clear();
    else if (size_t(slot) < m_shown.size())
        m_shown[size_t(slot)] = Shown{};
}

// Returns the item's picture scaled to the given pixel size as a pixmap, cached per slot. The
// cache is rebuilt only when the size, the QImage cacheKey (a new or changed picture) or the
// transparency flag differs from what it was built for.
const QPixmap &DrawingCanvas::shownPicture(int slot, QSize size)
{
    // The cache grows with the drawing, so a newly added slot has an empty entry whose zero size
    // forces a first build.
    if (m_shown.size() < m_editor.drawing().items.size())
        m_shown.resize(m_editor.drawing().items.size());
    const DrawingItem &item = m_editor.drawing().items[size_t(slot)];
    Shown &shown = m_shown[size_t(slot)];
    const bool transparent = item.record.transparent != 0;
    if (shown.size != size || shown.key != item.picture.cacheKey() || shown.transparent != transparent) {
        // Scaled once per size: a large picture is not scaled again at every paint.
        QImage scaled = item.picture.scaled(size, Qt::IgnoreAspectRatio,
                                            transparent ? Qt::FastTransformation : Qt::SmoothTransformation);
        if (transparent)
            scaled = withKeyColorTransparent(scaled);
        shown = Shown{size, item.picture.cacheKey(), transparent, QPixmap::fromImage(scaled)};
    }
    return shown.pixmap;
}

// Paints the background colour, then each item in paint order, then the selection tags and the
// rubber band above everything.
void DrawingCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Drawing &d = m_editor.drawing();
    painter.fillRect(rect(), fromBgr(d.background));
    for (int slot : d.paintOrder()) {
        const DrawingItem &item = d.items[size_t(slot)];
        const QRect r = d.pixelRect(slot);
        // Items that are empty, lie wholly outside the widget, or are not the solo item while one
        // is set are skipped.
        if (r.isEmpty() || !r.intersects(rect()) || (m_editor.soloItem() >= 0 && slot != m_editor.soloItem()))
            continue;
        if (item.isText())
            paintTextItem(painter, item, r, d.twipsPerPixel());
        else if (!item.picture.isNull())
            painter.drawPixmap(r.topLeft(), shownPicture(slot, r.size()));
    }
    // Tags: a single-line border round each selected item.
    painter.setBrush(Qt::NoBrush);
    // A 1-px pen drawing rect x,y,w,h covers x to x+w, so adjusting the top-left by -1 puts the
    // border one pixel outside on every side: an item covering pixels 10 to 29 is tagged at 9 and
    // 30.
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    // Selection slots that are no longer live get no tag.
    if (d.selectionActive)
        for (int slot : d.selection)
            if (d.isLive(slot))
                painter.drawRect(d.pixelRect(slot).adjusted(-1, -1, 0, 0));
    if (m_banding) {
        painter.setPen(QPen(Qt::black, 1));
        // normalized lets the band be dragged in any direction, up and left of the press too.
        painter.drawRect(QRect(m_press, m_last).normalized());
    }
}

// Starts a press: remembers the point for dragging, banding and the context menu, and stores it in
// twips in lastPressTwips, where pastes centre their item.
void DrawingCanvas::mousePressEvent(QMouseEvent *event)
{
    Drawing &d = m_editor.drawing();
    const QPoint p = event->position().toPoint();
    m_press = m_last = p;
    m_moved = false;
    m_pressModifiers = event->modifiers();
    m_editor.lastPressTwips = QPointF(p) * m_editor.twipsPerPixel();
    // A mode such as cropping or drawing that takes the press handles it wholly; the canvas only
    // repaints.
    if (m_editor.modeTakesPress(p)) {
        m_pressedItem = -1;
        m_moved = true;   // its release opens no menu
        update();
        return;
    }
    m_pressedItem = itemAt(p);
    if (m_pressedItem >= 0) {
        const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        // A plain click on a member of a group of two or more keeps the group, so the whole group
        // can be dragged by any member; a plain click anywhere else selects only the clicked item.
        const bool keepGroup = d.selectionActive && d.selection.size() >= 2 && d.isSelected(m_pressedItem);
        if (plain && !keepGroup)
            d.selectOnly(m_pressedItem);
        // With a modifier held the selection is left as it is here; Ctrl toggles the item on
        // release.
        d.selectedItem = m_pressedItem;
        m_editor.ShowIt();
        setFocus();
    } else {
        // Shift keeps the current selection when pressing on empty space; any other press there
        // clears it.
        if (!(event->modifiers() & Qt::ShiftModifier)) {
            d.clearSelection();
            m_editor.ShowIt();
        }
        // A band starts only for the left button and only when no selection is still active, so
        // Shift on empty space with a selection active draws no band.
        m_banding = event->button() == Qt::LeftButton && !d.selectionActive;
        setFocus();
    }
    update();
}

// Drags the band, or moves the pressed item or the whole active selection, by the pointer's step
// since the last event.
void DrawingCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Hover moves with no button held do nothing here; the editor's filter uses them for help.
    if (event->buttons() == Qt::NoButton)
        return;
    if (m_banding) {
        m_last = p;
        update();
        return;
    }
    // A press with exactly Ctrl held never drags, since that click toggles selection on release.
    if (m_pressedItem < 0 || m_pressModifiers == Qt::ControlModifier)
        return;
    Drawing &d = m_editor.drawing();
    const double tpp = m_editor.twipsPerPixel();
    const QPoint delta = p - m_last;
    m_last = p;
    if (delta.isNull())
        return;
    const std::vector<int> moving = d.selectionActive ? d.selection : std::vector<int>{m_pressedItem};
    // The step is converted from pixels to twips: 3 px at 15 twips per pixel moves the items 45
    // twips. moveBy reports whether anything moved, and only then is the drawing marked changed.
    if (d.moveBy(moving, float(delta.x() * tpp), float(delta.y() * tpp))) {
        m_moved = true;
        m_editor.setChanged();
        update();
    }
}

// Ends a press: finishes the band, opens the context menu for a right click without a drag, or
// toggles the pressed item for a Ctrl click without a drag.
void DrawingCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    Drawing &d = m_editor.drawing();
    const QPoint p = event->position().toPoint();
    if (m_banding) {
        m_banding = false;
        const double tpp = m_editor.twipsPerPixel();
        // The band is converted to twips from the press point to the release point; selectInBand
        // reports whether the selection changed, and only then are the frames refreshed.
        const QRectF band(QPointF(m_press) * tpp, QPointF(p) * tpp);
        if (d.selectInBand(band))
            m_editor.ShowIt();
        update();
        return;
    }
    // m_moved is also set by a press taken by a mode, so such a press never opens the menu; on
    // empty space the item passed is -1.
    if (event->button() == Qt::RightButton && !m_moved) {
        m_editor.contextMenu(m_pressedItem, p, event->globalPosition().toPoint());
        return;
    }
    // The modifiers must be exactly Ctrl; Ctrl+Shift does not toggle.
    if (m_pressedItem >= 0 && !m_moved && event->modifiers() == Qt::ControlModifier) {
        d.toggleSelected(m_pressedItem);
        m_editor.ShowIt();
    }
    update();
}

// ---- the editor -------------------------------------------------------------------------------

EditPic::EditPic(const storage::ClipPaths &paths, std::unique_ptr<EditPicQuestions> questions, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_paths(paths), m_questions(std::move(questions)),
      m_drawing(env().twipsPerPixel)
{
    // Frameless top-level window; with no questions object given, the dialog-based one is used.
    setObjectName(QStringLiteral("EditPic"));
    setWindowTitle(QStringLiteral("Tansy Clips drawing editor"));
    if (!m_questions)
        m_questions = dialogQuestions(this);
    // The geometry must be set before opening the drawing, because canvasTwips is read from the
    // window's current size.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    build();
    // The drawing first built from the density alone is replaced by the opened one; a problem text
    // found while opening is kept for run to show.
    OpenedDrawing opened = openClipDrawing(m_paths, twipsPerPixel(), canvasTwips());
    m_drawing = std::move(opened.drawing);
    m_openingProblem = opened.problem;
    nameBox->setText(opened.name);
    // A negative colourButton leaves every highlight button unchecked; chosenColorButton then
    // answers 0.
    if (opened.colorButton >= 0)
        colorButtons[size_t(opened.colorButton)]->setChecked(true);
    ShowIt();
    // The filter sees every event in the application before its target; the destructor removes it.
    qApp->installEventFilter(this);
}

EditPic::~EditPic() { qApp->removeEventFilter(this); }

// The canvas always covers the whole window, and the frames take their places again for the new
// size.
void EditPic::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    canvas->setGeometry(rect());
    placeFrames();
}

// The window's size in twips; 1920 by 1080 pixels at 15 twips per pixel gives 28800 by 16200.
QSizeF EditPic::canvasTwips() const { return QSizeF(width(), height()) * twipsPerPixel(); }

// Builds every widget. The canvas is created first so the frames, later siblings, stack above it;
// describeControls runs once all controls exist because it walks the children, and placeFrames
// runs last because it needs the frames' sizes.
void EditPic::build()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    canvas = new DrawingCanvas(*this, this);
    canvas->setGeometry(rect());
    sizeRepeat = new QTimer(this);
    sizeRepeat->setInterval(100);
    // Every 100 ms while a size button is held it steps by that button's width and height signs; a
    // stray tick after the hold ended finds no button and does nothing.
    connect(sizeRepeat, &QTimer::timeout, this, [this] {
        if (!m_heldSizeButton)
            return;
        const auto [w, h] = m_sizeButtons.value(m_heldSizeButton);
        sizeStep(w, h);
    });
    canvas->setFocusPolicy(Qt::ClickFocus);
    buildGraphicFrame();
    buildTextFrame();
    buildSelectedFrame();
    buildAddFrame();
    buildSaveFrame();
    buildShapeFrames();
    buildExportPick();
    buildHelpFrame();
    buildSavingBox();
    describeControls();
    placeFrames();
}

// The help columns are fixed at 44 average characters wide and 7 lines high, so the frame keeps
// its size whatever help text it shows.
void EditPic::buildHelpFrame()
{
    helpFrame = new ToolFrame(QStringLiteral(" Help -"), this);
    QWidget *body = helpFrame->body();
    auto *columns = new QHBoxLayout(body);
    helpLeft = new QLabel(body);
    helpRight = new QLabel(body);
    const int columnWidth = helpLeft->fontMetrics().averageCharWidth() * 44;
    for (QLabel *column : {helpLeft, helpRight}) {
        column->setWordWrap(true);
        column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        column->setFixedSize(columnWidth, column->fontMetrics().lineSpacing() * 7);
        columns->addWidget(column);
    }
    helpFrame->adjustSize();
}

// The title strip's text after the " Help -" prefix, trimmed; empty when no help is shown.
QString EditPic::helpTitle() const
{
    return helpFrame->mover()->text().mid(QStringLiteral(" Help -").size()).trimmed();
}

// Hover calls this on every pointer move, so the same key and number are not set again. An unknown
// key leaves a bare " Help -" title and empty columns.
void EditPic::showHelp(const QString &key, int number)
{
    if (m_helpShown && m_helpShown->first == key && m_helpShown->second == number)
        return;
    m_helpShown.emplace(key, number);
    const std::optional<EditorHelpText> help = editorHelp(key, number);
    helpFrame->mover()->setText(QStringLiteral(" Help -") + (help ? QStringLiteral("  ") + help->title : QString()));
    helpLeft->setText(help ? help->left : QString());
    helpRight->setText(help ? help->right : QString());
}

// Null controls are skipped; a later call for the same control replaces the earlier key.
void EditPic::describe(QWidget *control, const QString &key, int number)
{
    if (control)
        m_helpKeys.insert(control, {key, number});
}

// Maps controls to help keys: buttons by caption, size buttons and labels by row, then controls by
// object name, then single controls. Later passes can overwrite earlier entries for the same
// control.
void EditPic::describeControls()
{
    // Buttons by their captions; the ones of both " Graphic" and " Text" by their frame.
    const std::map<QString, std::pair<const char *, int>> byCaption = {
        {QStringLiteral("Crop"), {"cropbtn", 0}}, {QStringLiteral("90°"), {"r90", 0}}, {QStringLiteral(">|<"), {"mir", 0}},
        {QStringLiteral("Deg."), {"rn", 0}}, {QStringLiteral("Fit Screen"), {"fit", 0}}, {QStringLiteral("True Size"), {"trusize", 0}},
        {QStringLiteral("Make it Graphical"), {"tgraphic", 0}}, {QStringLiteral("Align Tops"), {"format", 0}},
        {QStringLiteral("Align Lefts"), {"format", 1}}, {QStringLiteral("Make Same Height"), {"format", 2}},
        {QStringLiteral("Make Same Width"), {"format", 3}}, {QStringLiteral("Make Horizontal Spacing Equal"), {"spacing", 0}},
        {QStringLiteral("Make Vertical Spacing Equal"), {"spacing", 1}}, {QStringLiteral("Merge"), {"merge", 0}},
        {QStringLiteral("Unlock"), {"unlock", 0}}, {QStringLiteral("Graphic From File"), {"addfromfile", 0}},
        {QStringLiteral("Graphic From Clip"), {"addfromclip", 0}}, {QStringLiteral("Text"), {"addtext", 0}},
        {QStringLiteral("Shape"), {"addshape", 0}}, {QStringLiteral("Color Blocks and Lines"), {"addblock", 0}},
        {QStringLiteral("Line Draw"), {"linedraw", 0}}, {QStringLiteral("Curve Draw"), {"linedraw", 1}},
        {QStringLiteral("Clip Art"), {"addclipart", 0}}, {QStringLiteral("Save"), {"save", 0}},
        {QStringLiteral("Save as New Clip"), {"save", 1}}, {QStringLiteral("Save as File"), {"saveasfile", 0}},
        {QStringLiteral("Exit"), {"exit", 0}}, {QStringLiteral("Fore Color"), {"tcolor", 0}},
        {QStringLiteral("Back Color"), {"tcolor", 1}}, {QStringLiteral("Font"), {"tfont", 0}},
        {QStringLiteral("Bring to Front"), {"z", 0}}, {QStringLiteral("Send to Back"), {"z", 1}}, {QStringLiteral("Erase"), {"erase", 0}},
        {QStringLiteral("Background"), {"shapecolors", 0}}, {QStringLiteral("Line"), {"shapecolors", 1}},
        {QStringLiteral("Fill"), {"shapecolors", 2}}, {QStringLiteral("Next Line"), {"newline", 0}},
        {QStringLiteral("Delete Last Point"), {"deletepoint", 0}}, {QStringLiteral("Finished"), {"polydone", 0}},
        {QStringLiteral("Inspect Curve"), {"inspect", 0}},
        {QStringLiteral("Change"), {"blockback", 0}}, {QStringLiteral("Reset"), {"ok", 1}},
        {QStringLiteral("Draw Gradient"), {"ok", 0}}, {QStringLiteral("From"), {"fromto", 0}}, {QStringLiteral("To"), {"fromto", 1}},
        {QStringLiteral("Texture Color"), {"texturecolor", 0}},
    };
    // The size buttons: 0, 1 size + and -, 4, 5 width, 8, 9 height; the text's two higher.
    const std::map<QString, int> sizeRows = {{QStringLiteral("Size"), 0}, {QStringLiteral("Width"), 4}, {QStringLiteral("Height"), 8}};
    for (QWidget *w : findChildren<QWidget *>()) {
        const bool inText = textFrame->isAncestorOf(w);
        if (auto *b = qobject_cast<QPushButton *>(w)) {
            const auto it = byCaption.find(b->text());
            if (it != byCaption.end()) {
                // Captions shared by the Graphic and Text frames get the Text frame's numbers:
                // "Bring to Front" there gives ("z", 2), and "Erase" there gives ("erase", 1).
                const QString key = QLatin1String(it->second.first);
                // Front and back: 0, 1 image, 2, 3 text; Erase: 0 image, 1 text.
                const int number = it->second.second + (inText && key == QLatin1String("z") ? 2 : 0) +
                                   (inText && key == QLatin1String("erase") ? 1 : 0);
                describe(b, key, number);
            }
            const QString name = b->objectName();
            // A size button's object name carries its row and sign: "TextWidthPlus" gives zoom 4 +
            // 2 + 0 = 6, and "ImageHeightMinus" gives 8 + 0 + 1 = 9.
            for (const auto &[row, first] : sizeRows)
                if (name.contains(row) && (name.endsWith(QLatin1String("Plus")) || name.endsWith(QLatin1String("Minus"))))
                    describe(b, QStringLiteral("zoom"), first + (inText ? 2 : 0) + (name.endsWith(QLatin1String("Minus")) ? 1 : 0));
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            // A row label gets its row's first number, two higher in the Text frame: the Text
            // frame's "Size" label gives zoom 2.
            const auto row = sizeRows.find(label->text());
            if (row != sizeRows.end())
                describe(label, QStringLiteral("zoom"), row->second + (inText ? 2 : 0));
            else if (label->text() == QLatin1String("Clip Name"))
                describe(label, QStringLiteral("clipname"));
            else if (label->text() == QLatin1String("Clip Highlight Color"))
                describe(label, QStringLiteral("clipcolor"));
            else if (label->text() == QLatin1String("Background Color"))
                describe(label, QStringLiteral("blockback"));
            else if (label->text() == QLatin1String("Thickness"))
                describe(label, QStringLiteral("linewidth"));
        }
    }
    // The shape previews, the drawing area's controls and the thickness list, by their names.
    const std::map<QString, std::pair<const char *, int>> byName = {
        {QStringLiteral("ClosedFigure"), {"openclosed", 1}}, {QStringLiteral("ShowGrid"), {"grid", 0}},
        {QStringLiteral("Thickness"), {"linewidth", 0}}, {QStringLiteral("ShoPoint"), {"xy", 0}},
        {QStringLiteral("Shades"), {"shades", 0}}, {QStringLiteral("GradientKind"), {"rainbow", 0}},
        {QStringLiteral("Direction"), {"grad", 0}}, {QStringLiteral("ShadeWidth"), {"shadewidth", 0}},
        {QStringLiteral("TextureWidth"), {"texturewidth", 0}},
        // The crop frame's lines' colours, the crop size and "Cancel": how cropping works.
        {QStringLiteral("CropRed"), {"picture1", 1}}, {QStringLiteral("CropBlack"), {"picture1", 1}},
        {QStringLiteral("CropYellow"), {"picture1", 1}}, {QStringLiteral("ShowCropSize"), {"picture1", 1}},
        {QStringLiteral("CancelCrop"), {"picture1", 1}},
    };
    // Help by object name; it may overwrite what the caption pass gave the same control.
    for (QWidget *w : findChildren<QWidget *>()) {
        const auto it = byName.find(w->objectName());
        if (it != byName.end())
            describe(w, QLatin1String(it->second.first), it->second.second);
        else if (w->objectName().startsWith(QLatin1String("ShapePic")))
            describe(w, QStringLiteral("pickshape"));
        else if (w->objectName().startsWith(QLatin1String("Texture")) && qobject_cast<QAbstractButton *>(w) &&
                 qobject_cast<QAbstractButton *>(w)->text().isEmpty())
            describe(w, QStringLiteral("texture"), w->objectName().mid(7).toInt());
        else if (auto *option = qobject_cast<QAbstractButton *>(w); option && option->text() == QLatin1String("Open Line"))
            describe(w, QStringLiteral("openclosed"), 0);
    }
    describe(borderCheck, QStringLiteral("tborder"));
    describe(textTransparentCheck, QStringLiteral("ttransparent"));
    describe(pictureTransparentCheck, QStringLiteral("trans"));
    describe(angleBox, QStringLiteral("rn"));
    describe(textInput, QStringLiteral("textin"));
    describe(fontNameShow, QStringLiteral("fontshow"));
    describe(previewImage, QStringLiteral("thumb"));
    describe(previewSize, QStringLiteral("pixels"));
    describe(nameBox, QStringLiteral("clipname"));
    for (QPushButton *b : colorButtons)
        describe(b, QStringLiteral("clipcolor"));
    // Every control reports the pointer's moves, with or without a button held.
    setMouseTracking(true);
    // Without tracking, a widget reports moves only while a button is held, and hover help would
    // not follow the pointer.
    for (QWidget *w : findChildren<QWidget *>())
        w->setMouseTracking(true);
}

// The help key under a point in the editor's coordinates; nullopt leaves the current help as it
// is. The drawing area, the crop overlay and the canvas are checked before the described controls.
std::optional<std::pair<QString, int>> EditPic::helpAt(QPoint at) const
{
    const QWidget *w = childAt(at);
    if (w && drawingArea && (w == drawingArea || drawingArea->isAncestorOf(w)))
        return drawingArea->onControlMarker(drawingArea->mapFrom(this, at))
                   ? std::pair(QStringLiteral("points"), 0)
                   : std::pair(QStringLiteral("painter"), drawingArea->curves() ? 1 : 0);
    if (w && w == cropOverlay)
        return std::pair(QStringLiteral("picture1"), 1);
    if (!w || w == canvas) {
        if (drawingMode())
            return std::pair(QString(), 0);   // beside the drawing area: the frame empty
        const int item = canvas->itemAt(canvas->mapFrom(this, at));
        if (item < 0)
            return std::pair(QStringLiteral("picture1"), 0);
        const DrawingItem &d = m_drawing.items[size_t(item)];
        // Text items give no help key, so whatever help was shown stays.
        if (d.isText())
            return std::nullopt;
        return std::pair(QStringLiteral("image"), int(d.record.kind));
    }
    // Walks up from the widget under the pointer to the first described ancestor, so a control's
    // inner parts share its help.
    for (; w && w != this; w = w->parentWidget()) {
        const auto it = m_helpKeys.constFind(w);
        if (it != m_helpKeys.constEnd())
            return *it;
    }
    return std::nullopt;
}

// Shown by save while the clip is written; it is only shown and hidden, never run modally.
void EditPic::buildSavingBox()
{
    // A box without a close button, centred over the editor, not in the task bar.
    auto *box = new QDialog(this, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    box->setObjectName(QStringLiteral("Saving"));
    box->setWindowTitle(QStringLiteral(" Saving"));
    auto *text = new QLabel(QStringLiteral("Please wait."), box);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    text->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(text);
    // At least three times the width of "Please wait.", so the title fits.
    box->setMinimumWidth(text->fontMetrics().horizontalAdvance(text->text()) * 3);
    savingBox = box;
}

// Appends three rows, Size, Width and Height, below the body's existing grid rows: a label in
// column 0, "+" in column 1 and "-" in column 2. The stored signs are (±1, ±1) for Size, (±1, 0)
// for Width and (0, ±1) for Height.
void EditPic::addSizeRows(QWidget *body, bool forText)
{
    auto *grid = qobject_cast<QGridLayout *>(body->layout());
    const int row0 = grid->rowCount();
    const struct {
        const char *caption;
        int width, height;
    } rows[] = {{"Size", 1, 1}, {"Width", 1, 0}, {"Height", 0, 1}};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(rows[i].caption), body), row0 + i, 0);
        for (int sign : {+1, -1}) {
            QPushButton *b = toolButton(sign > 0 ? QStringLiteral("+") : QStringLiteral("-"), body, QString());
            // Names such as "ImageWidthMinus" or "TextSizePlus" are what describeControls parses
            // for the help numbers.
            b->setObjectName(QStringLiteral("%1%2%3").arg(forText ? "Text" : "Image", rows[i].caption, sign > 0 ? "Plus" : "Minus"));
            b->setAccessibleName(QStringLiteral("%1 %2").arg(QString::fromLatin1(rows[i].caption), sign > 0 ? "+" : "-"));
            // Pressed: a step, then one every 100 ms while it is held with the pointer on it
            // (sizeButtonEvent, from the window's event filter).
            m_sizeButtons.insert(b, {rows[i].width * sign, rows[i].height * sign});
            grid->addWidget(b, row0 + i, sign > 0 ? 1 : 2);
        }
    }
}

// Called from the window's event filter for every event reaching a size button, before the button
// handles it.
void EditPic::sizeButtonEvent(QPushButton *button, QEvent *event)
{
    // The button itself still sees every event, so it shows itself pressed and released.
    if (!button->isEnabled())
        return;
    const auto *mouseEvent = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // A double-click counts as a press, so fast repeated clicks each step once.
    case QEvent::MouseButtonDblClick:
        if (mouseEvent->button() == Qt::LeftButton) {
            // A hold still running on another button ends first, with its release handling, before
            // this one starts.
            if (m_heldSizeButton)
                endSizeHold();
            m_heldSizeButton = button;
            const auto [w, h] = m_sizeButtons.value(button);
            sizeStep(w, h);
            sizeRepeat->start();
        }
        break;
    case QEvent::MouseMove:
        // Moving the pointer off the held button ends the hold, as releasing does.
        if (button == m_heldSizeButton && !button->rect().contains(mouseEvent->position().toPoint()))
            endSizeHold();
        break;
    case QEvent::MouseButtonRelease:
        if (button == m_heldSizeButton)
            endSizeHold();
        break;
    default:
        break;
    }
}

// Stops repeating and then makes the once-per-hold fix-up in sizeButtonReleased, so off-screen
// correction happens once per hold and not at every step.
void EditPic::endSizeHold()
{
    sizeRepeat->stop();
    m_heldSizeButton = nullptr;
    sizeButtonReleased();
}

// Three full-width rows below the body's grid; both the Graphic and Text frames add them, and all
// act on the drawing's selected item.
void EditPic::addOrderButtons(QWidget *body)
{
    auto *grid = qobject_cast<QGridLayout *>(body->layout());
    const int row = grid->rowCount();
    QPushButton *front = toolButton(QStringLiteral("Bring to Front"), body, QString());
    QPushButton *back = toolButton(QStringLiteral("Send to Back"), body, QString());
    QPushButton *eraseButton = toolButton(QStringLiteral("Erase"), body, QString());
    connect(front, &QPushButton::clicked, this, &EditPic::bringToFront);
    connect(back, &QPushButton::clicked, this, &EditPic::sendToBack);
    connect(eraseButton, &QPushButton::clicked, this, &EditPic::erase);
    grid->addWidget(front, row, 0, 1, 3);
    grid->addWidget(back, row + 1, 0, 1, 3);
    grid->addWidget(eraseButton, row + 2, 0, 1, 3);
}

// The Graphic frame: preview and pixel size on top, then size rows, Fit Screen and True Size,
// order buttons, and Crop with the picture operations below.
void EditPic::buildGraphicFrame()
{
    graphicFrame = new ToolFrame(QStringLiteral(" Graphic"), this);
    QWidget *body = graphicFrame->body();
    auto *grid = new QGridLayout(body);
    previewImage = new QLabel(body);
    previewImage->setFixedSize(120, 90);
    previewImage->setAlignment(Qt::AlignCenter);
    previewSize = new QLabel(body);
    previewSize->setObjectName(QStringLiteral("ShoSize"));
    grid->addWidget(previewImage, 0, 0, 1, 3);
    grid->addWidget(previewSize, 1, 0, 1, 3);
    addSizeRows(body, false);
    fitScreenButton = toolButton(QStringLiteral("Fit Screen"), body, QString());
    trueSizeButton = toolButton(QStringLiteral("True Size"), body, QString());
    connect(fitScreenButton, &QPushButton::clicked, this, &EditPic::fitScreen);
    connect(trueSizeButton, &QPushButton::clicked, this, &EditPic::trueSize);
    const int row = grid->rowCount();
    grid->addWidget(fitScreenButton, row, 0, 1, 3);
    grid->addWidget(trueSizeButton, row + 1, 0, 1, 3);
    addOrderButtons(body);
    const int tools = grid->rowCount();
    QPushButton *cropButton = toolButton(QStringLiteral("Crop"), body, QStringLiteral("Crop"));
    connect(cropButton, &QPushButton::clicked, this, &EditPic::startCrop);
    grid->addWidget(cropButton, tools, 0);
    addPictureOperations(body);
    graphicFrame->adjustSize();
}

void EditPic::buildTextFrame()
{
    textFrame = new ToolFrame(QStringLiteral(" Text"), this);
    QWidget *body = textFrame->body();
    auto *grid = new QGridLayout(body);
    textInput = new QPlainTextEdit(body);
    textInput->setObjectName(QStringLiteral("TextInput"));
    textInput->setFixedSize(200, 70);
    grid->addWidget(textInput, 0, 0, 1, 3);
    // Typing edits the selected text item live. Changes made while m_showing is set (ShowIt
    // filling the box), with no live text item selected, or leaving the text equal are ignored, so
    // filling the box never marks the drawing changed.
    connect(textInput, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing || !m_drawing.isLive(m_drawing.selectedItem) || !m_drawing.items[size_t(m_drawing.selectedItem)].isText())
            return;
        DrawingItem &item = m_drawing.items[size_t(m_drawing.selectedItem)];
        if (item.text == textInput->toPlainText())
            return;
        item.text = textInput->toPlainText();
        setChanged();
        refreshCanvas();
    });
    borderCheck = new QCheckBox(QStringLiteral("Border"), body);
    textTransparentCheck = new QCheckBox(QStringLiteral("Transparent"), body);
    grid->addWidget(borderCheck, 1, 0);
    grid->addWidget(textTransparentCheck, 1, 1, 1, 2);
    connect(borderCheck, &QCheckBox::toggled, this, [this](bool on) { textStyleChanged([on](TextStyle &s) { s.border = on; }); });
    connect(textTransparentCheck, &QCheckBox::toggled, this,
            [this](bool on) { textStyleChanged([on](TextStyle &s) { s.transparent = on; }); });
    foreColorButton = toolButton(QStringLiteral("Fore Color"), body, QString());
    backColorButton = toolButton(QStringLiteral("Back Color"), body, QString());
    fontButton = toolButton(QStringLiteral("Font"), body, QString());
    fontNameShow = new QLabel(body);
    fontNameShow->setAutoFillBackground(true);
    grid->addWidget(foreColorButton, 2, 0);
    grid->addWidget(backColorButton, 2, 1, 1, 2);
    grid->addWidget(fontButton, 3, 0);
    grid->addWidget(fontNameShow, 3, 1, 1, 2);
    // One static colour is shared by both colour buttons and by every editor, so the dialog opens
    // at the last colour chosen in it; a cancelled dialog changes nothing.
    const auto pickColor = [this](bool fore) {
        static QColor lastChosen = Qt::black;   // the colour dialog opens at the last colour chosen in it
        const std::optional<QColor> color = m_questions->chooseColor(lastChosen);
        if (!color)
            return;
        lastChosen = *color;
        textStyleChanged([fore, c = toBgr(*color)](TextStyle &s) { (fore ? s.foreColor : s.backColor) = c; });
    };
    connect(foreColorButton, &QPushButton::clicked, this, [pickColor] { pickColor(true); });
    connect(backColorButton, &QPushButton::clicked, this, [pickColor] { pickColor(false); });
    connect(fontButton, &QPushButton::clicked, this, [this] {
        // The dialog starts from the remembered style, which ShowIt sets to the selected text
        // item's style whenever a text item is shown.
        const TextStyle style = rememberedTextStyle();
        QFont start(style.fontName);
        start.setPointSize(style.fontSize);
        start.setBold(style.bold);
        start.setItalic(style.italic);
        start.setUnderline(style.underline);
        start.setStrikeOut(style.strikethru);
        const std::optional<QFont> font = m_questions->chooseFont(start);
        if (!font)
            return;
        textStyleChanged([f = *font](TextStyle &s) {
            s.fontName = f.family();
            // QFont::pointSize is -1 when the font was given in pixels; the size is kept at no
            // less than 1.
            s.fontSize = std::max(1, f.pointSize());
            s.bold = f.bold();
            s.italic = f.italic();
            s.underline = f.underline();
            s.strikethru = f.strikeOut();
        });
    });
    addSizeRows(body, true);
    addOrderButtons(body);
    makeGraphicalButton = toolButton(QStringLiteral("Make it Graphical"), body, QStringLiteral("MakeItGraphical"));
    connect(makeGraphicalButton, &QPushButton::clicked, this, &EditPic::makeSelectedGraphical);
    grid->addWidget(makeGraphicalButton, grid->rowCount(), 0, 1, 3);
    textFrame->adjustSize();
}

// The frame shown while two or more items are selected.
void EditPic::buildSelectedFrame()
{
    selectedFrame = new ToolFrame(QStringLiteral(" Selected Items"), this);
    QWidget *body = selectedFrame->body();
    auto *grid = new QGridLayout(body);
    addSelectionOperations(body);
    unlockButton = toolButton(QStringLiteral("Unlock"), body, QStringLiteral("Unlock"));
    // Unlock clears the selection, which dissolves the group and, through ShowIt, hides this
    // frame.
    connect(unlockButton, &QPushButton::clicked, this, [this] {
        m_drawing.clearSelection();
        ShowIt();
        refreshCanvas();
    });
    grid->addWidget(unlockButton, grid->rowCount(), 0);
    selectedFrame->adjustSize();
}

// The frame of commands that add new items.
void EditPic::buildAddFrame()
{
    addFrame = new ToolFrame(QStringLiteral(" Add Items"), this);
    QWidget *body = addFrame->body();
    auto *grid = new QGridLayout(body);
    graphicFromFileButton = toolButton(QStringLiteral("Graphic From File"), body, QStringLiteral("GraphicFromFile"));
    graphicFromClipButton = toolButton(QStringLiteral("Graphic From Clip"), body, QStringLiteral("GraphicFromClip"));
    textButton = toolButton(QStringLiteral("Text"), body, QStringLiteral("AddText"));
    connect(graphicFromFileButton, &QPushButton::clicked, this, &EditPic::addPictureFromFile);
    connect(graphicFromClipButton, &QPushButton::clicked, this, &EditPic::addPictureFromClip);
    connect(textButton, &QPushButton::clicked, this, &EditPic::addText);
    // setClipPicker enables the button once a picker is given; Alt+C clicks it only while it is
    // enabled.
    graphicFromClipButton->setEnabled(false);   // until the window offers its clips
    addCommandKey(Qt::Key_C, graphicFromClipButton);
    grid->addWidget(graphicFromFileButton, 0, 0);
    grid->addWidget(graphicFromClipButton, 1, 0);
    grid->addWidget(textButton, 2, 0);
    addDrawingToolButtons(body);
    addToolColumn(body, {{"Clip Art", "ClipArt", [this] { addClipArtItem(); }}});
    addFrame->adjustSize();
}

// The Save frame: the clip's name, a grid of 15 highlight colours and the save and exit commands.
void EditPic::buildSaveFrame()
{
    saveFrame = new ToolFrame(QStringLiteral(" Save"), this);
    QWidget *body = saveFrame->body();
    auto *grid = new QGridLayout(body);
    grid->addWidget(new QLabel(QStringLiteral("Clip Name"), body), 0, 0, 1, 5);
    nameBox = new QLineEdit(body);
    nameBox->setObjectName(QStringLiteral("ClipName"));
    // The name is limited to the storage's name field size.
    nameBox->setMaxLength(storage::NameFieldSize);
    grid->addWidget(nameBox, 1, 0, 1, 5);
    // textEdited fires only for the user's edits, not for setText, so opening a clip does not mark
    // it changed.
    connect(nameBox, &QLineEdit::textEdited, this, [this] { setChanged(); });
    grid->addWidget(new QLabel(QStringLiteral("Clip Highlight Color"), body), 2, 0, 1, 5);
    for (int i = 0; i < 15; ++i) {
        QPushButton *b = toolButton(QString(), body, QString());
        b->setObjectName(QStringLiteral("ColorOption%1").arg(i));
        b->setAccessibleName(QStringLiteral("Highlight color %1").arg(i + 1));
        b->setCheckable(true);
        // Auto-exclusive checkable buttons under one parent act as radio buttons, so at most one
        // colour is checked.
        b->setAutoExclusive(true);
        b->setFixedSize(22, 22);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; } QPushButton:checked { border: 3px solid black; }")
                             .arg(fromBgr(highlightColor(i)).name()));
        connect(b, &QPushButton::clicked, this, [this] { setChanged(); });
        colorButtons[size_t(i)] = b;
        // Five colours per row from grid row 3: colour 7 goes to row 4, column 2.
        grid->addWidget(b, 3 + i / 5, i % 5);
    }
    saveButton = toolButton(QStringLiteral("Save"), body, QStringLiteral("Save"));
    saveNewClipButton = toolButton(QStringLiteral("Save as New Clip"), body, QStringLiteral("SaveAsNewClip"));
    saveFileButton = toolButton(QStringLiteral("Save as File"), body, QStringLiteral("SaveAsFile"));
    exitButton = toolButton(QStringLiteral("Exit"), body, QStringLiteral("Exit"));
    connect(saveButton, &QPushButton::clicked, this, [this] { save(SaveKind::Save); });
    connect(saveNewClipButton, &QPushButton::clicked, this, [this] { save(SaveKind::NewClip); });
    connect(saveFileButton, &QPushButton::clicked, this, &EditPic::saveAsFile);
    connect(exitButton, &QPushButton::clicked, this, &EditPic::exit);
    // Keys for the commands, acting at once (a button's own mnemonic clicks it only later).
    addCommandKey(Qt::Key_T, textButton);
    addCommandKey(Qt::Key_S, saveButton);
    addCommandKey(Qt::Key_N, saveNewClipButton);
    addCommandKey(Qt::Key_F, saveFileButton);
    addCommandKey(Qt::Key_X, exitButton);
    // Rows 6 to 9 are below the three colour rows.
    grid->addWidget(saveButton, 6, 0, 1, 5);
    grid->addWidget(saveNewClipButton, 7, 0, 1, 5);
    grid->addWidget(saveFileButton, 8, 0, 1, 5);
    grid->addWidget(exitButton, 9, 0, 1, 5);
    saveFrame->adjustSize();
}

// Alt+letter clicks the button at once, but only while it is enabled; Qt letter key codes equal
// their uppercase characters, so the tooltip reads "Alt+S" for Qt::Key_S.
void EditPic::addCommandKey(Qt::Key letter, QPushButton *command)
{
    auto *shortcut = new QShortcut(QKeySequence(Qt::ALT | letter), this);
    connect(shortcut, &QShortcut::activated, command, [command] {
        if (command->isEnabled())
            command->click();
    });
    command->setToolTip(QStringLiteral("Alt+%1").arg(QChar(letter)));
}

// Moves each frame to its kept place or else its default place and raises it above the canvas.
void EditPic::placeFrames()
{
    // Default places, used at the first opening and whenever the screen's density changed.
    KeptBetweenOpenings &k = kept();
    if (k.framesTwipsPerPixel != twipsPerPixel()) {
        k.framePlaces.clear();
        k.framesTwipsPerPixel = twipsPerPixel();
    }
    // A margin of 60 twips and a bottom gap of 480 twips in pixels: at 15 twips per pixel, 4 px
    // and 32 px.
    const int px = int(60 / twipsPerPixel()), bottomGap = int(480 / twipsPerPixel());
    const auto place = [&](ToolFrame *frame, QPoint fallback) {
        const auto at = k.framePlaces.find(frame->objectName());
        frame->move(at != k.framePlaces.end() ? at->second : fallback);
        frame->raise();
    };
    const int w = width(), h = height();
    // The Graphic, Text and Selected frames share the top-right corner; ShowIt shows at most one
    // of them.
    for (ToolFrame *frame : {graphicFrame, textFrame, selectedFrame})
        place(frame, QPoint(w - frame->width() - px, px));
    place(helpFrame, QPoint((w - helpFrame->width()) / 2, h - helpFrame->height() - bottomGap));
    place(addFrame, QPoint(px, h - addFrame->height() - bottomGap));
    for (ToolFrame *frame : {shapeFrame, blockFrame})
        place(frame, QPoint(px, px));
    place(saveFrame, QPoint(w - saveFrame->width() - px, h - saveFrame->height() - bottomGap));
}

// ---- running --------------------------------------------------------------------------------

bool EditPic::run()
{
    // A problem found while opening is shown before the editor appears.
    if (!m_openingProblem.isEmpty())
        m_questions->warn(m_openingProblem + QStringLiteral("\n\nThe clip's picture is opened instead."));
    showFullScreen();
    raise();
    activateWindow();
    // A text item on top takes what is typed; otherwise keys typed before a command go nowhere.
    if (textFrame->isVisible())
        textInput->setFocus();
    else
        canvas->setFocus();
    // A local loop makes run block until finish quits it; if finish already ran, for example
    // during the warning above, the loop is not entered, since nothing would quit it.
    QEventLoop loop;
    m_loop = &loop;
    if (!m_closing)
        loop.exec();
    m_loop = nullptr;
    hide();
    // True when at least one save succeeded while the editor was open.
    return m_savedAny;
}

// Ends the editor. m_closing is set first so a close event is then let through.
void EditPic::finish()
{
    m_closing = true;
    // The name and colour go to the clip's thumbnail at every exit.
    if (storage::fileExists(m_paths.data))
        writeNameAtExit(m_paths.thumbnail, nameBox->text(), highlightColor(chosenColorButton()));
    if (m_loop)
        m_loop->quit();
}

// Asks about saving only when the drawing changed and still has live items; a refused save ends
// the editor without saving.
void EditPic::exit()
{
    if (m_changed && m_drawing.liveCount() > 0 && m_questions->saveChanges(saveFrame)) {
        if (!save(SaveKind::Save))
            return;   // not saved: the editor stays open with the drawing
    }
    finish();
}

void EditPic::closeEvent(QCloseEvent *event)
{
    // Closing the window by other means, such as Alt+F4, goes through exit, so unsaved changes are
    // asked about; the close is let through only once finish set m_closing.
    if (!m_closing) {
        event->ignore();
        exit();
        return;
    }
    QWidget::closeEvent(event);
}

// The index of the checked highlight colour, 0 when none is checked.
int EditPic::chosenColorButton() const
{
    for (int i = 0; i < 15; ++i)
        if (colorButtons[size_t(i)]->isChecked())
            return i;
    return 0;
}

// ---- saving ---------------------------------------------------------------------------------

bool EditPic::save(SaveKind kind)
{
    // Saves the drawing to this clip or as a new clip; returns false when nothing is live or the
    // write failed.
    if (m_drawing.liveCount() == 0)
        return false;
    // With no change since the last save of the same kind nothing is written. A missing last save
    // counts as Save, so an unchanged first Save writes nothing, while an unchanged first "Save as
    // New Clip" does write.
    if (!m_changed && m_lastSave.value_or(SaveKind::Save) == kind)
        return true;   // nothing new since the same save
    // Exit stays disabled during the write, and the selection is cleared first.
    exitButton->setEnabled(false);
    m_drawing.clearSelection();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    savingBox->adjustSize();
    savingBox->move(geometry().center() - savingBox->rect().center());
    savingBox->show();
    savingBox->raise();
    // The box is drawn before the writes hold the window thread; what the user does waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QString name = nameBox->text();
    const int32_t color = highlightColor(chosenColorButton());
    // Both writers answer with a problem text, empty on success.
    const QString problem = kind == SaveKind::Save ? saveDrawingToClip(m_paths, m_drawing, name, color)
                                                   : saveDrawingAsNewClip(m_drawing, name, color);
    savingBox->hide();
    QGuiApplication::restoreOverrideCursor();
    exitButton->setEnabled(true);
    if (!problem.isEmpty()) {
        m_questions->warn(problem);
        return false;
    }
    m_changed = false;
    m_lastSave = kind;
    m_savedAny = true;
    // As the file keeps it: erased items gone, the rest renumbered.
    m_drawing = m_drawing.compacted();
    canvas->forgetPicture(-1);
    ShowIt();
    refreshCanvas();
    return true;
}

// Exports the flattened drawing as a picture file after asking the type, the name and, for an
// existing file, whether to replace it.
void EditPic::saveAsFile()
{
    // The selection is cleared before the file type is asked.
    m_drawing.clearSelection();
    refreshCanvas();
    const std::optional<ExportType> type = m_questions->fileType();
    if (!type)
        return;
    KeptBetweenOpenings &k = kept();
    const QString proposed = defaultExportName(k.lastFileName, *type);
    const QString path = m_questions->saveFileName(exportTitle(*type), exportFilter(*type), proposed);
    if (path.isEmpty())
        return;
    // The path is remembered before the replace question, so even a declined replace sets the next
    // proposal's folder.
    k.lastFileName = path;
    if (QFileInfo::exists(path) && !m_questions->replaceFile(path))
        return;
    const QImage picture = m_drawing.flattenForSaving();
    // A transparent GIF waits for the user to click its key colour; startExportPick writes it
    // afterwards.
    if (!picture.isNull() && *type == ExportType::TransparentGif) {
        startExportPick(picture, path);   // written once the user clicked the colour
        return;
    }
    // A null flattened picture is reported as a disk error; otherwise exportPicture's problem
    // text, if any, is shown.
    const QString problem = picture.isNull() ? QStringLiteral(" Disk error saving file ! ") : exportPicture(picture, path, *type);
    if (!problem.isEmpty())
        m_questions->warn(problem);
}

// ---- adding items -----------------------------------------------------------------------------

void EditPic::addText()
{
    // The new text item starts from the remembered style.
    m_drawing.clearSelection();
    TextStyle style = rememberedTextStyle();
    m_drawing.addText(style, canvasTwips());
    // A new text item always starts opaque with a border; that becomes the remembered style.
    style.transparent = false;
    style.border = true;
    rememberTextStyle(style);
    setChanged();
    ShowIt();
    textInput->setFocus();
    refreshCanvas();
}

// Imports a picture file as a new item; the dialog opens in the folder of the last imported or
// exported file.
void EditPic::addPictureFromFile()
{
    m_drawing.clearSelection();
    KeptBetweenOpenings &k = kept();
    const QString folder = k.lastFileName.isEmpty() ? QString() : QFileInfo(k.lastFileName).absolutePath();
    const QString path = m_questions->openPictureFile(folder);
    if (path.isEmpty())
        return;
    k.lastFileName = path;
    // The whole file is decoded; a null picture means an unrecognised or unreadable format.
    const QImage picture = decodeStoredPicture(storage::readWholeFile(path));
    if (picture.isNull()) {
        m_questions->warn(QStringLiteral("Bad File Format:\n\nRecognised file types are:\n\nBmp, Jpg, Gif, Png"));
        return;
    }
    addPicture(picture);
}

// An empty picker disables "Graphic From Clip" again.
void EditPic::setClipPicker(std::function<QString()> picker)
{
    m_pickClip = std::move(picker);
    graphicFromClipButton->setEnabled(bool(m_pickClip));
}

// Asks the picker for a clip's data file and adds that clip's picture as a new item; an empty
// answer means no clip was picked.
void EditPic::addPictureFromClip()
{
    if (!m_pickClip)
        return;
    m_drawing.clearSelection();
    refreshCanvas();
    // The main window comes forward for the pick; the editor takes no input meanwhile.
    graphicFrame->hide();
    saveFrame->hide();
    // The editor takes no input while the picker runs.
    setEnabled(false);
    const QString dataFile = m_pickClip();
    setEnabled(true);
    saveFrame->show();
    raise();
    activateWindow();
    QImage picture;
    if (!dataFile.isEmpty()) {
        picture = clipPicture(dataFile);
        // Only a clip that was picked but whose picture cannot be read gets a warning.
        if (picture.isNull())
            m_questions->warn(QStringLiteral("The picture of this clip cannot be read:\n%1").arg(QDir::toNativeSeparators(dataFile)));
    }
    if (picture.isNull()) {
        ShowIt();   // nothing added: the frames as they were
        return;
    }
    addPicture(picture);
}

// The canvas size is passed for placing the new picture.
void EditPic::addPicture(const QImage &picture)
{
    m_drawing.addPicture(picture, canvasTwips());
    setChanged();
    ShowIt();
    refreshCanvas();
}

// ---- item commands ----------------------------------------------------------------------------

void EditPic::erase()
{
    // erase reports whether anything was erased; only then is the drawing marked changed.
    if (m_drawing.erase(m_drawing.selectedItem)) {
        setChanged();
        ShowIt();
        refreshCanvas();
    }
}

void EditPic::bringToFront() { restack(true); }

void EditPic::sendToBack() { restack(false); }

// Only a live selected item is restacked; otherwise nothing changes.
void EditPic::restack(bool toFront)
{
    if (!m_drawing.isLive(m_drawing.selectedItem))
        return;
    if (toFront)
        m_drawing.bringToFront(m_drawing.selectedItem);
    else
        m_drawing.sendToBack(m_drawing.selectedItem);
    setChanged();
    refreshCanvas();
}

void EditPic::fitScreen()
{
    // fitScreen reports whether the item changed; only then is it marked and redrawn.
    if (m_drawing.fitScreen(m_drawing.selectedItem, canvasTwips())) {
        setChanged();
        ShowIt();
        refreshCanvas();
    }
}

void EditPic::trueSize()
{
    if (m_drawing.trueSize(m_drawing.selectedItem)) {
        // After returning to its natural size an item may reach off the canvas, so it is brought
        // back on.
        m_drawing.fixOffScreen(m_drawing.selectedItem, canvasTwips());
        setChanged();
        ShowIt();
        refreshCanvas();
    }
}

// One step of a size button; fixing an off-screen item waits for sizeButtonReleased.
void EditPic::sizeStep(int widthSign, int heightSign)
{
    if (m_drawing.sizeStep(m_drawing.selectedItem, widthSign, heightSign)) {
        setChanged();
        ShowIt();
        refreshCanvas();
    }
}

// Called once when a size hold ends, to bring a grown item back on the canvas.
void EditPic::sizeButtonReleased()
{
    m_drawing.fixOffScreen(m_drawing.selectedItem, canvasTwips());
    ShowIt();
    refreshCanvas();
}

// Returns true when the key was used and must not reach the focused control. The modes are checked
// in order: export pick, drawing, crop, then Escape, then arrow keys.
bool EditPic::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (exportPickMode()) {
        if (key == Qt::Key_Escape)
            cancelExportPick();
        // While the export picture is shown every key is swallowed, and only Escape ends the pick.
        return true;   // the items wait behind the picture
    }
    if (drawingMode())
        return drawingArea->handleKey(key, modifiers);
    if (cropMode())
        return cropKey(key);
    if (key == Qt::Key_Escape)
        return cancelMode();
    const std::optional<QPoint> step = arrowStep(key);
    if (!step)
        return false;
    const int dx = step->x(), dy = step->y();
    const std::vector<int> targets = m_drawing.targets();
    // Shift with an arrow resizes the targets by one pixel; a plain arrow moves them by one
    // pixel's worth of twips.
    const bool changed = (modifiers & Qt::ShiftModifier)
                             ? m_drawing.resizeByPixel(targets, dx, dy)
                             : m_drawing.moveBy(targets, float(dx * twipsPerPixel()), float(dy * twipsPerPixel()));
    if (changed) {
        setChanged();
        // Only a single resized item refreshes the frames, so its pixel size readout follows.
        if ((modifiers & Qt::ShiftModifier) && targets.size() == 1)
            ShowIt();
        refreshCanvas();
    }
    // An arrow key is consumed even when nothing moved, so it never moves the focus.
    return true;
}

// The application-wide filter: size buttons see their events first, hover shows help, and key
// presses inside this window reach handleKey before the focused control.
bool EditPic::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees keys before its controls.
    auto *widget = qobject_cast<QWidget *>(watched);
    // The size-button handling never eats the event, so the button still draws itself pressed and
    // released.
    if (m_sizeButtons.contains(watched))
        sizeButtonEvent(static_cast<QPushButton *>(widget), event);
    if (event->type() == QEvent::MouseMove && widget && widget->window() == this) {
        // The help of the control under the pointer; Shift, Ctrl or Alt held keeps the help shown.
        const auto *move = static_cast<QMouseEvent *>(event);
        // Help follows the pointer only with no button and no Shift, Ctrl or Alt held; holding one
        // keeps the shown help while the pointer crosses other controls.
        if (!(move->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) && move->buttons() == Qt::NoButton)
            if (const auto help = helpAt(mapFromGlobal(move->globalPosition().toPoint())))
                showHelp(help->first, help->second);
    }
    if (event->type() == QEvent::KeyPress && widget && widget->window() == this) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Return or Enter in the name box saves the clip at once.
        if (widget == nameBox && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            save(SaveKind::Save);
            return true;
        }
        // In the name box keys are left to the box, so arrows edit the name and do not move items.
        if (widget != nameBox && handleKey(key->key(), key->modifiers()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- text style -------------------------------------------------------------------------------

TextStyle EditPic::rememberedTextStyle() const
{
    const Settings &s = settings();
    TextStyle style;
    style.fontName = s.TextFontName.isEmpty() ? QString::fromLatin1(FallbackFontName) : s.TextFontName;
    style.fontSize = s.TextFontSize > 0 ? s.TextFontSize : FallbackFontSize;
    style.foreColor = s.TextColor;
    style.backColor = s.TextBackColor;
    style.border = s.TextBorder != 0;
    style.transparent = s.TextTransparent != 0;
    style.bold = s.TextBold != 0;
    style.italic = s.TextItalic != 0;
    style.underline = s.TextUnderline != 0;
    style.strikethru = s.TextStrikethru != 0;
    return style;
}

// Writes the settings only when the style differs from the remembered one, so repeated ShowIt
// calls do not rewrite them.
void EditPic::rememberTextStyle(const TextStyle &style)
{
    if (style == rememberedTextStyle())
        return;
    Settings &s = settings();
    s.TextFontName = style.fontName;
    // The settings keep the size as a 16-bit number.
    s.TextFontSize = int16_t(style.fontSize);
    s.TextColor = style.foreColor;
    s.TextBackColor = style.backColor;
    s.TextBorder = style.border ? 1 : 0;
    s.TextTransparent = style.transparent ? 1 : 0;
    s.TextBold = style.bold ? 1 : 0;
    s.TextItalic = style.italic ? 1 : 0;
    s.TextUnderline = style.underline ? 1 : 0;
    s.TextStrikethru = style.strikethru ? 1 : 0;
    writeSettings();
}

// Applies one change to the selected text item's style, or to the remembered style when no text
// item is selected. The result is remembered, applied to the item and shown.
void EditPic::textStyleChanged(const std::function<void(TextStyle &)> &change)
{
    // Ignored while ShowIt or showTextStyle set the controls, since setting the checkboxes fires
    // their toggled signals.
    if (m_showing)
        return;
    TextStyle style = rememberedTextStyle();
    const int slot = m_drawing.selectedItem;
    const bool onItem = m_drawing.isLive(slot) && m_drawing.items[size_t(slot)].isText();
    if (onItem)
        style = Drawing::styleOf(m_drawing.items[size_t(slot)].record);
    change(style);
    rememberTextStyle(style);
    if (onItem) {
        Drawing::applyStyle(m_drawing.items[size_t(slot)].record, style);
        setChanged();
    }
    showTextStyle(style);
    refreshCanvas();
}

// The previous m_showing is restored rather than cleared, because this runs inside ShowIt too,
// which must keep the flag set until it ends.
void EditPic::showTextStyle(const TextStyle &style)
{
    const bool wasShowing = m_showing;
    m_showing = true;
    borderCheck->setChecked(style.border);
    textTransparentCheck->setChecked(style.transparent);
    fontNameShow->setText(style.fontName);
    QPalette pal = fontNameShow->palette();
    pal.setColor(QPalette::Window, fromBgr(style.backColor));
    pal.setColor(QPalette::WindowText, fromBgr(style.foreColor));
    fontNameShow->setPalette(pal);
    m_showing = wasShowing;
}

// ---- ShowIt -------------------------------------------------------------------------------------

void EditPic::ShowIt()
{
    m_showing = true;
    const int live = m_drawing.liveCount();
    const int slot = m_drawing.selectedItem;
    const bool hasItem = m_drawing.isLive(slot);
    const bool manySelected = m_drawing.selectionActive && m_drawing.selection.size() >= 2;
    const bool text = hasItem && m_drawing.items[size_t(slot)].isText();
    if (manySelected) {
        graphicFrame->hide();
        textFrame->hide();
        selectedFrame->show();
    } else if (text) {
        graphicFrame->hide();
        selectedFrame->hide();
        textFrame->show();
        const DrawingItem &item = m_drawing.items[size_t(slot)];
        const TextStyle style = Drawing::styleOf(item.record);
        // The shown text item's style becomes the remembered one, so the font dialog and the next
        // new text start from it.
        rememberTextStyle(style);
        showTextStyle(style);
        // The text is set only when it differs, so the cursor and undo history survive a refresh.
        if (textInput->toPlainText() != item.text)
            textInput->setPlainText(item.text);
        textInput->moveCursor(QTextCursor::End);
        textInput->setFocus();
    } else {
        textFrame->hide();
        selectedFrame->hide();
        // The Graphic frame shows, even without a selected item, as long as anything is live.
        graphicFrame->setVisible(live > 0);
        if (hasItem) {
            const DrawingItem &item = m_drawing.items[size_t(slot)];
            const QRect r = m_drawing.pixelRect(slot);
            // The picture's natural size in pixels, from its twips: a naturalWidth of 1500 at 15
            // twips per pixel gives 100 px.
            const QSize natural(Rounded(item.record.naturalWidth / twipsPerPixel()), Rounded(item.record.naturalHeight / twipsPerPixel()));
            // The preview fits within 120 by 90 keeping proportions but never enlarges: a 400 by
            // 300 picture shows at 120 by 90, while a 60 by 40 one stays 60 by 40. The 1 by 1
            // minimum keeps the target size from being empty.
            previewImage->setPixmap(QPixmap::fromImage(
                item.picture.scaled(previewImage->size().boundedTo(item.picture.size().expandedTo(QSize(1, 1))), Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation)));
            previewSize->setText(QStringLiteral(" %1 by %2 pixels").arg(r.width()).arg(r.height()));
            // Fit Screen is offered only for an item larger than the window, True Size only when
            // the shown size differs from the natural size.
            fitScreenButton->setEnabled(r.width() > width() || r.height() > height());
            trueSizeButton->setEnabled(r.size() != natural);
            pictureTransparentCheck->setChecked(item.record.transparent != 0);
        } else {
            previewImage->clear();
            previewSize->clear();
            fitScreenButton->setEnabled(false);
            trueSizeButton->setEnabled(false);
        }
    }
    // With nothing live there is nothing to save, so all three save buttons are disabled.
    for (QPushButton *b : {saveButton, saveNewClipButton, saveFileButton})
        b->setEnabled(live > 0);
    showOperationStates();
    m_showing = false;
}

void EditPic::refreshCanvas() { canvas->update(); }

// ---- menus and copy buffers ---------------------------------------------------------------------

void EditPic::contextMenu(int item, QPoint pixels, QPoint global)
{
    // Builds the right-click menu for a text item, a picture item (item is its slot) or the
    // background (item is -1); entries whose buffer is empty are shown disabled.
    KeptBetweenOpenings &k = kept();
    QMenu menu(this);
    // An action is connected only when it has something to run.
    const auto add = [&menu](const QString &caption, bool enabled, std::function<void()> run) {
        QAction *action = menu.addAction(caption);
        action->setEnabled(enabled);
        if (run)
            QObject::connect(action, &QAction::triggered, std::move(run));
    };
    const bool isText = item >= 0 && m_drawing.items[size_t(item)].isText();
    if (isText) {
        // The copy is taken at this moment; later edits of the item do not reach the buffer.
        add(QStringLiteral("Copy"), true, [this, item] { kept().text = m_drawing.items[size_t(item)]; });
    } else if (item >= 0) {
        add(QStringLiteral("Copy Graphic"), true, [this, item] { kept().graphic = m_drawing.items[size_t(item)]; });
        add(QStringLiteral("Paste Graphic"), k.graphic.has_value(), [this] { pasteGraphic(); });
        add(QStringLiteral("Paste Text"), k.text.has_value(), [this] { pasteText(); });
        add(QStringLiteral("Change Color"), true, [this, item, pixels] {
            if (const std::optional<QColor> color = m_questions->chooseColor(Qt::white))
                recolorAt(item, pixels, toBgr(*color));
        });
        // The colour buffer is passed even when it is empty.
        add(QStringLiteral("Pattern"), true, [this, item, pixels] { patternAt(item, pixels, kept().color); });
        add(QStringLiteral("Copy Color"), true, [this, item, pixels] {
            // The picture's pixel under the press point.
            if (const std::optional<QPoint> at = picturePixelAt(m_drawing, item, pixels))
                kept().color = toBgr(QColor(m_drawing.items[size_t(item)].picture.pixel(*at)));
        });
        add(QStringLiteral("Paste Color"), k.color.has_value(), [this, item, pixels] { recolorAt(item, pixels, *kept().color); });
        add(QStringLiteral("Flood paste color to:-"), k.color.has_value(),
            [this, item, pixels] { startFlood(item, pixels, *kept().color); });
        const int16_t kind = m_drawing.items[size_t(item)].record.kind;
        // "Edit Drawing" appears only for line and curve drawings.
        if (kind == int16_t(ItemKind::LineDrawing) || kind == int16_t(ItemKind::CurveDrawing))
            add(QStringLiteral("Edit Drawing"), true, [this, item] { editDrawingItem(item); });
    } else {
        add(QStringLiteral("Paste Graphic"), k.graphic.has_value(), [this] { pasteGraphic(); });
        add(QStringLiteral("Paste Text"), k.text.has_value(), [this] { pasteText(); });
        add(QStringLiteral("Change Color"), true, [this] {
            if (const std::optional<QColor> color = m_questions->chooseColor(fromBgr(m_drawing.background))) {
                m_drawing.background = toBgr(*color);
                setChanged();
                refreshCanvas();
            }
        });
        // On empty space the colour commands work on the drawing's background colour.
        add(QStringLiteral("Copy Color"), true, [this] { kept().color = m_drawing.background; });
        add(QStringLiteral("Paste Color"), k.color.has_value(), [this] {
            m_drawing.background = *kept().color;
            setChanged();
            refreshCanvas();
        });
    }
    menu.exec(global);
}

namespace {

// A pasted item centred on a point (twips), on top.
void centreOn(PicItem &r, QPointF at)
{
    r.left = float(at.x() - r.width / 2);
    r.top = float(at.y() - r.height / 2);
    r.deleted = 0;
}

}  // namespace

// Adds a copy of the graphic buffer centred on the last press point, the one that opened the menu.
void EditPic::pasteGraphic()
{
    if (!kept().graphic)
        return;
    DrawingItem item = *kept().graphic;
    // The pasted copy starts unrotated: its rotation is set to NeverRotated and its rotation
    // source is emptied.
    item.record.rotation = NeverRotated;
    item.rotationSource.clear();
    centreOn(item.record, lastPressTwips);
    m_drawing.clearSelection();
    m_drawing.addItem(std::move(item));
    setChanged();
    ShowIt();
    refreshCanvas();
}

// Adds a copy of the text buffer centred on the last press point; unlike a pasted graphic, its
// record is kept apart from the place.
void EditPic::pasteText()
{
    if (!kept().text)
        return;
    DrawingItem item = *kept().text;
    centreOn(item.record, lastPressTwips);
    m_drawing.clearSelection();
    m_drawing.addItem(std::move(item));
    setChanged();
    ShowIt();
    refreshCanvas();
}

}  // namespace tansy::graphic
