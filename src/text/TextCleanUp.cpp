#include "text/TextCleanUp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLatin1StringView>
#include <algorithm>
#include <array>
#include <vector>

namespace tansy::text {

namespace {

constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';
constexpr char16_t Blank = u' ';
constexpr char16_t Bullet = 0x2022;   // the list bullet (code 149 of the Windows code page)

// Comparisons of tag names ignore case, for ASCII letters only (so that no Unicode case
// folding turns some other character into a tag name).
char16_t upperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
char16_t lowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// `word` is given in upper case.
bool startsWithWord(QStringView s, QLatin1StringView word)
{
    if (s.size() < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (upperAscii(s[i].unicode()) != word[i].unicode())
            return false;
    }
    return true;
}

bool equalsWord(QStringView s, QLatin1StringView word)
{
    return s.size() == word.size() && startsWithWord(s, word);
}

// The tag name is the word itself or the word followed by a blank and attributes.
bool isTag(QStringView name, QLatin1StringView word)
{
    return startsWithWord(name, word) && (name.size() == word.size() || name[word.size()] == Blank);
}

// A line break tag: "BR", "BR clear=all", and the XHTML forms "BR/" and "BR /".
bool isLineBreakTag(QStringView name)
{
    return isTag(name, QLatin1StringView("BR")) ||
           (startsWithWord(name, QLatin1StringView("BR")) && name.size() > 2 && name[2] == u'/');
}

QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == Blank)
        ++b;
    while (e > b && s[e - 1] == Blank)
        --e;
    return s.mid(b, e - b);
}

// Whether the text without its blanks equals (or, with `prefix`, begins with) `word`.
bool withoutBlanksMatches(QStringView s, QLatin1StringView word, bool prefix)
{
    qsizetype w = 0;
    for (QChar c : s) {
        if (c == Blank)
            continue;
        if (w == word.size())
            return prefix;
        if (upperAscii(c.unicode()) != word[w].unicode())
            return false;
        ++w;
    }
    return w == word.size();
}

bool isLineBreakChar(char16_t c) { return c == CR || c == LF; }

// Runs `letEventsRun` now and then: it checks the clock only every 1024 steps and calls back
// once at least `IntervalMs` of work have passed since the last call.
class EventPacer {
public:
    explicit EventPacer(const LetEventsRun &letEventsRun) : m_letEventsRun(letEventsRun)
    {
        if (m_letEventsRun)
            m_clock.start();
    }
    void step()
    {
        if (!m_letEventsRun || ++m_steps < 1024)
            return;
        m_steps = 0;
        if (m_clock.elapsed() >= IntervalMs) {
            m_letEventsRun();
            m_clock.restart();
        }
    }

private:
    static constexpr qint64 IntervalMs = 8;
    const LetEventsRun &m_letEventsRun;
    QElapsedTimer m_clock;
    int m_steps = 0;
};

