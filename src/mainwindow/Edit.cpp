#include "mainwindow/Edit.h"

#include "capture/ClipboardColumn.h"
#include "mainwindow/Layout.h"
#include "mainwindow/RunConfirmDialog.h"
#include "paste/ContentActions.h"
#include "startup/Environment.h"
#include "startup/ScaleForm.h"
#include "startup/Settings.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tansy::mainwindow {

namespace {

QColor fromWindowsColor(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void setBackground(QWidget *w, const QColor &color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void setTwips(QWidget *w, int x, int y, int width, int height) { startup::setTwipsGeometry(w, QRect(x, y, width, height)); }

const char *const kGroupPanelNames[3] = {"Palette4Frame", "PaletteFrame", "LibraryFrame"};
const char *const kHeaderNames[5] = {"AllP4s", "Allpals", "AllLibs", "AllClips", "AllHists"};
const char *const kHeaderDesign[5] = {"Palette 4", "Palette", "Library", "Clipboard", "Windows Clipbord History"};
const char *const kRowNames[5] = {"P4Frame", "PalFrame", "LibFrame", "ClipFrame", "HistFrame"};
const char *const kMoverCaptions[3] = {">", "<>", "<"};

constexpr int kRowPitchTwips = ref::RowHeight - 15;

}  // namespace

Edit::Edit(QWidget *parent) : QWidget(parent)
{
    setObjectName("Edit");
    QFont base = font();
    base.setPointSizeF(8);
    setFont(base);
    setTwips(this, 0, 0, 11978, 8490);
    setBackground(this, QColor(0xEC, 0xE9, 0xD8));

    Holdfocus = new QWidget(this);
    Holdfocus->setObjectName("Holdfocus");
    Holdfocus->setFocusPolicy(Qt::StrongFocus);
    Holdfocus->setGeometry(0, 0, 0, 0);

    buildColumns();
    buildSide();
    buildMenus();

    startup::scaleForm(this, 0);
    const double f = startup::scaleFactor(env().layoutDpi, env().twipsPerPixel);
    m_aside = int(ref::KeptAside * f / env().twipsPerPixel);
    // Rows take row 0's height and overlap their neighbours' borders by one pixel.
    const QRect row0 = P4Frame[0]->geometry();
    m_rowHeight = row0.height();
    m_rowLeft = row0.left();
    m_rowWidth = row0.width();
    m_rowTops = rowTops(row0.top(), m_rowHeight);
    m_keyLabelWidth = Mask[0]->width();
    for (int c = 0; c <= HistoryCode; ++c) {
        placeRows(c);
        if (c == HistoryCode)
            for (int i = 0; i < RowCount; ++i)
                Histdate[i]->setGeometry(Histdate[i]->x(), m_rowTops[i], Histdate[i]->width(), m_rowHeight);
    }
    state.OrderMap.fill(identityOrder());
    buildViewer();

    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QMenu *>(w) || qobject_cast<QMenu *>(w->parentWidget()))
            continue;
        if (w != Holdfocus && w != Label1)
            w->setFocusPolicy(Qt::NoFocus);
        w->installEventFilter(this);
    }
    Holdfocus->setFocus();

    setWindowTitle(env().mainCaption);
    m_monitor = std::make_unique<capture::ClipboardMonitor>(*this);
    m_paste = std::make_unique<paste::PasteEngine>(*this);
    auto &column = capture::clipboardColumn();
    column.mainWindow = this;
    column.view.rowMoved = [this](int from, int to) {
        if (from < 0 || from >= RowCount || to < 0 || to >= RowCount)
            return;
        m_content.clipboard[to] = m_content.clipboard[from];
        m_content.clipboard[from] = RowContent();
        setRow(ClipFrame[to], m_content.clipboard[to]);
        setRow(ClipFrame[from], m_content.clipboard[from]);
    };
    column.view.redisplay = [this] { Redisplay(); };
    Layout();
}

Edit::~Edit()
{
    m_monitor->stop();
    capture::clipboardColumn().view = capture::ColumnView();
}

// ---- building ------------------------------------------------------------------------------

void Edit::keptAside(QWidget *w, const QRect &twips)
{
    startup::setTwipsGeometry(w, twips.translated(0, ref::KeptAside));
}

void Edit::buildColumns()
{
    const int panelHeight = ref::RowTop + RowCount * kRowPitchTwips + ref::HoverButtonHeight;
    // The Clipboard panel first, so it lies behind the group panels.
    for (int c : {int(ClipboardCode), 0, 1, 2, int(HistoryCode)}) {
        auto *panel = new QFrame(this);
        panel->setObjectName(c < 3 ? kGroupPanelNames[c] : c == ClipboardCode ? "ClipboardFrame" : "HistoryFrame");
        const int width = c == HistoryCode ? 2 * ref::PanelWidth + 24 : ref::PanelWidth;
        const int left = c < 3 ? ref::PanelLeft[c] : c == HistoryCode ? ref::PanelLeft[1] : 0;
        setTwips(panel, left, 0, width, panelHeight);
        setBackground(panel, QColor(0xEC, 0xE9, 0xD8));
        columnPanel[c] = panel;

        auto *h = new ReleaseLabel(QString::fromLatin1(kHeaderDesign[c]), panel);
        h->setObjectName(kHeaderNames[c]);
        h->setFrameShape(QFrame::Box);
        h->setAlignment(Qt::AlignCenter);
        QFont bold;
        bold.setBold(true);
        h->setFont(bold);
        setBackground(h, Qt::white);
        setTwips(h, 0, 0, c == HistoryCode ? 2 * ref::PanelWidth - 100 : ref::HeaderWidth, ref::HeaderHeight);
        header[c] = h;
        connect(h, &ReleaseLabel::released, this, [this, c](Qt::MouseButton b, Qt::KeyboardModifiers) { headerReleased(c, b); });
        connect(h, &ReleaseLabel::releasedOutside, this, &Edit::backToFocusHolder);
        if (c < 3) {
            h->setMouseTracking(true);
            connect(h, &ReleaseLabel::movedOver, this, [this, c] { state.MenuColumn = c; });
        }

        auto &r = rows(c);
        for (int i = 0; i < RowCount; ++i) {
            auto *row = new ReleaseLabel(panel);
            row->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(kRowNames[c])).arg(i));
            row->setFrameShape(QFrame::Box);
            row->setLineWidth(1);
            row->setIndent(3);
            setBackground(row, Qt::white);
            setTwips(row, ref::RowLeft, ref::RowTop + i * kRowPitchTwips, ref::RowWidth, ref::RowHeight);
            r[i] = row;
            connect(row, &ReleaseLabel::released, this,
                    [this, c, i](Qt::MouseButton b, Qt::KeyboardModifiers m) { rowReleased(c, i, b, m); });
            connect(row, &ReleaseLabel::releasedOutside, this, &Edit::backToFocusHolder);
            if (c == HistoryCode) {
                auto *date = new QLabel(panel);
                date->setObjectName(QStringLiteral("Histdate_%1").arg(i));
                setTwips(date, ref::RowLeft + ref::RowWidth + 90, ref::RowTop + i * kRowPitchTwips, 2200, ref::RowHeight);
                Histdate[i] = date;
            }
        }
        if (c < 3)
            buildControlPanel(c);
    }

    // The Clipboard panel's own buttons.
    QFrame *clip = columnPanel[ClipboardCode];
    RedFrown[0] = new QLabel(tr("Capture is off"), clip);
    RedFrown[0]->setObjectName("RedFrown_0");
    RedFrown[0]->setAlignment(Qt::AlignCenter);
    RedFrown[0]->setStyleSheet("color: #c00000; font-weight: bold;");
    setTwips(RedFrown[0], ref::RowLeft, 400, 2568, 280);
    const char *selCaptions[2] = {"Hide Clipboard", "Clipboard and Viewer Only"};
    const int selTops[2] = {1110, 720};
    for (int i = 0; i < 2; ++i) {
        Sel[i] = new CommandButton(tr(selCaptions[i]), clip);
        Sel[i]->setObjectName(QStringLiteral("Sel_%1").arg(i));
        setTwips(Sel[i], ref::RowLeft, selTops[i], 2568, 360);
        connect(Sel[i], &CommandButton::releasedOutside, this, &Edit::backToFocusHolder);
    }
    connect(Sel[0], &CommandButton::released, this, [this](Qt::MouseButton b, Qt::KeyboardModifiers) {
        if (b == Qt::LeftButton)
            hideClipboardColumn();
        backToFocusHolder();
    });
    connect(Sel[1], &CommandButton::released, this, [this](Qt::MouseButton b, Qt::KeyboardModifiers) {
        if (b == Qt::LeftButton) {
            // The compact display itself comes with its own part of the window; the choice is kept.
            settings().CompactDisplay = 1;
            writeSettings();
        }
        backToFocusHolder();
    });

    // The history panel: over the centre and right positions while open.
    QFrame *hist = columnPanel[HistoryCode];
    HideClipHistBtn = new CommandButton(tr("Hide Windows Clipboard History"), hist);
    HideClipHistBtn->setObjectName("HideClipHistBtn");
    setTwips(HideClipHistBtn, ref::RowLeft, 720, 3600, 360);
    connect(HideClipHistBtn, &CommandButton::released, this, [this](Qt::MouseButton b, Qt::KeyboardModifiers) {
        if (b == Qt::LeftButton)
            closeHistoryPanel();
        backToFocusHolder();
    });
    connect(HideClipHistBtn, &CommandButton::releasedOutside, this, &Edit::backToFocusHolder);
    HistScroll = new QScrollBar(Qt::Vertical, hist);
    HistScroll->setObjectName("HistScroll");
    HistScroll->setRange(0, 0);
    HistScroll->setSingleStep(1);
    HistScroll->setPageStep(RowCount);
    setTwips(HistScroll, 2 * ref::PanelWidth + 24 - 360, ref::RowTop, 300, RowCount * kRowPitchTwips);
    connect(HistScroll, &QScrollBar::valueChanged, this, [this](int v) {
        state.historyTop = v;
        if (state.historyOpen)
            fillHistoryPanel();
    });
    hist->hide();

    // The pasting-key labels; they move between the columns.
    for (int i = 0; i < RowCount; ++i) {
        auto *m = new ReleaseLabel(pastingKeyCaption(i), columnPanel[0]);
        m->setObjectName(QStringLiteral("Mask_%1").arg(i));
        m->setFrameShape(QFrame::Box);
        m->setAlignment(Qt::AlignCenter);
        m->setIndent(0);
        QFont bold;
        bold.setBold(true);
        m->setFont(bold);
        setBackground(m, QColor(0xFF, 0xFF, 0xC0));
        setTwips(m, ref::RowLeft, ref::RowTop + i * kRowPitchTwips, ref::KeyLabelSize, ref::KeyLabelSize);
        m->hide();
        Mask[i] = m;
        connect(m, &ReleaseLabel::released, this, [this](Qt::MouseButton, Qt::KeyboardModifiers) {
            removeKeys(m_keysDrawnOn);
            settings().PastingKeysHidden = -1;
            writeSettings();
            backToFocusHolder();
        });
        connect(m, &ReleaseLabel::releasedOutside, this, &Edit::backToFocusHolder);
    }

    // The single-column "On Top" box stands where the move arrows were.
    for (int i = 0; i < 2; ++i) {
        KeepOnTopCheck[i] = new QCheckBox(tr("On Top"), this);
        KeepOnTopCheck[i]->setObjectName(QStringLiteral("KeepOnTopCheck_%1").arg(i));
        KeepOnTopCheck[i]->hide();
        connect(KeepOnTopCheck[i], &QCheckBox::clicked, this, [this, i](bool on) {
            settings().OnTop = on ? 1 : 0;
            writeSettings();
            KeepOnTopCheck[1 - i]->setChecked(on);
            platform::current().windows->setTopmost(windowId(), on && singleColumnDisplay());
            backToFocusHolder();
        });
    }
    setTwips(KeepOnTopCheck[0], 1800, 24, 780, 264);
    keptAside(KeepOnTopCheck[1], QRect(1800, 24, 780, 264));
}

