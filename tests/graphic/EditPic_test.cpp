// The drawing editor window, offscreen: opened from a right release on a picture clip (the main
// window hidden and its monitor stopped meanwhile), a text item typed and moved with the keys,
// "Save" writing the clip's picture, thumbnail and drawing; saving twice, " Save?" at Exit,
// "Save as New Clip", "Save as File" and its overwrite question, a damaged drawing file, and the
// mouse's selection and moves.
#include "mainwindow/MainWindowTestSupport.h"

#include "graphic/ClipDrawing.h"
#include "graphic/DrawingArea.h"
#include "graphic/DrawingFile.h"
#include "graphic/DrawingTestSupport.h"
#include "graphic/EditPic.h"
#include "mainwindow/ClipEditing.h"
#include "platform/ClipboardMapping.h"
#include "platform/ImageLib.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <deque>

using namespace tansy;
using namespace tansy::graphic;
using tansy::graphic::test::darkPixels;
using tansy::graphic::test::solid;

namespace {

// Answers the editor's questions from queues; records what was asked.
struct ScriptedQuestions : EditPicQuestions {
    // Each saveChanges call uses up the front answer. Once the queue is empty, every further
    // question is answered false.
    std::deque<bool> saveAnswers;
    // Returned as the chosen export type. Leaving it empty acts like a Filetype dialog closed
    // without a choice.
    std::optional<ExportType> type;
    QString fileName;
    bool replace = false;
    QString pictureFile;
    // Questions in the order they were asked. Tests compare this exactly, so one extra question
    // fails them.
    QStringList asked;
    QStringList warnings;

    // Records " Save?" and returns the front answer, then pops it. With {true, false}, the first
    // Exit answers Save Changes and the second answers Exit Without Save; after that the answer is
    // false.
    bool saveChanges(QWidget *) override
    {
        asked << " Save?";
        const bool answer = !saveAnswers.empty() && saveAnswers.front();
        if (!saveAnswers.empty())
            saveAnswers.pop_front();
        return answer;
    }
    std::optional<ExportType> fileType() override
    {
        asked << " Filetype";
        return type;
    }
    // Records the title with the proposed name, so tests can check the proposal, e.g. "Save as PNG
    // Untitled.png". It returns fileName whatever the title was.
    QString saveFileName(const QString &title, const QString &, const QString &proposed) override
    {
        asked << title + " " + proposed;
        return fileName;
    }
    // Records the question and answers with `replace`. False leaves the existing file as it is;
    // true lets it be overwritten.
    bool replaceFile(const QString &) override
    {
        asked << "Overwrite Confirmation";
        return replace;
    }
    QString openPictureFile(const QString &) override { return pictureFile; }
    // Always answers blue. TextItemsTakeAndKeepTheRememberedStyle expects this blue to be stored
    // as 0xFF0000.
    std::optional<QColor> chooseColor(const QColor &) override { return QColor(Qt::blue); }
    // Hands back the starting font unchanged, so a font change never alters a test's expectations.
    std::optional<QFont> chooseFont(const QFont &start) override { return start; }
    // Collects the warning texts so tests can count them or compare them exactly.
    void warn(const QString &text) override { warnings << text; }
};

// A graphic clip as capture stores it: the bitmap, and a JPEG thumbnail with its name.
void writePictureClip(const storage::ClipPaths &paths, const QImage &picture, const QString &name)
{
    // The data file holds one CF_DIB entry. A fatal assertion here returns only from this helper,
    // so the caller goes on with a clip that may be incomplete.
    ASSERT_TRUE(storage::writeLayoutA(paths.data, {{platform::CF_DIB, QString(), platform::mapping::imageToDib(picture)}}));
    // The thumbnail carries a name-only trailer. The editor's tests later read the name back from
    // it.
    ASSERT_TRUE(storage::writeThumbnail(paths.thumbnail, storage::thumbnailJpeg(picture, 15), storage::encodeNameOnly(name)));
}

// Sends a KeyPress only, with no release. For typing, the key code is 0 and the character travels
// in `text`.
void sendKey(QWidget *w, int key, Qt::KeyboardModifiers m = Qt::NoModifier, const QString &text = {})
{
    // The event is a stack object sent synchronously, so it is fully handled before sendKey
    // returns.
    QKeyEvent press(QEvent::KeyPress, key, m, text);
    QApplication::sendEvent(w, &press);
}

// Builds a mouse event as a real drag would. A move reports no triggering button but keeps `b`
// held; a release holds nothing; a press both triggers and holds `b`.
void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton b, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
    // The global position is mapped from `w`, so handlers that use screen coordinates see the same
    // point.
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : b, held, m);
    QApplication::sendEvent(w, &e);
}


}  // namespace

// Each test gets an offscreen main window from MainWindowTest. editor() gives an EditPic whose
// questions are scripted.
class EditPicTest : public tansy::test::MainWindowTest {
protected:
    // An editor on `paths` with scripted answers.
    std::unique_ptr<EditPic> editor(const storage::ClipPaths &paths)
    {
        // `questions` is a raw pointer to an object the editor then owns. It is valid only while
        // that editor lives, and each editor() call points it at the newest editor's answers.
        auto q = std::make_unique<ScriptedQuestions>();
        questions = q.get();
        return std::make_unique<EditPic>(paths, std::move(q));   // the size of the screen
    }
    ScriptedQuestions *questions = nullptr;
};

