// Any text through every clean-up service: nothing may crash or hang, and each result keeps
// the promises its button makes (only ASCII left, no lone CR left, no double blank, ...).
// The first byte chooses how the rest becomes text: Latin-1, UTF-8, or raw UTF-16 (which
// reaches lone surrogates and every other code unit).
#include "text/TextCleanUp.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tansy::text;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

QString textFrom(const uint8_t *data, size_t size)
{
    if (size == 0)
        return QString();
    const char *rest = reinterpret_cast<const char *>(data + 1);
    const qsizetype n = qsizetype(size - 1);
    switch (data[0] % 3) {
    case 0:
        return QString::fromLatin1(rest, n);
    case 1:
        return QString::fromUtf8(rest, n);
    default:
        return QString(reinterpret_cast<const QChar *>(rest), n / 2);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = textFrom(data, size);
    const qsizetype n = text.size();
    QString withoutBlanks = text;
    withoutBlanks.remove(QChar(' '));

    const QString html = StripHtml(text);
    check(html == text || html.size() <= 4 * n + 16, "StripHtml output stays in proportion");
    int calls = 0;
    check(StripHtml(text, [&] { ++calls; }) == html, "StripHtml gives the same result when events run");

    const QString quotes = StripQuoteMarks(text);
    check(quotes.size() <= n, "StripQuoteMarks only removes");
    check(StripQuoteMarks(quotes) == quotes, "StripQuoteMarks leaves nothing for a second run");

    const QString spaces = StripSpaces(text);
    check(!spaces.startsWith(' ') && !spaces.contains("  ") && !spaces.contains("\r ") && !spaces.contains("\n "),
          "StripSpaces leaves no leading or repeated blank");
    check(RemoveBlanks(spaces) == withoutBlanks, "StripSpaces removes blanks only");

    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        const QString joined = JoinLines(text, button);
        check(joined.size() <= n, "JoinLines never grows the text");
        QString a = joined, b = text;
        for (QString *s : {&a, &b}) {
            s->remove(QChar('\r'));
            s->remove(QChar('\n'));
            s->remove(QChar(' '));
        }
        check(a == b, "JoinLines changes only line breaks and blanks");
    }

    const QString blankLines = StripBlankLines(text);
    check(blankLines.size() <= 2 * n, "StripBlankLines output stays in proportion");
    check(!blankLines.contains(" \r"), "StripBlankLines leaves no blank before a CR");
    // Each end loses at most 49 characters: an end is trimmed whole where the text's blanks and
    // line breaks there are no more than that.
    auto endRun = [&](bool fromStart) {
        qsizetype k = 0;
        while (k < n && QStringLiteral(" \r\n").contains(text[fromStart ? k : n - 1 - k]))
            ++k;
        return k;
    };
    if (endRun(true) <= 49)
        check(!blankLines.startsWith('\r') && !blankLines.startsWith('\n'), "StripBlankLines trims the start");
    if (endRun(false) <= 49)
        check(!blankLines.endsWith('\r') && !blankLines.endsWith('\n') && !blankLines.endsWith(' '),
              "StripBlankLines trims the end");

    const QString crlf = CrToCrLf(text);
    for (qsizetype i = 0; i < crlf.size(); ++i)
        check(crlf[i] != '\r' || (i + 1 < crlf.size() && crlf[i + 1] == '\n'), "CrToCrLf leaves no lone CR");
    QString back = crlf;
    back.replace("\r\n", "\r");
    QString original = text;
    original.replace("\r\n", "\r");
    check(back == original, "CrToCrLf only adds LFs");

    const QString ascii = StripNonAscii(text);
    for (QChar c : ascii)
        check(c.unicode() < 127, "StripNonAscii keeps codes below 127 only");

    check(!RemoveBlanks(text).contains(' '), "RemoveBlanks removes every blank");

    // The entity decoder over every short piece of the text.
    for (qsizetype i = 0; i < n && i < 64; ++i) {
        const std::optional<QString> decoded = DecodeEntity(text.mid(i, 8));
        check(!decoded || decoded->size() <= 1, "DecodeEntity gives at most one character");
    }
    return 0;
}
