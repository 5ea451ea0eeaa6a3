// The drawing editor's drawn kinds: " Shapes" (the fourteen shapes, their colours and the line
// thickness, kept in the settings record), " Block Coloring" with the " Blocks and lines"
// samples, and line and curve drawings in the drawing area with their controls.
#include "graphic/DrawingArea.h"
#include "graphic/EditPic.h"
#include "graphic/Shapes.h"
#include "graphic/ToolButtons.h"
#include "startup/Settings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tansy::graphic {

namespace {

// The block colour, kept for the program run (bright blue at the start).
int32_t &blockColor()
{
    // Held as the BGR value that fromBgr and toBgr convert; unlike the shape colours it is not
    // written to the settings record.
    static int32_t color = 0xFF0000;
    return color;
}

// The gradient and texture settings, kept for the program run.
GradientSettings &gradient()
{
    // Function-local statics, made on first use and shared by every handler below.
    static GradientSettings settings;
    return settings;
}
struct TextureSettings {
    int32_t color = 0x808080;
    int width = 1;
};
TextureSettings &texture()
{
    static TextureSettings settings;
    return settings;
}

// A combo box that takes no keyboard focus. Its index is set before the handler is connected, so
// building it does not call `chose`; the parent is the connection's context, so the handler goes
// with it.
QComboBox *choiceBox(QWidget *parent, const QString &name, const QStringList &captions, int chosen,
                     const std::function<void(int)> &chose)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setFocusPolicy(Qt::NoFocus);
    box->addItems(captions);
    box->setCurrentIndex(chosen);
    QObject::connect(box, &QComboBox::currentIndexChanged, parent, chose);
    return box;
}

ShapeStyle rememberedShapeStyle()
{
    const Settings &s = settings();
    ShapeStyle style;
    style.background = s.ShapeBackColor;
    style.line = s.ShapeLineColor;
    style.fill = s.ShapeFillColor;
    // OR-ing 1 makes the width odd to match the thickness options: stored 4 gives 5, 0 gives 1, 40
    // gives 41 and is clamped to 35.
    style.penWidth = std::clamp(int(s.LineWidth) | 1, 1, 35);
    return style;
}

// A stored kind outside the shape range is clamped to a valid shape.
int rememberedShape() { return std::clamp(int(settings().ShapeKind), 0, ShapeCount - 1); }

// " Blocks and lines": eleven black samples drawn at a tenth of their size.
int askBlockSample(QWidget *parent)
{
    std::vector<QPixmap> samples;
    QSize largest;
    for (int i = 0; i < ColorBlockSampleCount; ++i) {
        // Each sample is a black pixmap of the block's twips divided by 60, at least 2 × 2: 1200 ×
        // 300 twips gives 20 × 5 pixels. `largest` keeps the widest width and the tallest height
        // separately.
        const QSizeF twips = colorBlockSize(i);
        QPixmap sample(std::max(2, int(twips.width() / 60)), std::max(2, int(twips.height() / 60)));
        sample.fill(Qt::black);
        largest = largest.expandedTo(sample.size());
        samples.push_back(sample);
    }
    // Returns the index choosePicture gives back; each sample's caption shows its size in twips.
    return choosePicture(parent, QStringLiteral(" Blocks and lines"),
                         QStringLiteral("All blocks and lines can be sized after adding. Please click on the nearest to the size you want"),
                         samples, largest, 4, QStringLiteral("Sample"), [](int i) {
                             const QSizeF twips = colorBlockSize(i);
                             return QStringLiteral("%1 by %2 twips").arg(twips.width()).arg(twips.height());
                         });
}

}  // namespace

void EditPic::addDrawingToolButtons(QWidget *body)
{
    addToolColumn(body, {
                            {"Shape", "AddShape", [this] { addShapeItem(); }},
                            {"Color Blocks and Lines", "AddBlock", [this] { addColorBlockItem(); }},
                            {"Line Draw", "LineDraw", [this] { startLineDrawing(false); }},
                            {"Curve Draw", "CurveDraw", [this] { startLineDrawing(true); }},
                        });
}