TEST_F(EditPicTest, ARightReleaseOpensThePictureAndSaveWritesTheTypedText)
{
    // Clipboard slot 0 holds the picture that the right release will open.
    const storage::ClipPaths paths = storage::clipboardClipPaths(0);
    writePictureClip(paths, solid(400, 300, QColor(200, 230, 255)), "Graphic Clip");
    mainwindow::Edit &w = window();
    // The monitor is started so the test can see it stop while the editor is open and run again
    // after Exit.
    w.monitor().start();
    ASSERT_TRUE(graphic::isGraphicClip(paths));

    bool ran = false;
    // click() below does not return until the editor closes. So the checks run from a zero-delay
    // timer that fires inside the editor's own wait.
    QTimer::singleShot(0, [&] {
        EditPic *e = nullptr;
        // Takes the visible EditPic among the top-level widgets. If there were several, the last
        // one found would win.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<EditPic *>(top); found && found->isVisible())
                e = found;
        // A failed assertion here returns only from the lambda. `ran` stays false, and the ASSERT
        // after the click reports it.
        ASSERT_TRUE(e);
        ran = true;
        EXPECT_FALSE(w.isVisible()) << "the main window hides while the editor is open";
        EXPECT_FALSE(w.monitor().running());
        // The opened clip's picture is the single live item, at index 0.
        ASSERT_EQ(e->drawing().liveCount(), 1);
        EXPECT_EQ(e->drawing().items[0].picture.size(), QSize(400, 300));
        EXPECT_EQ(e->nameBox->text(), "Graphic Clip");
        e->textButton->click();
        EXPECT_TRUE(e->textFrame->isVisible());
        EXPECT_FALSE(e->graphicFrame->isVisible());
        // Each character goes in as a key with code 0 carrying the character as text, as typed
        // input does.
        for (QChar c : QStringLiteral("Hello"))
            sendKey(e->textInput, 0, Qt::NoModifier, QString(c));
        // Index 1 is the text item that textButton added above the picture.
        const QRect before = e->drawing().pixelRect(1);
        for (int i = 0; i < 3; ++i)
            sendKey(e->textInput, Qt::Key_Right);
        sendKey(e->textInput, Qt::Key_Down);
        // Each arrow press moves the item one pixel. Three Rights and one Down give the offset (3,
        // 1).
        EXPECT_EQ(e->drawing().pixelRect(1), before.translated(3, 1)) << "the arrow keys move the item, even from the text box";
        EXPECT_EQ(e->textInput->toPlainText(), "Hello");
        // Exit right after Save sees no change, so no " Save?" is asked.
        e->saveButton->click();
        e->exitButton->click();
    });
    click(w.controls.clipboardRows[0], Qt::RightButton);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.monitor().running());
    w.monitor().stop();
    // Opening the editor with a right release pasted nothing.
    EXPECT_TRUE(pastes.empty());

    // The data file holds the flattened picture: the text's ink where the text stands.
    const QImage saved = clipPicture(paths.data);
    ASSERT_EQ(saved.size(), QSize(400, 300)) << "the text item lies inside the picture";
    const DrawingRead read = readDrawingFile(paths.drawing, 15);
    ASSERT_TRUE(read.drawing) << read.problem.toStdString();
    ASSERT_EQ(read.drawing->items.size(), 2u);
    EXPECT_EQ(read.drawing->items[1].text, "Hello");
    EXPECT_TRUE(read.drawing->items[1].isText());
    // The saved image starts at item 0's top-left, so the text rect is moved by minus that corner.
    // With the picture at (100, 50) and the text at (180, 90), the text lies at (80, 40) in the
    // image.
    const QRect text = read.drawing->pixelRect(1).translated(-read.drawing->pixelRect(0).topLeft());
    // Shrinking the rect by 2 pixels on each side keeps the count to the text's inside, away from
    // its border. More than 10 dark pixels there shows that ink was drawn.
    EXPECT_GT(darkPixels(saved, text.adjusted(2, 2, -2, -2)), 10);
    // A corner away from the text keeps the clip's original colour.
    EXPECT_EQ(QColor(saved.pixel(2, 2)), QColor(200, 230, 255));
    // The thumbnail shows the new picture and keeps the name.
    EXPECT_EQ(storage::readNameTrailer(paths.thumbnail)->name, "Graphic Clip");
    // The rewritten thumbnail must decode as an image, not just keep its trailer.
    EXPECT_FALSE(platform::decodeImage(storage::thumbnailBody(tansy::test::readFile(paths.thumbnail))).isNull());
}

TEST_F(EditPicTest, ChooseClipTypeGraphicOpensAnEmptyCanvasForANewClip)
{
    mainwindow::Edit &w = window();
    const auto &set = w.state.session.displayed;
    // Slot 4 of the first displayed group starts empty, so the editor opens for a new clip.
    const storage::ClipPaths paths = storage::groupClipPaths(env().dataFolder, set.library[0], set.group[0], 4);
    bool ran = false;
    // Two nested zero timers are needed. The first fires in the clip-type dialog's wait and queues
    // the second, which fires inside the editor's wait after graphicButton opens it.
    QTimer::singleShot(0, [&] {
        auto *choose = qobject_cast<mainwindow::ChooseClipTypeDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(choose);
        QTimer::singleShot(0, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *e = qobject_cast<EditPic *>(top); e && e->isVisible()) {
                    ran = true;
                    EXPECT_EQ(e->drawing().liveCount(), 0);
                    // With no live item, Save is disabled until something is added.
                    EXPECT_FALSE(e->saveButton->isEnabled()) << "nothing to save yet";
                    e->textButton->click();
                    e->textInput->setPlainText("New note");
                    EXPECT_TRUE(e->saveButton->isEnabled());
                    // The surrounding spaces are trimmed: both the thumbnail and the row show
                    // "Note".
                    e->nameBox->setText("  Note  ");
                    e->saveButton->click();
                    e->exitButton->click();
                }
        });
        choose->graphicButton->click();
    });
    click(w.controls.groupRows[0][4], Qt::RightButton);
    ASSERT_TRUE(ran);
    EXPECT_FALSE(clipPicture(paths.data).isNull());
    EXPECT_EQ(storage::readNameTrailer(paths.thumbnail)->name, "Note");
    EXPECT_EQ(w.controls.groupRows[0][4]->text(), "Note");
}

