// The text clean-up buttons on large clips: a 1 MB web page through "HTML", and 1 MB of text
// through "Paragraph" and "Blank lines" (and the other plain-text buttons for comparison).
#include "text/TextCleanUp.h"

#include <QString>
#include <benchmark/benchmark.h>

using namespace tansy::text;

namespace {

constexpr qsizetype OneMB = 1 << 20;

// A page section with what real pages hold: paragraphs, entities, comments, scripts, lists
// and tables of short and long rows.
const char *PageSection =
    "<h2>Section</h2>\n<p>Our spring meeting takes place in the caf&eacute; of the town hall. Members bring\n"
    "seeds, cuttings and plants to swap; visitors pay &pound;2 &amp; get a <b>free</b> cup of tea.</p>\n"
    "<!-- navigation block: generated -->\n"
    "<script type=\"text/javascript\">\n  var visits = 0;\n  function count() { visits = visits + 1; }\n</script>\n"
    "<ol>\n  <li>Welcome and news</li>\n  <li>Talk: <i>friend or weed?</i></li>\n</ol>\n"
    "<ul><li>Labelled seeds</li><li>Pots &amp; trays</li></ul>\n"
    "<table border=\"1\">\n"
    "  <tr><th>Date</th><th>Time</th><th>Room</th></tr>\n"
    "  <tr><td>12 April</td><td>19:30</td><td>Hall B</td></tr>\n"
    "  <tr><td>26 April</td><td>10:00</td><td>The long room behind the library, first floor, on the left</td></tr>\n"
    "</table>\n<p>Questions?<br>\nWrite to the secretary.</p>\n";

QString webPage()
{
    QString page = "<html><head><title>Tansy Garden Club</title></head><body>\n";
    while (page.size() < OneMB)
        page += QString::fromUtf8(PageSection);
    return page + "</body></html>\n";
}

// Text broken at a fixed width, with paragraphs, short heading lines and runs of blank lines.
QString brokenText()
{
    const QString paragraph =
        "Heading of the part\r\n"
        "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod  \r\n"
        "tempor incididunt ut labore et dolore magna aliqua. Ut enim ad minim\r\n"
        "veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip ex ea\r\n"
        "> commodo consequat.   Duis aute irure dolor in reprehenderit in voluptate\r\n"
        "\r\n \r\n\r\n";
    QString text;
    while (text.size() < OneMB)
        text += paragraph;
    return text;
}

void run(benchmark::State &state, const QString &input, QString (*function)(const QString &))
{
    for (auto _ : state)
        benchmark::DoNotOptimize(function(input));
    state.SetBytesProcessed(int64_t(state.iterations()) * input.size());
}

void BM_StripHtml_WebPage1MB(benchmark::State &state)
{
    run(state, webPage(), [](const QString &t) { return StripHtml(t); });
}

// Letting events run (here a no-op) every few milliseconds costs nothing measurable.
void BM_StripHtml_WebPage1MB_LettingEventsRun(benchmark::State &state)
{
    const QString page = webPage();
    const LetEventsRun letEventsRun = [] {};
    for (auto _ : state)
        benchmark::DoNotOptimize(StripHtml(page, letEventsRun));
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}

// A worst case for the table-row look-ahead: a megabyte of rows that never close.
void BM_StripHtml_UnclosedRows1MB(benchmark::State &state)
{
    run(state, "<body>" + QString("<tr><td>x").repeated(OneMB / 10), [](const QString &t) { return StripHtml(t); });
}

void BM_JoinLines_Left1MB(benchmark::State &state)
{
    run(state, brokenText(), [](const QString &t) { return JoinLines(t, Qt::LeftButton); });
}

void BM_JoinLines_Right1MB(benchmark::State &state)
{
    run(state, brokenText(), [](const QString &t) { return JoinLines(t, Qt::RightButton); });
}

void BM_StripBlankLines1MB(benchmark::State &state) { run(state, brokenText(), StripBlankLines); }
void BM_StripQuoteMarks1MB(benchmark::State &state) { run(state, brokenText(), StripQuoteMarks); }
void BM_StripSpaces1MB(benchmark::State &state) { run(state, brokenText(), StripSpaces); }
void BM_CrToCrLf1MB(benchmark::State &state) { run(state, brokenText(), CrToCrLf); }
void BM_StripNonAscii1MB(benchmark::State &state) { run(state, brokenText(), StripNonAscii); }

}  // namespace

BENCHMARK(BM_StripHtml_WebPage1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripHtml_WebPage1MB_LettingEventsRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripHtml_UnclosedRows1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinLines_Left1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinLines_Right1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripBlankLines1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripQuoteMarks1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripSpaces1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrToCrLf1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripNonAscii1MB)->Unit(benchmark::kMillisecond);