void EditPic::buildShapeFrames()
{
    // Set only when empty, so a chooser put in beforehand is kept.
    if (!chooseBlockSample)
        chooseBlockSample = [this] { return askBlockSample(this); };
    shapeFrame = new ToolFrame(QStringLiteral(" Shapes"), this);
    auto *layout = new QVBoxLayout(shapeFrame->body());
    layout->setContentsMargins(2, 2, 2, 2);

    // The previews, the chosen one bordered.
    shapePreviews = new QWidget(shapeFrame->body());
    auto *previews = new QGridLayout(shapePreviews);
    auto *choice = new QButtonGroup(shapePreviews);
    ShapeStyle previewStyle;
    previewStyle.penWidth = 1;
    // One checkable button per shape, its icon drawn with a one-pixel pen in the box shapeBox
    // gives for 48 × 48, five to a row. The button group makes them exclusive, so only the
    // remembered shape starts checked.
    for (int shape = 0; shape < ShapeCount; ++shape) {
        auto *b = toolButton(QString(), shapePreviews, QStringLiteral("ShapePic%1").arg(shape));
        b->setAccessibleName(shapeName(shape));
        const QSize box = shapeBox(shape, QSize(48, 48), 1);
        b->setIcon(QIcon(QPixmap::fromImage(drawShape(shape, box, previewStyle))));
        b->setIconSize(box);
        b->setCheckable(true);
        b->setChecked(shape == rememberedShape());
        choice->addButton(b, shape);
        previews->addWidget(b, shape / 5, shape % 5);
    }
    // A click stores the kind and writes the settings at once, then redraws the selected shape, or
    // restyles the open drawing.
    connect(choice, &QButtonGroup::idClicked, this, [this](int shape) {
        settings().ShapeKind = int16_t(shape);
        writeSettings();
        redrawShapeOrDrawing();
    });
    layout->addWidget(shapePreviews);

    // The drawing controls, in place of the previews while a drawing is open.
    drawingControls = new QWidget(shapeFrame->body());
    auto *controls = new QGridLayout(drawingControls);
    auto *position = new QLabel(drawingControls);
    position->setObjectName(QStringLiteral("ShoPoint"));
    auto *next = toolButton(QStringLiteral("Next Line"), drawingControls, QStringLiteral("NextLine"));
    auto *deleteLast = toolButton(QStringLiteral("Delete Last Point"), drawingControls, QStringLiteral("DeleteLastPoint"));
    auto *open = new QRadioButton(QStringLiteral("Open Line"), drawingControls);
    auto *closedFigure = new QRadioButton(QStringLiteral("Closed Figure"), drawingControls);
    closedFigure->setObjectName(QStringLiteral("ClosedFigure"));
    auto *grid = new QCheckBox(QStringLiteral("Show Grid"), drawingControls);
    grid->setObjectName(QStringLiteral("ShowGrid"));
    auto *finished = toolButton(QStringLiteral("Finished"), drawingControls, QStringLiteral("Finished"));
    // Curves only: the markers hidden a while, to see the curve as it will be.
    auto *inspect = toolButton(QStringLiteral("Inspect Curve"), drawingControls, QStringLiteral("InspectCurve"));
    controls->addWidget(position, 0, 0, 1, 2);
    controls->addWidget(next, 1, 0);
    controls->addWidget(deleteLast, 1, 1);
    controls->addWidget(open, 2, 0);
    controls->addWidget(closedFigure, 2, 1);
    controls->addWidget(grid, 3, 0);
    controls->addWidget(finished, 3, 1);
    controls->addWidget(inspect, 4, 0, 1, 2);
    layout->addWidget(drawingControls);
    // Hidden until a drawing is opened, when it takes the previews' place.
    drawingControls->hide();

    // Colours and thickness, for shapes and drawings alike.
    auto *colours = new QWidget(shapeFrame->body());
    auto *row = new QGridLayout(colours);
    // A pointer to a Settings member lets one handler serve all three colour buttons.
    const struct {
        const char *caption, *name;
        int32_t Settings::*field;
    } colourButtons[] = {{"Background", "ShapeBackground", &Settings::ShapeBackColor},
                         {"Line", "ShapeLine", &Settings::ShapeLineColor},
                         {"Fill", "ShapeFill", &Settings::ShapeFillColor}};
    for (int i = 0; i < 3; ++i) {
        const auto &c = colourButtons[i];
        auto *b = toolButton(QString::fromLatin1(c.caption), colours, QString::fromLatin1(c.name));
        connect(b, &QPushButton::clicked, this, [this, field = c.field] {
            // A cancelled dialog leaves the setting and the picture untouched; a chosen colour is
            // stored as BGR.
            const std::optional<QColor> color = m_questions->chooseColor(fromBgr(settings().*field));
            if (!color)
                return;
            settings().*field = toBgr(*color);
            writeSettings();
            redrawShapeOrDrawing();
        });
        row->addWidget(b, 0, i);
    }
    auto *thickness = new QComboBox(colours);
    thickness->setObjectName(QStringLiteral("Thickness"));
    thickness->setFocusPolicy(Qt::NoFocus);
    for (int n = 1; n <= 18; ++n)
        thickness->addItem(QString::number(n), 2 * n - 1);   // option n draws 2n - 1 pixels
    // The index is penWidth / 2: a width of 5 gives index 2, option 3, whose data is 5 again.
    thickness->setCurrentIndex(std::clamp(rememberedShapeStyle().penWidth / 2, 0, 17));
    connect(thickness, &QComboBox::currentIndexChanged, this, [this, thickness] {
        // Stores the chosen option's odd width, not its index.
        settings().LineWidth = int16_t(thickness->currentData().toInt());
        writeSettings();
        redrawShapeOrDrawing();
    });
    row->addWidget(new QLabel(QStringLiteral("Thickness"), colours), 1, 0);
    row->addWidget(thickness, 1, 1);
    layout->addWidget(colours);
    shapeFrame->adjustSize();
    shapeFrame->hide();

    // The drawing area and its controls.
    drawingArea = new DrawingArea(this);
    drawingArea->hide();
    // Shows the area's current point, enables "Delete Last Point" only when the area allows it,
    // and names the Next button by curve mode and by "Closed Figure".
    const auto showState = [this, position, next, deleteLast, closedFigure] {
        const QPoint p = drawingArea->currentPoint();
        position->setText(QStringLiteral("X = %1          Y = %2").arg(p.x()).arg(p.y()));
        deleteLast->setEnabled(drawingArea->canDeleteLastPoint());
        next->setText(drawingArea->curves() ? QStringLiteral("Next Curve")
                      : closedFigure->isChecked() ? QStringLiteral("Next Figure")
                                                  : QStringLiteral("Next Line"));
    };
    connect(drawingArea, &DrawingArea::changed, this, showState);
    connect(next, &QPushButton::clicked, drawingArea, &DrawingArea::nextFigure);
    connect(deleteLast, &QPushButton::clicked, drawingArea, &DrawingArea::deleteLastPoint);
    // Only "Closed Figure" needs a handler: both radio buttons share a parent and are
    // auto-exclusive, so choosing "Open Line" turns this one off and fires this handler with
    // false.
    connect(closedFigure, &QRadioButton::toggled, this, [this, showState](bool on) {
        drawingArea->closed = on;
        drawingArea->update();
        showState();
    });
    connect(grid, &QCheckBox::toggled, this, [this](bool on) {
        drawingArea->showGrid = on;
        drawingArea->update();
    });
    connect(finished, &QPushButton::clicked, this, &EditPic::finishLineDrawing);
    connect(inspect, &QPushButton::clicked, drawingArea, &DrawingArea::inspect);
    // Each opening of the area: "Open Line" and "Show Grid" set, the state shown.
    m_resetDrawingControls = [open, grid, closedFigure, showState] {
        open->setChecked(true);
        closedFigure->setEnabled(true);
        grid->setChecked(true);
        showState();
    };

    blockFrame = new ToolFrame(QStringLiteral(" Block Coloring"), this);
    auto *blocks = new QGridLayout(blockFrame->body());
    blocks->addWidget(new QLabel(QStringLiteral("Background Color"), blockFrame->body()), 0, 0, 1, 2);
    auto *change = toolButton(QStringLiteral("Change"), blockFrame->body(), QStringLiteral("BlockChange"));
    auto *reset = toolButton(QStringLiteral("Reset"), blockFrame->body(), QStringLiteral("BlockReset"));
    // "Change" asks for a colour and applies it to the selected item; a cancelled dialog changes
    // nothing.
    connect(change, &QPushButton::clicked, this, [this] {
        const std::optional<QColor> color = m_questions->chooseColor(fromBgr(blockColor()));
        if (!color)
            return;
        blockColor() = toBgr(*color);
        operationDone(resetColorBlock(m_drawing, m_drawing.selectedItem, blockColor()));
    });
    // "Reset" applies the current block colour again without asking.
    connect(reset, &QPushButton::clicked, this,
            [this] { operationDone(resetColorBlock(m_drawing, m_drawing.selectedItem, blockColor())); });
    blocks->addWidget(change, 1, 0);
    blocks->addWidget(reset, 1, 1);

    // Gradients: two colours or the rainbow, in 11 to 99 shades, lines of the shade width.
    QWidget *body = blockFrame->body();
    // Writes only when a colour is chosen. Nothing is redrawn: the colour takes effect at the next
    // "Draw Gradient" or texture click.
    const auto pickInto = [this](int32_t &color) {
        if (const std::optional<QColor> chosen = m_questions->chooseColor(fromBgr(color)))
            color = toBgr(*chosen);
    };
    auto *from = toolButton(QStringLiteral("From"), body, QStringLiteral("GradientFrom"));
    auto *to = toolButton(QStringLiteral("To"), body, QStringLiteral("GradientTo"));
    connect(from, &QPushButton::clicked, this, [pickInto] { pickInto(gradient().from); });
    connect(to, &QPushButton::clicked, this, [pickInto] { pickInto(gradient().to); });
    blocks->addWidget(from, 2, 0);
    blocks->addWidget(to, 2, 1);
    static const int shadeCounts[] = {11, 33, 66, 99};
    // The place of the current shade count in the table selects the matching caption.
    const int shadesAt = int(std::find(std::begin(shadeCounts), std::end(shadeCounts), gradient().shades) - std::begin(shadeCounts));
    blocks->addWidget(choiceBox(body, QStringLiteral("Shades"), {QStringLiteral("11"), QStringLiteral("33"), QStringLiteral("66"), QStringLiteral("99")},
                                shadesAt, [](int i) { gradient().shades = shadeCounts[i]; }),
                      3, 0);
    blocks->addWidget(choiceBox(body, QStringLiteral("GradientKind"), {QStringLiteral("Two Color"), QStringLiteral("Rainbow")},
                                gradient().rainbow ? 1 : 0, [](int i) { gradient().rainbow = i == 1; }),
                      3, 1);
    // The captions' order must follow GradientDirection's values, since the index is cast straight
    // to it.
    blocks->addWidget(choiceBox(body, QStringLiteral("Direction"),
                                {QStringLiteral("Left to Right"), QStringLiteral("Top to Bottom"), QStringLiteral("Edge to Center")},
                                int(gradient().direction), [](int i) { gradient().direction = GradientDirection(i); }),
                      4, 0, 1, 2);
    auto *shadeWidth = new QSpinBox(body);
    shadeWidth->setObjectName(QStringLiteral("ShadeWidth"));
    shadeWidth->setRange(1, 50);
    shadeWidth->setValue(gradient().shadeWidth);
    shadeWidth->setPrefix(QStringLiteral("Shade width "));
    connect(shadeWidth, &QSpinBox::valueChanged, this, [](int v) { gradient().shadeWidth = v; });
    blocks->addWidget(shadeWidth, 5, 0, 1, 2);
    auto *drawIt = toolButton(QStringLiteral("Draw Gradient"), body, QStringLiteral("DrawGradient"));
    // The gradient settings are read when the button is clicked, so changes made since building
    // apply.
    connect(drawIt, &QPushButton::clicked, this, [this] {
        operationDone(paintColorBlock(m_drawing, m_drawing.selectedItem, [](QImage &picture) { drawGradient(picture, gradient()); }));
    });
    blocks->addWidget(drawIt, 6, 0, 1, 2);

    // Textures in the texture colour, 1 or 2 pixels wide.
    auto *textureColor = toolButton(QStringLiteral("Texture Color"), body, QStringLiteral("TextureColor"));
    connect(textureColor, &QPushButton::clicked, this, [pickInto] { pickInto(texture().color); });
    blocks->addWidget(textureColor, 7, 0);
    blocks->addWidget(choiceBox(body, QStringLiteral("TextureWidth"), {QStringLiteral("Width 1"), QStringLiteral("Width 2")},
                                texture().width - 1, [](int i) { texture().width = i + 1; }),
                      7, 1);
    auto *textures = new QWidget(body);
    auto *textureGrid = new QGridLayout(textures);
    textureGrid->setSpacing(1);
    // Each preview is drawn black, one pixel wide, on a white 24 × 24 sample, five to a row; a
    // click paints texture n on the selected item in the texture colour and width of that moment.
    for (int n = 0; n < TextureCount; ++n) {
        QImage sample(24, 24, QImage::Format_RGB32);
        sample.fill(Qt::white);
        drawTexture(sample, n, 0x000000, 1);
        auto *b = toolButton(QString(), textures, QStringLiteral("Texture%1").arg(n));
        b->setAccessibleName(QStringLiteral("Texture %1").arg(n + 1));
        b->setIcon(QIcon(QPixmap::fromImage(sample)));
        b->setIconSize(sample.size());
        connect(b, &QPushButton::clicked, this, [this, n] {
            operationDone(paintColorBlock(m_drawing, m_drawing.selectedItem,
                                          [n](QImage &picture) { drawTexture(picture, n, texture().color, texture().width); }));
        });
        textureGrid->addWidget(b, n / 5, n % 5);
    }
    blocks->addWidget(textures, 8, 0, 1, 2);
    blockFrame->adjustSize();
    blockFrame->hide();
    buildCropFrame();
}