TEST_F(EditPicTest, SaveWritesOnceUntilSomethingChangesAndExitAsksOnlyThen)
{
    const storage::ClipPaths paths = storage::clipboardClipPaths(0);
    writePictureClip(paths, solid(60, 40, Qt::red), "Graphic Clip");
    auto e = editor(paths);
    EXPECT_FALSE(e->changed());
    e->drawing().selectOnly(0);
    // Shift+Left narrows the selected item by one pixel, so the 60x40 picture saves as 59x40.
    ASSERT_TRUE(e->handleKey(Qt::Key_Left, Qt::ShiftModifier));   // one pixel narrower
    EXPECT_TRUE(e->save());
    ASSERT_EQ(clipPicture(paths.data).size(), QSize(59, 40));
    // Removing the data file shows whether the second Save writes anything.
    QFile::remove(paths.data);
    EXPECT_TRUE(e->save());
    EXPECT_FALSE(QFile::exists(paths.data)) << "no change since the last Save: nothing written";

    // Exit without a change asks nothing.
    e->exit();
    EXPECT_TRUE(questions->asked.isEmpty());

    // A change: " Save?"; "Exit Without Save" leaves the files as they were.
    auto again = editor(paths);
    writePictureClip(paths, solid(60, 40, Qt::red), "Graphic Clip");
    const QByteArray data = tansy::test::readFile(paths.data);
    again->addPicture(solid(10, 10, Qt::blue));
    // false answers Exit Without Save, so the data file must stay byte for byte.
    questions->saveAnswers = {false};
    again->exit();
    EXPECT_EQ(questions->asked, QStringList{" Save?"});
    EXPECT_EQ(tansy::test::readFile(paths.data), data);

    // "Save Changes" saves, then closes.
    auto third = editor(paths);
    third->addPicture(solid(10, 10, Qt::blue));
    questions->saveAnswers = {true};
    third->exit();
    EXPECT_NE(tansy::test::readFile(paths.data), data);
    // Two items are saved: the clip's picture and the added blue square.
    EXPECT_EQ(readDrawingFile(paths.drawing, 15).drawing->items.size(), 2u);
}

TEST_F(EditPicTest, ErasedItemsAreGoneAfterSaveAndTheExitNameIsTrimmed)
{
    const storage::ClipPaths paths = storage::clipboardClipPaths(0);
    writePictureClip(paths, solid(60, 40, Qt::red), "Graphic Clip");
    auto e = editor(paths);
    e->addPicture(solid(10, 10, Qt::blue));
    e->addPicture(solid(12, 12, Qt::green));
    // The blue item (index 1) is selected and erased. Selection then moves to the green item,
    // index 2; the erased entry keeps its slot until the save.
    e->drawing().selectedItem = 1;
    e->erase();
    EXPECT_EQ(e->drawing().selectedItem, 2);
    ASSERT_TRUE(e->save());
    // The save drops the erased entry, so the green picture moves from index 2 to index 1.
    EXPECT_EQ(e->drawing().items.size(), 2u) << "renumbered after the save";
    const Drawing saved = *readDrawingFile(paths.drawing, 15).drawing;
    ASSERT_EQ(saved.items.size(), 2u);
    EXPECT_EQ(saved.items[1].picture.size(), QSize(12, 12));
    // The z-order is renumbered to match: {0, 1} after the save.
    EXPECT_EQ(saved.zOrder, (std::vector<int>{0, 1}));

    e->nameBox->setText("  Holiday map ");
    // The name colour is taken from colour button 9. The trailer below expects it written as
    // 0x0000FF.
    e->colorButtons[9]->click();
    e->exit();
    const QByteArray thumbnail = tansy::test::readFile(paths.thumbnail);
    // The trailer is the thumbnail's last 50 bytes. Its first 46 bytes are the trimmed name padded
    // with spaces.
    EXPECT_EQ(thumbnail.right(50), storage::encodeNameTrailer("Holiday map", 0x0000FF));
    EXPECT_EQ(thumbnail.right(50).left(46), QByteArray("Holiday map").leftJustified(46, ' '));

    // A thumbnail too short for a name is removed at Exit.
    tansy::test::writeFile(paths.thumbnail, "short");
    auto short_ = editor(paths);
    short_->exit();
    EXPECT_FALSE(QFile::exists(paths.thumbnail));
}

