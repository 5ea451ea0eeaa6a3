/*
 * Keeps the help panel's title and text in step with the control under the mouse pointer. The
 * constructor maps each known control to a HelpRequest in m_requests and installs this object as
 * an event filter on the window and on every child it has at that time. Each mouse move with no
 * freezing key held is resolved by requestAt to a request. request() then asks helpMessage for the
 * answer, with facts taken from RowClips and DisplayState. m_shown holds the last request and
 * message so an unchanged pair is not redrawn, and a direct show clears it.
 */
#include "mainwindow/HelpPanel.h"

#include "mainwindow/HelpPages.h"
#include "mainwindow/OptionEffects.h"
#include "startup/Settings.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <algorithm>
#include <utility>
#include <vector>

namespace tansy::mainwindow {

namespace {

// The row keys and the column code each stands for.
const std::pair<const char *, int> kRowKeys[] = {
    {"p4frame", LeftColumn}, {"palframe", CentreColumn}, {"libframe", RightColumn},
    {"clipframe", ClipboardCode}, {"histframe", HistoryCode},
};

// Returns the column code for a row key, e.g. "libframe" gives RightColumn. Any other key gives
// -1, which factsFor reads as a request that is not about a row.
int rowColumn(const QString &key)
{
    for (const auto &[name, column] : kRowKeys)
        if (key == QLatin1String(name))
            return column;
    return -1;
}

// Holding any one of these during a move freezes the panel; one is enough, since the test is a
// bitwise and.
constexpr Qt::KeyboardModifiers kFreezingModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

}  // namespace

HelpPanel::HelpPanel(QWidget &window, WindowControls &controls, const DisplayState &state, const RowClips &clips,
                     HelpHost &host)
    : m_window(window), m_controls(controls), m_state(state), m_clips(clips), m_host(host)
{
    // The requests are filled in before any filter is installed, so the very first move already
    // finds them.
    describeControls();
    // Every control reports the pointer's movements, with or without a button held.
    QList<QWidget *> watched = window.findChildren<QWidget *>();
    // findChildren does not return the window itself; adding it lets moves over the bare
    // background reach the filter.
    watched << &window;
    for (QWidget *w : watched) {
        // Mouse tracking makes moves arrive with no button held; without it only drags would
        // update the panel.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    onLeftRelease(controls.helpButton, controls.focusHolder, [] { openHelpPage(GettingStartedPage); });
    // The text starts right under the title and takes the rest of the panel, however tall the
    // layout makes it: the longest texts need every line of it.
    QLabel *title = controls.helpTitle, *text = controls.helpText;
    // Puts the text one and a half title-line heights below the title's top: with a font height of
    // 16, that is 16 + 8 = 24 pixels below title->y().
    text->move(text->x(), title->y() + title->fontMetrics().height() + title->fontMetrics().height() / 2);
    // Must come after the move, since the height left for the text depends on text->y().
    fitTextToPanel();
    show(startMessage());
}

void HelpPanel::fitTextToPanel()
{
    QLabel *text = m_controls.helpText;
    // The title's distance from the panel's top is reused as the bottom margin.
    const int margin = m_controls.helpTitle->y();
    // Height is the panel height less the text's top and the margin, clamped at 0: a 200-pixel
    // panel, text at y 30 and a margin of 6 give 164.
    text->resize(text->width(), std::max(0, m_controls.helpPanel->height() - text->y() - margin));
}

void HelpPanel::describeControls()
{
    WindowControls &c = m_controls;
    // The window gets the empty key, which only the help table's last entry answers, with an empty
    // title and text, so the bare background empties the panel.
    describe(&m_window, QString());
    // Each column number picks its row key by position in kRowKeys, so the table's order has to
    // follow the column codes from 0 to HistoryCode.
    for (int column = 0; column <= HistoryCode; ++column) {
        const QString key = QLatin1String(kRowKeys[column].first);
        for (int row = 0; row < RowCount; ++row)
            describe(c.rows(column)[row], key, row);
    }
    // The three group columns get the same set of controls, indexed by column.
    for (int p = 0; p < 3; ++p) {
        describe(c.header[p], QStringLiteral("headers"), p);
        // The tools buttons are told apart only by index; 0 to 3 and 7 are the indexes the help
        // table's tools entries answer.
        describe(c.recentGroupsButton[p], QStringLiteral("tools"), 0);
        describe(c.selectGroupButton[p], QStringLiteral("tools"), 1);
        describe(c.nextEmptyGroupButton[p], QStringLiteral("tools"), 2);
        describe(c.renameGroupButton[p], QStringLiteral("tools"), 3);
        describe(c.nextGroupButton[p], QStringLiteral("tools"), 7);
        describe(c.orderButton[p], QStringLiteral("az"), p);
        describe(c.showClipboardButton[p], QStringLiteral("shoclip"), p);
        describe(c.libraryLabel[p], QStringLiteral("dellib"), p);
        describe(c.renameLibraryButton[p], QStringLiteral("namelibbtn"), p);
        describe(c.moveArrow[p], QStringLiteral("mover"), p);
    }
    for (int i = 0; i < 5; ++i)
        describe(c.libraryButton[i], QStringLiteral("libchange"), i);
    // The header slots at ClipboardCode and HistoryCode get keys of their own, apart from the
    // three group headers described in the loop above.
    describe(c.header[ClipboardCode], QStringLiteral("allclips"));
    describe(c.header[HistoryCode], QStringLiteral("allhists"));
    for (int row = 0; row < RowCount; ++row) {
        describe(c.keyLabels[row], QStringLiteral("mask"), row);
        // History dates take the empty key, so pointing at one empties the panel instead of
        // showing its row's help.
        describe(c.historyDates[row], QString(), row);
    }
    describe(c.hideClipboardButton, QStringLiteral("cbcp"), 0);
    describe(c.compactDisplayButton, QStringLiteral("cbcp"), 1);
    describe(c.hideHistoryButton, QStringLiteral("hidehist"));
    // Every check box in KeepOnTopCheck sends the same request, key "ontop" with index 0.
    for (QCheckBox *box : c.KeepOnTopCheck)
        describe(box, QStringLiteral("ontop"));

    describe(c.favouriteSetButton, QStringLiteral("favbtn"));
    describe(c.favouritesButton, QStringLiteral("favchange"));
    describe(c.backButton, QStringLiteral("hist"), 0);
    describe(c.forwardButton, QStringLiteral("hist"), 1);
    for (QLabel *icon : c.captureOffWarning)
        describe(icon, QStringLiteral("rf"));

    describe(c.optionsButton, QStringLiteral("mainmenu"), 0);
    // The program buttons take mainmenu indexes 1 to 4, which the table answers with its single
    // {1, 4} entry.
    for (int i = 0; i < 4; ++i)
        describe(c.programButtons[i], QStringLiteral("mainmenu"), i + 1);
    describe(c.findGroupsButton, QStringLiteral("mainmenu"), 5);
    describe(c.aboutButton, QStringLiteral("mainmenu"), 6);
    describe(c.findClipsButton, QStringLiteral("mainmenu"), 7);
    describe(c.helpButton, QStringLiteral("mainmenu"), 8);
    describe(c.findTextButton, QStringLiteral("mainmenu"), 10);
    describe(c.captureButton, QStringLiteral("capturebtn"));
    describe(c.historyButton, QStringLiteral("histbtn"));
    describe(c.clearClipboardButton, QStringLiteral("wincb"));
    describe(c.sessionStartCheck, QStringLiteral("sessionstart"));
    // The keys follow actionButtons by position, and all seven buttons send index 0.
    const char *actionKeys[7] = {"ff", "stripbutton", "runbutton", "openbutton", "dialbutton", "webbutton", "emailbutton"};
    for (int i = 0; i < 7; ++i)
        describe(c.actionButtons[i], QLatin1String(actionKeys[i]));

    describe(c.TxtCheck, QStringLiteral("stripoption"));
    describe(c.FFCheck, QStringLiteral("ffoption"));
    describe(c.DialCheck, QStringLiteral("dialbuttons"));
    describe(c.NetCheck, QStringLiteral("netbuttons"));
    describe(c.EmailCheck, QStringLiteral("emailbuttons"));
    describe(c.RunOpenCheck, QStringLiteral("runopenbuttons"));
    describe(c.LatestFirstCheck, QStringLiteral("order"));
    describe(c.ConfirmCheck, QStringLiteral("deloption"));

    // Describing the panel itself lets pointing at it explain the freezing keys and the click that
    // minimises.
    describe(c.helpPanel, QStringLiteral("helplabel"));
}

void HelpPanel::describe(QWidget *control, const QString &key, int index)
{
    // A null control is skipped. A control described twice keeps the later request, since
    // QHash::insert replaces the value.
    if (control)
        m_requests.insert(control, HelpRequest{key, index});
}

std::optional<HelpRequest> HelpPanel::requestAt(QPoint windowPos) const
{
    // childAt gives the deepest child at the point, or null over the window's own area, which then
    // falls back to the window.
    const QWidget *w = m_window.childAt(windowPos);
    if (!w)
        w = &m_window;
    // Walks up through the parents until a described widget is found, so a label inside a
    // described frame sends the frame's request. The walk stops at the window, so widgets above it
    // are never searched.
    for (; w; w = w->parentWidget()) {
        const auto it = m_requests.constFind(w);
        if (it != m_requests.constEnd())
            return *it;
        if (w == &m_window)
            break;
    }
    // Reached when neither the widget nor any ancestor up to the window has been described.
    return std::nullopt;
}

HelpFacts HelpPanel::factsFor(const HelpRequest &request) const
{
    HelpFacts facts;
    const int column = rowColumn(request.key);
    // Only row keys ask RowClips; for any other key rowHoldsClip stays false.
    if (column >= 0)
        facts.rowHoldsClip = m_clips.holdsClip(column, request.index);
    // The bounds keep the lookup within the three group positions of alphabetic.
    if (request.key == QLatin1String("az") && request.index >= 0 && request.index < 3)
        facts.alphabeticOrder = m_state.alphabetic[size_t(request.index)];
    return facts;
}

void HelpPanel::request(const HelpRequest &request)
{
    std::optional<HelpMessage> message;
    // While the editor waits, every request gets the waiting message instead of its own answer.
    if (m_host.graphicEditorWaits())
        message = graphicEditorWaitsMessage();
    else
        message = helpMessage(request, factsFor(request));
    // No table entry: the panel keeps what it already shows.
    if (!message)
        return;
    // Equal means the same control showing the same thing: a row whose clip came or went since
    // is shown again.
    if (m_shown && m_shown->first == request && m_shown->second == *message)
        return;
    show(*message);
    // Recorded after show(), because show() clears m_shown.
    m_shown.emplace(request, *message);
}

void HelpPanel::show(const QString &title, const QString &text)
{
    m_controls.helpTitle->setText(title);
    m_controls.helpText->setText(text);
    // With nothing recorded, the next request is shown even when it equals the one shown before.
    m_shown.reset();
}

QString HelpPanel::title() const { return m_controls.helpTitle->text(); }

QString HelpPanel::text() const { return m_controls.helpText->text(); }

bool HelpPanel::isPanel(QObject *object) const
{
    // Title and text count as the panel, so clicks on them are handled the same way.
    return object == m_controls.helpPanel || object == m_controls.helpTitle || object == m_controls.helpText;
}

bool HelpPanel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // Keeps the text filling the panel whenever the layout resizes it.
        if (watched == m_controls.helpPanel)
            fitTextToPanel();
        break;
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        if (move->modifiers() & kFreezingModifiers)
            break;   // frozen: the panel keeps its text
        // The control under the pointer answers, whichever control the event reached first.
        if (const auto req = requestAt(m_window.mapFromGlobal(move->globalPosition().toPoint())))
            request(*req);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Presses and double clicks on the panel are consumed, so that only the release acts.
        if (isPanel(watched))
            return true;
        break;
    case QEvent::MouseButtonRelease:
        if (isPanel(watched)) {
            const auto *release = static_cast<QMouseEvent *>(event);
            const QPoint at = m_controls.helpPanel->mapFromGlobal(release->globalPosition().toPoint());
            // The window is minimised only when the release is still inside the panel, so dragging
            // off the panel before letting go does nothing.
            if (m_controls.helpPanel->rect().contains(at))
                m_host.minimiseWindow();
            // Consumed in both cases, so the panel's widgets never see the release.
            return true;
        }
        break;
    default: break;
    }
    // Every other event passes on unchanged.
    return QObject::eventFilter(watched, event);
}

void HelpPanel::setPopupTips(bool on) { applyPopupTips(m_controls, on); }

bool HelpPanel::handleKey(QKeyEvent *event)
{
    // Releases and other keys return false, leaving them to the caller.
    if (event->key() != Qt::Key_F1 || event->type() != QEvent::KeyPress)
        return false;
    // With the compact display on, F1 opens CompactDisplayPage instead of GettingStartedPage.
    openHelpPage(settings().CompactDisplay ? CompactDisplayPage : GettingStartedPage);
    return true;
}

}  // namespace tansy::mainwindow
