// Fixture for the main window tests: the capture fixture's data folder plus helpers that write
// clips into groups, the Clipboard column and the history, and send mouse and key events to
// the real window.
#pragma once

#include "capture/CaptureTestSupport.h"
#include "mainwindow/Edit.h"
#include "storage/ClipFiles.h"
#include "storage/Libraries.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>
#include <tuple>
#include <vector>

namespace tansy::test {

class MainWindowTest : public CaptureTest {
protected:
    // A clip with a name (and colour) in any slot: data file and thumbnail with its trailer.
    static void writeClip(const storage::ClipPaths &paths, const QString &name, int32_t color = 0)
    {
        ASSERT_TRUE(storage::writeLayoutB(paths.data, name.toUtf8()));
        ASSERT_TRUE(storage::writeThumbnail(paths.thumbnail, QByteArray("body"), storage::encodeNameTrailer(name, color)));
    }
    void writeGroupClip(int library, int group, int slot, const QString &name, int32_t color = 0)
    {
        storage::ensureLibraryFolder(env().dataFolder, library);
        writeClip(storage::groupClipPaths(env().dataFolder, library, group, slot), name, color);
    }

    // The real window, shown offscreen; pastes are recorded.
    mainwindow::Edit &window()
    {
        if (!m_edit) {
            m_edit = std::make_unique<mainwindow::Edit>();
            QObject::connect(&m_edit->pasteRoute(), &mainwindow::PasteRoute::pasteRequested, m_edit.get(),
                             [this](int c, int r, bool t) { pastes.emplace_back(c, r, t); });
            m_edit->prepareAtStart();
            m_edit->show();
        }
        return *m_edit;
    }
    void TearDown() override
    {
        m_edit.reset();
        CaptureTest::TearDown();
    }

    // The pointer moving over a widget, no button down.
    static void moveOver(QWidget *w, Qt::KeyboardModifiers m = Qt::NoModifier, QPointF at = {5, 5})
    {
        QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, m);
        QApplication::sendEvent(w, &e);
    }
    static void press(QWidget *w, Qt::MouseButton b, QPoint at = {})
    {
        if (at.isNull())
            at = w->rect().center();
        QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), b, b, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void release(QWidget *w, Qt::MouseButton b, QPoint at = {}, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        if (at.isNull())
            at = w->rect().center();
        QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), b, Qt::NoButton, m);
        QApplication::sendEvent(w, &e);
    }
    static void click(QWidget *w, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        press(w, b);
        release(w, b, {}, m);
    }
    void key(int qtKey, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, qtKey, m);
        QApplication::sendEvent(&window(), &e);
    }

    std::vector<std::tuple<int, int, bool>> pastes;
    std::unique_ptr<mainwindow::Edit> m_edit;
};

}  // namespace tansy::test
