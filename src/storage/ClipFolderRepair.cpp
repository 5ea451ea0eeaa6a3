#include "storage/ClipFolderRepair.h"

#include "storage/FileIO.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace tansy::storage {

ClipFolderKind clipboardFolderKind(bool latestClipFirst) { return {30, true, true, latestClipFirst}; }

ClipFolderKind historyFolderKind() { return {300, false, false, true}; }

QString newClipFile(const QString &folder, const char *extension)
{
    return folder + QStringLiteral("ClipNew") + QLatin1String(extension);
}

namespace {

constexpr int NewNumber = -1;     // the "ClipNew" files
constexpr int ReversalBase = 100;

// The files found under one number.
struct Found {
    QString data, preview, drawing;   // actual file names; empty when absent
};

// One clip: its data file and, where they exist, its preview and drawing (possibly found
// under another number when a move was cut short between them).
struct Unit {
    int number = 0;   // where its data file is: that is where the interrupted move had put it
    QString data, preview, drawing;
};

QString canonical(int number, const char *extension)
{
    return QStringLiteral("Clip") + (number == NewNumber ? QStringLiteral("New") : QString::number(number)) +
           QLatin1String(extension);
}

bool renameIfFree(const QString &folder, const QString &from, const QString &to)
{
    if (from.isEmpty() || from == to)
        return true;
    if (QFile::exists(folder + to))
        return false;   // never over another file: a repair must not lose anything
    return QFile::rename(folder + from, folder + to);
}

// The order the interrupted moves were making, oldest-last for a newest-first folder.
std::vector<Unit> orderUnits(std::vector<Unit> units, const ClipFolderKind &kind, std::optional<Unit> &newClip,
                             std::vector<Unit> &pinned)
{
    std::vector<Unit> reversed, regular;
    for (Unit &u : units) {
        if (u.number == NewNumber)
            newClip = u;
        else if (u.number >= RepairParkingNumber)
            pinned.push_back(u);
        else if (kind.hasReversalNumbers && u.number >= ReversalBase)
            reversed.push_back(u);
        else
            regular.push_back(u);
    }
    auto byNumber = [](const Unit &a, const Unit &b) { return a.number < b.number; };
    std::sort(reversed.begin(), reversed.end(), byNumber);
    std::sort(regular.begin(), regular.end(), byNumber);
    std::sort(pinned.begin(), pinned.end(), byNumber);
    std::vector<Unit> ordered;
    if (reversed.empty()) {
        ordered = regular;
    } else {
        // A reversal parks slot i at 100 + c (c counting up from the last slot), then brings
        // 100 + c back to c. While parking, the slots not yet parked still overlap the
        // parked positions; once bringing back, they never do.
        bool overlap = false;
        for (const Unit &r : reversed)
            for (const Unit &l : regular)
                overlap = overlap || r.number - ReversalBase == l.number;
        if (overlap) {
            ordered = reversed;
            ordered.insert(ordered.end(), regular.rbegin(), regular.rend());
        } else {
            ordered = regular;
            for (Unit &r : reversed)
                r.number -= ReversalBase;
            ordered.insert(ordered.end(), reversed.begin(), reversed.end());
            std::sort(ordered.begin(), ordered.end(), byNumber);
        }
    }
    return ordered;
}

}  // namespace

