/*
 * Creates every widget of the main window once and stores a pointer in the matching WindowControls
 * field for the rest of the window to use. Geometry is given in twips through setTwipsGeometry.
 * build makes the focus holder, then the five column panels, then the side: set controls, viewer,
 * option strip, help and find area, and drag-time areas. buildActionButtons is a separate call.
 * Widgets needed only at some times are created hidden or placed kept aside, that is, shifted down
 * by ref::KeptAside. The window later moves them back up or shows them. Per-column arrays are
 * indexed by column code: the group positions 0 to 2, then the Clipboard and history codes.
 */
#include "mainwindow/WindowControls.h"

#include "capture/ClipboardColumn.h"
#include "mainwindow/Layout.h"
#include "paste/ActionButtons.h"
#include "startup/ScaleForm.h"
#include "startup/Settings.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tansy::mainwindow {

namespace {

// Shorthand for setTwipsGeometry with the rectangle given as four numbers.
void setTwips(QWidget *w, int x, int y, int width, int height) { startup::setTwipsGeometry(w, QRect(x, y, width, height)); }

QFrame *newFrame(QWidget *parent, const QString &name, const QRect &twips)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    startup::setTwipsGeometry(f, twips);
    return f;
}

CommandButton *newButton(QWidget *parent, const QString &name, const QString &caption, const QRect &twips)
{
    auto *b = new CommandButton(caption, parent);
    b->setObjectName(name);
    startup::setTwipsGeometry(b, twips);
    return b;
}

// Two of these labels exist: index 0 in the Clipboard panel and index 1 in the side's warnings
// frame. The index only tells their object names apart. Both start hidden.
ReleaseLabel *newIndirectPasteWarning(QWidget *parent, int index)
{
    auto *label = new ReleaseLabel(QObject::tr("Indirect paste"), parent);
    label->setObjectName(QStringLiteral("indirectPasteWarning_%1").arg(index));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("color: #c06000; font-weight: bold;");
    label->setToolTip(QStringLiteral(" Indirect Paste Mode is selected. Click for direct. "));
    label->hide();
    return label;
}

// A default font with bold set, so it keeps the application font's family and size.
QFont boldFont()
{
    QFont bold;
    bold.setBold(true);
    return bold;
}

// These name tables follow column-code order: the three group positions, then Clipboard, then
// history.
const char *const kPanelNames[5] = {"leftGroupPanel", "centreGroupPanel", "rightGroupPanel", "clipboardPanel", "historyPanel"};
const char *const kHeaderNames[5] = {"leftGroupHeader", "centreGroupHeader", "rightGroupHeader", "clipboardHeader", "historyHeader"};
const char *const kHeaderCaptions[5] = {"Palette 4", "Palette", "Library", "Clipboard", "Windows Clipbord History"};
const char *const kRowNames[5] = {"leftGroupRow", "centreGroupRow", "rightGroupRow", "clipboardRow", "historyRow"};
// One caption per group position, left to right.
const char *const kMoveArrowCaptions[3] = {">", "<>", "<"};

// Rows step 15 twips less than their height, so each row's top lies 15 twips over the bottom of
// the row above.
constexpr int kRowPitchTwips = ref::RowHeight - 15;

}  // namespace

