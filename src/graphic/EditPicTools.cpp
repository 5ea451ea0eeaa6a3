// The drawing editor's operations on whole items: the buttons of " Graphic" (turns, mirror, the
// picture's "Transparent"), "Make it Graphical" of " Text" and the buttons of " Selected Items",
// each running its plain function of ImageOps on the model.
#include "graphic/EditPic.h"
#include "graphic/ImageOps.h"
#include "graphic/ToolButtons.h"
#include "startup/Settings.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace tansy::graphic {

namespace {

// A button whose left click turns one way and right click the other.
QPushButton *turnButton(const QString &caption, QWidget *parent, const QString &name, EditPic *editor,
                        void (EditPic::*turn)(bool clockwise))
{
    // The button's object name is what showOperationStates matches to enable or disable it. A left
    // click reaches the member through clicked and always passes true, which means clockwise.
    QPushButton *b = toolButton(caption, parent, name);
    b->setToolTip(QStringLiteral("Left click: clockwise. Right click: anti-clockwise."));
    QObject::connect(b, &QPushButton::clicked, editor, [editor, turn] { (editor->*turn)(true); });
    // With CustomContextMenu, a right click emits customContextMenuRequested instead of opening a
    // menu. The next connection turns that signal into an anti-clockwise turn.
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(b, &QWidget::customContextMenuRequested, editor, [editor, turn, b] {
        // The right-click path checks isEnabled itself. So a turn button disabled by
        // showOperationStates (no picture selected, or a colour pick pending) never turns through
        // it.
        if (b->isEnabled())
            (editor->*turn)(false);
    });
    return b;
}

// isLive is tested first, so items is only indexed for a live slot; a slot that isLive rejects is
// never a picture. Every live item that is not text counts as a picture.
bool isPictureItem(const Drawing &d, int slot) { return d.isLive(slot) && !d.items[size_t(slot)].isText(); }

}  // namespace

void EditPic::addPictureOperations(QWidget *body)
{
    // Requires the body's layout to be a QGridLayout whose last row holds Crop. The 90° and mirror
    // buttons fill columns 1 and 2 of that row. The next row takes the angle button and its box,
    // and the row after that takes the picture's Transparent box, spanning three columns.
    auto *grid = qobject_cast<QGridLayout *>(body->layout());
    const int row = grid->rowCount() - 1;   // beside "Crop"
    grid->addWidget(turnButton(QStringLiteral("90°"), body, QStringLiteral("Turn90"), this, &EditPic::turnSelected90), row, 1);
    QPushButton *mirrorButton = toolButton(QStringLiteral(">|<"), body, QStringLiteral("Mirror"));
    connect(mirrorButton, &QPushButton::clicked, this, &EditPic::mirrorSelected);
    grid->addWidget(mirrorButton, row, 2);
    grid->addWidget(turnButton(QStringLiteral("Deg."), body, QStringLiteral("TurnByAngle"), this, &EditPic::turnSelectedByAngle),
                    row + 1, 0);
    // The box starts from the angle saved in settings, which turnSelectedByAngle updates after
    // each accepted angle.
    angleBox = new QLineEdit(QString::number(settings().RotateAngle), body);
    angleBox->setObjectName(QStringLiteral("AngleIn"));
    angleBox->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), angleBox));
    angleBox->setMaximumWidth(50);
    grid->addWidget(angleBox, row + 1, 1);
    pictureTransparentCheck = new QCheckBox(QStringLiteral("Transparent"), body);
    pictureTransparentCheck->setObjectName(QStringLiteral("PictureTransparent"));
    connect(pictureTransparentCheck, &QCheckBox::toggled, this, &EditPic::transparentToggled);
    grid->addWidget(pictureTransparentCheck, row + 2, 0, 1, 3);
    // The notice is a child of the editor, not of the frame body, so placePickNotice positions it
    // in the editor's own coordinates. It stays hidden until a colour pick starts, and its text is
    // replaced each time a pick starts.
    pickNotice = new QLabel(QStringLiteral("Please click on the color to be transparent."), this);
    pickNotice->setObjectName(QStringLiteral("PickNotice"));
    pickNotice->setAutoFillBackground(true);
    pickNotice->setFrameShape(QFrame::Box);
    pickNotice->adjustSize();
    pickNotice->hide();
}