TEST_F(EditPicTest, SaveAsNewClipAddsAClipboardClipAndLaterSavesGoBackToTheOpenedClip)
{
    capture::clipboardColumn().refresh();
    // A clip in library 0, group 0, slot 0 is opened, so a new clip's files can be told apart from
    // it.
    const storage::ClipPaths group = storage::groupClipPaths(env().dataFolder, 0, 0, 0);
    storage::ensureLibraryFolder(env().dataFolder, 0);
    writePictureClip(group, solid(50, 50, Qt::red), "Map");
    auto e = editor(group);
    e->addPicture(solid(5, 5, Qt::blue));
    // Save as New Clip writes clipboard slot 0 at the canvas size, 50x50, because the 5x5 item
    // lies inside the picture.
    EXPECT_TRUE(e->save(EditPic::SaveKind::NewClip));
    const storage::ClipPaths slot0 = storage::clipboardClipPaths(0);
    EXPECT_EQ(clipPicture(slot0.data).size(), QSize(50, 50));
    EXPECT_EQ(readDrawingFile(slot0.drawing, 15).drawing->items.size(), 2u);
    EXPECT_FALSE(QFile::exists(group.drawing)) << "the opened clip is not written by Save as New Clip";

    // Same drawing, the other button: it saves.
    EXPECT_TRUE(e->save(EditPic::SaveKind::Save));
    EXPECT_TRUE(QFile::exists(group.drawing));
    EXPECT_FALSE(QFile::exists(storage::clipboardClipPaths(1).data));
}

TEST_F(EditPicTest, SaveAsFileWritesEachTypeAtTheCanvasSizeAndAsksBeforeReplacing)
{
    const storage::ClipPaths paths = storage::clipboardClipPaths(0);
    writePictureClip(paths, solid(120, 80, Qt::red), "Graphic Clip");
    auto e = editor(paths);
    // `magic` is each format's leading signature. A file that starts with it was written in the
    // chosen type.
    struct Case {
        ExportType type;
        const char *file, *magic;
    } cases[] = {{ExportType::Png, "out.png", "\x89PNG"},   {ExportType::JpegHigh, "out.jpg", "\xFF\xD8\xFF"},
                 {ExportType::JpegLow, "low.jpg", "\xFF\xD8\xFF"}, {ExportType::Bitmap, "out.bmp", "BM"},
                 {ExportType::Gif, "out.gif", "GIF89a"}};
    // Each type is saved at the canvas size, 120x80, whatever its format.
    for (const Case &c : cases) {
        questions->type = c.type;
        questions->fileName = path(c.file);
        e->saveAsFile();
        const QByteArray bytes = tansy::test::readFile(path(c.file));
        EXPECT_TRUE(bytes.startsWith(c.magic)) << c.file;
        EXPECT_EQ(platform::decodeImage(bytes).size(), QSize(120, 80)) << c.file;
    }
    EXPECT_TRUE(questions->warnings.isEmpty());
    // With no earlier file, the proposal is Untitled.png. A later JPEG proposes the last JPEG
    // path, out.jpg.
    EXPECT_TRUE(questions->asked.contains("Save as PNG Untitled.png"));
    EXPECT_TRUE(questions->asked.contains("Save as JPEG " + path("out.jpg")))
        << "the last name is proposed again when its type matches";

    // An existing file: "Cancel" writes nothing.
    tansy::test::writeFile(path("out.png"), "keep me");
    questions->asked.clear();
    questions->type = ExportType::Png;
    questions->fileName = path("out.png");
    questions->replace = false;
    e->saveAsFile();
    EXPECT_TRUE(questions->asked.contains("Overwrite Confirmation"));
    EXPECT_EQ(tansy::test::readFile(path("out.png")), "keep me");
    // Answering Replace overwrites the file with a PNG.
    questions->replace = true;
    e->saveAsFile();
    EXPECT_TRUE(tansy::test::readFile(path("out.png")).startsWith("\x89PNG"));

    // Closed " Filetype": nothing asked further.
    questions->asked.clear();
    // An empty type means the Filetype dialog was closed, so the editor asks nothing more.
    questions->type.reset();
    e->saveAsFile();
    EXPECT_EQ(questions->asked, QStringList{" Filetype"});

    // A folder that cannot take the file: told, nothing else.
    questions->type = ExportType::Png;
    // The folders do not exist, so the write fails. The user gets exactly one warning with this
    // text.
    questions->fileName = path("missing/folder/x.png");
    e->saveAsFile();
    EXPECT_EQ(questions->warnings, QStringList{" Disk error saving file ! "});
}