void Edit::buildControlPanel(int p)
{
    QFrame *panel = columnPanel[p];
    auto button = [&](const char *name, const QString &caption, QRect twips) {
        auto *b = new CommandButton(caption, panel);
        b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(p));
        startup::setTwipsGeometry(b, twips);
        connect(b, &CommandButton::releasedOutside, this, &Edit::backToFocusHolder);
        return b;
    };
    const int top = ref::PanelRowTop, h = ref::PanelRowHeight;
    CPRename[p] = button("CPRename", tr("Rename"), QRect(60, top, 840, h));
    CPAtoZ[p] = button("CPAtoZ", tr("A Z"), QRect(900, top, 600, h));
    CPSelect[p] = button("CPSelect", tr("llllll"), QRect(1500, top, 492, 2 * h));
    CPAdvance[p] = button("CPAdvance", tr("<>"), QRect(1992, top, 324, h));
    CPNextEmpty[p] = button("CPNextEmpty", QString(), QRect(1992, top + h, 324, 260));
    CPRecent[p] = button("CPRecent", tr("lll"), QRect(2316, top, 260, 2 * h));
    ShowClipboardBtn[p] = button("ShowClipboardBtn", tr("Show\nClipboard"), QRect(60, ref::ShowClipboardTop, 840, 540));
    NameLibBtn[p] = button("NameLibBtn", tr("Rename"), QRect(900, 1170, 972, 300));
    ChangeLibBtn[p] = button("ChangeLibBtn", tr("llllll"), QRect(1872, 1170, 730, 300));
    Mover[p] = button("Mover", QString::fromLatin1(kMoverCaptions[p]),
                      QRect(ref::HeaderWidth - ref::MoverWidth, 0, ref::MoverWidth, ref::HeaderHeight));
    auto *lib = new ReleaseLabel(panel);
    lib->setObjectName(QStringLiteral("ShowLib_%1").arg(p));
    lib->setFrameShape(QFrame::Box);
    lib->setAlignment(Qt::AlignCenter);
    setBackground(lib, Qt::white);
    setTwips(lib, 900, ref::ShowClipboardTop, 1725, 240);
    ShowLib[p] = lib;
    connect(lib, &ReleaseLabel::releasedOutside, this, &Edit::backToFocusHolder);
    connect(lib, &ReleaseLabel::released, this, [this](Qt::MouseButton, Qt::KeyboardModifiers) { backToFocusHolder(); });

    auto onLeft = [this, p](CommandButton *b, std::function<void()> run) {
        connect(b, &CommandButton::released, this, [this, p, run](Qt::MouseButton button, Qt::KeyboardModifiers) {
            state.MenuColumn = p;
            if (button == Qt::LeftButton)
                run();
            backToFocusHolder();
        });
    };
    onLeft(CPRename[p], [this, p] { CPRename_Click(p); });
    onLeft(CPAtoZ[p], [this, p] { toggleOrder(p); });
    onLeft(CPSelect[p], [this, p] { CPSelect_Click(p); });
    onLeft(CPNextEmpty[p], [this, p] { CPNextEmpty_Click(p); });
    onLeft(CPRecent[p], [this, p] { CPRecent_Click(p); });
    onLeft(NameLibBtn[p], [this, p] { NameLibBtn_Click(p); });
    onLeft(ChangeLibBtn[p], [this, p] { ChangeLibBtn_Click(p); });
    onLeft(Mover[p], [] {});
    onLeft(ShowClipboardBtn[p], [this, p] {
        settings().ClipboardPosition = int16_t(p);
        writeSettings();
        showClipboardColumn();
    });
    connect(CPAdvance[p], &CommandButton::released, this, [this, p](Qt::MouseButton button, Qt::KeyboardModifiers) {
        state.MenuColumn = p;
        if (button == Qt::LeftButton || button == Qt::RightButton)
            CPAdvance_Click(p, button == Qt::LeftButton);
        backToFocusHolder();
    });

    auto *copy = new QFrame(panel);
    copy->setObjectName(QStringLiteral("CopyFrame_%1").arg(p));
    copy->setFrameShape(QFrame::Box);
    keptAside(copy, QRect(ref::RowLeft, ref::RowTop, ref::RowWidth, RowCount * kRowPitchTwips));
    CopyFrame[p] = copy;
}