// Red is taken from the lowest byte, green from the next and blue from the third; any higher byte
// is ignored. For example 0x0000FF gives pure red and 0xFF0000 pure blue.
QColor fromWindowsColor(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The text colour is forced to black with the background. Auto-fill makes the widget paint the
// palette's Window colour behind itself.
void setBackground(QWidget *w, const QColor &color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Keeps the widget's left, width and height but moves it down by ref::KeptAside. Moving it up by
// that amount puts it on its working rectangle.
void placeKeptAside(QWidget *w, const QRect &twips) { startup::setTwipsGeometry(w, twips.translated(0, ref::KeptAside)); }

// Group positions map to groupRows by index and ClipboardCode to clipboardRows. Any other code,
// HistoryCode included, maps to historyRows.
RowLabels &WindowControls::rows(int column)
{
    switch (column) {
    case LeftColumn:
    case CentreColumn:
    case RightColumn: return groupRows[size_t(column)];
    case ClipboardCode: return clipboardRows;
    default: return historyRows;
    }
}

// Reuses the non-const overload; the lookup changes nothing.
const RowLabels &WindowControls::rows(int column) const { return const_cast<WindowControls *>(this)->rows(column); }

void WindowControls::build(QWidget *window)
{
    // Zero-sized with strong focus, so it can take the keyboard focus while showing nothing.
    focusHolder = new QWidget(window);
    focusHolder->setObjectName("focusHolder");
    focusHolder->setFocusPolicy(Qt::StrongFocus);
    focusHolder->setGeometry(0, 0, 0, 0);
    // Qt stacks later siblings above earlier ones, so the side widgets, built after the columns,
    // lie over the column panels where they overlap.
    buildColumns(window);
    buildSide(window);
}

void WindowControls::buildColumns(QWidget *window)
{
    // Panel height is the row top, plus every row at the row pitch, plus one hover-button height
    // below.
    const int panelHeight = ref::RowTop + RowCount * kRowPitchTwips + ref::HoverButtonHeight;
    // The Clipboard panel first, so it lies behind the group panels.
    for (int c : {int(ClipboardCode), 0, 1, 2, int(HistoryCode)}) {
        auto *panel = new QFrame(window);
        panel->setObjectName(kPanelNames[c]);
        // History is two panel widths plus 24 twips wide, so it covers the centre and right
        // positions.
        const int width = c == HistoryCode ? 2 * ref::PanelWidth + 24 : ref::PanelWidth;
        // Group panels take their position's left, history takes the centre position's left, and
        // the Clipboard panel stands at 0.
        const int left = c < 3 ? ref::PanelLeft[c] : c == HistoryCode ? ref::PanelLeft[1] : 0;
        setTwips(panel, left, 0, width, panelHeight);
        setBackground(panel, QColor(0xEC, 0xE9, 0xD8));
        columnPanel[c] = panel;

        auto *h = new ReleaseLabel(QString::fromLatin1(kHeaderCaptions[c]), panel);
        h->setObjectName(kHeaderNames[c]);
        h->setFrameShape(QFrame::Box);
        h->setAlignment(Qt::AlignCenter);
        h->setFont(boldFont());
        setBackground(h, Qt::white);
        // The history header is 100 twips short of two panel widths; every other header uses
        // HeaderWidth.
        setTwips(h, 0, 0, c == HistoryCode ? 2 * ref::PanelWidth - 100 : ref::HeaderWidth, ref::HeaderHeight);
        header[c] = h;

        auto &r = rows(c);
        for (int i = 0; i < RowCount; ++i) {
            auto *row = new ReleaseLabel(panel);
            // Names carry the row index, for example "clipboardRow_5" for the Clipboard column's
            // sixth row.
            row->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(kRowNames[c])).arg(i));
            row->setFrameShape(QFrame::Box);
            row->setLineWidth(1);
            row->setIndent(3);
            setBackground(row, Qt::white);
            setTwips(row, ref::RowLeft, ref::RowTop + i * kRowPitchTwips, ref::RowWidth, ref::RowHeight);
            r[i] = row;
            // Only history rows get a date label, 90 twips right of the row and 2200 twips wide.
            if (c == HistoryCode) {
                auto *date = new QLabel(panel);
                date->setObjectName(QStringLiteral("historyDate_%1").arg(i));
                setTwips(date, ref::RowLeft + ref::RowWidth + 90, ref::RowTop + i * kRowPitchTwips, 2200, ref::RowHeight);
                historyDates[i] = date;
            }
        }
        // Only the three group positions get a control panel with its own copy area. The Clipboard
        // column's copy area is built below.
        if (c < 3)
            buildControlPanel(c);
    }

    // The Clipboard panel's own buttons.
    QFrame *clip = columnPanel[ClipboardCode];
    captureOffWarning[0] = new QLabel(QObject::tr("Capture is off"), clip);
    captureOffWarning[0]->setObjectName("captureOffWarning_0");
    captureOffWarning[0]->setAlignment(Qt::AlignCenter);
    captureOffWarning[0]->setStyleSheet("color: #c00000; font-weight: bold;");
    // Index 0 of each warning pair lives in the Clipboard panel.
    setTwips(captureOffWarning[0], ref::RowLeft, 400, 1254, 280);
    indirectPasteWarning[0] = newIndirectPasteWarning(clip, 0);
    // Same top and height as the capture warning, 1314 twips further right, which is its 1254-twip
    // width plus a 60-twip gap.
    setTwips(indirectPasteWarning[0], ref::RowLeft + 1314, 400, 1254, 280);
    hideClipboardButton = newButton(clip, "hideClipboardButton", QObject::tr("Hide Clipboard"), QRect(ref::RowLeft, 1110, 2568, 360));
    compactDisplayButton =
        newButton(clip, "compactDisplayButton", QObject::tr("Clipboard and Viewer Only"), QRect(ref::RowLeft, 720, 2568, 360));

    buildCopyArea(ClipboardCode);

    // The history panel: over the centre and right positions while open.
    QFrame *hist = columnPanel[HistoryCode];
    hideHistoryButton =
        newButton(hist, "hideHistoryButton", QObject::tr("Hide Windows Clipboard History"), QRect(ref::RowLeft, 720, 3600, 360));
    historyScroll = new QScrollBar(Qt::Vertical, hist);
    historyScroll->setObjectName("historyScroll");
    // An empty range until history rows are counted. One step scrolls a row and a page scrolls
    // RowCount rows.
    historyScroll->setRange(0, 0);
    historyScroll->setSingleStep(1);
    historyScroll->setPageStep(RowCount);
    // The left edge is the panel's width less 360 twips, so the 300-twip bar ends 60 twips inside
    // the right side, level with the rows.
    setTwips(historyScroll, 2 * ref::PanelWidth + 24 - 360, ref::RowTop, 300, RowCount * kRowPitchTwips);
    hist->hide();

    // The pasting-key labels; they move between the columns.
    for (int i = 0; i < RowCount; ++i) {
        // Every key label starts in the leftmost group panel, hidden. Each is a KeyLabelSize
        // square at its row's top-left corner.
        auto *m = new ReleaseLabel(pastingKeyCaption(i), columnPanel[0]);
        m->setObjectName(QStringLiteral("keyLabel_%1").arg(i));
        m->setFrameShape(QFrame::Box);
        m->setAlignment(Qt::AlignCenter);
        m->setIndent(0);
        m->setFont(boldFont());
        setBackground(m, QColor(0xFF, 0xFF, 0xC0));
        setTwips(m, ref::RowLeft, ref::RowTop + i * kRowPitchTwips, ref::KeyLabelSize, ref::KeyLabelSize);
        m->hide();
        keyLabels[i] = m;
    }

    // The single-column "On Top" box stands where the move arrows were.
    for (int i = 0; i < 2; ++i) {
        KeepOnTopCheck[i] = new QCheckBox(QObject::tr("On Top"), window);
        KeepOnTopCheck[i]->setObjectName(QStringLiteral("KeepOnTopCheck_%1").arg(i));
        KeepOnTopCheck[i]->hide();
    }
    // Both boxes share one rectangle: index 0 sits on it and index 1 waits kept aside below it.
    setTwips(KeepOnTopCheck[0], 1800, 24, 780, 264);
    placeKeptAside(KeepOnTopCheck[1], QRect(1800, 24, 780, 264));
}