// Decides, for each table row, whether it fits on one line. Reading forward from the row's
// tag, tag by tag: "/TR" or "/TABLE" give the verdict (compact when the cells held fewer than
// 65 characters), a nested "TABLE" makes the row not compact, and a "TD" or "TH" cell is read
// up to its "/TD": every character outside tags counts, and a "P" or "BR" inside the cell
// makes the row not compact (its end is still looked for). A row whose look-ahead runs off the
// end of the text ends the conversion.
//
// Every row's look-ahead follows the same chain of tags from some point on, so the verdicts
// are worked out once for every tag position, from the end backwards. That keeps pages with
// thousands of rows (or rows that never close) linear.
class RowVerdicts {
public:
    RowVerdicts(const QString &text, EventPacer &pacer)
    {
        const qsizetype n = text.size();
        qsizetype pos = 0;
        while (true) {
            pacer.step();
            const qsizetype open = text.indexOf(u'<', pos);
            if (open < 0)
                break;
            const qsizetype close = text.indexOf(u'>', open + 1);
            if (close < 0)
                break;
            m_close.push_back(close);
            m_kind.push_back(classify(QStringView(text).mid(open + 1, close - open - 1)));
            m_open.push_back(open);
            pos = close + 1;
        }
        const qsizetype m = qsizetype(m_close.size());
        // gapSum[k]: characters outside tags between the first tag and tag k.
        std::vector<qint64> gapSum(m + 1, 0);
        for (qsizetype k = 0; k < m; ++k) {
            const qsizetype nextOpen = k + 1 < m ? m_open[k + 1] : n;
            gapSum[k + 1] = gapSum[k] + (nextOpen - m_close[k] - 1);
        }
        // cellStop[k]: the first tag from k on that ends a cell (m when none).
        std::vector<qsizetype> cellStop(m + 1, m);
        for (qsizetype k = m - 1; k >= 0; --k)
            cellStop[k] = (m_kind[k] == CellEnd || m_kind[k] == CellBreak) ? k : cellStop[k + 1];
        // m_from[k]: the outcome of a look-ahead that starts at tag k outside any cell.
        m_from.assign(m + 1, Outcome{Ending::RunsOut, 0});
        for (qsizetype k = m - 1; k >= 0; --k) {
            switch (m_kind[k]) {
            case RowEnd:
                m_from[k] = {Ending::Verdict, 0};
                break;
            case NestedTable:
                m_from[k] = {Ending::NotCompact, 0};
                break;
            case Cell: {
                const qsizetype stop = cellStop[k + 1];
                if (stop == m)
                    m_from[k] = {Ending::RunsOut, 0};
                else if (m_kind[stop] == CellBreak)   // the row cannot be compact; its end is still looked for
                    m_from[k] = {m_from[stop + 1].ending, CompactLimit + 1 + m_from[stop + 1].cellText};
                else
                    m_from[k] = {m_from[stop + 1].ending, gapSum[stop] - gapSum[k] + m_from[stop + 1].cellText};
                break;
            }
            default:
                m_from[k] = m_from[k + 1];
                break;
            }
        }
        m_open.clear();
        m_open.shrink_to_fit();
    }

    // The verdict for the row whose tag ends with the ">" at `tagEnd`.
    bool compact(qsizetype tagEnd) const
    {
        const Outcome &o = from(tagEnd);
        return o.ending == Ending::Verdict && o.cellText < CompactLimit;
    }
    // The text ends before the row's look-ahead reaches a verdict.
    bool runsOut(qsizetype tagEnd) const { return from(tagEnd).ending == Ending::RunsOut; }

private:
    static constexpr qint64 CompactLimit = 65;

    enum Kind : unsigned char { Other, RowEnd, NestedTable, Cell, CellEnd, CellBreak };
    enum class Ending : unsigned char { Verdict, NotCompact, RunsOut };
    struct Outcome {
        Ending ending;
        qint64 cellText;   // characters counted in cells before the verdict
    };

    // The outcome of the look-ahead of the row whose tag ends at `tagEnd`.
    const Outcome &from(qsizetype tagEnd) const
    {
        const auto it = std::lower_bound(m_close.begin(), m_close.end(), tagEnd);
        const qsizetype start = qsizetype(it - m_close.begin()) + (it != m_close.end() && *it == tagEnd ? 1 : 0);
        return m_from[start];
    }

    static Kind classify(QStringView content)
    {
        const QStringView name = trimBlanks(content);
        if (equalsWord(name, QLatin1StringView("/TR")) || equalsWord(name, QLatin1StringView("/TABLE")))
            return RowEnd;
        if (isTag(name, QLatin1StringView("TABLE")))
            return NestedTable;
        if (isTag(name, QLatin1StringView("TD")) || isTag(name, QLatin1StringView("TH")))
            return Cell;
        if (withoutBlanksMatches(content, QLatin1StringView("/TD"), false))
            return CellEnd;
        if (isTag(name, QLatin1StringView("P")) || isLineBreakTag(name))
            return CellBreak;
        return Other;
    }

    std::vector<qsizetype> m_open;
    std::vector<qsizetype> m_close;
    std::vector<Kind> m_kind;
    std::vector<Outcome> m_from;
};

// HTML to readable text; one object per conversion.
class HtmlStripper {
public:
    HtmlStripper(const QString &text, const LetEventsRun &letEventsRun)
        : t(text), n(text.size()), m_pacer(letEventsRun)
    {
        m_inBody = !text.contains(QLatin1StringView("<BODY"), Qt::CaseInsensitive);
        m_out.reserve(n);
    }

