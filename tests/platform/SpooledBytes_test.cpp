// Bytes served on the clipboard from a private file: read back byte for byte in pieces, never
// past what was written, never left with a name, and refused (said once) when the file no
// longer holds them.
#include "platform/ClipboardMapping.h"
#include "platform/SpooledBytes.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tansy;
using platform::SpooledBytes;

namespace {

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(17);
    for (char &c : bytes)
        c = char(generator.generate() & 0xFF);
    return bytes;
}

// A PNG of noise (it hardly compresses).
QByteArray noisePng(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QRandomGenerator generator(5);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, generator.generate() | 0xFF000000u);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

// The file descriptors of this process that point into `folder`.
QStringList openFilesIn(const QString &folder)
{
    QStringList found;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(folder + QLatin1Char('/')))
            found << fds.filePath(fd);
    }
    return found;
}

// The warnings the code under test gave while it lives.
struct Warnings {
    static inline QStringList said;
    QtMessageHandler before;
    Warnings()
    {
        said.clear();
        before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            said << message;
        });
    }
    ~Warnings() { qInstallMessageHandler(before); }
};

class SpooledBytesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.filePath(QStringLiteral("cache/tansyclips")); }
};

}  // namespace

TEST_F(SpooledBytesTest, ReadInPiecesGivesTheBytesExactlyFromMemoryAndFromTheFile)
{
    const QByteArray original = randomBytes(300 * 1024 + 7);
    auto spool = std::make_shared<SpooledBytes>(original, QStringLiteral("the picture (image/png)"));
    for (const bool inFile : {false, true}) {
        SCOPED_TRACE(inFile ? "from the file" : "from memory");
        if (inFile) {
            ASSERT_TRUE(spool->moveToFile(folder()));
            ASSERT_TRUE(spool->inFile());
        }
        EXPECT_EQ(spool->readAll(), original);
        for (const qint64 piece : {qint64(1), qint64(4096), qint64(65537), qint64(original.size())}) {
            SCOPED_TRACE(piece);
            QByteArray joined;
            for (qint64 at = 0; at < original.size(); at += piece) {
                const std::optional<QByteArray> got = spool->read(at, piece);
                ASSERT_TRUE(got);
                ASSERT_EQ(got->size(), std::min(piece, original.size() - at));
                joined += *got;
            }
            EXPECT_EQ(joined, original);
        }
        // Never past the end: a piece reaching over it is cut there, one starting past it is none.
        EXPECT_EQ(spool->read(original.size() - 3, 100), original.right(3));
        EXPECT_EQ(spool->read(original.size(), 10), QByteArray());
        EXPECT_FALSE(spool->read(original.size() + 1, 10));
        EXPECT_FALSE(spool->read(-1, 10));
        // Through the device the decoders read from, with seeks back and forth.
        platform::SpooledBytesDevice device(spool);
        EXPECT_EQ(device.size(), original.size());
        ASSERT_TRUE(device.seek(100000));
        EXPECT_EQ(device.read(5000), original.mid(100000, 5000));
        ASSERT_TRUE(device.seek(0));
        EXPECT_EQ(device.readAll(), original);
    }
}

TEST_F(SpooledBytesTest, TheFileHasNoNameInAPrivateFolderAndGoesWithTheBytes)
{
    const QByteArray original = randomBytes(100000);
    auto spool = std::make_shared<SpooledBytes>(original, QStringLiteral("the picture"));
    ASSERT_TRUE(spool->moveToFile(folder()));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    const QStringList open = openFilesIn(QDir(folder()).canonicalPath());
    ASSERT_EQ(open.size(), 1);
    EXPECT_TRUE(QFile::symLinkTarget(open.first()).contains(QLatin1String("(deleted)"))
                || !QFileInfo::exists(QFile::symLinkTarget(open.first())));
    spool.reset();
    EXPECT_TRUE(openFilesIn(QDir(folder()).canonicalPath()).isEmpty());
}

