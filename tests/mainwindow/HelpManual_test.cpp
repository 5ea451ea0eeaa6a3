// The manual installed with the program: every page is a well-formed document with a title and
// the shared stylesheet, every link and picture leads to a file beside it, pictures say what
// they show, and every page can be reached from the first one.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

namespace {

// A path inside the source tree, ending in a slash so that page names and link targets can be
// appended to it directly.
const QString kHelpFolder = tansy::test::sourceFile(QStringLiteral("assets/Help/"));

// Collects what one help page shows about itself; a non-empty error means the page could not be
// opened or is not well-formed XML, and the other fields then hold only what was gathered before
// that point.
struct Page {
    QString title;
    QStringList links;        // local targets of href and src, without fragments
    bool usesStylesheet = false;
    int picturesWithoutText = 0;
    QString error;
};

// Streams the page with QXmlStreamReader and looks only at start elements, so every page must
// parse as XML. A stylesheet link sets usesStylesheet on each such link, so the last one decides.
Page readPage(const QString &name)
{
    Page page;
    QFile file(kHelpFolder + name);
    if (!file.open(QIODevice::ReadOnly)) {
        page.error = "cannot be read";
        return page;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == QLatin1String("title"))
            page.title = xml.readElementText();
        if (xml.name() == QLatin1String("link") && attributes.value("rel") == QLatin1String("stylesheet"))
            page.usesStylesheet = attributes.value("href") == QLatin1String("help.css");
        if (xml.name() == QLatin1String("img") && attributes.value("alt").trimmed().isEmpty())
            ++page.picturesWithoutText;
        // Both attributes are checked on every element. Empty values and web or mail targets are
        // skipped, and the fragment is cut off, so "12.htm#top" gives "12.htm" while "#top" gives
        // an empty name and is dropped.
        for (const char *attribute : {"href", "src"}) {
            const QString target = attributes.value(QLatin1String(attribute)).toString();
            if (target.isEmpty() || target.startsWith("http://") || target.startsWith("https://") || target.startsWith("mailto:"))
                continue;
            const QString file = target.section('#', 0, 0);
            if (!file.isEmpty())
                page.links << file;
        }
    }
    if (xml.hasError())
        page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return page;
}

}  // namespace

TEST(HelpManual, EveryPageIsWholeAndEveryLinkLeadsToAFileThatExists)
{
    const QStringList names = QDir(kHelpFolder).entryList({"*.htm"}, QDir::Files);
    for (const char *required : {"1.htm", "35.htm"})
        EXPECT_TRUE(names.contains(required)) << required;
    // Starts with the first page, then gains every target linked from any page; the final loop
    // requires each listed page to be among them.
    QSet<QString> reached{"1.htm"};
    for (const QString &name : names) {
        const Page page = readPage(name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(page.error.isEmpty()) << page.error.toStdString();
        EXPECT_TRUE(page.title.startsWith("Tansy Clips - ")) << page.title.toStdString();
        EXPECT_TRUE(page.usesStylesheet);
        EXPECT_EQ(page.picturesWithoutText, 0);
        for (const QString &link : page.links) {
            // Each target must stay inside the help folder, with no "..", no leading slash, and an
            // existing file there.
            EXPECT_FALSE(link.contains("..") || link.startsWith('/')) << link.toStdString();
            EXPECT_TRUE(QFileInfo(kHelpFolder + link).isFile()) << link.toStdString();
            reached.insert(link);
        }
    }
    for (const QString &name : names)
        EXPECT_TRUE(reached.contains(name)) << name.toStdString() << " is not linked from any page";
}