    // The converted text, or nothing when the conversion fails.
    std::optional<QString> run()
    {
        qsizetype i = 0;
        while (i < n) {
            m_pacer.step();
            const char16_t c = t[i].unicode();
            if (c == u'<' && !m_inComment) {
                // The tag's content runs up to the next ">"; a comment opening "<!--" ends the
                // tag at once. A tag left open, or closed by the last character of the text,
                // ends the conversion.
                const bool opensComment =
                    i + 3 < n && t[i + 1] == u'!' && t[i + 2] == u'-' && t[i + 3] == u'-';
                const qsizetype end = opensComment ? i + 3 : t.indexOf(u'>', i + 1);
                if (end < 0 || end == n - 1)
                    return m_out;
                const QStringView content = QStringView(t).mid(i + 1, opensComment ? 3 : end - i - 1);
                lookAheadAfterTag(end + 1);
                i = end + 1;
                const QStringView name = trimBlanks(content);
                if (name.startsWith(u'/'))
                    closingTag(content, name);
                else
                    openingTag(name, end, i);
                continue;
            }
            if (!m_inBody) {
                m_out += QChar(c);
                ++i;
                continue;
            }
            if (c == Blank) {
                blank();
                ++i;
            } else if (c <= 30) {
                blank();
                m_textSeen = true;
                ++i;
            } else if (c == u'&') {
                if (!entity(i))
                    return std::nullopt;
            } else if (c == u'-') {
                if (m_inComment) {
                    // The comment ends at the first ">" where what was read from this "-",
                    // blanks left out, ends with "-->".
                    const qsizetype close = commentEnd(i);
                    if (close < 0)
                        return m_out;
                    m_inComment = false;
                    i = close + 1;
                    continue;
                }
                if (m_textSeen && !suppressed())
                    produce(QChar(c));
                ++i;
            } else if (c == u'<') {
                ++i;   // a "<" inside a comment
            } else {
                m_textSeen = true;
                if (!suppressed() && c > 31)
                    produce(QChar(c));
                ++i;
            }
        }
        return m_out;
    }

private:
    bool suppressed() const { return m_inComment || m_inScript; }

    void produce(QStringView s)
    {
        m_out += s;
        m_lineLength += s.size();
        m_blankPending = m_lineBreakMade = m_paragraphBreakMade = false;
    }
    void produce(QChar c) { produce(QStringView(&c, 1)); }

    void blank()
    {
        if (m_blankPending)
            return;
        if (!suppressed()) {
            m_out += QChar(Blank);
            if (++m_lineLength >= 75) {
                m_out += QLatin1StringView("\r\n");
                m_lineLength = 0;
            }
        }
        m_blankPending = true;
    }

    void lineBreak()
    {
        m_out += QLatin1StringView("\r\n");
        m_lineBreakMade = true;
        m_lineLength = 0;
    }

    void paragraphBreak()
    {
        m_out += QLatin1StringView("\r\n\r\n");
        m_lineLength = 0;
    }

    // Blanks and control characters right after a tag: followed by another tag, no blank may
    // come of them; followed by text, a blank comes of them when the last one is a blank, and
    // none when it is a line break or other control character.
    void lookAheadAfterTag(qsizetype p)
    {
        if (p >= n || t[p].unicode() > 32)
            return;
        qsizetype k = p;
        while (k < n && t[k].unicode() <= 32)
            ++k;
        if (k == n)
            return;
        if (t[k] == u'<')
            m_blankPending = true;
        else
            m_blankPending = t[k - 1] != Blank;
    }

    // "&name;" with the ";" within seven characters and no other "&" before it.
    bool entity(qsizetype &i)
    {
        qsizetype semi = -1;
        for (qsizetype k = i + 1; k <= i + 7 && k < n; ++k) {
            if (t[k] == u';') {
                semi = k;
                break;
            }
            if (t[k] == u'&')
                break;
        }
        if (semi < 0) {
            if (!suppressed())
                produce(QChar(u'&'));
            ++i;
            return true;
        }
        if (!suppressed()) {
            const std::optional<QString> decoded = DecodeEntity(t.mid(i + 1, semi - i - 1));
            if (!decoded)
                return false;
            if (!decoded->isEmpty())
                produce(*decoded);
        }
        i = semi + 1;
        return true;
    }