RepairReport repairClipFolder(const QString &folder, const ClipFolderKind &kind)
{
    RepairReport report;
    const QDir dir(folder);
    if (!dir.exists())
        return report;

    static const QRegularExpression clipFile(QStringLiteral("^clip(\\d{1,5}|new)\\.(img|tmb|mix)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    std::map<int, Found> found;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (isTemporaryWriteFile(name)) {
            if (QFile::remove(folder + name))
                ++report.temporaryFilesRemoved;
            continue;
        }
        const auto m = clipFile.match(name);
        if (!m.hasMatch())
            continue;
        const QString which = m.captured(1).toLower();
        const int number = which == QLatin1String("new") ? NewNumber : which.toInt();
        const QString ext = m.captured(2).toLower();
        Found &f = found[number];
        if (ext == QLatin1String("img"))
            f.data = name;
        else if (ext == QLatin1String("tmb"))
            f.preview = name;
        else if (kind.hasDrawings)
            f.drawing = name;
    }

    // Clips, previews without data and data without preview.
    std::vector<Unit> units;
    std::vector<int> orphans, nameless;
    for (const auto &[number, f] : found) {
        if (!f.data.isEmpty()) {
            units.push_back(Unit{number, f.data, f.preview, f.drawing});
            if (f.preview.isEmpty())
                nameless.push_back(int(units.size()) - 1);
        } else if (!f.preview.isEmpty() || !f.drawing.isEmpty()) {
            orphans.push_back(number);
        }
    }

    // A move renames one clip's files one after the other, so a crash splits at most one
    // clip: its data file already at the new number, its preview still at the old one. Such
    // halves are joined when they are the only ones, or when they are neighbours.
    auto join = [&](int orphan, int unitIndex) {
        Unit &u = units[size_t(unitIndex)];
        const Found &f = found[orphan];
        u.preview = f.preview;
        if (u.drawing.isEmpty())
            u.drawing = f.drawing;
        ++report.pairsJoined;
    };
    std::vector<int> unpaired;
    if (orphans.size() == 1 && nameless.size() == 1) {
        join(orphans.front(), nameless.front());
    } else {
        std::vector<bool> taken(units.size(), false);
        for (int orphan : orphans) {
            int match = -1, candidates = 0;
            for (int n : nameless) {
                if (!taken[size_t(n)] && orphan != NewNumber && std::abs(units[size_t(n)].number - orphan) == 1) {
                    match = n;
                    ++candidates;
                }
            }
            if (candidates == 1) {
                taken[size_t(match)] = true;
                join(orphan, match);
            } else {
                unpaired.push_back(orphan);
            }
        }
    }

    // A preview whose data file is gone is no clip: it is set aside, not deleted, so that it
    // never shows a name over an empty slot. The preview of a clip being added whose data
    // file was never written is removed: that clip was not stored.
    for (int orphan : unpaired) {
        const Found &f = found[orphan];
        if (orphan == NewNumber) {
            for (const QString &name : {f.preview, f.drawing})
                if (!name.isEmpty() && QFile::remove(folder + name))
                    ++report.temporaryFilesRemoved;
            continue;
        }
        for (const QString &name : {f.preview, f.drawing}) {
            if (name.isEmpty())
                continue;
            const QString ext = name.mid(name.lastIndexOf(QLatin1Char('.')));
            for (int k = 0;; ++k) {
                const QString aside = QStringLiteral("Unpaired") + QString::number(k) + ext;
                if (!QFile::exists(folder + aside)) {
                    if (QFile::rename(folder + name, folder + aside))
                        ++report.previewsSetAside;
                    break;
                }
            }
        }
    }

    std::optional<Unit> newClip;
    std::vector<Unit> pinned;
    std::vector<Unit> ordered = orderUnits(units, kind, newClip, pinned);
    if (newClip) {
        // A capture that stopped before its clip took its slot: the clip is the newest.
        if (kind.newestFirst)
            ordered.insert(ordered.begin(), *newClip);
        else
            ordered.push_back(*newClip);
        // The capture was making room: the oldest clips beyond the folder's slots leave, as
        // the finished capture would have let them.
        while (int(ordered.size() + pinned.size()) > kind.capacity) {
            const Unit oldest = kind.newestFirst ? ordered.back() : ordered.front();
            if (kind.newestFirst)
                ordered.pop_back();
            else
                ordered.erase(ordered.begin());
            for (const QString &name : {oldest.data, oldest.preview, oldest.drawing})
                if (!name.isEmpty())
                    deleteDataFile(folder + name);
            ++report.clipsDropped;
        }
    }

    // Clips parked by an earlier repair keep the place it had chosen; the rest fill the
    // other places in order.
    const int total = int(ordered.size() + pinned.size());
    std::vector<std::optional<Unit>> places(static_cast<size_t>(total));
    std::vector<Unit> unplaced;
    for (const Unit &p : pinned) {
        const int at = p.number - RepairParkingNumber;
        if (at < total && !places[size_t(at)])
            places[size_t(at)] = p;
        else
            unplaced.push_back(p);
    }
    ordered.insert(ordered.end(), unplaced.begin(), unplaced.end());
    size_t next = 0;
    for (auto &place : places)
        if (!place)
            place = ordered[next++];

    // Every clip not yet under its final names is parked at 1000 + its place, then all are
    // brought to their places: no rename ever goes over another file.
    auto inPlace = [](const Unit &u, int at) {
        return u.data == canonical(at, ".img") && (u.preview.isEmpty() || u.preview == canonical(at, ".tmb")) &&
               (u.drawing.isEmpty() || u.drawing == canonical(at, ".Mix"));
    };
    auto moveUnit = [&folder](Unit &u, int to) {
        bool ok = renameIfFree(folder, u.data, canonical(to, ".img"));
        if (ok)
            u.data = canonical(to, ".img");
        if (!u.preview.isEmpty() && renameIfFree(folder, u.preview, canonical(to, ".tmb")))
            u.preview = canonical(to, ".tmb");
        if (!u.drawing.isEmpty() && renameIfFree(folder, u.drawing, canonical(to, ".Mix")))
            u.drawing = canonical(to, ".Mix");
        return ok;
    };
    std::vector<bool> parked(places.size(), false);
    for (size_t at = 0; at < places.size(); ++at) {
        Unit &u = *places[at];
        if (inPlace(u, int(at)))
            continue;
        ++report.clipsMoved;
        parked[at] = u.number >= RepairParkingNumber && u.number - RepairParkingNumber == int(at)
                         ? true
                         : moveUnit(u, RepairParkingNumber + int(at));
    }
    for (size_t at = 0; at < places.size(); ++at)
        if (parked[at])
            moveUnit(*places[at], int(at));
    return report;
}

}  // namespace tansy::storage
