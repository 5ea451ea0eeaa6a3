/*
 * Matches text case-insensitively by full case folding. ASCII letters are lowered directly,
 * characters in the expansion table become several units, and every other character gets Qt's
 * simple folding. foldCase folds a whole string, and containsFolded expects a needle that is
 * already folded. findFolded maps a hit back to the span of the original characters. FoldedMatcher
 * searches text that arrives in pieces, carrying a folded tail from one call to the next. All of
 * them fold through foldOne, so needle and text are always folded the same way.
 */
#include "storage/TextMatch.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <vector>

namespace tansy::storage {

namespace {

// The characters whose full case folding is more than one character (Unicode's CaseFolding
// status F), sorted by code point. Every other character folds to one character, by Qt's
// simple folding.
struct Expansion {
    char32_t from;
    std::array<char16_t, 3> to;   // 0 where the expansion is shorter
};
// The entries must stay sorted by `from`, because expansionOf binary-searches them.
constexpr Expansion kExpansions[] = {
    {0x00DF, {0x0073, 0x0073}},
    {0x0130, {0x0069, 0x0307}},
    {0x0149, {0x02BC, 0x006E}},
    {0x01F0, {0x006A, 0x030C}},
    {0x0390, {0x03B9, 0x0308, 0x0301}},
    {0x03B0, {0x03C5, 0x0308, 0x0301}},
    {0x0587, {0x0565, 0x0582}},
    {0x1E96, {0x0068, 0x0331}},
    {0x1E97, {0x0074, 0x0308}},
    {0x1E98, {0x0077, 0x030A}},
    {0x1E99, {0x0079, 0x030A}},
    {0x1E9A, {0x0061, 0x02BE}},
    {0x1E9E, {0x0073, 0x0073}},
    {0x1F50, {0x03C5, 0x0313}},
    {0x1F52, {0x03C5, 0x0313, 0x0300}},
    {0x1F54, {0x03C5, 0x0313, 0x0301}},
    {0x1F56, {0x03C5, 0x0313, 0x0342}},
    {0x1F80, {0x1F00, 0x03B9}},
    {0x1F81, {0x1F01, 0x03B9}},
    {0x1F82, {0x1F02, 0x03B9}},
    {0x1F83, {0x1F03, 0x03B9}},
    {0x1F84, {0x1F04, 0x03B9}},
    {0x1F85, {0x1F05, 0x03B9}},
    {0x1F86, {0x1F06, 0x03B9}},
    {0x1F87, {0x1F07, 0x03B9}},
    {0x1F88, {0x1F00, 0x03B9}},
    {0x1F89, {0x1F01, 0x03B9}},
    {0x1F8A, {0x1F02, 0x03B9}},
    {0x1F8B, {0x1F03, 0x03B9}},
    {0x1F8C, {0x1F04, 0x03B9}},
    {0x1F8D, {0x1F05, 0x03B9}},
    {0x1F8E, {0x1F06, 0x03B9}},
    {0x1F8F, {0x1F07, 0x03B9}},
    {0x1F90, {0x1F20, 0x03B9}},
    {0x1F91, {0x1F21, 0x03B9}},
    {0x1F92, {0x1F22, 0x03B9}},
    {0x1F93, {0x1F23, 0x03B9}},
    {0x1F94, {0x1F24, 0x03B9}},
    {0x1F95, {0x1F25, 0x03B9}},
    {0x1F96, {0x1F26, 0x03B9}},
    {0x1F97, {0x1F27, 0x03B9}},
    {0x1F98, {0x1F20, 0x03B9}},
    {0x1F99, {0x1F21, 0x03B9}},
    {0x1F9A, {0x1F22, 0x03B9}},
    {0x1F9B, {0x1F23, 0x03B9}},
    {0x1F9C, {0x1F24, 0x03B9}},
    {0x1F9D, {0x1F25, 0x03B9}},
    {0x1F9E, {0x1F26, 0x03B9}},
    {0x1F9F, {0x1F27, 0x03B9}},
    {0x1FA0, {0x1F60, 0x03B9}},
    {0x1FA1, {0x1F61, 0x03B9}},
    {0x1FA2, {0x1F62, 0x03B9}},
    {0x1FA3, {0x1F63, 0x03B9}},
    {0x1FA4, {0x1F64, 0x03B9}},
    {0x1FA5, {0x1F65, 0x03B9}},
    {0x1FA6, {0x1F66, 0x03B9}},
    {0x1FA7, {0x1F67, 0x03B9}},
    {0x1FA8, {0x1F60, 0x03B9}},
    {0x1FA9, {0x1F61, 0x03B9}},
    {0x1FAA, {0x1F62, 0x03B9}},
    {0x1FAB, {0x1F63, 0x03B9}},
    {0x1FAC, {0x1F64, 0x03B9}},
    {0x1FAD, {0x1F65, 0x03B9}},
    {0x1FAE, {0x1F66, 0x03B9}},
    {0x1FAF, {0x1F67, 0x03B9}},
    {0x1FB2, {0x1F70, 0x03B9}},
    {0x1FB3, {0x03B1, 0x03B9}},
    {0x1FB4, {0x03AC, 0x03B9}},
    {0x1FB6, {0x03B1, 0x0342}},
    {0x1FB7, {0x03B1, 0x0342, 0x03B9}},
    {0x1FBC, {0x03B1, 0x03B9}},
    {0x1FC2, {0x1F74, 0x03B9}},
    {0x1FC3, {0x03B7, 0x03B9}},
    {0x1FC4, {0x03AE, 0x03B9}},
    {0x1FC6, {0x03B7, 0x0342}},
    {0x1FC7, {0x03B7, 0x0342, 0x03B9}},
    {0x1FCC, {0x03B7, 0x03B9}},
    {0x1FD2, {0x03B9, 0x0308, 0x0300}},
    {0x1FD3, {0x03B9, 0x0308, 0x0301}},
    {0x1FD6, {0x03B9, 0x0342}},
    {0x1FD7, {0x03B9, 0x0308, 0x0342}},
    {0x1FE2, {0x03C5, 0x0308, 0x0300}},
    {0x1FE3, {0x03C5, 0x0308, 0x0301}},
    {0x1FE4, {0x03C1, 0x0313}},
    {0x1FE6, {0x03C5, 0x0342}},
    {0x1FE7, {0x03C5, 0x0308, 0x0342}},
    {0x1FF2, {0x1F7C, 0x03B9}},
    {0x1FF3, {0x03C9, 0x03B9}},
    {0x1FF4, {0x03CE, 0x03B9}},
    {0x1FF6, {0x03C9, 0x0342}},
    {0x1FF7, {0x03C9, 0x0342, 0x03B9}},
    {0x1FFC, {0x03C9, 0x03B9}},
    {0xFB00, {0x0066, 0x0066}},
    {0xFB01, {0x0066, 0x0069}},
    {0xFB02, {0x0066, 0x006C}},
    {0xFB03, {0x0066, 0x0066, 0x0069}},
    {0xFB04, {0x0066, 0x0066, 0x006C}},
    {0xFB05, {0x0073, 0x0074}},
    {0xFB06, {0x0073, 0x0074}},
    {0xFB13, {0x0574, 0x0576}},
    {0xFB14, {0x0574, 0x0565}},
    {0xFB15, {0x0574, 0x056B}},
    {0xFB16, {0x057E, 0x0576}},
    {0xFB17, {0x0574, 0x056D}},
};

const Expansion *expansionOf(char32_t cp)
{
    const auto *end = std::end(kExpansions);
    const auto *it = std::lower_bound(std::begin(kExpansions), end, cp, [](const Expansion &e, char32_t c) { return e.from < c; });
    // lower_bound finds the first entry not below cp, and the equality test rejects a neighbour
    // that is not a match.
    return it != end && it->from == cp ? it : nullptr;
}

// Appends the folding of the character at `i` to `out`; returns the index after it.
qsizetype foldOne(QStringView text, qsizetype i, QString &out)
{
    const char16_t u = text[i].unicode();
    // The ASCII fast path changes only A to Z, by adding 32.
    if (u < 0x80) {
        out.append(QChar(u >= 'A' && u <= 'Z' ? u + 32 : u));
        return i + 1;
    }
    char32_t cp = u;
    qsizetype next = i + 1;
    // Only a complete pair is combined into one code point; an unpaired surrogate is looked up as
    // a single unit.
    if (QChar::isHighSurrogate(u) && next < text.size() && text[next].isLowSurrogate()) {
        cp = QChar::surrogateToUcs4(u, text[next].unicode());
        ++next;
    }
    if (const Expansion *e = expansionOf(cp)) {
        // Zero slots mark the end of a shorter expansion and are skipped.
        for (char16_t t : e->to)
            if (t)
                out.append(QChar(t));
        return next;
    }
    const char32_t folded = QChar::toCaseFolded(cp);
    // A folded code point above the 16-bit range is split back into two UTF-16 units.
    if (QChar::requiresSurrogates(folded)) {
        out.append(QChar(QChar::highSurrogate(folded)));
        out.append(QChar(QChar::lowSurrogate(folded)));
    } else {
        out.append(QChar(char16_t(folded)));
    }
    return next;
}

}  // namespace

QString foldCase(QStringView text)
{
    QString out;
    // This reserve is only a hint, since expansions can make the output longer than the input.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();)
        i = foldOne(text, i, out);
    return out;
}

bool containsFolded(QStringView text, QStringView foldedNeedle)
{
    // An empty needle matches any text. The whole text is folded again on every call.
    return foldedNeedle.isEmpty() || foldCase(text).contains(foldedNeedle);
}

std::optional<TextSpan> findFolded(QStringView text, QStringView needle)
{
    const QString folded = foldCase(needle);
    if (folded.isEmpty())
        return std::nullopt;
    // For each unit of the folded text, the character of `text` it came from.
    QString foldedText;
    foldedText.reserve(text.size());
    // Each folded unit gets one entry. A character that folds into two units, or a surrogate pair
    // at 3 to 5, gives entries that all hold the same start and end of that character.
    std::vector<std::pair<qsizetype, qsizetype>> origin;   // start and end in `text`
    origin.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype before = foldedText.size();
        const qsizetype next = foldOne(text, i, foldedText);
        for (qsizetype k = before; k < foldedText.size(); ++k)
            origin.emplace_back(i, next);
        i = next;
    }
    const qsizetype at = foldedText.indexOf(folded);
    if (at < 0)
        return std::nullopt;
    // The span runs from the start of the character behind the first matched unit to the end of
    // the character behind the last one. A hit that begins or ends inside an expansion therefore
    // covers the whole original character.
    const qsizetype start = origin[size_t(at)].first;
    const qsizetype end = origin[size_t(at + folded.size() - 1)].second;
    return TextSpan{start, end - start};
}

// An empty folded needle counts as found before any text is fed.
FoldedMatcher::FoldedMatcher(QStringView needle) : m_needle(foldCase(needle)) { m_found = m_needle.isEmpty(); }

void FoldedMatcher::reset()
{
    // Clearing the tail keeps text from the previous search out of the next one.
    m_tail.clear();
    m_found = m_needle.isEmpty();
}

bool FoldedMatcher::feed(QStringView piece)
{
    // Once found, later pieces are not examined until reset.
    if (m_found)
        return true;
    // The folded tail of earlier pieces goes first so a hit can span pieces. Each piece is folded
    // on its own, so a surrogate pair split between pieces is folded as two single units.
    QString text = m_tail;
    text.reserve(m_tail.size() + piece.size());
    for (qsizetype i = 0; i < piece.size();)
        i = foldOne(piece, i, text);
    if (text.contains(m_needle)) {
        m_found = true;
        m_tail.clear();
        return true;
    }
    // A hit that starts in this piece and ends in a later one begins within the last
    // needle-length-less-one units.
    m_tail = text.right(m_needle.size() - 1);
    return false;
}

}  // namespace tansy::storage