    qsizetype commentEnd(qsizetype from) const
    {
        char16_t a = 0, b = 0;
        for (qsizetype k = from; k < n; ++k) {
            const char16_t c = t[k].unicode();
            if (c == Blank)
                continue;
            if (c == u'>' && a == u'-' && b == u'-')
                return k;
            a = b;
            b = c;
        }
        return -1;
    }

    void openingTag(QStringView name, qsizetype tagEnd, qsizetype &next)
    {
        if (startsWithWord(name, QLatin1StringView("TITLE"))) {
            qsizetype stop = t.indexOf(u'<', next);
            if (stop < 0)
                stop = n;
            m_out += QStringView(t).mid(next, stop - next);
            if (!suppressed())
                m_out += QLatin1StringView("\r\n\r\n");
            m_paragraphBreakMade = true;
            m_lineLength = 0;
            next = stop;
        } else if (startsWithWord(name, QLatin1StringView("BODY"))) {
            if (!m_inScript)
                m_inBody = true;
        } else if (isTag(name, QLatin1StringView("P"))) {
            if (!m_inScript && m_textSeen && !suppressed() && !m_paragraphBreakMade) {
                paragraphBreak();
                m_paragraphBreakMade = true;
            }
        } else if (isTag(name, QLatin1StringView("TR"))) {
            if (!m_inScript) {
                if (!m_rows)
                    m_rows.emplace(t, m_pacer);
                if (m_rows->runsOut(tagEnd)) {
                    next = n;   // a row left open ends the conversion: the output so far is the result
                    return;
                }
                const bool compact = m_rows->compact(tagEnd);
                lineBreak();
                m_compactRow = compact;
                m_cellWritten = false;
            }
        } else if (isTag(name, QLatin1StringView("TD")) || isTag(name, QLatin1StringView("TH"))) {
            if (m_compactRow) {
                if (m_cellWritten) {
                    m_out += QLatin1StringView("   ");
                    m_lineLength += 3;
                }
                m_cellWritten = true;
            } else {
                lineBreak();
            }
        } else if (isLineBreakTag(name) || startsWithWord(name, QLatin1StringView("TABLE"))) {
            if (m_textSeen && !m_lineBreakMade)
                lineBreak();
        } else if (isTag(name, QLatin1StringView("OPTION"))) {
            m_out += QLatin1StringView("\r\n\t");
            m_lineLength = 0;
        } else if (isTag(name, QLatin1StringView("SCRIPT"))) {
            m_inScript = true;
        } else if (name.startsWith(QLatin1StringView("!--"))) {
            if (m_inBody)
                m_inComment = true;
        } else if (isTag(name, QLatin1StringView("OL"))) {
            paragraphBreak();
            m_numberedList = true;
        } else if (isTag(name, QLatin1StringView("UL"))) {
            paragraphBreak();
        } else if (isTag(name, QLatin1StringView("LI"))) {
            m_out += QLatin1StringView("\r\n");
            if (m_numberedList) {
                ++m_itemNumber;
                m_out += QString::number(m_itemNumber);
                m_out += QLatin1StringView(". ");
            } else {
                m_out += QChar(Bullet);
                m_out += QChar(Blank);
            }
            m_lineLength = 2;
        }
    }

    void closingTag(QStringView content, QStringView name)
    {
        if (withoutBlanksMatches(content, QLatin1StringView("/SCRIPT"), true))
            m_inScript = false;
        if (!m_textSeen)
            return;
        const bool endsOl = startsWithWord(name, QLatin1StringView("/OL"));
        if (endsOl || startsWithWord(name, QLatin1StringView("/UL"))) {
            if (!m_paragraphBreakMade) {
                paragraphBreak();
                m_paragraphBreakMade = true;
            }
            if (endsOl) {
                m_numberedList = false;
                m_itemNumber = 0;
            }
        }
    }

    const QString &t;
    const qsizetype n;
    EventPacer m_pacer;
    std::optional<RowVerdicts> m_rows;
    QString m_out;