void EditPic::addSelectionOperations(QWidget *body)
{
    // showOperationStates enables these buttons by their position in selectionTools. Indexes 4 and
    // 5, the two spacing buttons, need three selected items, and all the others need two.
    // Reordering this list would therefore change which button gets which rule.
    selectionTools = addToolColumn(body, {
                                             {"Align Tops", "AlignTops", [this] { alignSelection(int(AlignKind::Tops)); }},
                                             {"Align Lefts", "AlignLefts", [this] { alignSelection(int(AlignKind::Lefts)); }},
                                             {"Make Same Height", "SameHeight", [this] { alignSelection(int(AlignKind::SameHeight)); }},
                                             {"Make Same Width", "SameWidth", [this] { alignSelection(int(AlignKind::SameWidth)); }},
                                             {"Make Horizontal Spacing Equal", "SpaceAcross", [this] { spaceSelection(true); }},
                                             {"Make Vertical Spacing Equal", "SpaceDown", [this] { spaceSelection(false); }},
                                             {"Merge", "Merge", [this] { mergeSelection(); }},
                                         });
    // "Make it Graphical" follows the text's "Transparent" (the text frame is built by now).
    connect(textTransparentCheck, &QCheckBox::toggled, this, [this] { showOperationStates(); });
}

void EditPic::showOperationStates()
{
    const int slot = m_drawing.selectedItem;
    // Turn and mirror need a selected picture and no pending colour pick. The picture's
    // Transparent box needs only the picture, so it stays usable during a pick, and unchecking it
    // can reach cancelMode.
    const bool picture = isPictureItem(m_drawing, slot) && m_pickSlot < 0;
    // The turn and mirror buttons are found by object name among the frame body's direct children.
    // These are the names given in addPictureOperations.
    for (QWidget *w : graphicFrame->body()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QString name = w->objectName();
        if (name == QLatin1String("Turn90") || name == QLatin1String("Mirror") || name == QLatin1String("TurnByAngle"))
            w->setEnabled(picture);
    }
    pictureTransparentCheck->setEnabled(isPictureItem(m_drawing, slot));
    // Make it Graphical is enabled only for a live text item whose record is not transparent.
    // addSelectionOperations reruns this method whenever the text's Transparent box toggles.
    makeGraphicalButton->setEnabled(m_drawing.isLive(slot) && m_drawing.items[size_t(slot)].isText() &&
                                    !m_drawing.items[size_t(slot)].record.transparent);
    // The selection counts only while selectionActive is set. Example: two selected items enable
    // the align, size and merge buttons but not the spacing buttons, which need three.
    const size_t selected = m_drawing.selectionActive ? m_drawing.selection.size() : 0;
    for (size_t i = 0; i < selectionTools.size(); ++i)
        selectionTools[i]->setEnabled(i == 4 || i == 5 ? selected >= 3 : selected >= 2);
    showShapeFrames();
}

void EditPic::operationDone(bool changed)
{
    // Every operation reports here. false leaves the changed flag, the canvas and the screen as
    // they were. On true, the canvas forgets its picture of selectedItem before ShowIt and the
    // redraw, so callers acting on another slot set selectedItem first.
    if (!changed)
        return;
    setChanged();
    canvas->forgetPicture(m_drawing.selectedItem);
    ShowIt();
    refreshCanvas();
}

void EditPic::turnSelected90(bool clockwise)
{
    // A failed turn warns about memory only when the selection is a picture. With no picture
    // selected, a false result from turn90 passes silently.
    if (!turn90(m_drawing, m_drawing.selectedItem, clockwise)) {
        if (isPictureItem(m_drawing, m_drawing.selectedItem))
            m_questions->warn(QStringLiteral("Not enough memory to turn the picture."));
        return;
    }
    operationDone(true);
}