TEST_F(SpooledBytesTest, AFolderOfOursOpenToOthersIsTightenedAndALinkedFolderIsRefused)
{
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    SpooledBytes first(randomBytes(1000), QStringLiteral("the picture"));
    ASSERT_TRUE(first.moveToFile(open));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(open).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A link in the folder's place could lead the file anywhere: the bytes stay in memory.
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    const QString linked = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, linked));
    const QByteArray original = randomBytes(5000);
    Warnings warnings;
    SpooledBytes second(original, QStringLiteral("the picture (image/png)"));
    EXPECT_FALSE(second.moveToFile(linked));
    EXPECT_FALSE(second.inFile());
    EXPECT_EQ(second.readAll(), original);
    ASSERT_EQ(warnings.said.size(), 1);
    EXPECT_TRUE(warnings.said.first().contains(QLatin1String("the picture (image/png) is kept in memory")));
}

TEST_F(SpooledBytesTest, AFileThatLostItsBytesServesNothingAndSaysSoOnce)
{
    const QByteArray original = noisePng(300, 200);
    const qint64 size = original.size(), cut = size * 3 / 4;
    ASSERT_TRUE(platform::mapping::decodePictureAsDib(original, QStringLiteral("image/png")));
    auto spool = std::make_shared<SpooledBytes>(original, QStringLiteral("the picture (image/png)"));
    ASSERT_TRUE(spool->moveToFile(folder()));
    platform::SpooledMimeData mime;
    mime.setData(QStringLiteral("text/plain"), "words");
    mime.setSpooled(QStringLiteral("image/png"), spool);
    ASSERT_TRUE(mime.hasFormat(QStringLiteral("image/png")));
    ASSERT_EQ(mime.data(QStringLiteral("image/png")), original);

    // The file cut short behind the program's back (what a failing disk would give).
    const QStringList open = openFilesIn(QDir(folder()).canonicalPath());
    ASSERT_EQ(open.size(), 1);
    const int fd = ::open(QFile::encodeName(open.first()).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, cut), 0);
    ::close(fd);

    Warnings warnings;
    EXPECT_FALSE(spool->intact());
    EXPECT_FALSE(spool->readAll());
    EXPECT_FALSE(spool->read(cut - 10, 20));             // would reach past the cut
    EXPECT_EQ(spool->read(0, 1000), original.left(1000));   // what is still there is right
    EXPECT_FALSE(mime.hasFormat(QStringLiteral("image/png")));   // a paste is refused
    EXPECT_TRUE(mime.data(QStringLiteral("image/png")).isEmpty());
    EXPECT_EQ(mime.data(QStringLiteral("text/plain")), QByteArray("words"));
    ASSERT_EQ(warnings.said.size(), 1);
    EXPECT_TRUE(warnings.said.first().contains(QStringLiteral("the picture (image/png) (%1 bytes) can no longer be read").arg(size)))
        << warnings.said.first().toStdString();

    // A picture decoded from such a file is refused, not filled with what is not there.
    platform::SpooledBytesDevice device(spool);
    EXPECT_FALSE(platform::mapping::decodePictureAsDib(device, QStringLiteral("image/png")));
}

TEST_F(SpooledBytesTest, SpooledFormatsKeepTheirPlaceAndTheirBytes)
{
    const QByteArray png = noisePng(300, 200);
    auto spool = std::make_shared<SpooledBytes>(png, QStringLiteral("the picture (image/png)"));
    ASSERT_TRUE(spool->moveToFile(folder()));
    platform::SpooledMimeData mime;
    mime.setData(QStringLiteral("text/html"), "<img>");
    mime.setSpooled(QStringLiteral("image/png"), spool);
    mime.setData(QStringLiteral("application/x-marks"), "marks");
    EXPECT_EQ(mime.formats(), QStringList({"text/html", "image/png", "application/x-marks"}));
    EXPECT_EQ(mime.data(QStringLiteral("image/png")), png);

    // Decoded from the file, the bitmap is the one decoding the bytes in memory gives.
    platform::SpooledBytesDevice device(spool);
    const auto fromFile = platform::mapping::decodePictureAsDib(device, QStringLiteral("image/png"));
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(*fromFile, platform::mapping::decodePictureAsDib(png, QStringLiteral("image/png")));
}

TEST_F(SpooledBytesTest, NamesACrashLeftBehindAreRemovedAndNothingElse)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    test::writeFile(folder() + "/.spool-4242-abc", "left by a crash");
    test::writeFile(folder() + "/notes.txt", "not ours to remove");
    platform::removeSpoolLeftovers(folder());
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList({"notes.txt"}));
}