void EditPic::showShapeFrames()
{
    // Neither frame changes while a drawing is open.
    if (drawingMode())
        return;
    const int slot = m_drawing.selectedItem;
    const int16_t kind = m_drawing.isLive(slot) ? m_drawing.items[size_t(slot)].record.kind : 0;
    // A visible graphic frame marks a single selected item; only then is either frame shown.
    const bool single = !graphicFrame->isHidden();
    shapeFrame->setVisible(single && kind == int16_t(ItemKind::Shape));
    blockFrame->setVisible(single && kind == int16_t(ItemKind::ColorBlock));
    // isVisibleTo asks whether the frame would be shown with this window, so the raise works even
    // while the window itself is hidden.
    if (shapeFrame->isVisibleTo(this))
        shapeFrame->raise();
    if (blockFrame->isVisibleTo(this))
        blockFrame->raise();
}

void EditPic::redrawShapeOrDrawing()
{
    // While drawing, only the area's style changes; the item is redrawn at "Finished".
    if (drawingMode()) {
        drawingArea->style = rememberedShapeStyle();
        drawingArea->update();
        return;
    }
    // Redraws the selected item with the remembered kind and style; operationDone gets whether
    // that changed anything.
    operationDone(redrawShape(m_drawing, m_drawing.selectedItem, rememberedShape(), rememberedShapeStyle()));
}