void EditPic::turnSelectedByAngle(bool clockwise)
{
    bool ok = false;
    const double angle = angleBox->text().toDouble(&ok);
    if (!ok || !isTurnAngle(angle)) {
        angleBox->setFocus();
        angleBox->selectAll();
        return;
    }
    // Settings keep only whole degrees and are written only when that value changes. They are
    // saved before the turn, even if the turn then fails. The turn itself uses the full angle as
    // typed.
    if (settings().RotateAngle != wholeDegrees(angle)) {
        settings().RotateAngle = int16_t(wholeDegrees(angle));
        writeSettings();
    }
    if (!turnByAngle(m_drawing, m_drawing.selectedItem, angle, clockwise)) {
        if (isPictureItem(m_drawing, m_drawing.selectedItem))
            m_questions->warn(QStringLiteral("Not enough memory to turn the picture."));
        return;
    }
    operationDone(true);
}

// mirror's result goes straight to operationDone, so a mirror that reports no change marks and
// redraws nothing.
void EditPic::mirrorSelected() { operationDone(mirror(m_drawing, m_drawing.selectedItem)); }

void EditPic::transparentToggled(bool on)
{
    // Toggles that arrive while m_showing is set are ignored.
    if (m_showing)
        return;
    const int slot = m_drawing.selectedItem;
    // Unchecking during a pick only ends the pick. Otherwise it makes the selected item opaque
    // through makeOpaque.
    if (!on) {
        if (m_pickSlot >= 0)
            cancelMode();
        else
            operationDone(makeOpaque(m_drawing, slot));
        return;
    }
    // Checking the box when no picture is selected is undone at once.
    if (!isPictureItem(m_drawing, slot)) {
        // The blocker keeps setChecked(false) from re-entering this slot. Without it, the slot
        // would take the unchecked path and call makeOpaque.
        const QSignalBlocker quiet(pictureTransparentCheck);
        pictureTransparentCheck->setChecked(false);
        return;
    }
    // Checking the box on a picture does not change the picture yet. It starts a non-flood pick on
    // that slot, and modeTakesPress finishes the pick on the next click.
    m_pickSlot = slot;
    m_flooding = false;
    showPickNotice(QStringLiteral("Please click on the color to be transparent."));
}

void EditPic::showPickNotice(const QString &text)
{
    // The item shows alone, tagged, until the click on its colour (or Esc).
    const int slot = m_pickSlot;
    // Selecting only the picked slot drops any other selection. showOperationStates then disables
    // turn and mirror, because m_pickSlot is set.
    m_drawing.selectOnly(slot);
    placePickNotice(text, m_drawing.pixelRect(slot));
    showOperationStates();
    refreshCanvas();
}

void EditPic::placePickNotice(const QString &text, const QRect &item)
{
    // Above the item, or below it when it is near the top, or near the top when it fills the screen.
    pickNotice->setText(text);
    pickNotice->adjustSize();
    // Distances are kept in twips and divided by twipsPerPixel. Example at 15 twips per pixel: the
    // gap is 8 pixels. An item whose top is at 80 pixels (1200 twips, more than 1000) gets the
    // notice above it. Otherwise, with more than 80 pixels of room below the item, the notice goes
    // under it; failing that, it sits 66 pixels from the top.
    const double tpp = twipsPerPixel();
    const int gap = int(120 / tpp);
    int top;
    if (item.top() * tpp > 1000)
        top = item.top() - pickNotice->height() - gap;
    else if ((height() - item.bottom()) * tpp > 1200)
        top = item.bottom() + gap;
    else
        top = int(1000 / tpp);
    // The notice is centred horizontally on the item; raise keeps it above the editor's other
    // children.
    pickNotice->move(item.center().x() - pickNotice->width() / 2, top);
    pickNotice->show();
    pickNotice->raise();
}

// Returns true when the press belongs to a mode and the canvas must not act on it. That is always
// the case in drawing mode, and always during a pick, whether or not the press hits the picked
// item.
bool EditPic::modeTakesPress(QPoint pixels)
{
    if (drawingMode())
        return true;   // the canvas waits while a drawing is open
    if (m_pickSlot < 0)
        return false;
    const int slot = m_pickSlot;
    if (m_drawing.pixelRect(slot).contains(pixels)) {
        const std::optional<QPoint> pixel = picturePixelAt(m_drawing, slot, pixels);
        // In flood mode the clicked pixel's colour is the border. borderFill spreads m_floodColor
        // from the seed stored by startFlood up to that colour, and success clears the transparent
        // flag. Outside flood mode, the clicked colour is made transparent.
        if (m_flooding) {
            DrawingItem &item = m_drawing.items[size_t(slot)];
            if (pixel && borderFill(item.picture, m_floodSeed, item.picture.pixel(*pixel), fromBgr(m_floodColor).rgb())) {
                item.record.transparent = 0;
                setChanged();
            }
        } else if (pixel && makeTransparent(m_drawing, slot, *pixel)) {
            setChanged();
        }
        // A press inside the item ends the pick even when nothing changed, for example when no
        // pixel maps or the fill fails. The slot is then reselected alone and its picture redrawn.
        m_pickSlot = -1;
        pickNotice->hide();
        m_drawing.clearSelection();
        m_drawing.selectedItem = slot;
        canvas->forgetPicture(slot);
        ShowIt();
        refreshCanvas();
    } else {
        cancelMode();   // a click elsewhere ends the pick, unchecked
    }
    return true;
}