    bool m_inBody = true;
    bool m_blankPending = false;
    qsizetype m_lineLength = 0;
    bool m_lineBreakMade = false;
    bool m_paragraphBreakMade = false;
    bool m_textSeen = false;
    bool m_inComment = false;
    bool m_inScript = false;
    bool m_numberedList = false;
    qint64 m_itemNumber = 0;
    bool m_compactRow = false;
    bool m_cellWritten = false;
};

// The HTML 4 names of the Latin-1 characters 160 to 255, in lower case. The capital letters
// 192 to 222 share their lower-case letter's name; the case as written tells them apart.
constexpr std::array<const char *, 96> Latin1Names = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",
    "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",
    "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
    "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
    nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  nullptr,
    nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  nullptr,
    nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  "times",
    nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// Runs `work`; when it throws (an allocation that fails), the input comes back unchanged.
template <typename Work>
QString orUnchanged(const QString &text, Work work)
{
    try {
        return work();
    } catch (...) {
        return text;
    }
}

}  // namespace

LetEventsRun processPendingEvents()
{
    return [] {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    };
}

std::optional<QString> DecodeEntity(const QString &name)
{
    QString lower = name;
    for (QChar &c : lower)
        c = QChar(lowerAscii(c.unicode()));
    QStringView v = lower;
    if (v.startsWith(u'#'))
        v = v.mid(1);

    if (!v.isEmpty() && std::all_of(v.begin(), v.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        int code = 0;
        for (QChar c : v) {
            code = code * 10 + (c.unicode() - u'0');
            if (code > 255)
                return std::nullopt;
        }
        return QString(QChar(char16_t(code)));
    }
    if (v == u"quot")
        return QStringLiteral("\"");
    if (v == u"amp")
        return QStringLiteral("&");
    if (v == u"lt")
        return QStringLiteral("<");
    if (v == u"gt")
        return QStringLiteral(">");
    for (int i = 0; i < int(Latin1Names.size()); ++i) {
        if (Latin1Names[i] && v == QLatin1StringView(Latin1Names[i])) {
            int code = 160 + i;
            const bool caseless = code == 215 || code == 223 || code == 247 || code == 255;
            if (code >= 224 && !caseless && name != lower)
                code -= 32;
            return QString(QChar(char16_t(code)));
        }
    }
    return QString();
}

QString StripHtml(const QString &text, const LetEventsRun &letEventsRun)
{
    return orUnchanged(text, [&] {
        if (!text.contains(u'<'))
            return text;
        HtmlStripper stripper(text, letEventsRun);
        std::optional<QString> result = stripper.run();
        return result ? *result : text;
    });
}

QString StripQuoteMarks(const QString &text)
{
    return orUnchanged(text, [&] {
        QString out(text.size(), Qt::Uninitialized);
        QChar *w = out.data();
        bool lineStart = true;
        for (QChar c : text) {
            if (lineStart && (c == u'>' || c == Blank))
                continue;
            *w++ = c;
            lineStart = isLineBreakChar(c.unicode());
        }
        out.truncate(w - out.constData());
        return out;
    });
}

QString StripSpaces(const QString &text)
{
    return orUnchanged(text, [&] {
        QString out(text.size(), Qt::Uninitialized);
        QChar *const begin = out.data();
        QChar *w = begin;
        for (QChar c : text) {
            if (c == Blank && (w == begin || w[-1] == Blank || isLineBreakChar(w[-1].unicode())))
                continue;
            *w++ = c;
        }
        out.truncate(w - begin);
        return out;
    });
}

QString JoinLines(const QString &text, Qt::MouseButton button)
{
    return orUnchanged(text, [&] {
        const bool joinAll = button == Qt::RightButton;
        const qsizetype n = text.size();
        const QStringView t(text);
        QString out;
        out.reserve(n);
        qsizetype pos = 0;
        while (true) {
            const qsizetype cr = text.indexOf(QChar(CR), pos);
            // The last line, a CR at the end, or a CR followed only by one CR or LF: the
            // rest stays as it is.
            if (cr < 0 || cr == n - 1 || (cr == n - 2 && isLineBreakChar(t[cr + 1].unicode()))) {
                out += t.mid(pos);
                break;
            }
            const char16_t next = t[cr + 1].unicode();
            qsizetype breakEnd;
            if (!isLineBreakChar(next))
                breakEnd = cr + 1;
            else if (next == LF && t[cr + 2] != CR)
                breakEnd = cr + 2;
            else {
                // A paragraph break stays, with every CR and LF after it.
                qsizetype k = cr + 1;
                while (k < n && isLineBreakChar(t[k].unicode()))
                    ++k;
                out += t.mid(pos, k - pos);
                pos = k;
                continue;
            }
            const QStringView line = t.mid(pos, cr - pos);
            if (line.size() >= 35 || joinAll) {
                out += line;
                if (!line.endsWith(Blank))
                    out += QChar(Blank);
            } else {
                out += t.mid(pos, breakEnd - pos);
            }
            pos = breakEnd;
        }
        return out;
    });
}

QString StripBlankLines(const QString &text)
{
    constexpr qsizetype EndTrimLimit = 49;
    return orUnchanged(text, [&] {
        // Blanks before a CR go.
        QString s(text.size(), Qt::Uninitialized);
        QChar *w = s.data();
        qsizetype blanks = 0;
        for (QChar c : text) {
            if (c == Blank) {
                ++blanks;
                continue;
            }
            if (c != CR)
                w = std::fill_n(w, blanks, QChar(Blank));
            blanks = 0;
            *w++ = c;
        }
        w = std::fill_n(w, blanks, QChar(Blank));
        s.truncate(w - s.constData());

        // Line breaks at the start, and blanks and line breaks at the end, go: at most
        // EndTrimLimit characters at each end.
        qsizetype begin = 0, end = s.size();
        while (begin < end && begin < EndTrimLimit && isLineBreakChar(s[begin].unicode()))
            ++begin;
        while (end > begin && s.size() - end < EndTrimLimit && (s[end - 1] == Blank || isLineBreakChar(s[end - 1].unicode())))
            --end;
        const QStringView t = QStringView(s).mid(begin, end - begin);
        const qsizetype n = t.size();

        // Every run of blank lines becomes one blank line.
        QString out;
        out.reserve(n);
        qsizetype pos = 0;
        while (true) {
            const qsizetype cr = t.indexOf(QChar(CR), pos);
            if (cr < 0) {
                out += t.mid(pos);
                break;
            }
            const char16_t next = cr + 1 < n ? t[cr + 1].unicode() : 0;
            if (!isLineBreakChar(next)) {
                out += t.mid(pos, cr + 1 - pos);
                pos = cr + 1;
            } else if (next == LF && (cr + 2 >= n || t[cr + 2] != CR)) {
                out += t.mid(pos, cr + 2 - pos);
                pos = cr + 2;
            } else {
                out += t.mid(pos, cr + 1 - pos);
                out += next == LF ? QLatin1StringView("\n\r\n") : QLatin1StringView("\r");
                qsizetype k = cr + 1;
                while (k < n && isLineBreakChar(t[k].unicode()))
                    ++k;
                pos = k;
            }
        }
        return out;
    });
}

QString CrToCrLf(const QString &text)
{
    return orUnchanged(text, [&] {
        const qsizetype n = text.size();
        const QChar *t = text.constData();
        QString out(2 * n, Qt::Uninitialized);
        QChar *w = out.data();
        for (qsizetype i = 0; i < n; ++i) {
            *w++ = t[i];
            if (t[i] == CR && (i + 1 == n || t[i + 1] != LF))
                *w++ = QChar(LF);
        }
        out.truncate(w - out.constData());
        out.squeeze();
        return out;
    });
}

QString StripNonAscii(const QString &text)
{
    return orUnchanged(text, [&] {
        QString out(text.size(), Qt::Uninitialized);
        QChar *w = out.data();
        for (QChar c : text) {
            if (c.unicode() < 127)
                *w++ = c;
        }
        out.truncate(w - out.constData());
        return out;
    });
}

QString RemoveBlanks(const QString &text)
{
    return orUnchanged(text, [&] {
        QString out = text;
        out.remove(QChar(Blank));
        return out;
    });
}

}  // namespace tansy::text
