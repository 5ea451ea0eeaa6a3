// Case-insensitive matching for every script: both sides are case folded the full Unicode
// way (so "STRASSE" finds "Straße", "ΣΟΦΟΣ" finds "σοφος", "İstanbul" finds "i̇stanbul"),
// then compared unit by unit. Folding works on each character alone, so a long text can be
// folded and searched piece by piece (FoldedMatcher) and gives the same answer as folding it
// whole.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace tansy::storage {

// The full case folding of `text`: every character by the Unicode folding table, expanding
// where the table says so ("ß" -> "ss", "ﬁ" -> "fi").
QString foldCase(QStringView text);

// Whether `text` contains `foldedNeedle` (already folded by foldCase) in any case. An empty
// needle is found everywhere.
bool containsFolded(QStringView text, QStringView foldedNeedle);

// Where a needle (in any case) first occurs in `text`: the start and length in `text`'s own
// units, covering whole characters (a hit inside "ß" covers the "ß"). nullopt when it does not
// occur or the needle folds to nothing.
struct TextSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const TextSpan &) const = default;
};
std::optional<TextSpan> findFolded(QStringView text, QStringView needle);

// Looks for one needle in a text given in pieces, in order. A piece must end on a whole
// character (a surrogate pair is never split, as a text decoder gives them).
class FoldedMatcher {
public:
    explicit FoldedMatcher(QStringView needle);
    // Adds the next piece; true once the needle has been found (further pieces are ignored).
    bool feed(QStringView piece);
    bool found() const { return m_found; }
    // Starts again with no text seen.
    void reset();

private:
    QString m_needle;   // folded
    QString m_tail;     // the folded text's last units that a later piece may complete a hit with
    bool m_found = false;
};

}  // namespace tansy::storage