bool EditPic::cancelMode()
{
    // Returns false when no pick is pending. Ending a pick restores the slot as the selected item
    // without touching its picture, so a cancelled flood or transparency pick leaves it unchanged.
    if (m_pickSlot < 0)
        return false;
    const int slot = m_pickSlot;
    m_pickSlot = -1;
    pickNotice->hide();
    m_drawing.clearSelection();
    m_drawing.selectedItem = slot;
    ShowIt();   // the box shows the item's own state again
    refreshCanvas();
    return true;
}

void EditPic::recolorAt(int slot, QPoint pixels, int32_t color)
{
    // A point that picturePixelAt cannot map into the picture recolors nothing.
    const std::optional<QPoint> pixel = picturePixelAt(m_drawing, slot, pixels);
    if (!pixel)
        return;
    // The fill works on the picture in place. Colours arrive as BGR integers and are converted
    // with fromBgr. Only their low 24 bits are compared with white, so a nonzero top byte does not
    // stop a colour counting as white.
    DrawingItem &item = m_drawing.items[size_t(slot)];
    if (!surfaceFill(item.picture, *pixel, fromBgr(color).rgb()))
        return;   // the pixel has that colour already
    // A transparent picture stays keyed on its top-left colour unless the new colour is white.
    if ((color & 0xFFFFFF) == 0xFFFFFF)
        item.record.transparent = 0;
    // The recolored slot becomes selectedItem, so operationDone marks and redraws that item.
    m_drawing.selectedItem = slot;
    operationDone(true);
}

void EditPic::startFlood(int slot, QPoint pixels, int32_t color)
{
    // This first click only records the seed and the fill colour. Nothing is filled until
    // modeTakesPress gets the second click, which picks the border colour. A point outside the
    // picture starts no pick.
    const std::optional<QPoint> seed = picturePixelAt(m_drawing, slot, pixels);
    if (!seed)
        return;
    m_pickSlot = slot;
    m_flooding = true;
    m_floodSeed = *seed;
    m_floodColor = color;
    showPickNotice(QStringLiteral("Please click on the color to flood to."));
}