void Edit::buildSide()
{
    const int L = ref::SideLeft;
    auto frame = [&](QWidget *parent, const char *name, QRect twips) {
        auto *f = new QFrame(parent);
        f->setObjectName(name);
        startup::setTwipsGeometry(f, twips);
        return f;
    };
    auto button = [&](QWidget *parent, const char *name, const QString &caption, QRect twips) {
        auto *b = new CommandButton(caption, parent);
        b->setObjectName(name);
        startup::setTwipsGeometry(b, twips);
        connect(b, &CommandButton::releasedOutside, this, &Edit::backToFocusHolder);
        return b;
    };
    auto onLeft = [this](CommandButton *b, std::function<void()> run) {
        connect(b, &CommandButton::released, this, [this, run](Qt::MouseButton button, Qt::KeyboardModifiers) {
            if (button == Qt::LeftButton)
                run();
            backToFocusHolder();
        });
    };

    // The set controls.
    TopFrame = frame(this, "TopFrame", QRect(L, 0, ref::SideWidth, ref::TopFrameHeight));
    TopFrame->setFrameShape(QFrame::StyledPanel);
    FavSetsButton = button(TopFrame, "FavSetsButton", tr("Add Set to Favorites"), QRect(60, 60, 1900, 360));
    FavChangeButton = button(TopFrame, "FavChangeButton", tr("Favourites"), QRect(60, 480, 1900, 360));
    HistoryBtn[0] = button(TopFrame, "HistoryBtn_0", tr("Back"), QRect(2020, 60, 720, 360));
    HistoryBtn[1] = button(TopFrame, "HistoryBtn_1", tr("Forward"), QRect(2780, 60, 808, 360));
    ChangeLibBtn[3] = button(TopFrame, "ChangeLibBtn_3", tr("llllll"), QRect(2020, 480, 1000, 360));
    ChangeLibBtn[4] = button(TopFrame, "ChangeLibBtn_4", tr("<>"), QRect(3080, 480, 508, 360));
    onLeft(FavSetsButton, [this] { FavSetsButton_Click(); });
    onLeft(ChangeLibBtn[3], [this] { ChangeLibBtn_Click(3); });
    onLeft(HistoryBtn[0], [this] { HistoryBtn_Click(0); });
    onLeft(HistoryBtn[1], [this] { HistoryBtn_Click(1); });
    for (CommandButton *b : {FavChangeButton, ChangeLibBtn[4]})
        connect(b, &CommandButton::released, this, [this, b](Qt::MouseButton button, Qt::KeyboardModifiers) {
            if (button == Qt::LeftButton || button == Qt::RightButton) {
                if (b == FavChangeButton)
                    FavChangeButton_Click(button == Qt::LeftButton);
                else
                    ChangeLibBtn_Click(4, button == Qt::LeftButton);
            }
            backToFocusHolder();
        });
    Warningsframe = frame(TopFrame, "Warningsframe", QRect(60, 960, 3528, 420));
    RedFrown[1] = new QLabel(tr("Capture is off"), Warningsframe);
    RedFrown[1]->setObjectName("RedFrown_1");
    RedFrown[1]->setStyleSheet("color: #c00000; font-weight: bold;");
    setTwips(RedFrown[1], 0, 60, 3528, 300);

    // The viewer, with the main button panel.
    DisplayFrame = frame(this, "DisplayFrame", QRect(L, ref::ViewerTop, ref::SideWidth, ref::ViewerHeight));
    DisplayFrame->setFrameShape(QFrame::Box);
    setBackground(DisplayFrame, Qt::white);
    DisplayFrame->installEventFilter(this);
    Label1 = new QPlainTextEdit(DisplayFrame);
    Label1->setObjectName("Label1");
    Label1->setReadOnly(true);
    Label1->setFrameShape(QFrame::NoFrame);
    setTwips(Label1, 60, 60, ref::SideWidth - 120, ref::ViewerHeight - 120);
    Picture1 = new QLabel(DisplayFrame);
    Picture1->setObjectName("Picture1");
    Picture1->setAlignment(Qt::AlignCenter);
    setTwips(Picture1, 60, 60, ref::SideWidth - 120, ref::ViewerHeight - 120);
    Picture1->hide();
    ControlsFrame = frame(DisplayFrame, "ControlsFrame", QRect(0, 0, ref::SideWidth, ref::ViewerHeight));
    setBackground(ControlsFrame, QColor(0xEC, 0xE9, 0xD8));
    const int bw3 = 1136, bw2 = 1734, bh = 390;
    OptionsBtn = button(ControlsFrame, "OptionsBtn", tr("Options"), QRect(60, 120, bw3, bh));
    HelpBtn = button(ControlsFrame, "HelpBtn", tr("Help"), QRect(1256, 120, bw3, bh));
    AboutBtn = button(ControlsFrame, "AboutBtn", tr("About"), QRect(2452, 120, bw3, bh));
    FindGroupsBtn = button(ControlsFrame, "FindGroupsBtn", tr("Find Groups"), QRect(60, 600, bw3, bh));
    FindClipsBtn = button(ControlsFrame, "FindClipsBtn", tr("Find Clips"), QRect(1256, 600, bw3, bh));
    FindTextBtn = button(ControlsFrame, "FindTextBtn", tr("Find Text"), QRect(2452, 600, bw3, bh));
    Capturebtn = button(ControlsFrame, "Capturebtn", capture::ClipboardColumn::captureButtonCaption(), QRect(60, 1080, 1400, bh));
    ClearWinClipBtn = button(ControlsFrame, "ClearWinClipBtn", tr("Clear Windows Clipboard"), QRect(1520, 1080, 2068, bh));
    ClipHistoryBtn = button(ControlsFrame, "ClipHistoryBtn", tr("Windows Clipboard History"), QRect(60, 1560, 3528, bh));
    for (int i = 0; i < 4; ++i)
        MainMenu[i] = button(ControlsFrame, QStringLiteral("MainMenu_%1").arg(i + 1).toLatin1().constData(),
                             settings().ProgramNames[i], QRect(60 + (i % 2) * 1794, 2160 + (i / 2) * 480, bw2, bh));
    connect(Capturebtn, &CommandButton::released, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers) {
        if (button == Qt::LeftButton) {
            capture::clipboardColumn().toggleCapture();
            showCaptureState();
        }
        backToFocusHolder();
    });
    connect(ClearWinClipBtn, &CommandButton::released, this, [this](Qt::MouseButton, Qt::KeyboardModifiers) {
        capture::clipboardColumn().clearWindowsClipboard();
        backToFocusHolder();
    });
    onLeft(ClipHistoryBtn, [this] {
        if (state.historyOpen)
            closeHistoryPanel();
        else
            openHistoryPanel();
    });

    // The option strip.
    OptionFrame = frame(this, "OptionFrame", QRect(L, ref::OptionStripTop, ref::SideWidth, ref::HelpTop - ref::OptionStripTop - 60));
    OptionFrame->setFrameShape(QFrame::StyledPanel);
    struct Box { QCheckBox **box; const char *name; const char *caption; };
    const Box boxes[8] = {
        {&TxtCheck, "TxtCheck", "Txt buttons"},        {&FFCheck, "FFCheck", "FF buttons"},
        {&DialCheck, "DialCheck", "Dial buttons"},     {&NetCheck, "NetCheck", "Net buttons"},
        {&EmailCheck, "EmailCheck", "Email buttons"},  {&RunOpenCheck, "RunOpenCheck", "Run/Open Buttons"},
        {&LatestFirstCheck, "LatestFirstCheck", "Latest clip first"}, {&ConfirmCheck, "ConfirmCheck", "Confirm deletes"},
    };
    for (int i = 0; i < 8; ++i) {
        auto *box = new QCheckBox(tr(boxes[i].caption), OptionFrame);
        box->setObjectName(boxes[i].name);
        setTwips(box, i % 2 ? 1740 : 90, 60 + (i / 2) * 300, i % 2 ? 1878 : 1640, 285);
        *boxes[i].box = box;
        connect(box, &QCheckBox::clicked, this, [this, box] { optionReleased(box); });
    }

    // The help and find area; the find panel and the delete area wait below it.
    HelpandFindFrame = frame(this, "HelpandFindFrame", QRect(L, ref::HelpTop, ref::HelpWidth, ref::HelpHeight));
    HelpFrame = frame(HelpandFindFrame, "HelpFrame", QRect(0, 0, ref::HelpWidth, ref::HelpHeight));
    HelpFrame->setFrameShape(QFrame::Box);
    setBackground(HelpFrame, QColor(0xFF, 0xFF, 0xE1));
    for (int i = 0; i < 2; ++i) {
        HelpLabel[i] = new QLabel(HelpFrame);
        HelpLabel[i]->setObjectName(QStringLiteral("HelpLabel_%1").arg(i));
        HelpLabel[i]->setWordWrap(true);
        HelpLabel[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    QFont bold;
    bold.setBold(true);
    HelpLabel[0]->setFont(bold);
    setTwips(HelpLabel[0], 120, 90, ref::HelpWidth - 240, 300);
    setTwips(HelpLabel[1], 120, 450, ref::HelpWidth - 240, ref::HelpHeight - 540);
    setHelp(tr("Tansy Clips"), tr("Click a clip, or press its key, to paste it into the application you last used.\n"
                                  "Right click a column heading for its menu."));
    FindFrame = frame(HelpandFindFrame, "FindFrame", QRect());
    keptAside(FindFrame, QRect(0, 0, ref::HelpWidth, ref::HelpHeight));
    setBackground(FindFrame, QColor(0xEC, 0xE9, 0xD8));
    GroupNamesOption = new QCheckBox(tr("Group names"), FindFrame);
    GroupNamesOption->setObjectName("GroupNamesOption");
    setTwips(GroupNamesOption, 120, 120, 1700, 285);
    FindCancelBtn = button(FindFrame, "FindCancelBtn", tr("Cancel"), QRect(2400, 1300, 1100, 360));
    Trash = frame(HelpandFindFrame, "Trash", QRect());
    keptAside(Trash, QRect(0, 0, ref::HelpWidth, ref::HelpHeight));

    // The other drag-time areas.
    DropFrame = frame(this, "DropFrame", QRect());
    keptAside(DropFrame, QRect(L, ref::ViewerTop, ref::SideWidth, ref::ViewerHeight));
    BulkMainFrame = frame(this, "BulkMainFrame", QRect());
    keptAside(BulkMainFrame, QRect(L, ref::OptionStripTop, ref::SideWidth, 1260));
    BulkMainFrame2 = frame(this, "BulkMainFrame2", QRect());
    keptAside(BulkMainFrame2, QRect(0, ref::RowTop, ref::PanelWidth, RowCount * kRowPitchTwips));
    for (int i = 0; i < 2; ++i) {
        Trash2[i] = frame(BulkMainFrame2, i == 0 ? "Trash2_0" : "Trash2_1", QRect(0, i == 0 ? 0 : 5000, ref::PanelWidth, 5 * kRowPitchTwips));
    }
}

void Edit::buildMenus()
{
    Mnu = new QMenu(this);
    Mnu->setObjectName("Mnu");
    auto add = [this](QMenu *menu, const QString &text, std::function<void()> run) {
        QAction *a = menu->addAction(text);
        connect(a, &QAction::triggered, this, [run] { run(); });
        return a;
    };
    MnuShowColumn = add(Mnu, tr("Show this column only"), [this] { toggleSingleColumn(state.MenuColumn); });
    Mnu->addSeparator();
    QMenu *select = Mnu->addMenu(tr("Select group"));
    select->setObjectName("MnuSelectGroup");
    add(select, tr("From library"), [this] { CPSelect_Click(state.MenuColumn); });
    add(select, tr("From recently used groups"), [this] { CPRecent_Click(state.MenuColumn); });
    select->addSeparator();
    add(select, tr("Next group in library"), [this] { CPAdvance_Click(state.MenuColumn, true); });
    add(select, tr("Previous group in library"), [this] { CPAdvance_Click(state.MenuColumn, false); });
    select->addSeparator();
    add(select, tr("Next unused group in library"), [this] { CPNextEmpty_Click(state.MenuColumn); });
    add(Mnu, tr("Name or rename group"), [this] { CPRename_Click(state.MenuColumn); });
    Mnu->addSeparator();
    MnuOrder = add(Mnu, tr("Show clips in alphabetic order"), [this] { toggleOrder(state.MenuColumn); });
    Mnu->addSeparator();
    add(Mnu, tr("Select library"), [this] { ChangeLibBtn_Click(state.MenuColumn); });
    add(Mnu, tr("Name or rename library"), [this] { NameLibBtn_Click(state.MenuColumn); });
    Mnu->addSeparator();
    add(Mnu, tr("Show clipboard in this column"), [this] {
        settings().ClipboardPosition = int16_t(state.MenuColumn);
        writeSettings();
        showClipboardColumn();
    });
    Mnu->addSeparator();
    Mnu->addAction(tr("To copy, move or delete all clips,"))->setEnabled(false);
    Mnu->addAction(tr("drag the group name."))->setEnabled(false);
    add(Mnu, tr("Cancel"), [] {});

    MnuClips = new QMenu(this);
    MnuClips->setObjectName("MnuClips");
    MnuClipsShowColumn = add(MnuClips, tr("Show clipboard only as a column"), [this] { toggleSingleColumn(ClipboardCode); });
    add(MnuClips, tr("Show clipboard and viewer only"), [this] { emit Sel[1]->released(Qt::LeftButton, Qt::NoModifier); });
    add(MnuClips, tr("Hide the clipboard"), [this] { hideClipboardColumn(); });
}

// ---- start-up ------------------------------------------------------------------------------

void Edit::showCaptureState()
{
    Capturebtn->setText(capture::ClipboardColumn::captureButtonCaption());
    for (QLabel *icon : RedFrown)
        icon->setVisible(env().captureOff);
}

void Edit::prepareAtStart()
{
    Settings &s = settings();
    showCaptureState();
    if (s.PopupHelp == 0) {
        const QString menuTip = QStringLiteral(" Right click for menu ");
        for (int c = 0; c < 4; ++c)
            header[c]->setToolTip(menuTip);
        for (int p = 0; p < 3; ++p) {
            ChangeLibBtn[p]->setToolTip(" Select library ");
            CPAdvance[p]->setToolTip(" Left click - next group, Right Click - Previous group ");
            CPNextEmpty[p]->setToolTip(" Next empty group ");
            CPAtoZ[p]->setToolTip(" Alphabetic or static order for clips ");
            CPRecent[p]->setToolTip(" Select group from recent groups ");
            CPSelect[p]->setToolTip(" Select group from library ");
            CPRename[p]->setToolTip(" Name or rename group ");
            NameLibBtn[p]->setToolTip(" Name or rename library ");
        }
        ChangeLibBtn[3]->setToolTip(" Select library for all three columns ");
        ChangeLibBtn[4]->setToolTip(" Next or previous library in all three columns (Left/right click) ");
    }
    for (QCheckBox *box : KeepOnTopCheck)
        box->setChecked(s.OnTop != 0);
    state.KeyColumn = s.CompactDisplay ? int(ClipboardCode) : int(LeftColumn);
    if (s.PastingKeysHidden == 0)
        drawKeys(state.KeyColumn);
    if (s.ClipboardPosition < 0 || s.ClipboardPosition > 2)
        s.ClipboardPosition = 0;
    if (!s.CompactDisplay && s.ClipboardShown == 1)
        showClipboardColumn();
    else if (!s.CompactDisplay)
        columnPanel[ClipboardCode]->hide();

    TxtCheck->setChecked(s.TxtButtons != 0);
    FFCheck->setChecked(s.FFButtons != 0);
    LatestFirstCheck->setChecked(s.LatestClipFirst != 0);
    ConfirmCheck->setChecked(s.ConfirmDeletes != 0);
    EmailCheck->setChecked(s.EmailButtons != 0);
    RunOpenCheck->setChecked(s.RunOpenButtons != 0);
    NetCheck->setChecked(s.NetButtons != 0);
    DialCheck->setChecked(s.DialButtons != 0);

    for (int i = 0; i < 4; ++i)
        MainMenu[i]->setText(s.ProgramNames[i].trimmed());
    if (s.BoldFonts == 1) {
        for (int c = 0; c <= HistoryCode; ++c)
            for (ReleaseLabel *row : rows(c)) {
                QFont f = row->font();
                f.setBold(true);
                row->setFont(f);
            }
        QFont f = Label1->font();
        f.setBold(true);
        Label1->setFont(f);
    }
    Redisplay();
    Layout();
}

// ---- display -------------------------------------------------------------------------------

std::array<ReleaseLabel *, 30> &Edit::rows(int column)
{
    switch (column) {
    case LeftColumn: return P4Frame;
    case CentreColumn: return PalFrame;
    case RightColumn: return LibFrame;
    case ClipboardCode: return ClipFrame;
    default: return HistFrame;
    }
}

QRect Edit::rowRect(int column, int row) const
{
    int position = row;
    if (column >= 0 && column < 3) {
        const OrderMapArray &map = state.OrderMap[column];
        for (int k = 0; k < RowCount; ++k)
            if (map[k] == row) {
                position = k;
                break;
            }
    }
    return QRect(m_rowLeft, m_rowTops[position], m_rowWidth, m_rowHeight);
}

void Edit::placeRows(int column)
{
    auto &r = rows(column);
    const bool narrowed = m_keysDrawnOn == column;
    for (int i = 0; i < RowCount; ++i) {
        const QRect rect = rowRect(column, i);
        r[i]->setGeometry(narrowed ? rowBesideKeyLabel(rect, m_keyLabelWidth) : rect);
    }
}

void Edit::setRow(ReleaseLabel *row, const RowContent &content)
{
    row->setText(content.name);
    setBackground(row, fromWindowsColor(content.color));
}

void Edit::Redisplay(bool record)
{
    clearHoverAndSelection();
    hideActionButtons();
    m_content = readSetContent(env().dataFolder, env().clipboardFolder, state.session, record);
    capture::clipboardColumn().lastClipSlot = m_content.lastClipSlot;
    for (int i = 0; i < RowCount; ++i)
        setRow(ClipFrame[i], m_content.clipboard[i]);
    for (int p = 0; p < 3; ++p) {
        const GroupColumnContent &c = m_content.groups[p];
        header[p]->setText(c.header);
        QFont hf = header[p]->font();
        hf.setBold(c.headerHighlight.bold);
        hf.setItalic(c.headerHighlight.italic);
        header[p]->setFont(hf);
        setBackground(header[p], fromWindowsColor(c.headerHighlight.backColor));
        CPAtoZ[p]->setText(c.alphabetic ? tr("Static") : tr("A to Z"));
        ShowLib[p]->setText(c.libraryLabel);
        QFont lf = ShowLib[p]->font();
        lf.setBold(c.libraryHighlight.bold);
        lf.setItalic(c.libraryHighlight.italic);
        ShowLib[p]->setFont(lf);
        setBackground(ShowLib[p], fromWindowsColor(c.libraryHighlight.backColor));
        auto &r = rows(p);
        for (int s = 0; s < RowCount; ++s)
            setRow(r[s], c.rows[s]);
        state.alphabetic[p] = c.alphabetic;
        state.OrderMap[p] = c.orderMap;
        placeRows(p);
    }
    FavSetsButton->setText(m_content.favorite ? tr("Remove from Favorite Sets") : tr("Add to Favorite Sets"));
    FavChangeButton->setText(m_content.favorite ? QStringLiteral("<>       Favorites") : tr("Favorites"));
    FavChangeButton->setEnabled(m_content.anyFavorite);
    HistoryBtn[0]->setEnabled(m_content.backEnabled);
    HistoryBtn[1]->setEnabled(m_content.forwardEnabled);
    if (state.historyOpen)
        FavSetsButton->setEnabled(false);
}

void Edit::redisplayClipboardColumn()
{
    clearHoverAndSelection();   // the rows are repainted from their files
    auto &column = capture::clipboardColumn();
    column.refresh();
    m_content.lastClipSlot = column.lastClipSlot;
    m_content.clipboard = readClipboardRows(env().clipboardFolder, column.lastClipSlot);
    for (int i = 0; i < RowCount; ++i)
        setRow(ClipFrame[i], m_content.clipboard[i]);
}

void Edit::setRowCaption(int slot, const QString &name)
{
    if (slot < 0 || slot >= RowCount)
        return;
    m_content.clipboard[slot] = RowContent{name, storage::White};
    setRow(ClipFrame[slot], m_content.clipboard[slot]);
}

int Edit::panelLeft(int column) const
{
    const double f = startup::scaleFactor(env().layoutDpi, env().twipsPerPixel);
    const int twips = column < 3 ? ref::PanelLeft[column] : column == HistoryCode ? ref::PanelLeft[1] : 0;
    return int(std::lround(twips * f / env().twipsPerPixel));
}

void Edit::Layout()
{
    if (isMinimized() || m_layingOut)
        return;
    m_layingOut = true;
    const QRect clipRow0 = ClipFrame[0]->geometry();
    const int R = m_rowLeft + m_rowWidth;   // the right edge of a row (the Clipboard row 0)
    Q_UNUSED(clipRow0);
    LayoutInput in;
    in.compact = false;
    in.singleColumn = state.singleColumn >= 0;
    in.row29Bottom = m_rowTops[29] + m_rowHeight;
    in.hoverButtonHeight = m_rowHeight;
    in.clipboardPanelWidth = columnPanel[ClipboardCode]->width();
    in.helpRight = HelpandFindFrame->geometry().right() + 1;
    in.layoutDpi = env().layoutDpi;
    const LayoutResult out = computeLayout(in);
    for (QFrame *panel : columnPanel)
        panel->resize(panel->width(), out.panelHeight);
    const int rowsHeight = in.row29Bottom - m_rowTops[0];
    for (QFrame *copy : CopyFrame)
        copy->setGeometry(copy->x(), copy->y(), copy->width(), rowsHeight);
    HistScroll->setGeometry(HistScroll->x(), m_rowTops[0], HistScroll->width(), rowsHeight);
    HelpandFindFrame->resize(HelpandFindFrame->width(), in.row29Bottom - HelpandFindFrame->y());
    HelpFrame->resize(HelpandFindFrame->size());
    FindFrame->resize(HelpandFindFrame->size());
    Trash->resize(HelpandFindFrame->size());
    BulkMainFrame2->setGeometry(BulkMainFrame2->x(), m_rowTops[0] + m_aside, BulkMainFrame2->width(), out.panelHeight - m_rowTops[0]);
    Trash2[1]->setGeometry(0, BulkMainFrame2->height() - m_rowHeight * 2, BulkMainFrame2->width(), m_rowHeight * 2);
    Trash2[0]->setGeometry(0, 0, BulkMainFrame2->width(), 5 * (m_rowHeight - 1));
    for (int p = 0; p < 3; ++p) {
        CPNextEmpty[p]->resize(CPNextEmpty[p]->width(), CPSelect[p]->geometry().bottom() + 1 - CPNextEmpty[p]->y());
        for (QWidget *w : {static_cast<QWidget *>(ChangeLibBtn[p]), static_cast<QWidget *>(ShowLib[p]), static_cast<QWidget *>(CPRecent[p])})
            w->resize(R - w->x(), w->height());
        Mover[p]->move(R - Mover[p]->width(), Mover[p]->y());
    }
    for (int c = 0; c < 5; ++c)
        header[c]->resize((c == HistoryCode ? HistScroll->geometry().right() + 1 : R) - header[c]->x(), header[c]->height());
    KeepOnTopCheck[0]->move(R - KeepOnTopCheck[0]->width(), KeepOnTopCheck[0]->y());
    setFixedSize(out.width, out.height);
    m_layingOut = false;
}

void Edit::placeWarnings()
{
    // Twenty pixels up while the Clipboard column stands at the left in the full display.
    const double f = startup::scaleFactor(env().layoutDpi, env().twipsPerPixel);
    const int normalTop = int(std::lround(960 * f / env().twipsPerPixel));
    const bool up = settings().ClipboardShown == 1 && settings().ClipboardPosition == 0 && state.singleColumn < 0;
    Warningsframe->move(Warningsframe->x(), normalTop - (up ? 20 : 0));
}

void Edit::showClipboardColumn()
{
    clearHoverAndSelection();
    hideActionButtons();
    const int position = std::clamp<int>(settings().ClipboardPosition, 0, 2);
    for (int p = 0; p < 3; ++p) {
        columnPanel[p]->move(panelLeft(p), 0);
        columnPanel[p]->show();
    }
    QFrame *clip = columnPanel[ClipboardCode];
    if (position == 0 || state.singleColumn >= 0) {
        clip->move(0, 0);
        columnPanel[LeftColumn]->hide();
    } else {
        clip->move(panelLeft(position), 0);
        columnPanel[position]->hide();
    }
    if (state.singleColumn >= 0 && state.singleColumn < 3 && state.singleColumn != position)
        columnPanel[state.singleColumn]->hide();
    clip->show();
    clip->lower();
    if (state.historyOpen)
        columnPanel[HistoryCode]->raise();
    const int keys = keyColumnAfterShowingClipboard(state.KeyColumn, position);
    if (keys != state.KeyColumn)
        moveKeys(keys);
    settings().ClipboardShown = 1;
    writeSettings();
    placeWarnings();
}

void Edit::hideClipboardColumn()
{
    clearHoverAndSelection();
    hideActionButtons();
    for (int p = 0; p < 3; ++p) {
        columnPanel[p]->move(panelLeft(p), 0);
        columnPanel[p]->show();
    }
    columnPanel[ClipboardCode]->hide();
    if (state.singleColumn == CentreColumn || state.singleColumn == RightColumn) {
        columnPanel[state.singleColumn]->move(0, 0);
        columnPanel[LeftColumn]->hide();
    }
    const int keys = keyColumnAfterHidingClipboard(state.KeyColumn, std::clamp<int>(settings().ClipboardPosition, 0, 2));
    if (keys != state.KeyColumn)
        moveKeys(keys);
    settings().ClipboardShown = 0;
    writeSettings();
    placeWarnings();
}

void Edit::drawKeys(int column)
{
    if (column < 0 || column > HistoryCode)
        return;
    if (m_keysDrawnOn >= 0)
        removeKeys(m_keysDrawnOn);
    state.KeyColumn = column;
    m_keysDrawnOn = column;
    for (int p = 0; p < RowCount; ++p) {
        ReleaseLabel *m = Mask[p];
        m->setParent(columnPanel[column]);
        const QRect row(m_rowLeft, m_rowTops[p], m_rowWidth, m_rowHeight);
        m->setGeometry(keyLabelRect(row, m_keyLabelWidth));
        m->show();
        m->raise();
    }
    placeRows(column);
}

void Edit::removeKeys(int column)
{
    if (column < 0 || m_keysDrawnOn != column)
        return;
    for (ReleaseLabel *m : Mask)
        m->hide();
    m_keysDrawnOn = -1;
    placeRows(column);
}

void Edit::moveKeys(int column)
{
    if (settings().PastingKeysHidden != 0) {
        state.KeyColumn = column;   // the keys act there; the labels come back there
        return;
    }
    removeKeys(m_keysDrawnOn);
    drawKeys(column);
}

void Edit::showPastingKeysAgain()
{
    if (settings().PastingKeysHidden == 0)
        return;
    settings().PastingKeysHidden = 0;
    writeSettings();
    drawKeys(state.KeyColumn);
}

void Edit::toggleSingleColumn(int column)
{
    if (state.singleColumn >= 0)
        leaveSingleColumn();
    else
        enterSingleColumn(column);
}

void Edit::enterSingleColumn(int column)
{
    clearHoverAndSelection();
    hideActionButtons();
    auto &windows = *platform::current().windows;
    state.singleColumn = column;
    KeepOnTopCheck[0]->show();
    KeepOnTopCheck[0]->raise();
    for (CommandButton *m : Mover)
        m->hide();
    moveKeys(column);
    m_savedGeometry = QRect(pos(), size());
    if (column == ClipboardCode) {
        columnPanel[ClipboardCode]->move(0, 0);
        columnPanel[ClipboardCode]->show();
        columnPanel[ClipboardCode]->raise();
        columnPanel[LeftColumn]->hide();
    } else {
        if (column != LeftColumn)
            columnPanel[column]->move(0, 0);
        columnPanel[column]->show();
        columnPanel[column]->raise();
        columnPanel[ClipboardCode]->hide();
        if (column != LeftColumn)
            columnPanel[LeftColumn]->hide();
        header[column]->setCursor(Qt::PointingHandCursor);
    }
    KeepOnTopCheck[0]->raise();
    Layout();
    const QSize screen = windows.screenSize();
    QPoint place = m_singlePos;
    if (place.y() + height() > screen.height() || place.x() + width() > screen.width() || place.x() < 0 || place.y() < 0) {
        const int margin = int(500 / env().twipsPerPixel);
        place = QPoint(screen.width() - margin - width(), (screen.height() - height()) / 2);
    }
    move(place);
    m_singlePos = place;
    if (settings().OnTop)
        windows.setTopmost(windowId(), true);
    if (PasteTarget)
        windows.bringToForeground(PasteTarget);
}

void Edit::leaveSingleColumn()
{
    clearHoverAndSelection();
    hideActionButtons();
    const int column = state.singleColumn;
    state.singleColumn = -1;
    KeepOnTopCheck[0]->hide();
    for (CommandButton *m : Mover)
        m->show();
    if (column >= 0 && column < 3) {
        columnPanel[column]->move(panelLeft(column), 0);
        header[column]->unsetCursor();
    }
    Layout();
    move(m_savedGeometry.topLeft());
    platform::current().windows->setTopmost(windowId(), false);
    // The Clipboard column takes its place again (its panel lies behind the group panels), or
    // every group panel shows when it is hidden.
    if (column == ClipboardCode || settings().ClipboardShown == 1) {
        showClipboardColumn();
    } else {
        for (int p = 0; p < 3; ++p)
            columnPanel[p]->show();
        columnPanel[ClipboardCode]->hide();
        placeWarnings();
    }
}

void Edit::setDisabledForHistory(bool disabled)
{
    for (QWidget *w : {static_cast<QWidget *>(Sel[0]), static_cast<QWidget *>(Sel[1]), static_cast<QWidget *>(FavSetsButton),
                       static_cast<QWidget *>(FindGroupsBtn), static_cast<QWidget *>(GroupNamesOption),
                       static_cast<QWidget *>(FindCancelBtn)})
        w->setEnabled(!disabled);
}

void Edit::openHistoryPanel()
{
    clearHoverAndSelection();
    hideActionButtons();
    if (state.historyOpen)
        return;
    moveKeys(HistoryCode);
    state.historyOpen = true;
    columnPanel[HistoryCode]->show();
    columnPanel[HistoryCode]->raise();
    ClipHistoryBtn->setText(tr("Hide History"));
    state.MenuColumn = LeftColumn;
    settings().ClipboardPosition = 0;
    showClipboardColumn();
    setDisabledForHistory(true);
    HistScroll->setMaximum(historySliderMaximum(env().historyLast));
    HistScroll->setValue(0);
    state.historyTop = 0;
    fillHistoryPanel();
}

void Edit::closeHistoryPanel()
{
    clearHoverAndSelection();
    hideActionButtons();
    if (!state.historyOpen)
        return;
    state.historyOpen = false;
    columnPanel[HistoryCode]->hide();
    if (settings().ClipboardShown == 1)
        moveKeys(ClipboardCode);
    else
        moveKeys(std::clamp<int>(settings().ClipboardPosition, 0, 2));
    ClipHistoryBtn->setText(tr("Windows Clipboard History"));
    setDisabledForHistory(false);
}

void Edit::fillHistoryPanel()
{
    clearHoverAndSelection();
    hideActionButtons();
    const int top = HistScroll->value();
    for (int i = 0; i < RowCount; ++i) {
        const int entry = top + i;
        QString name, date;
        if (entry <= env().historyLast) {
            const QString thumb = storage::historyClipPaths(entry).thumbnail;
            const QFileInfo info(thumb);
            if (info.exists() && info.size() > storage::NameTrailerSize) {
                if (auto trailer = storage::readNameTrailer(thumb))
                    name = trailer->name;
            }
            if (info.exists())
                date = historyDateText(info.lastModified());
        }
        HistFrame[i]->setText(name);
        Histdate[i]->setText(date);
    }
}

void Edit::historyChanged()
{
    HistScroll->setMaximum(historySliderMaximum(env().historyLast));
    if (state.historyOpen)
        fillHistoryPanel();
}

void Edit::toggleOrder(int position)
{
    if (position < 0 || position > 2)
        return;
    const int16_t order = CPAtoZ[position]->text() == tr("A to Z") ? 1 : 0;
    const auto &set = state.session.displayed;
    storage::writeGroupClipOrder(env().dataFolder, set.library[position], set.group[position], order);
    if (order == 0)
        setHelp(tr("Static"), tr("Display clips in original positions.") + "\n" + tr("You can arrange clip positions by dragging."));
    else
        setHelp(tr("A to Z"), tr("Display clips in alphabetic order."));
    Redisplay();
}

// ---- mouse and keys ------------------------------------------------------------------------

void Edit::backToFocusHolder() { Holdfocus->setFocus(); }

void Edit::headerReleased(int column, Qt::MouseButton button)
{
    if (column < 3) {
        state.MenuColumn = column;
        if (button == Qt::LeftButton) {
            toggleSingleColumn(column);
        } else if (button == Qt::RightButton) {
            MnuShowColumn->setText(state.singleColumn >= 0 ? tr("Show full window") : tr("Show this column only"));
            MnuOrder->setText(state.alphabetic[column] ? tr("Show clips in original positions") : tr("Show clips in alphabetic order"));
            Mnu->popup(QCursor::pos());
        }
    } else if (column == ClipboardCode && !state.historyOpen) {
        if (button == Qt::LeftButton) {
            toggleSingleColumn(ClipboardCode);
        } else if (button == Qt::RightButton) {
            MnuClipsShowColumn->setText(state.singleColumn >= 0 ? tr("Show full window") : tr("Show clipboard only as a column"));
            MnuClips->popup(QCursor::pos());
        }
    }
    backToFocusHolder();
}

void Edit::rowReleased(int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    backToFocusHolder();
    m_selection->clear();
    if (row < 0 || row >= RowCount)
        return;
    const bool textOnly = modifiers & Qt::ControlModifier;
    m_releaseModifiers = modifiers;
    if (column < 3) {
        if (button == Qt::RightButton)
            return;   // the clip editors open here
        const auto &set = state.session.displayed;
        if (m_content.groups[column].rows[row].empty())
            return;
        if (!storage::fileExists(storage::groupClipPaths(env().dataFolder, set.library[column], set.group[column], row).data))
            return;
        pasteRow(column, row, textOnly);
    } else if (column == ClipboardCode) {
        if (row > capture::clipboardColumn().lastClipSlot)
            return;
        if (!storage::fileExists(storage::clipboardClipPaths(row).data))
            return;
        if (button == Qt::RightButton) {
            closeHistoryPanel();   // then the clip editors open
            return;
        }
        pasteRow(column, row, textOnly);
    } else if (column == HistoryCode) {
        const int entry = HistScroll->value() + row;
        if (button != Qt::LeftButton || entry > env().historyLast)
            return;
        if (!storage::fileExists(storage::historyClipPaths(entry).data))
            return;
        pasteRow(column, entry, textOnly);
    }
}

void Edit::pastingKey(int position, bool textOnly)
{
    if (position < 0 || position >= RowCount)
        return;
    const int column = state.KeyColumn;
    const int row = column < 3 ? state.OrderMap[column][position] : position;
    m_keyPaste = true;
    rowReleased(column, row, Qt::LeftButton, textOnly ? Qt::ControlModifier : Qt::NoModifier);
    m_keyPaste = false;
}

void Edit::pasteRow(int column, int row, bool textOnly)
{
    emit pasteRequested(column, row, textOnly);
    QString dataFile;
    if (column < 3) {
        const auto &set = state.session.displayed;
        dataFile = storage::groupClipPaths(env().dataFolder, set.library[column], set.group[column], row).data;
    } else if (column == ClipboardCode) {
        dataFile = storage::clipboardClipPaths(row).data;
    } else {
        dataFile = storage::historyClipPaths(row).data;
    }
    if (m_keyPaste) {
        m_paste->PastingKey(dataFile, QGuiApplication::queryKeyboardModifiers());
        return;
    }
    m_paste->TextOnlyPaste = textOnly;
    m_paste->ClickPaste(dataFile, m_releaseModifiers);
    m_paste->TextOnlyPaste = false;
}

void Edit::setBusyPointer(bool on)
{
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void Edit::keyReleaseEvent(QKeyEvent *event)
{
    // A paste waiting for the Alt key goes on when it is let go.
    if (event->key() == Qt::Key_Alt)
        m_paste->altReleased();
    QWidget::keyReleaseEvent(event);
}

void Edit::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

bool Edit::handleKey(QKeyEvent *event)
{
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int code = -1;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        code = key;
    else if (key >= Qt::Key_1 && key <= Qt::Key_4)
        code = (event->modifiers() & Qt::KeypadModifier) ? key - Qt::Key_1 + 97 : key;
    if (code >= 0) {
        pastingKey(keyDisplayPosition(code), ctrl);
        event->accept();
        return true;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        if (state.singleColumn < 0 && !settings().CompactDisplay) {
            if (settings().PastingKeysHidden != 0) {
                showPastingKeysAgain();
            } else {
                moveKeys(arrowKeyColumn(state.KeyColumn, key == Qt::Key_Right,
                                        std::clamp<int>(settings().ClipboardPosition, 0, 2), state.historyOpen));
            }
        }
        event->accept();
        return true;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && state.historyOpen) {
        HistScroll->setValue(HistScroll->value() + (key == Qt::Key_Down ? 1 : -1));
        event->accept();
        return true;
    }
    return false;
}

bool Edit::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees every key before its controls do (the viewer's text box included);
    // boxes that take typing (the find text) keep their keys.
    if (event->type() == QEvent::KeyPress && watched != this && !qobject_cast<QMenu *>(watched) &&
        !qobject_cast<QLineEdit *>(watched) && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    // The viewer's text box can be scrolled and selected, never changed.
    if (watched == Label1 && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (!viewerKeyPasses(k->key(), k->modifiers()))
            return true;
    }
    if (event->type() == QEvent::MouseMove) {
        const auto it = m_rowOf.constFind(watched);
        if (it != m_rowOf.constEnd()) {
            const auto *m = static_cast<QMouseEvent *>(event);
            hoverRow(it->x(), it->y(), m->buttons(), m->modifiers());
        } else if (std::find(Mask.begin(), Mask.end(), watched) != Mask.end() ||
                   std::find(Histdate.begin(), Histdate.end(), watched) != Histdate.end()) {
            hideActionButtons();   // the pasting-key and date labels only show help
        }
    }
    // The main button panel comes into the viewer while the pointer is over it.
    if ((event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) &&
        (watched == DisplayFrame || watched == Label1->viewport() || watched == Picture1))
        enterViewer();
    return QWidget::eventFilter(watched, event);
}

void Edit::optionReleased(QCheckBox *box)
{
    Settings &s = settings();
    const bool on = box->isChecked();
    if (box == LatestFirstCheck) {
        capture::clipboardColumn().setLatestClipFirst(on ? 1 : 0);
    } else {
        if (box == TxtCheck) s.TxtButtons = on;
        else if (box == FFCheck) s.FFButtons = on;
        else if (box == ConfirmCheck) s.ConfirmDeletes = on;
        else if (box == DialCheck) s.DialButtons = on ? -1 : 0;
        else if (box == NetCheck) s.NetButtons = on ? -1 : 0;
        else if (box == EmailCheck) s.EmailButtons = on ? -1 : 0;
        else if (box == RunOpenCheck) s.RunOpenButtons = on ? -1 : 0;
        writeSettings();
    }
    backToFocusHolder();
}

void Edit::setHelp(const QString &title, const QString &text)
{
    HelpLabel[0]->setText(title);
    HelpLabel[1]->setText(text);
}

QString Edit::helpTitle() const { return HelpLabel[0]->text(); }
QString Edit::helpText() const { return HelpLabel[1]->text(); }

// ---- commands of the navigation part of the window (built there) ----------------------------

void Edit::CPSelect_Click(int) {}
void Edit::CPRecent_Click(int) {}
void Edit::CPAdvance_Click(int, bool) {}
void Edit::CPNextEmpty_Click(int) {}
void Edit::CPRename_Click(int) {}
void Edit::ChangeLibBtn_Click(int, bool) {}
void Edit::NameLibBtn_Click(int) {}
void Edit::FavSetsButton_Click() {}
void Edit::FavChangeButton_Click(bool) {}
void Edit::HistoryBtn_Click(int) {}

// ---- monitor host --------------------------------------------------------------------------

platform::WindowId Edit::windowId() const { return platform::WindowId(winId()); }

void Edit::endProgram() { QCoreApplication::exit(0); }

bool Edit::isOwnWindow(platform::WindowId window)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->internalWinId() && platform::WindowId(w->internalWinId()) == window)
            return true;
    return false;
}

bool Edit::isMinimised() { return isMinimized(); }

QPoint Edit::windowTopLeftTwips()
{
    const double tpp = env().twipsPerPixel;
    return QPoint(int(pos().x() * tpp), int(pos().y() * tpp));
}

void Edit::keepPositionsInMemory()
{
    if (state.singleColumn >= 0 && !isMinimized())
        m_singlePos = pos();
}

QString Edit::caption() { return windowTitle(); }

void Edit::setCaption(const QString &caption) { setWindowTitle(caption); }

void Edit::closeEvent(QCloseEvent *event)
{
    m_monitor->stop();
    emit closing();
    event->accept();
}

// ---- viewer, hover, selection and action buttons ----------------------------------------

void Edit::buildViewer()
{
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    const QColor highlightText = QApplication::palette().color(QPalette::HighlightedText);
    auto paintLabel = [](QWidget *w, const QColor &back, const QColor &text) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::WindowText, text);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    };
    Selection::RowLook look;
    look.background = [this](int column, int row) { return rows(column)[row]->palette().color(QPalette::Window); };
    look.paint = [this, paintLabel](int column, int row, const QColor &back, const QColor &text) {
        paintLabel(rows(column)[row], back, text);
        if (column == HistoryCode)
            paintLabel(Histdate[row], back, text);
    };
    m_hover = std::make_unique<HoverRow>(look, highlight, highlightText);
    m_selection = std::make_unique<Selection>(look, highlight, highlightText);

    for (int c = 0; c <= HistoryCode; ++c)
        for (int i = 0; i < RowCount; ++i) {
            rows(c)[i]->setMouseTracking(true);
            m_rowOf.insert(rows(c)[i], QPoint(c, i));
        }
    for (int i = 0; i < RowCount; ++i) {
        Mask[i]->setMouseTracking(true);
        Histdate[i]->setMouseTracking(true);
    }
    DisplayFrame->setMouseTracking(true);
    Label1->viewport()->setMouseTracking(true);
    Picture1->setMouseTracking(true);

    TimerControlFrame = new QTimer(this);
    TimerControlFrame->setObjectName("TimerControlFrame");
    TimerControlFrame->setInterval(100);
    connect(TimerControlFrame, &QTimer::timeout, this, &Edit::watchViewer);

    const char *names[7] = {"FFButton", "TxtButton", "RunButton", "OpenButton", "DialButton", "NetButton", "EmlButton"};
    for (int i = 0; i < 7; ++i) {
        const auto kind = paste::ActionButton(i);
        auto *b = new CommandButton(paste::buttonCaption(kind), this);
        b->setObjectName(names[i]);
        b->hide();
        ActionButtons[i] = b;
        connect(b, &CommandButton::released, this,
                [this, kind](Qt::MouseButton mouse, Qt::KeyboardModifiers) { actionReleased(kind, mouse); });
        connect(b, &CommandButton::releasedOutside, this, &Edit::backToFocusHolder);
    }
    for (int i = 0; i < 4; ++i)
        connect(MainMenu[i], &CommandButton::released, this, [this, i](Qt::MouseButton, Qt::KeyboardModifiers) {
            paste::StartFavouriteProgram(i + 1);
            backToFocusHolder();
        });
}