TEST_F(EditPicTest, AHeldSizeButtonRepeatsUntilThePointerLeavesIt)
{
    const storage::ClipPaths paths = storage::clipboardClipPaths(0);
    writePictureClip(paths, solid(200, 100, Qt::red), "Graphic Clip");
    auto e = editor(paths);
    // The width of the picture item, which the size buttons change.
    const auto width = [&e] { return e->drawing().pixelRect(0).width(); };
    // The button is found by its object name.
    auto *plus = e->findChild<QPushButton *>(QStringLiteral("ImageSizePlus"));
    ASSERT_NE(plus, nullptr);
    const QPoint inside = plus->rect().center();

    const int start = width();
    // The press steps once at once and starts the repeat timer.
    mouse(plus, QEvent::MouseButtonPress, inside, Qt::LeftButton);
    const int pressed = width();
    EXPECT_GT(pressed, start) << "a press steps at once";
    EXPECT_TRUE(e->sizeRepeat->isActive());
    QElapsedTimer held;
    held.start();
    // The loop waits at most 2000 ms for the timer's next step, handling events 20 ms at a time,
    // and stops as soon as the width changes.
    while (width() == pressed && held.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GT(width(), pressed) << "held, it steps again";

    // Off the button the hold ends; back on it, still held, nothing starts again.
    mouse(plus, QEvent::MouseMove, inside + QPoint(plus->width(), 0), Qt::LeftButton);
    EXPECT_FALSE(e->sizeRepeat->isActive());
    const int left = width();
    // Coming back while still held does not restart the timer. The release adds no step either, so
    // the width stays `left`.
    mouse(plus, QEvent::MouseMove, inside, Qt::LeftButton);
    EXPECT_FALSE(e->sizeRepeat->isActive());
    mouse(plus, QEvent::MouseButtonRelease, inside, Qt::LeftButton);
    EXPECT_EQ(width(), left);

    // A click is one step.
    mouse(plus, QEvent::MouseButtonPress, inside, Qt::LeftButton);
    mouse(plus, QEvent::MouseButtonRelease, inside, Qt::LeftButton);
    EXPECT_FALSE(e->sizeRepeat->isActive());
    EXPECT_GT(width(), left);
}

TEST_F(EditPicTest, ATransparentGifTakesTheClickedColourAsItsTransparentOne)
{
    // Blue left half, red right half.
    QImage picture = solid(120, 80, Qt::red);
    // The left 60 columns are painted blue; columns 60 to 119 stay red.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 60; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    const storage::ClipPaths paths = storage::clipboardClipPaths(0);
    writePictureClip(paths, picture, "Graphic Clip");
    auto e = editor(paths);
    questions->type = ExportType::TransparentGif;
    questions->fileName = path("t.gif");
    const QRect shown = e->drawing().pixelRect(0);
    // Three quarters across the shown picture lands in its red half, e.g. x + 90 on a 120-pixel
    // item.
    const QPoint onRed(shown.x() + shown.width() * 3 / 4, shown.center().y());
    // The click goes to the pick overlay, which lies over the canvas while the editor waits for a
    // colour.
    const auto click = [&e](QPoint at) {
        mouse(e->exportPickOverlay, QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(e->exportPickOverlay, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    };

    // Waiting for the click, nothing is written; Esc, or a click beside the picture, ends it so.
    const std::function<void()> endings[] = {[&e] { sendKey(e.get(), Qt::Key_Escape); },
                                             [&] { click(shown.bottomRight() + QPoint(5, 5)); }};
    for (const auto &end : endings) {
        // A Transparent GIF is not written at once. The editor first waits for the colour to be
        // clicked.
        e->saveAsFile();
        ASSERT_TRUE(e->exportPickMode());
        EXPECT_FALSE(e->exportPickOverlay->isHidden());
        EXPECT_FALSE(e->findChild<QLabel *>(QStringLiteral("PickNotice"))->isHidden());
        EXPECT_TRUE(e->saveFrame->isHidden()) << "the frames wait behind the picture";
        EXPECT_FALSE(e->saveButton->isEnabled()) << "so do their Alt keys";
        // The arrow keys do nothing while the editor waits, so the items keep their places.
        sendKey(e.get(), Qt::Key_Right);
        EXPECT_EQ(e->drawing().pixelRect(0), shown) << "the items stay where they are";
        end();
        EXPECT_FALSE(e->exportPickMode());
        EXPECT_TRUE(e->exportPickOverlay->isHidden());
        EXPECT_FALSE(e->saveFrame->isHidden());
        EXPECT_FALSE(QFile::exists(path("t.gif")));
    }

    // A click on the red half: red is the transparent colour, blue stays.
    e->saveAsFile();
    click(onRed);
    EXPECT_FALSE(e->exportPickMode());
    const QImage written = platform::decodeImage(tansy::test::readFile(path("t.gif"))).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(written.size(), QSize(120, 80));
    // (100, 40) lies in the red half, which became transparent. (20, 40) and (59, 79), the last
    // blue column and row, stay opaque blue.
    EXPECT_EQ(qAlpha(written.pixel(100, 40)), 0);
    EXPECT_EQ(written.pixel(20, 40), qRgb(0, 0, 255));
    EXPECT_EQ(written.pixel(59, 79), qRgb(0, 0, 255));
    EXPECT_TRUE(questions->warnings.isEmpty());
}

TEST_F(EditPicTest, ADamagedDrawingFileOpensTheClipsPictureInstead)
{
    const storage::ClipPaths paths = storage::clipboardClipPaths(0);
    writePictureClip(paths, solid(30, 20, Qt::red), "Graphic Clip");
    // 40 bytes of 0x7F cannot be read as a drawing. The editor reports this and falls back to the
    // clip's picture.
    tansy::test::writeFile(paths.drawing, QByteArray(40, '\x7F'));
    auto e = editor(paths);
    EXPECT_TRUE(e->openingProblem().startsWith("The drawing file is damaged"));
    ASSERT_EQ(e->drawing().liveCount(), 1);
    EXPECT_EQ(e->drawing().items[0].picture.size(), QSize(30, 20));
}

TEST_F(EditPicTest, TheMouseSelectsMovesAndBandsItems)
{
    const storage::ClipPaths paths = storage::clipboardClipPaths(0);
    writePictureClip(paths, solid(100, 100, Qt::red), "Graphic Clip");
    auto e = editor(paths);
    e->show();
    Drawing &d = e->drawing();
    // The first item is a 100x100 picture, so c lies inside it and, below, inside the second item
    // too.
    const QRect first = d.pixelRect(0);   // centred on the canvas
    ASSERT_EQ(first.size(), QSize(100, 100));
    ASSERT_EQ(first.center(), e->canvas->rect().center());
    e->addPicture(solid(20, 20, Qt::blue));   // centred too, on top
    QWidget *canvas = e->canvas;
    const QPoint c = first.center();
    const QRect second = d.pixelRect(1);

    // A press on the top item selects it; a drag moves it.
    mouse(canvas, QEvent::MouseButtonPress, c, Qt::LeftButton);
    EXPECT_EQ(d.selection, (std::vector<int>{1}));
    // The move holds the left button with no triggering button, as in a drag, so item 1 moves by
    // (30, 20).
    QMouseEvent move(QEvent::MouseMove, c + QPoint(30, 20), canvas->mapToGlobal(c + QPoint(30, 20)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    mouse(canvas, QEvent::MouseButtonRelease, c + QPoint(30, 20), Qt::LeftButton);
    EXPECT_EQ(d.pixelRect(1), second.translated(30, 20));
    EXPECT_EQ(d.pixelRect(0), first);
    EXPECT_TRUE(e->changed());

    // Ctrl+click adds the picture below; arrows move both.
    const QPoint corner = first.topLeft() + QPoint(10, 10);
    mouse(canvas, QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::ControlModifier);
    mouse(canvas, QEvent::MouseButtonRelease, corner, Qt::LeftButton, Qt::ControlModifier);
    // The selection keeps the order of picking: 1 first, then 0.
    EXPECT_EQ(d.selection, (std::vector<int>{1, 0}));
    EXPECT_TRUE(e->selectedFrame->isVisible());
    // Up moves every selected item one pixel. Item 1 ends at (30, 19) from its start.
    sendKey(canvas, Qt::Key_Up);
    EXPECT_EQ(d.pixelRect(0), first.translated(0, -1));
    EXPECT_EQ(d.pixelRect(1), second.translated(30, 19));

    // A press on the empty canvas clears the selection; a band selects what it meets.
    mouse(canvas, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    EXPECT_FALSE(d.selectionActive);
    // A band from (10, 10) to the centre of item 1's current place meets both items. The selection
    // lists them by index: {0, 1}.
    const QPoint bandEnd = second.center() + QPoint(30, 19);
    QMouseEvent band(QEvent::MouseMove, bandEnd, canvas->mapToGlobal(bandEnd), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &band);
    mouse(canvas, QEvent::MouseButtonRelease, bandEnd, Qt::LeftButton);
    EXPECT_EQ(d.selection, (std::vector<int>{0, 1}));
    // The unlock button clears the selection.
    e->unlockButton->click();
    EXPECT_FALSE(d.selectionActive);
}

TEST_F(EditPicTest, TextItemsTakeAndKeepTheRememberedStyle)
{
    // Style settings remembered from earlier text items. Transparency and border are set here to
    // values a new item must not take.
    settings().TextFontSize = 14;
    settings().TextBold = 1;
    settings().TextTransparent = 1;
    settings().TextBorder = 0;
    // Clipboard slot 3 has no clip. writePictureClip never ran for it.
    auto e = editor(storage::clipboardClipPaths(3));   // no clip: an empty canvas
    e->addText();
    const PicItem &r = e->drawing().items[1].record;
    EXPECT_EQ(r.fontSize, 14);
    EXPECT_EQ(r.bold, 1);
    // Size and weight come from the settings, but a new item ignores the remembered transparency
    // and border.
    EXPECT_EQ(r.transparent, 0) << "a new text item starts opaque";
    EXPECT_EQ(r.border, 1) << "and with a border";
    EXPECT_EQ(r.width, NewTextWidthTwips);
    EXPECT_TRUE(e->borderCheck->isChecked());
    // The chosen colour goes to both the item and the settings, so later items start with it.
    e->backColorButton->click();   // the scripted colour dialog answers blue
    EXPECT_EQ(e->drawing().items[1].record.backColor, 0xFF0000);
    EXPECT_EQ(settings().TextBackColor, 0xFF0000);
    // Toggling transparency on an existing item updates the settings as well.
    e->textTransparentCheck->click();
    EXPECT_EQ(e->drawing().items[1].record.transparent, 1);
    EXPECT_EQ(settings().TextTransparent, 1);
}

// "Graphic From Clip" through the real window: the window comes forward for the pick, rows that
// hold no picture and right releases are not taken, nothing is pasted, Escape and the close box
// cancel, and a release on a picture row adds that clip's picture as a new item.
TEST_F(EditPicTest, GraphicFromClipBringsTheWindowForThePickAndAddsTheClickedPicture)
{
    const storage::ClipPaths edited = storage::clipboardClipPaths(0);
    writePictureClip(edited, solid(400, 300, QColor(200, 230, 255)), "Graphic Clip");
    writePictureClip(storage::clipboardClipPaths(1), solid(120, 80, Qt::red), "Red");
    writeClip(storage::clipboardClipPaths(2), "Words");
    mainwindow::Edit &w = window();
    w.monitor().start();

    // Each pick runs its own wait: `during` acts in it, once the window is up.
    const auto pick = [&](EditPic *e, const std::function<void()> &during) {
        bool acted = false;
        QTimer::singleShot(0, [&] {
            acted = true;
            EXPECT_TRUE(w.isVisible() && !w.isMinimized()) << "the window comes forward for the pick";
            EXPECT_TRUE(w.rowHover().graphicEditorWaits);
            EXPECT_EQ(w.help().title(), "Adding graphic to image editor");
            EXPECT_FALSE(e->isEnabled()) << "the editor behind takes nothing meanwhile";
            EXPECT_FALSE(e->saveFrame->isVisible());
            during();
        });
        e->graphicFromClipButton->click();
        EXPECT_TRUE(acted);
        EXPECT_FALSE(w.isVisible()) << "the editor has the screen again";
        EXPECT_FALSE(w.rowHover().graphicEditorWaits);
        EXPECT_TRUE(e->isEnabled());
        EXPECT_TRUE(e->saveFrame->isVisible());
    };

    bool ran = false;
    // The outer timer runs inside the editor's wait. Each pick's wait nests inside that one.
    QTimer::singleShot(0, [&] {
        EditPic *e = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<EditPic *>(top); found && found->isVisible())
                e = found;
        ASSERT_TRUE(e);
        ran = true;
        ASSERT_TRUE(e->graphicFromClipButton->isEnabled());

        pick(e, [&] {
            // Neither release ends the pick. A text row is not taken, and a right release does
            // nothing.
            click(w.controls.clipboardRows[2], Qt::LeftButton);    // a text clip: not a picture
            click(w.controls.clipboardRows[1], Qt::RightButton);   // a right release neither picks nor edits
            EXPECT_TRUE(w.rowHover().graphicEditorWaits) << "still waiting";
            key(Qt::Key_Escape);
        });
        EXPECT_EQ(e->drawing().liveCount(), 1) << "Escape cancels: nothing added";

        // Closing the main window only minimises it, and that cancels the pick.
        pick(e, [&] { w.close(); });
        EXPECT_EQ(e->drawing().liveCount(), 1) << "the close box only minimises, which cancels";
        EXPECT_FALSE(e->changed());

        // A left release on the red picture row adds that picture as item 1.
        pick(e, [&] { click(w.controls.clipboardRows[1], Qt::LeftButton); });
        ASSERT_EQ(e->drawing().liveCount(), 2);
        const DrawingItem &added = e->drawing().items[1];
        EXPECT_EQ(added.picture.size(), QSize(120, 80));
        EXPECT_EQ(QColor(added.picture.pixel(5, 5)), QColor(Qt::red));
        EXPECT_EQ(e->drawing().selectedItem, 1);
        // The added item is last in the z-order, so it is drawn on top.
        EXPECT_EQ(e->drawing().zOrder.back(), 1) << "on top";
        EXPECT_TRUE(e->changed());
        e->saveButton->click();
        e->exitButton->click();
    });
    click(w.controls.clipboardRows[0], Qt::RightButton);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(pastes.empty()) << "releases during the pick paste nothing";
    EXPECT_TRUE(w.isVisible() && !w.isMinimized()) << "the window is back, not minimised, when the editor closes";
    EXPECT_TRUE(w.monitor().running());
    w.monitor().stop();
    // The saved picture: the red clip's picture over the middle of the edited one.
    const QImage saved = clipPicture(edited.data);
    ASSERT_EQ(saved.size(), QSize(400, 300));
    // The 120x80 red picture is centred on the 400x300 one, so the centre (200, 150) is red and
    // the corner (5, 5) keeps the original colour.
    EXPECT_EQ(QColor(saved.pixel(200, 150)), QColor(Qt::red));
    EXPECT_EQ(QColor(saved.pixel(5, 5)), QColor(200, 230, 255));
}

// What the pick answers: nothing (cancelled), a clip without a picture (told, nothing added),
// or a picture clip's data file. Without a picker the button is disabled.
TEST_F(EditPicTest, GraphicFromClipAddsOnlyAPictureThePickAnswers)
{
    const storage::ClipPaths picture = storage::clipboardClipPaths(1);
    writePictureClip(picture, solid(30, 20, Qt::green), "Green");
    const storage::ClipPaths words = storage::clipboardClipPaths(2);
    writeClip(words, "Words");
    // Without a picker set, Graphic From Clip is disabled.
    auto e = editor(storage::clipboardClipPaths(3));   // an empty canvas
    EXPECT_FALSE(e->graphicFromClipButton->isEnabled());

    const struct {
        QString answer;
        int liveAfter;
        int warnings;
    } cases[] = {{QString(), 0, 0}, {words.data, 0, 1}, {picture.data, 1, 1}};
    for (const auto &c : cases) {
        // The picker answers the current case's path in place of a click on a row.
        e->setClipPicker([&] { return c.answer; });
        ASSERT_TRUE(e->graphicFromClipButton->isEnabled());
        e->graphicFromClipButton->click();
        EXPECT_EQ(e->drawing().liveCount(), c.liveAfter) << c.answer.toStdString();
        EXPECT_EQ(questions->warnings.size(), c.warnings) << c.answer.toStdString();
    }
    // The item added last is the green 30x20 picture.
    EXPECT_EQ(e->drawing().items.back().picture.size(), QSize(30, 20));
    EXPECT_TRUE(e->saveButton->isEnabled()) << "something to save now";
}

// " Saving" shows while the clip's files are written and is gone when the save has finished.
TEST_F(EditPicTest, TheSavingBoxShowsWhileTheFilesAreWritten)
{
    const storage::ClipPaths paths = storage::clipboardClipPaths(0);
    writePictureClip(paths, solid(60, 40, Qt::red), "Graphic Clip");
    auto e = editor(paths);
    // Counts Show events on the saving box and notes whether the drawing file existed at that
    // moment. Slot 0 starts with no drawing file, since writePictureClip writes none.
    struct ShowWatch : QObject {
        QString drawingFile;
        int shown = 0;
        bool drawingExistedAtShow = true;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show) {
                ++shown;
                drawingExistedAtShow = QFileInfo::exists(drawingFile);
            }
            // Returning false lets the Show event go on to the box as normal.
            return false;
        }
    } watch;
    watch.drawingFile = paths.drawing;
    e->savingBox->installEventFilter(&watch);
    EXPECT_EQ(e->savingBox->windowTitle(), " Saving");
    e->addPicture(solid(5, 5, Qt::blue));
    ASSERT_TRUE(e->save());
    EXPECT_EQ(watch.shown, 1);
    // The drawing file was absent when the box appeared, so the box shows before any file is
    // written.
    EXPECT_FALSE(watch.drawingExistedAtShow) << "shown before the files are written";
    EXPECT_TRUE(QFileInfo::exists(paths.drawing));
    EXPECT_FALSE(e->savingBox->isVisible()) << "closed once the save has finished";
}

// " Help -": the pointer over any button or box of the shown frames tells what it does; over the
// canvas and over an image item their own help; Shift, Ctrl or Alt held keeps what is shown.
TEST_F(EditPicTest, TheHelpFrameTellsWhatTheControlUnderThePointerDoes)
{
    const storage::ClipPaths paths = storage::clipboardClipPaths(0);
    writePictureClip(paths, solid(100, 80, Qt::red), "Graphic Clip");
    auto e = editor(paths);
    e->show();
    QApplication::processEvents();
    // Sends a move with no buttons held. The default point is the widget's centre.
    const auto moveOver = [](QWidget *w, QPoint at = {}, Qt::KeyboardModifiers m = Qt::NoModifier) {
        if (at.isNull())
            at = w->rect().center();
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, m);
        QApplication::sendEvent(w, &move);
    };
    EXPECT_TRUE(e->helpFrame->isVisible());

    // Every button and box of the frames on show has its help.
    for (QWidget *frame : {static_cast<QWidget *>(e->graphicFrame), static_cast<QWidget *>(e->addFrame),
                           static_cast<QWidget *>(e->saveFrame)}) {
        ASSERT_TRUE(frame->isVisible());
        for (QWidget *control : frame->findChildren<QWidget *>()) {
            auto *button = qobject_cast<QAbstractButton *>(control);
            if (!button && !qobject_cast<QLineEdit *>(control))
                continue;
            // The help is blanked first, so a title left by the previous control cannot pass the
            // check.
            e->showHelp(QString(), 0);   // an empty frame between controls
            moveOver(control);
            EXPECT_FALSE(e->helpTitle().isEmpty())
                << control->objectName().toStdString() << " " << (button ? button->text().toStdString() : std::string());
        }
    }
    moveOver(e->graphicFromClipButton);
    EXPECT_EQ(e->helpTitle(), "Graphic From Clip");
    EXPECT_TRUE(e->helpLeft->text().contains("click a graphic clip"));
    // With Ctrl held, moving over Save keeps the Graphic From Clip help.
    moveOver(e->saveButton, {}, Qt::ControlModifier);
    EXPECT_EQ(e->helpTitle(), "Graphic From Clip") << "Ctrl freezes the help";
    moveOver(e->saveNewClipButton);
    EXPECT_EQ(e->helpTitle(), "Save as New Clip");

    // The canvas: its empty part, and the picture item in the middle.
    moveOver(e->canvas, QPoint(2, 2));
    EXPECT_EQ(e->helpTitle(), "Canvas");
    // The centre of the picture item shows the Image help rather than the Canvas help.
    moveOver(e->canvas, e->drawing().pixelRect(0).center());
    EXPECT_EQ(e->helpTitle(), "Image");
    EXPECT_TRUE(e->helpRight->text().startsWith("KEYBOARD:"));

    // The frames of a shape, a colour block and the drawing area's controls.
    const auto everyControlTells = [&](QWidget *frame) {
        ASSERT_TRUE(frame->isVisible());
        for (QWidget *control : frame->findChildren<QWidget *>()) {
            auto *button = qobject_cast<QAbstractButton *>(control);
            if (!control->isVisible() || (!button && !qobject_cast<QComboBox *>(control)))
                continue;
            e->showHelp(QString(), 0);
            moveOver(control);
            EXPECT_FALSE(e->helpTitle().isEmpty())
                << control->objectName().toStdString() << " " << (button ? button->text().toStdString() : std::string());
        }
    };
    e->addShapeItem();
    everyControlTells(e->shapeFrame);
    // Colour block sample 0 is chosen without asking.
    e->chooseBlockSample = [] { return 0; };
    e->addColorBlockItem();
    everyControlTells(e->blockFrame);
    // false starts a line drawing, which has no control points; the later call with true starts a
    // curve.
    e->startLineDrawing(false);
    everyControlTells(e->shapeFrame);
    moveOver(e->drawingArea);
    EXPECT_EQ(e->helpTitle(), "Drawing Canvas");
    EXPECT_FALSE(e->helpRight->text().contains("R or B")) << "a line has no control points";
    moveOver(e->canvas, QPoint(2, 2));
    EXPECT_EQ(e->helpTitle(), "") << "beside the drawing area the frame is empty";

    // Cropping: the lines' overlay and the crop frame tell how it works.
    e->finishLineDrawing();
    ASSERT_TRUE(e->cropMode());
    everyControlTells(e->cropFrame);
    moveOver(e->cropOverlay, QPoint(2, 2));
    EXPECT_EQ(e->helpTitle(), "Cropping");
    e->cancelCrop();

    // A curve drawing: "Inspect Curve", and the blue control point of the new curve at (300, 200).
    e->startLineDrawing(true);
    everyControlTells(e->shapeFrame);
    // (302, 201) is a few pixels from the new curve's blue control point at (300, 200), close
    // enough to show its help.
    moveOver(e->drawingArea, QPoint(302, 201));
    EXPECT_EQ(e->helpTitle(), "Curve Control Points");
    moveOver(e->drawingArea, QPoint(500, 500));
    EXPECT_EQ(e->helpTitle(), "Drawing Canvas");
    EXPECT_TRUE(e->helpRight->text().endsWith("To select red or blue points, R or B."));
}
