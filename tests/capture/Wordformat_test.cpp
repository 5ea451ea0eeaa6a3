#include "CaptureTestSupport.h"
#include "capture/ClipboardMonitor.h"
#include "capture/Wordformat.h"
#include "platform/ClipboardMapping.h"
#include "storage/ClipFiles.h"
#include "storage/WordFiles.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tansy::test {
namespace {

using capture::readRegularFile;
using capture::Wordformat;
using capture::wordFolder;
using storage::FormatEntry;

// The system's temporary folder is "tmp" of the test's home, so the rest of the home (its
// ".ssh") lies outside it, as on a real desktop.
class WordformatTest : public CaptureTest {
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        temp.emplace(path("tmp"));
        QDir().mkpath(path(WordFolder));
    }
    static constexpr const char *WordFolder = "tmp/msohtmlclip1/01/";
    static QByteArray htmlLinking(const QString &file)
    {
        return "Version:1.0\r\nStartHTML:0000000105\r\n<html><link rel=File-List href=\"file:///" +
               QByteArray(file.toUtf8().mid(1)) + "\"><p>Text</p></html>";
    }
    QString word(const QString &name) const { return path(WordFolder) + name; }
    QByteArray wordHtml() const { return htmlLinking(word("filelist.xml")); }
    QByteArray jpeg(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::green);
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPEG");
        return out;
    }
    std::vector<FormatEntry> entriesWithHtml(const QByteArray &html, bool picture)
    {
        std::vector<FormatEntry> e;
        if (picture)
            e.push_back({8, "", "dib"});
        else
            e.push_back({1, "", "Text\0"});
        QByteArray stored = html;
        stored.replace(env().profileFolder.toUtf8(), "%ROOTDIR%");
        e.push_back({int32_t(env().htmlFormat), "HTML Format", stored});
        return e;
    }
    std::optional<ScopedTempPath> temp;
    platform::fake::FakeClipboard &cb = fake.clipboard;
    QString data = path("data/Clips/Clip0.img");
    QString thumb = path("data/Clips/Clip0.tmb");
};

TEST_F(WordformatTest, AttachesTheWordProcessorsFiles)
{
    const QByteArray xml = "<xml>list</xml>";
    writeFile(word("filelist.xml"), xml);
    writeFile(word("image001.jpg"), jpeg(40, 30));
    ASSERT_EQ(::mkfifo(word("pipe").toLocal8Bit().constData(), 0600), 0);
    ASSERT_EQ(::symlink(path("secret").toLocal8Bit().constData(), word("link.jpg").toLocal8Bit().constData()), 0);
    writeFile(path("secret"), "not a word processor's file");
    {
        QFile big(word("huge.bin"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(storage::WordFilesTotalLimit + 1));   // sparse: costs no disk
    }
    auto entries = entriesWithHtml(wordHtml(), false);
    const auto tail = Wordformat(data, wordHtml(), false, entries, thumb);

    const QByteArray file = readFile(data);
    EXPECT_TRUE(file.endsWith("Word Format Clip"));
    auto decoded = storage::decodeLayoutA(file);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->entries, entries);
    ASSERT_TRUE(decoded->tail.has_value());
    EXPECT_EQ(*decoded->tail, tail);
    std::set<QString> stored;
    for (const auto &a : tail.attachments) {
        stored.insert(a.path);
        EXPECT_EQ(a.data, readFile(QString(a.path).replace("%ROOTDIR%", env().profileFolder)));
    }
    EXPECT_EQ(stored, (std::set<QString>{"%ROOTDIR%/tmp/msohtmlclip1/01/filelist.xml",
                                         "%ROOTDIR%/tmp/msohtmlclip1/01/image001.jpg"}))
        << "no fifo, no link, no file over the limit";
    auto block = storage::decodeAttachmentBlock(file);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->size(), 2u);
    EXPECT_TRUE(cb.entries.empty()) << "without a picture the clipboard is left alone";
}

