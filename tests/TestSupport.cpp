/*
 * Gives each test a fresh temporary home: SetUp points the fake desktop's two special folders into
 * it, installs the fake and clears file problems noted by earlier tests. The free helpers read and
 * write whole files, locate fixtures in the source tree and spell out control and non-ASCII
 * characters for failure messages.
 */
#include "TestSupport.h"

#include "storage/FileIO.h"

#include <QDir>
#include <QFile>

namespace tansy::test {

void TempHomeTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.path() + "/.local/share");
    fake.shell.folders[26] = dir.path() + "/.local/share";
    fake.shell.folders[40] = dir.path();
    fake.install();
    storage::resetFileProblems();   // what earlier tests were told is not this test's
}

// A file that cannot be opened reads as an empty array, so a missing file and an empty one compare
// the same.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QString sourceFile(const QString &relative) { return QStringLiteral(TANSY_SOURCE_DIR "/") + relative; }

std::string esc(const QString &s)
{
    std::string out;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'\r')
            out += "\\r";
        else if (u == u'\n')
            out += "\\n";
        else if (u == u'\t')
            out += "\\t";
        else if (u < 32 || u >= 127)
            out += "\\u{" + std::to_string(unsigned(u)) + "}";
        else
            out += char(u);
    }
    return out;
}

}  // namespace tansy::test
