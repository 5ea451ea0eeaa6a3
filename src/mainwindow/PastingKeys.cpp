/*
 * Moves, hides and shows the pasting-key labels, and turns key presses into paste requests. One
 * set of labels is reparented onto the column draw picks; m_drawnOn records that column (-1 when
 * none), and KeyColumn records where the keys act even while the labels are hidden. A click on a
 * label stores PastingKeysHidden as -1, showAgain stores 0 and redraws, and moveTo redraws only
 * while it is 0. Each draw and removal emits rowsChanged.
 */
#include "mainwindow/PastingKeys.h"

#include "startup/Settings.h"

#include <QFrame>
#include <QKeyEvent>
#include <algorithm>

namespace tansy::mainwindow {

PastingKeys::PastingKeys(WindowControls &controls, DisplayState &state, const RowGeometry &rows)
    : m_controls(controls), m_state(state), m_rows(rows)
{
    for (ReleaseLabel *label : m_controls.keyLabels)
        connect(label, &ReleaseLabel::released, this, [this](Qt::MouseButton, Qt::KeyboardModifiers) { hideByClick(); });
}

void PastingKeys::hideByClick()
{
    remove(m_drawnOn);
    // Once hidden, moveTo stops redrawing and only moves KeyColumn until showAgain.
    settings().PastingKeysHidden = -1;
    writeSettings();
    m_controls.focusHolder->setFocus();
}

void PastingKeys::draw(int column)
{
    if (column < 0 || column > HistoryCode)
        return;
    if (m_drawnOn >= 0)
        remove(m_drawnOn);
    m_state.KeyColumn = column;
    m_drawnOn = column;
    for (int p = 0; p < RowCount; ++p) {
        ReleaseLabel *label = m_controls.keyLabels[p];
        label->setParent(m_controls.columnPanel[column]);
        label->setGeometry(keyLabelRect(m_rows.atPosition(p), m_rows.keyLabelWidth));
        label->show();
        label->raise();
    }
    emit rowsChanged(column);
}

void PastingKeys::remove(int column)
{
    // Removing a column the labels are not on does nothing, so remove(-1) is harmless.
    if (column < 0 || m_drawnOn != column)
        return;
    for (ReleaseLabel *label : m_controls.keyLabels)
        label->hide();
    m_drawnOn = -1;
    emit rowsChanged(column);
}

void PastingKeys::moveTo(int column)
{
    if (settings().PastingKeysHidden != 0) {
        m_state.KeyColumn = column;   // the keys act there; the labels come back there
        return;
    }
    remove(m_drawnOn);
    draw(column);
}

void PastingKeys::showAgain()
{
    if (settings().PastingKeysHidden == 0)
        return;
    settings().PastingKeysHidden = 0;
    writeSettings();
    draw(m_state.KeyColumn);
}

bool PastingKeys::handleKey(QKeyEvent *event)
{
    const int key = event->key();
    int code = -1;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        code = key;
    else if (key >= Qt::Key_1 && key <= Qt::Key_4)
        code = (event->modifiers() & Qt::KeypadModifier) ? key - Qt::Key_1 + 97 : key;
    if (code >= 0) {
        emit pastingKeyPressed(keyDisplayPosition(code), event->modifiers() & Qt::ControlModifier);
        event->accept();
        return true;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        if (m_state.singleColumn < 0 && !settings().CompactDisplay) {
            if (settings().PastingKeysHidden != 0)
                showAgain();
            else
                moveTo(arrowKeyColumn(m_state.KeyColumn, key == Qt::Key_Right,
                                      std::clamp<int>(settings().ClipboardPosition, 0, 2),
                                      settings().ClipboardShown == 1, m_state.historyOpen));
        }
        // Left and Right are taken even when they change nothing, as with a single column or the
        // compact display.
        event->accept();
        return true;
    }
    return false;
}

}  // namespace tansy::mainwindow