TEST_F(WordformatTest, APictureAmongTheFilesReplacesTheClipboardsPicture)
{
    // Two pictures of one size, so whichever the folder lists first gives the same result.
    writeFile(word("image001.jpg"), jpeg(40, 30));
    writeFile(word("image002.jpg"), jpeg(40, 30));
    auto entries = entriesWithHtml(wordHtml(), true);
    Wordformat(data, wordHtml(), true, entries, thumb);

    auto decoded = storage::decodeLayoutA(readFile(data));
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->entries.size(), 3u);
    EXPECT_EQ(decoded->entries[1].name, "HTML Format");
    EXPECT_EQ(decoded->entries[2].id, 8) << "one more bitmap after the HTML";
    EXPECT_EQ(platform::mapping::dibToImage(decoded->entries[2].data).size(), QSize(40, 30));
    EXPECT_EQ(decoded->tail->attachments.size(), 2u);
    auto trailer = storage::readNameTrailer(thumb);
    ASSERT_TRUE(trailer.has_value());
    EXPECT_EQ(trailer->name, "Graphic Clip");
    EXPECT_FALSE(QImage::fromData(storage::thumbnailBody(readFile(thumb)), "JPEG").isNull());
    EXPECT_TRUE(cb.isAvailable(env().ownFormat)) << "the new picture is marked";
    EXPECT_EQ(cb.image().size(), QSize(40, 30));
}

TEST_F(WordformatTest, NoAttachmentsGiveLongZero)
{
    writeFile(word("only.png"), jpeg(10, 10));
    struct Case {
        const char *what;
        QByteArray html;
        bool picture;
        size_t entries;
        bool block;
    };
    const Case cases[] = {
        {"from a web page", "SourceURL:https://example.org/\r\n" + wordHtml(), false, 2, false},
        {"no local link", "Version:1.0\r\n<a href=\"https://example.org/\">x</a>", false, 2, false},
        {"folder missing", "<a href=\"file:///nowhere/at/all/x.htm\">x</a>", false, 2, false},
        {"a single png is not taken as the picture", wordHtml(), true, 2, true},
    };
    for (const Case &c : cases) {
        auto entries = entriesWithHtml(c.html, c.picture);
        Wordformat(data, c.html, c.picture, entries, thumb);
        const QByteArray file = readFile(data);
        auto decoded = storage::decodeLayoutA(file);
        ASSERT_TRUE(decoded.has_value()) << c.what;
        EXPECT_EQ(decoded->entries.size(), c.entries) << c.what;
        EXPECT_EQ(file.endsWith("Word Format Clip"), c.block) << c.what;
        if (!c.block) {
            EXPECT_TRUE(file.endsWith(QByteArray(4, '\0'))) << c.what;
        }
    }
}

TEST_F(WordformatTest, FolderFromTheFirstLocalLink)
{
    EXPECT_EQ(wordFolder("<link href=\"file:///home/u/My%20Docs/x_files/filelist.xml\">"), "/home/u/My Docs/x_files/");
    EXPECT_EQ(wordFolder("<img src=\"file:///home/u/a.png\">"), "");
    EXPECT_EQ(wordFolder("<a href=\"http://x/\"> <a href=\"file:///tmp/f/a.htm\">"), "/tmp/f/");
}

TEST_F(WordformatTest, ReadsOnlyRegularFilesWithinTheLimit)
{
    writeFile(path("small"), "12345");
    ASSERT_EQ(::symlink(path("small").toLocal8Bit().constData(), path("link").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::mkfifo(path("fifo").toLocal8Bit().constData(), 0600), 0);
    struct Case {
        QString file;
        qint64 limit;
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        {path("small"), 5, QByteArray("12345")},
        {path("small"), 4, std::nullopt},
        {path("link"), 100, QByteArray("12345")},
        {path("fifo"), 100, std::nullopt},
        {"/dev/zero", 100, std::nullopt},
        {home(), 100, std::nullopt},
        {path("missing"), 100, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readRegularFile(c.file, c.limit), c.expected) << c.file.toStdString();
}

struct MonitorHostStub : capture::MonitorHost {
    void endProgram() override {}
    bool isOwnWindow(platform::WindowId) override { return false; }
    bool isMinimised() override { return false; }
    bool singleColumnDisplay() override { return false; }
    QPoint windowTopLeftTwips() override { return {}; }
    QString caption() override { return "c"; }
    void setCaption(const QString &) override {}
};

// Whether any file below `folder` holds `bytes`.
bool anyFileHolds(const QString &folder, const QByteArray &bytes)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (readFile(it.next()).contains(bytes))
            return true;
    return false;
}

// Through the monitor: a word-processor copy with text ends with the attachment block.
TEST_F(WordformatTest, MonitorCompletesAWordClip)
{
    writeFile(word("filelist.xml"), "<xml/>");
    MonitorHostStub host;
    capture::ClipboardColumn column;
    capture::ClipboardMonitor monitor(host, column);
    cb.setContent({{1, "Text\0"}, {env().htmlFormat, wordHtml()}});
    monitor.tick();
    monitor.finishQueuedCaptures();
    const QByteArray file = readFile(path("data/Clips/Clip0.img"));
    EXPECT_TRUE(file.endsWith("Word Format Clip"));
    auto decoded = storage::decodeLayoutA(file);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->entries.back().name, "HTML Format");
    EXPECT_TRUE(decoded->entries.back().data.contains("href=\"file://%ROOTDIR%/tmp/msohtmlclip1/01/filelist.xml\""));
    EXPECT_EQ(readFile(path("data/History/Clip0.img")), file);
}