namespace {

// " Patterns": six hatches to choose from, the line colour from the colour dialog or the copied colour.
std::optional<EditPic::PatternChoice> askPattern(QWidget *parent, EditPicQuestions &questions, const EditPic::PatternChoice &start,
                                                 std::optional<int32_t> colorBuffer)
{
    // The dialog edits a copy of start. The button lambdas capture that copy and the dialog by
    // reference, which holds because exec returns before this function does.
    EditPic::PatternChoice choice = start;
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral(" Patterns"));
    auto *grid = new QGridLayout(&dialog);
    // The hatches run from FirstHatch to LastHatch, three per grid row. Each button previews its
    // hatch drawn in black on a 40 by 40 white image. The checkable, auto-exclusive buttons keep
    // one hatch checked, and the current pattern is checked at the start.
    for (int n = FirstHatch; n <= LastHatch; ++n) {
        QImage preview(40, 40, QImage::Format_RGB32);
        preview.fill(Qt::white);
        patternFill(preview, QPoint(0, 0), n, qRgb(0, 0, 0));
        QPushButton *b = toolButton(QString(), &dialog, QStringLiteral("Hatch%1").arg(n));
        b->setIcon(QIcon(QPixmap::fromImage(preview)));
        b->setIconSize(preview.size());
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setChecked(n == choice.pattern);
        QObject::connect(b, &QPushButton::clicked, &dialog, [&choice, n] { choice.pattern = n; });
        grid->addWidget(b, (n - FirstHatch) / 3, (n - FirstHatch) % 3);
    }
    auto *lineColor = new QLabel(QStringLiteral("Line color"), &dialog);
    lineColor->setAutoFillBackground(true);
    const auto showColor = [lineColor, &choice] {
        QPalette pal = lineColor->palette();
        pal.setColor(QPalette::Window, fromBgr(choice.color));
        // The label's text is white on a dark line colour and black on a light one, split at a
        // grey level of 128.
        pal.setColor(QPalette::WindowText, qGray(fromBgr(choice.color).rgb()) < 128 ? Qt::white : Qt::black);
        lineColor->setPalette(pal);
    };
    showColor();
    grid->addWidget(lineColor, 2, 0, 1, 3);
    QPushButton *select = toolButton(QStringLiteral("Select Color"), &dialog, QStringLiteral("SelectColor"));
    QPushButton *fromBuffer = toolButton(QStringLiteral("Clipboard Clr."), &dialog, QStringLiteral("ClipboardColor"));
    // The copied-colour button is disabled when no colour was copied. That is what guards the
    // dereference of colorBuffer in its handler.
    fromBuffer->setEnabled(colorBuffer.has_value());
    QObject::connect(select, &QPushButton::clicked, &dialog, [&] {
        if (const std::optional<QColor> c = questions.chooseColor(fromBgr(choice.color))) {
            choice.color = toBgr(*c);
            showColor();
        }
    });
    QObject::connect(fromBuffer, &QPushButton::clicked, &dialog, [&] {
        choice.color = *colorBuffer;
        showColor();
    });
    QPushButton *ok = toolButton(QStringLiteral("OK"), &dialog, QStringLiteral("OK"));
    QPushButton *cancel = toolButton(QStringLiteral("Cancel"), &dialog, QStringLiteral("Cancel"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    grid->addWidget(select, 3, 0);
    grid->addWidget(fromBuffer, 3, 1);
    grid->addWidget(ok, 4, 0);
    grid->addWidget(cancel, 4, 1);
    // The dialog is moved to a sixth of the parent's width and height. Cancel, or closing the
    // dialog, returns nullopt and leaves the caller's choice untouched.
    dialog.move(parent->width() / 6, parent->height() / 6);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return choice;
}

}  // namespace

void EditPic::patternAt(int slot, QPoint pixels, std::optional<int32_t> colorBuffer)
{
    // choosePattern is set here only when it is empty, so a function placed in it beforehand is
    // used instead of the dialog.
    if (!choosePattern)
        choosePattern = [this](const PatternChoice &start, std::optional<int32_t> buffer) {
            return askPattern(this, *m_questions, start, buffer);
        };
    // The pixel is checked before asking, so a click off the picture opens no dialog.
    const std::optional<QPoint> pixel = picturePixelAt(m_drawing, slot, pixels);
    if (!pixel)
        return;
    const std::optional<PatternChoice> choice = choosePattern(m_pattern, colorBuffer);
    if (!choice)
        return;
    m_pattern = *choice;   // remembered until the editor next opens
    DrawingItem &item = m_drawing.items[size_t(slot)];
    // The choice is remembered even when the fill then fails and nothing changes. As in recolorAt,
    // a white line colour clears the transparent flag.
    if (!patternFill(item.picture, *pixel, choice->pattern, fromBgr(choice->color).rgb()))
        return;
    if ((choice->color & 0xFFFFFF) == 0xFFFFFF)
        item.record.transparent = 0;
    m_drawing.selectedItem = slot;
    operationDone(true);
}

void EditPic::makeSelectedGraphical() { operationDone(makeGraphical(m_drawing, m_drawing.selectedItem)); }

// mergeSelected reports success as a non-negative result.
void EditPic::mergeSelection() { operationDone(mergeSelected(m_drawing) >= 0); }

// The selection buttons pass AlignKind as an int, which is cast back here.
void EditPic::alignSelection(int kind) { operationDone(alignSelected(m_drawing, AlignKind(kind))); }

void EditPic::spaceSelection(bool horizontal) { operationDone(spaceSelectedEqually(m_drawing, horizontal)); }

}  // namespace tansy::graphic