void EditPic::addShapeItem()
{
    m_drawing.clearSelection();
    // A new shape of the remembered kind and style is added with the canvas size in twips.
    addShape(m_drawing, rememberedShape(), rememberedShapeStyle(), canvasTwips());
    operationDone(true);
}

void EditPic::addColorBlockItem()
{
    m_drawing.clearSelection();
    // addColorBlock returns a negative slot when nothing was added, and then operationDone is not
    // called.
    const int sample = chooseBlockSample();
    if (addColorBlock(m_drawing, sample, blockColor(), canvasTwips()) >= 0)
        operationDone(true);
}

void EditPic::startLineDrawing(bool curves)
{
    m_drawing.clearSelection();
    // The drawing's item starts as a shape item (under the area) until "Finished".
    const int slot = addShape(m_drawing, rememberedShape(), rememberedShapeStyle(), canvasTwips());
    m_drawing.items[size_t(slot)].record.kind = int16_t(curves ? ItemKind::CurveDrawing : ItemKind::LineDrawing);
    setChanged();
    editDrawingItem(slot);
}

void EditPic::editDrawingItem(int slot)
{
    // A slot that is not live is ignored and no drawing is opened.
    if (!m_drawing.isLive(slot))
        return;
    const DrawingItem &item = m_drawing.items[size_t(slot)];
    const bool curves = item.record.kind == int16_t(ItemKind::CurveDrawing);
    // A pasted drawing carries no point list: it starts again from a new one.
    const std::optional<PointList> list = decodePointList(item.points);
    m_drawingSlot = slot;
    m_drawing.clearSelection();
    m_drawing.selectedItem = slot;
    // shapeFrame is left out because it holds the drawing controls.
    putFramesAway({graphicFrame, saveFrame, addFrame, textFrame, selectedFrame, blockFrame}, true);
    shapePreviews->hide();
    // "Inspect Curve" is shown only for curves.
    drawingControls->findChild<QPushButton *>(QStringLiteral("InspectCurve"))->setVisible(curves);
    drawingControls->show();
    shapeFrame->adjustSize();
    shapeFrame->show();
    shapeFrame->raise();
    drawingArea->start(list.value_or(PointList{}), curves, rememberedShapeStyle());
    // A curve is never filled: its fill colour has nothing to change.
    shapeFrame->findChild<QPushButton *>(QStringLiteral("ShapeFill"))->setEnabled(!curves);
    // Runs after start, so showState reads the newly started area.
    m_resetDrawingControls();
    // Centres the area in the editor window.
    drawingArea->move((width() - drawingArea->width()) / 2, (height() - drawingArea->height()) / 2);
    drawingArea->show();
    drawingArea->raise();
    // Raised again so the controls stay above the area.
    shapeFrame->raise();
    drawingArea->setFocus();
    refreshCanvas();
}

void EditPic::finishLineDrawing()
{
    // Ignored unless a drawing is open.
    if (!drawingMode())
        return;
    const int slot = m_drawingSlot;
    // The area's points, finished picture and geometry go into the item's slot.
    finishDrawing(m_drawing, slot, drawingArea->curves(), drawingArea->points(), drawingArea->finishedPicture(),
                  drawingArea->geometry());
    // The slot is cleared before the area is hidden and before operationDone.
    m_drawingSlot = -1;
    drawingArea->hide();
    drawingControls->hide();
    shapePreviews->show();
    shapeFrame->findChild<QPushButton *>(QStringLiteral("ShapeFill"))->setEnabled(true);
    shapeFrame->adjustSize();
    // Brings back the frames that editDrawingItem put away.
    putFramesAway({saveFrame, addFrame, graphicFrame, textFrame, selectedFrame, blockFrame}, false);
    m_drawing.selectedItem = slot;
    operationDone(true);
    // Cropping starts right after, with the finished item selected.
    startCrop();   // most drawings want their empty edges cut off
}

}  // namespace tansy::graphic