void WindowControls::buildControlPanel(int p)
{
    QFrame *panel = columnPanel[p];
    // Object names carry the position, for example "orderButton_1", so the three panels' buttons
    // are told apart.
    auto button = [&](const char *name, const QString &caption, QRect twips) {
        return newButton(panel, QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(p), caption, twips);
    };
    const int top = ref::PanelRowTop, h = ref::PanelRowHeight;
    renameGroupButton[p] = button("renameGroupButton", QObject::tr("Rename"), QRect(60, top, 840, h));
    orderButton[p] = button("orderButton", QObject::tr("A Z"), QRect(900, top, 600, h));
    // Select and recent-groups are two panel rows high. Next-group takes the top row at x 1992 and
    // next-empty-group fills the space under it, 260 twips high.
    selectGroupButton[p] = button("selectGroupButton", QObject::tr("llllll"), QRect(1500, top, 492, 2 * h));
    nextGroupButton[p] = button("nextGroupButton", QObject::tr("<>"), QRect(1992, top, 324, h));
    // Created without a caption.
    nextEmptyGroupButton[p] = button("nextEmptyGroupButton", QString(), QRect(1992, top + h, 324, 260));
    recentGroupsButton[p] = button("recentGroupsButton", QObject::tr("lll"), QRect(2316, top, 260, 2 * h));
    showClipboardButton[p] = button("showClipboardButton", QObject::tr("Show\nClipboard"), QRect(60, ref::ShowClipboardTop, 840, 540));
    renameLibraryButton[p] = button("renameLibraryButton", QObject::tr("Rename"), QRect(900, 1170, 972, 300));
    libraryButton[p] = button("libraryButton", QObject::tr("llllll"), QRect(1872, 1170, 730, 300));
    // The move arrow stands at the header's right end, MoverWidth wide. It is created after the
    // header, so it lies over it.
    moveArrow[p] = button("moveArrow", QString::fromLatin1(kMoveArrowCaptions[p]),
                          QRect(ref::HeaderWidth - ref::MoverWidth, 0, ref::MoverWidth, ref::HeaderHeight));
    // The library label shares its top with Show Clipboard, to the right of that button.
    auto *lib = new ReleaseLabel(panel);
    lib->setObjectName(QStringLiteral("libraryLabel_%1").arg(p));
    lib->setFrameShape(QFrame::Box);
    lib->setAlignment(Qt::AlignCenter);
    setBackground(lib, Qt::white);
    setTwips(lib, 900, ref::ShowClipboardTop, 1725, 240);
    libraryLabel[p] = lib;

    buildCopyArea(p);
}