// Through the monitor: the word processor's picture takes the place of the content it came
// with once the clip is stored, but a copy made while the clip was being stored stays.
TEST_F(WordformatTest, MonitorPutsTheWordPictureOnlyOverTheContentItCameWith)
{
    writeFile(word("image001.jpg"), jpeg(40, 30));
    writeFile(word("image002.jpg"), jpeg(40, 30));
    QImage copied(20, 10, QImage::Format_RGB32);
    copied.fill(Qt::red);
    for (const bool copiedMeanwhile : {false, true}) {
        SCOPED_TRACE(copiedMeanwhile ? "another program copied while the clip was stored" : "nothing copied since");
        MonitorHostStub host;
        capture::ClipboardColumn column;
        capture::ClipboardMonitor monitor(host, column);
        cb.setContent({{platform::CF_DIB, platform::mapping::imageToDib(copied)}, {env().htmlFormat, wordHtml()}},
                      copied);
        monitor.tick();   // read and marked; stored on the capture thread, placed below
        if (copiedMeanwhile)
            cb.setContent({{1, "newer"}});
        monitor.finishQueuedCaptures();
        if (copiedMeanwhile) {
            EXPECT_EQ(cb.text(), "newer");
            EXPECT_FALSE(cb.isAvailable(platform::CF_DIB));
        } else {
            EXPECT_EQ(cb.image().size(), QSize(40, 30)) << "the word processor's picture replaced the copy";
            EXPECT_TRUE(cb.isAvailable(env().ownFormat));
        }
    }
}

// HTML on the clipboard links into the user's key folder, the temporary folder itself, a
// folder below it that is a link, or a system folder: the clip and its history copy keep
// their HTML, end with a Long 0, and no byte of those files reaches the data folder.
TEST_F(WordformatTest, LinksOutsideTheTemporaryFolderAttachNothing)
{
    const QByteArray key = "-----BEGIN OPENSSH PRIVATE KEY----- 0123456789";
    QDir().mkpath(path(".ssh"));
    writeFile(path(".ssh/id_ed25519"), key);
    writeFile(path("tmp/loose.txt"), key);
    ASSERT_TRUE(QFile::link(path(".ssh"), path("tmp/keys")));
    struct Case {
        const char *what;
        QString linked;
    };
    const Case cases[] = {
        {"the key folder", path(".ssh/id_ed25519")},
        {"the temporary folder itself", path("tmp/loose.txt")},
        {"a link below the temporary folder", path("tmp/keys/id_ed25519")},
        {"up and out of the temporary folder", path("tmp/msohtmlclip1/../../.ssh/id_ed25519")},
        {"a system folder", "/usr/lib/os-release"},
    };
    MonitorHostStub host;
    capture::ClipboardColumn column;
    capture::ClipboardMonitor monitor(host, column);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray html = htmlLinking(c.linked);
        cb.setContent({{1, QByteArray(c.what) + '\0'}, {env().htmlFormat, html}});
        monitor.tick();
        monitor.finishQueuedCaptures();
        const QByteArray file = readFile(data);
        EXPECT_TRUE(file.endsWith(QByteArray(4, '\0')));
        EXPECT_FALSE(file.endsWith("Word Format Clip"));
        auto decoded = storage::decodeLayoutA(file);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->entries.back().name, "HTML Format");
        EXPECT_FALSE(anyFileHolds(path("data"), key));
    }
}

TEST_F(WordformatTest, AttachedFilesTogetherStayWithinTheLimit)
{
    for (const char *name : {"a.bin", "b.bin", "c.bin"}) {
        QFile f(word(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(storage::WordFilesTotalLimit / 3 + 1));   // sparse: costs no disk
    }
    writeFile(word("small.xml"), "<xml/>");
    auto files = storage::readWordFiles(path(WordFolder));
    ASSERT_TRUE(files.has_value());
    qint64 total = 0;
    for (const auto &f : *files)
        total += f.data.size();
    EXPECT_LE(total, storage::WordFilesTotalLimit);
    EXPECT_EQ(files->size(), 3u) << "two of the large files and the small one";
}

}  // namespace
}  // namespace tansy::test
