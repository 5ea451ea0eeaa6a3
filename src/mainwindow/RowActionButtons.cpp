/*
 * Places and drives the action buttons shown on the row under the pointer. place measures the row
 * label and the viewer in pixels, converts them to twips, lets paste::placeActionButtons decide
 * which buttons appear and where, and keeps that placement. released acts on the row
 * HoverHighlight reports and reads the web address, email and phone number from the kept
 * placement, so place must have run for that row first. showLogonItems and dial are skipped when
 * unset.
 */
#include "mainwindow/RowActionButtons.h"

#include "mainwindow/RunConfirmDialog.h"
#include "paste/ContentActions.h"
#include "paste/PasteEngine.h"
#include "startup/Environment.h"
#include "startup/ScaleForm.h"
#include "startup/Settings.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>

namespace tansy::mainwindow {

RowActionButtons::RowActionButtons(QWidget &window, WindowControls &controls, const HoverHighlight &hovered,
                                   const RowClips &clips, paste::PasteEngine &engine)
    : m_window(window), m_controls(controls), m_hovered(hovered), m_clips(clips), m_engine(engine)
{
    for (int i = 0; i < int(m_controls.actionButtons.size()); ++i) {
        // A button's index in actionButtons is taken as its ActionButton value, so the two orders
        // must match.
        const auto kind = paste::ActionButton(i);
        QObject::connect(m_controls.actionButtons[i], &CommandButton::released, &m_window,
                         [this, kind](Qt::MouseButton mouse, Qt::KeyboardModifiers) { released(kind, mouse); });
    }
}

void RowActionButtons::place(int column, int row, const QString &viewerText)
{
    // With a scale factor of 1 and 15 twips per pixel this is 1/15, so a 30-pixel width becomes
    // 450 twips, and 450 twips come back as 30 pixels.
    const double pixelsPerTwip = startup::scaleFactor(env().layoutDpi, env().twipsPerPixel) / env().twipsPerPixel;
    auto twips = [pixelsPerTwip](double px) { return int(std::lround(px / pixelsPerTwip)); };
    auto pixels = [pixelsPerTwip](int tw) { return int(std::lround(tw * pixelsPerTwip)); };

    ReleaseLabel *label = m_controls.rows(column)[row];
    QPlainTextEdit *viewer = m_controls.viewerText;
    const QPoint topLeft = label->mapTo(&m_window, QPoint(0, 0));
    paste::ButtonInput in;
    in.text = viewerText;
    in.detectText = viewer->toPlainText();
    in.compact = settings().CompactDisplay != 0;
    in.switches = paste::switchesFromSettings();
    in.panelTop = 0;
    in.rowTop = twips(topLeft.y());
    in.rowRight = twips(topLeft.x() + label->width());
    in.rowLeft = twips(topLeft.x());
    // The caption width counts the label's margin, its indent (a negative one counted as 0) and
    // the advance of its text.
    in.captionWidth = twips(label->margin() + std::max(0, label->indent()) + label->fontMetrics().horizontalAdvance(label->text()));
    in.namesProgram = [](const QString &line) { return paste::namesProgram(line); };
    const QFontMetrics metrics(viewer->font());
    // The metrics are held by reference, so textWidth may be called only while place runs.
    in.textWidth = [&metrics, twips](const QString &text) { return twips(metrics.horizontalAdvance(text)); };
    in.viewerWidth = twips(viewer->width());
    m_placement = paste::placeActionButtons(in);
    for (const paste::PlacedButton &placed : m_placement.buttons) {
        CommandButton *b = m_controls.actionButtons[size_t(placed.button)];
        // Each button takes the row label's height, not a height from the placement.
        b->setGeometry(pixels(placed.left), pixels(placed.top), pixels(placed.width), label->height());
        b->show();
        b->raise();
    }
    if (m_placement.showWrappable)
        viewer->setPlainText(paste::Wrappable(m_placement.WebAddress));
}

void RowActionButtons::hide()
{
    for (CommandButton *b : m_controls.actionButtons)
        b->hide();
}

void RowActionButtons::released(paste::ActionButton button, Qt::MouseButton mouse)
{
    m_controls.focusHolder->setFocus();
    if (m_engine.PasteBusy)
        return;   // a button released while a paste runs is ignored whole
    const int column = m_hovered.column(), row = m_hovered.row();
    if (column < 0 || row < 0)
        return;
    const QString viewerText = m_controls.viewerText->toPlainText();
    using paste::ActionButton;
    switch (button) {
    case ActionButton::Txt:
        paste::pasteAsText(m_engine, m_clips.paths(column, row).data);
        break;
    case ActionButton::FF:
        // Only a left release pastes into a form field; any other button does nothing.
        if (mouse == Qt::LeftButton)
            paste::pasteIntoFormField(m_engine, m_clips.paths(column, row).data);
        break;
    case ActionButton::Net:
        // A right release passes true to Net.
        paste::Net(m_placement.WebAddress, mouse == Qt::RightButton);
        if (showLogonItems)
            showLogonItems(viewerText);
        break;
    case ActionButton::Eml:
        paste::StartMail(m_placement.detected.DetectedEmail);
        break;
    case ActionButton::Run:
        paste::RunCommandLine(viewerText, [this](const paste::CommandLine &c) { return confirmRun(&m_window, c); });
        break;
    case ActionButton::Open:
        paste::OpenPath(viewerText);
        break;
    case ActionButton::Dial:
        if (dial)
            dial(m_placement.detected.DetectedPhone);
        break;
    }
}

}  // namespace tansy::mainwindow