void WindowControls::buildCopyArea(int column)
{
    // A green box the size of all the rows, parented to the column's panel and placed kept aside.
    // Moved up by the kept-aside distance, it covers the rows exactly.
    auto *copy = new QFrame(columnPanel[column]);
    copy->setObjectName(QStringLiteral("copyArea_%1").arg(column));
    copy->setFrameShape(QFrame::Box);
    setBackground(copy, QColor(0xC0, 0xFF, 0xC0));
    placeKeptAside(copy, QRect(ref::RowLeft, ref::RowTop, ref::RowWidth, RowCount * kRowPitchTwips));
    auto *text = new QLabel(QObject::tr("Move or copy\nall clips here"), copy);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(boldFont());
    // The text's box starts 2400 twips down, is 900 high and spans the row width.
    setTwips(text, 0, 2400, ref::RowWidth, 900);
    copyArea[column] = copy;
}

void WindowControls::buildSide(QWidget *window)
{
    const int L = ref::SideLeft;
    // Local shorthand for QObject::tr, used by every caption in this function.
    auto tr = [](const char *text) { return QObject::tr(text); };

    // The set controls.
    setPanel = newFrame(window, "setPanel", QRect(L, 0, ref::SideWidth, ref::TopFrameHeight));
    setPanel->setFrameShape(QFrame::StyledPanel);
    favouriteSetButton = newButton(setPanel, "favouriteSetButton", tr("Add Set to Favorites"), QRect(60, 60, 1900, 360));
    favouritesButton = newButton(setPanel, "favouritesButton", tr("Favourites"), QRect(60, 480, 1900, 360));
    backButton = newButton(setPanel, "backButton", tr("Back"), QRect(2020, 60, 720, 360));
    forwardButton = newButton(setPanel, "forwardButton", tr("Forward"), QRect(2780, 60, 808, 360));
    // Library buttons 3 and 4 sit in the set panel rather than a column, filling the last two
    // slots of the five-slot array.
    libraryButton[3] = newButton(setPanel, "libraryButton_3", tr("llllll"), QRect(2020, 480, 1000, 360));
    libraryButton[4] = newButton(setPanel, "libraryButton_4", tr("<>"), QRect(3080, 480, 508, 360));
    // The warnings frame holds the second pair of warning labels at the foot of the set panel.
    warnings = newFrame(setPanel, "warnings", QRect(60, 960, 3528, 420));
    captureOffWarning[1] = new QLabel(tr("Capture is off"), warnings);
    captureOffWarning[1]->setObjectName("captureOffWarning_1");
    captureOffWarning[1]->setStyleSheet("color: #c00000; font-weight: bold;");
    setTwips(captureOffWarning[1], 0, 60, 1734, 300);
    indirectPasteWarning[1] = newIndirectPasteWarning(warnings, 1);
    setTwips(indirectPasteWarning[1], 1794, 60, 1734, 300);

    // The viewer, with the main button panel.
    viewerFrame = newFrame(window, "viewerFrame", QRect(L, ref::ViewerTop, ref::SideWidth, ref::ViewerHeight));
    viewerFrame->setFrameShape(QFrame::Box);
    setBackground(viewerFrame, Qt::white);
    // The text box and the picture share one rectangle inset 60 twips. The picture starts hidden,
    // so the text shows first.
    viewerText = new QPlainTextEdit(viewerFrame);
    viewerText->setObjectName("viewerText");
    viewerText->setReadOnly(true);
    viewerText->setFrameShape(QFrame::NoFrame);
    setTwips(viewerText, 60, 60, ref::SideWidth - 120, ref::ViewerHeight - 120);
    viewerPicture = new QLabel(viewerFrame);
    viewerPicture->setObjectName("viewerPicture");
    viewerPicture->setAlignment(Qt::AlignCenter);
    setTwips(viewerPicture, 60, 60, ref::SideWidth - 120, ref::ViewerHeight - 120);
    viewerPicture->hide();
    // The button panel covers the whole viewer. It is created after the text box and picture, so
    // it lies over them; ViewerButtonPanel moves it aside and back.
    mainButtonPanel = newFrame(viewerFrame, "mainButtonPanel", QRect(0, 0, ref::SideWidth, ref::ViewerHeight));
    setBackground(mainButtonPanel, QColor(0xEC, 0xE9, 0xD8));
    QFrame *panel = mainButtonPanel;
    // Three buttons across with 60-twip margins and gaps: 60 + 3 x 1136 + 2 x 60 = 3588. Two
    // across: 60 + 2 x 1734 + 60 = 3588. That is the same right edge as a full-width 3528-twip
    // button at 60.
    const int bw3 = 1136, bw2 = 1734, bh = 390;
    optionsButton = newButton(panel, "optionsButton", tr("Options"), QRect(60, 120, bw3, bh));
    helpButton = newButton(panel, "helpButton", tr("Help"), QRect(1256, 120, bw3, bh));
    aboutButton = newButton(panel, "aboutButton", tr("About"), QRect(2452, 120, bw3, bh));
    findGroupsButton = newButton(panel, "findGroupsButton", tr("Find Groups"), QRect(60, 600, bw3, bh));
    findClipsButton = newButton(panel, "findClipsButton", tr("Find Clips"), QRect(1256, 600, bw3, bh));
    findTextButton = newButton(panel, "findTextButton", tr("Find Text"), QRect(2452, 600, bw3, bh));
    captureButton = newButton(panel, "captureButton", capture::ClipboardColumn::captureButtonCaption(), QRect(60, 1080, 1400, bh));
    clearClipboardButton = newButton(panel, "clearClipboardButton", tr("Clear Windows Clipboard"), QRect(1520, 1080, 2068, bh));
    historyButton = newButton(panel, "historyButton", tr("Windows Clipboard History"), QRect(60, 1560, 3528, bh));
    // Two rows of two. i % 2 picks the left, 60 or 1854; i / 2 picks the top, 2160 or 2640.
    for (int i = 0; i < 4; ++i)
        programButtons[i] = newButton(panel, QStringLiteral("programButton_%1").arg(i + 1), settings().ProgramNames[i],
                                      QRect(60 + (i % 2) * 1794, 2160 + (i / 2) * 480, bw2, bh));
    sessionStartCheck = new QCheckBox(tr("Start with the desktop session"), panel);
    sessionStartCheck->setObjectName("sessionStartCheck");
    setTwips(sessionStartCheck, 90, 3150, 3468, 285);

    // The option strip.
    optionStrip = newFrame(window, "optionStrip", QRect(L, ref::OptionStripTop, ref::SideWidth, ref::HelpTop - ref::OptionStripTop - 60));
    optionStrip->setFrameShape(QFrame::StyledPanel);
    // Each entry ties a field to its object name and caption, so one loop builds all eight boxes.
    struct Box { QCheckBox **box; const char *name; const char *caption; };
    const Box boxes[8] = {
        {&TxtCheck, "TxtCheck", "Txt buttons"},        {&FFCheck, "FFCheck", "FF buttons"},
        {&DialCheck, "DialCheck", "Dial buttons"},     {&NetCheck, "NetCheck", "Net buttons"},
        {&EmailCheck, "EmailCheck", "Email buttons"},  {&RunOpenCheck, "RunOpenCheck", "Run/Open Buttons"},
        {&LatestFirstCheck, "LatestFirstCheck", "Latest clip first"}, {&ConfirmCheck, "ConfirmCheck", "Confirm deletes"},
    };
    for (int i = 0; i < 8; ++i) {
        auto *box = new QCheckBox(tr(boxes[i].caption), optionStrip);
        box->setObjectName(boxes[i].name);
        // Even indexes go on the left at x 90, 1640 wide; odd indexes at x 1740, 1878 wide. Each
        // pair shares a row, 300 twips below the last, so box 5 stands at 1740, 660.
        setTwips(box, i % 2 ? 1740 : 90, 60 + (i / 2) * 300, i % 2 ? 1878 : 1640, 285);
        *boxes[i].box = box;
    }

    // The help and find area; the find panel and the delete area wait below it.
    helpAndFindArea = newFrame(window, "helpAndFindArea", QRect(L, ref::HelpTop, ref::HelpWidth, ref::HelpHeight));
    helpPanel = newFrame(helpAndFindArea, "helpPanel", QRect(0, 0, ref::HelpWidth, ref::HelpHeight));
    helpPanel->setFrameShape(QFrame::Box);
    setBackground(helpPanel, QColor(0xFF, 0xFF, 0xE1));
    // Both labels wrap and align top-left; their names, font and places follow.
    for (QLabel **label : {&helpTitle, &helpText}) {
        *label = new QLabel(helpPanel);
        (*label)->setWordWrap(true);
        (*label)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    helpTitle->setObjectName("helpTitle");
    helpText->setObjectName("helpText");
    helpTitle->setFont(boldFont());
    setTwips(helpTitle, 120, 90, ref::HelpWidth - 240, 300);
    setTwips(helpText, 120, 450, ref::HelpWidth - 240, ref::HelpHeight - 540);
    // Created with an empty rectangle, then placed kept aside at the help panel's size.
    findPanel = newFrame(helpAndFindArea, "findPanel", QRect());
    placeKeptAside(findPanel, QRect(0, 0, ref::HelpWidth, ref::HelpHeight));
    setBackground(findPanel, QColor(0xEC, 0xE9, 0xD8));
    findPanel->setFrameShape(QFrame::Box);
    auto *findWhat = new QLabel(tr("Find what:"), findPanel);
    findWhat->setFont(boldFont());
    setTwips(findWhat, 120, 90, 2000, 285);
    findTextBox = new QLineEdit(findPanel);
    findTextBox->setObjectName("findTextBox");
    setTwips(findTextBox, 120, 390, ref::HelpWidth - 240, 345);
    struct Option { QRadioButton **option; const char *name; const char *caption; int left, width; };
    const Option options[3] = {{&GroupNamesOption, "GroupNamesOption", "Group names", 120, 1300},
                               {&ClipNamesOption, "ClipNamesOption", "Clip names", 1450, 1150},
                               {&TextOption, "TextOption", "Text", 2650, 880}};
    // The three radio buttons share findPanel as parent, so Qt makes them one exclusive group.
    for (const Option &o : options) {
        *o.option = new QRadioButton(tr(o.caption), findPanel);
        (*o.option)->setObjectName(o.name);
        setTwips(*o.option, o.left, 840, o.width, 285);
    }
    auto *toFind = new QLabel(tr("To find and find next:"), findPanel);
    setTwips(toFind, 120, 1200, 2200, 285);
    auto *pressEnter = new QLabel(tr("Press ENTER"), findPanel);
    pressEnter->setFont(boldFont());
    setTwips(pressEnter, 120, 1460, 2200, 285);
    findCancelButton = newButton(findPanel, "findCancelButton", tr("Cancel"), QRect(2450, 1130, 1080, 300));
    findHideButton = newButton(findPanel, "findHideButton", tr("Hide"), QRect(2450, 1460, 1080, 300));
    Trash = newFrame(helpAndFindArea, "Trash", QRect());
    placeKeptAside(Trash, QRect(0, 0, ref::HelpWidth, ref::HelpHeight));
    Trash->setFrameShape(QFrame::Box);
    setBackground(Trash, QColor(0xFF, 0x00, 0x00));
    for (int i = 0; i < 2; ++i) {
        auto *text = new QLabel(i == 0 ? tr("Drop here to") : tr("Delete"), Trash);
        text->setAlignment(Qt::AlignCenter);
        QFont f = boldFont();
        // The first line is 1.2 times and the second twice the bold font's size, each in its own
        // centred box.
        f.setPointSizeF(f.pointSizeF() * (i == 0 ? 1.2 : 2.0));
        text->setFont(f);
        setTwips(text, 0, i == 0 ? 300 : 700, ref::HelpWidth, i == 0 ? 400 : 700);
    }

    // The other drag-time areas.
    dropArea = newFrame(window, "dropArea", QRect());
    // Moved up by the kept-aside distance, the drop area covers the viewer exactly.
    placeKeptAside(dropArea, QRect(L, ref::ViewerTop, ref::SideWidth, ref::ViewerHeight));
    dropArea->setFrameShape(QFrame::Box);
    setBackground(dropArea, QColor(0xC0, 0xFF, 0xC0));
    auto *editIn = new QLabel(tr("Drop here to edit in"), dropArea);
    editIn->setAlignment(Qt::AlignCenter);
    editIn->setFont(boldFont());
    setTwips(editIn, 60, 240, ref::SideWidth - 120, 360);
    // Drop buttons take the program names trimmed, while the program buttons above take them as
    // stored.
    for (int i = 0; i < 4; ++i)
        dropButtons[i] = newButton(dropArea, QStringLiteral("dropButton_%1").arg(i), settings().ProgramNames[i].trimmed(),
                                   QRect(240, 840 + i * 540, ref::SideWidth - 480, 420));
    bulkArea = newFrame(window, "bulkArea", QRect());
    placeKeptAside(bulkArea, QRect(L, ref::OptionStripTop, ref::SideWidth, 1260));
    singleColumnBulkArea = newFrame(window, "singleColumnBulkArea", QRect());
    // Kept aside, one panel wide from x 0, over the height of all the rows.
    placeKeptAside(singleColumnBulkArea, QRect(0, ref::RowTop, ref::PanelWidth, RowCount * kRowPitchTwips));
    // The two bulk paste areas: side by side in the full display, one above the other between
    // the delete areas in the single-column display.
    const char *spacing[2] = {QT_TR_NOOP("Choosing Spacing"), QT_TR_NOOP("Using Last Spacing")};
    for (int i = 0; i < 2; ++i) {
        // The lambda captures i by reference, so each caption takes the spacing text of the
        // current pass.
        auto bulkDropArea = [&](QWidget *parent, const QString &name, const QRect &twips) {
            QFrame *area = newFrame(parent, name, twips);
            area->setFrameShape(QFrame::Box);
            setBackground(area, QColor(0xC0, 0xE0, 0xFF));
            auto *text = new QLabel(tr("Drop here to") + "\n" + tr("Bulk Paste") + "\n" + tr(spacing[i]), area);
            text->setAlignment(Qt::AlignCenter);
            text->setFont(boldFont());
            (new QVBoxLayout(area))->addWidget(text);
            return area;
        };
        const int half = ref::SideWidth / 2;
        // In the full display each area takes half the side width, side by side, 1260 twips high.
        bulkDrop[i] = bulkDropArea(bulkArea, QStringLiteral("bulkDrop_%1").arg(i), QRect(i * half, 0, half, 1260));
        // In the single column, area 0 spans row pitches 6 to 15 and area 1 spans 17 to 26, each
        // ten row pitches high.
        singleColumnBulkDrop[i] = bulkDropArea(singleColumnBulkArea, QStringLiteral("singleColumnBulkDrop_%1").arg(i),
                                               QRect(0, (6 + 11 * i) * kRowPitchTwips, ref::PanelWidth, 10 * kRowPitchTwips));
    }
    for (int i = 0; i < 2; ++i) {
        // The first delete area covers the top five row pitches; the second starts at a fixed 5000
        // twips.
        QFrame *trash = newFrame(singleColumnBulkArea, QStringLiteral("singleColumnTrash_%1").arg(i),
                                 QRect(0, i == 0 ? 0 : 5000, ref::PanelWidth, 5 * kRowPitchTwips));
        trash->setFrameShape(QFrame::Box);
        setBackground(trash, QColor(0xFF, 0x00, 0x00));
        auto *text = new QLabel(tr("Drop here to Delete"), trash);
        text->setAlignment(Qt::AlignCenter);
        text->setFont(boldFont());
        (new QVBoxLayout(trash))->addWidget(text);   // the window sizes the area
        singleColumnTrash[i] = trash;
    }
}

void WindowControls::buildActionButtons(QWidget *window)
{
    // The names follow paste::ActionButton order, because index i also picks the caption through
    // ActionButton(i). Reordering either list pairs a name with the wrong caption.
    const char *names[7] = {"FFButton", "TxtButton", "RunButton", "OpenButton", "DialButton", "NetButton", "EmlButton"};
    for (int i = 0; i < 7; ++i) {
        auto *b = new CommandButton(paste::buttonCaption(paste::ActionButton(i)), window);
        b->setObjectName(names[i]);
        // All seven start hidden.
        b->hide();
        actionButtons[i] = b;
    }
}

}  // namespace tansy::mainwindow