bool Edit::rowHoldsClip(int column, int row) const
{
    if (row < 0 || row >= RowCount)
        return false;
    if (column >= 0 && column < 3)
        return !m_content.groups[column].rows[row].name.isEmpty();
    if (column == ClipboardCode)
        return row <= capture::clipboardColumn().lastClipSlot;
    if (column == HistoryCode)
        return HistScroll->value() + row <= env().historyLast;
    return false;
}

QString Edit::dataFileOf(int column, int row) const
{
    if (column >= 0 && column < 3) {
        const auto &set = state.session.displayed;
        return storage::groupClipPaths(env().dataFolder, set.library[column], set.group[column], row).data;
    }
    if (column == ClipboardCode)
        return storage::clipboardClipPaths(row).data;
    return storage::historyClipPaths(HistScroll->value() + row).data;
}

void Edit::hoverRow(int column, int row, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(buttons);   // a drag from the row starts in the drag part of the window
    if (column < 0 || column > HistoryCode || row < 0 || row >= RowCount)
        return;
    const bool holds = rowHoldsClip(column, row);
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);

    // Ctrl or Alt sweeps select and deselect rows of one column.
    if ((held == Qt::ControlModifier || held == Qt::AltModifier) && holds && !GraphicEditorWaits &&
        column != HistoryCode) {
        m_hover->remove();
        m_selection->sweep(column, row, modifiers, holds, GraphicEditorWaits);
        return;
    }
    if (held != Qt::NoModifier || (holds && m_hover->is(column, row)))
        return;
    hideActionButtons();

    if (!holds) {
        Picture1->hide();
        if (m_hover->is(column, -1))
            return;
        Label1->clear();
        m_hover->setEmpty(column);
        return;
    }

    // The clip comes into the viewer in place of the main button panel.
    TimerControlFrame->stop();
    ControlsFrame->move(0, m_aside);
    Picture1->hide();

    ViewerSource source;
    const storage::ClipPaths paths = column < 3 ? storage::groupClipPaths(env().dataFolder, state.session.displayed.library[column],
                                                                          state.session.displayed.group[column], row)
                                     : column == ClipboardCode ? storage::clipboardClipPaths(row)
                                                               : storage::historyClipPaths(HistScroll->value() + row);
    source.preview = paths.thumbnail;
    source.data = paths.data;
    source.groupRow = column < 3;
    source.fullText = (settings().FullTextViewer != 0 && !settings().CompactDisplay) ||
                      ((column == RightColumn || column == HistoryCode) && !FindTextPending.isEmpty());
    const ViewerContent content = viewerContent(source);

    if (!content.picture.isNull()) {
        Label1->clear();
        const QSize size = fittedSize(content.picture.size(), Picture1->size());
        Picture1->setPixmap(QPixmap::fromImage(content.picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        Picture1->show();
        Picture1->raise();
    } else {
        Label1->setPlainText(content.text);
        if (isActiveWindow() && (column != ClipboardCode || content.fullTextRead))
            Label1->setFocus();
        const int at = pendingFindPosition(content.text, FindTextPending);
        if (at >= 0) {
            QTextCursor cursor = Label1->textCursor();
            cursor.setPosition(at);
            cursor.setPosition(at + int(FindTextPending.size()), QTextCursor::KeepAnchor);
            Label1->setTextCursor(cursor);
            Label1->ensureCursorVisible();
        }
        FindTextPending.clear();
        if (!GraphicEditorWaits)
            placeButtons(column, row, column < 3 ? content.text : content.previewText);
    }
    m_hover->highlight(column, row);
}

void Edit::placeButtons(int column, int row, const QString &viewerText)
{
    const double pixelsPerTwip = startup::scaleFactor(env().layoutDpi, env().twipsPerPixel) / env().twipsPerPixel;
    auto twips = [pixelsPerTwip](double px) { return int(std::lround(px / pixelsPerTwip)); };
    auto pixels = [pixelsPerTwip](int tw) { return int(std::lround(tw * pixelsPerTwip)); };

    ReleaseLabel *label = rows(column)[row];
    const QPoint topLeft = label->mapTo(this, QPoint(0, 0));
    paste::ButtonInput in;
    in.text = viewerText;
    in.detectText = Label1->toPlainText();
    in.compact = settings().CompactDisplay != 0;
    in.switches = paste::switchesFromSettings();
    in.panelTop = 0;
    in.rowTop = twips(topLeft.y());
    in.rowRight = twips(topLeft.x() + label->width());
    in.rowLeft = twips(topLeft.x());
    in.captionWidth = twips(label->margin() + std::max(0, label->indent()) + label->fontMetrics().horizontalAdvance(label->text()));
    in.namesProgram = [](const QString &line) { return paste::namesProgram(line); };
    const QFontMetrics metrics(Label1->font());
    in.textWidth = [&metrics, twips](const QString &text) { return twips(metrics.horizontalAdvance(text)); };
    in.viewerWidth = twips(Label1->width());
    m_placement = paste::placeActionButtons(in);
    for (const paste::PlacedButton &placed : m_placement.buttons) {
        CommandButton *b = ActionButtons[size_t(placed.button)];
        b->setGeometry(pixels(placed.left), pixels(placed.top), pixels(placed.width), label->height());
        b->show();
        b->raise();
    }
    if (m_placement.showWrappable)
        Label1->setPlainText(paste::Wrappable(m_placement.WebAddress));
}

void Edit::hideActionButtons()
{
    for (CommandButton *b : ActionButtons)
        if (b)
            b->hide();
}

void Edit::clearHoverAndSelection()
{
    if (m_hover)
        m_hover->remove();
    if (m_selection)
        m_selection->clear();
}

void Edit::actionReleased(paste::ActionButton button, Qt::MouseButton mouse)
{
    backToFocusHolder();
    const int column = m_hover->column(), row = m_hover->row();
    if (column < 0 || row < 0)
        return;
    using paste::ActionButton;
    switch (button) {
    case ActionButton::Txt:
        paste::pasteAsText(*m_paste, dataFileOf(column, row));
        break;
    case ActionButton::FF:
        if (mouse == Qt::LeftButton)
            paste::pasteIntoFormField(*m_paste, dataFileOf(column, row));
        break;
    case ActionButton::Net:
        paste::Net(m_placement.WebAddress, mouse == Qt::RightButton);
        break;
    case ActionButton::Eml:
        paste::StartMail(m_placement.detected.DetectedEmail);
        break;
    case ActionButton::Run:
        paste::RunCommandLine(Label1->toPlainText(), [this](const paste::CommandLine &c) { return confirmRun(this, c); });
        break;
    case ActionButton::Open:
        paste::OpenPath(Label1->toPlainText());
        break;
    case ActionButton::Dial:
        break;   // the dialer comes with its own part of the window
    }
}

void Edit::enterViewer()
{
    if (GraphicEditorWaits || (QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return;
    if (TimerControlFrame->isActive())
        return;
    ControlsFrame->move(0, 0);
    ControlsFrame->raise();
    DisplayFrame->unsetCursor();
    TimerControlFrame->start();
}

void Edit::watchViewer()
{
    const QRect viewer(DisplayFrame->mapToGlobal(QPoint(0, 0)), DisplayFrame->size());
    if (viewer.contains(platform::current().windows->cursorPos()))
        return;
    ControlsFrame->move(0, m_aside);
    TimerControlFrame->stop();
}

bool Edit::controlsShown() const { return ControlsFrame->y() == 0; }

}  // namespace tansy::mainwindow
