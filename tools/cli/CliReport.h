#pragma once

#include "analysis/HueChecker.h"
#include "analysis/HueSearch.h"
#include "analysis/ProblemText.h"
#include "colour/Ramp.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QIODevice;

namespace tint {

// Consecutive hue numbers or byte offsets, both ends included.
struct TRun
{
    qint64 first = 0;
    qint64 last = 0;
    qint64 Count() const { return last - first + 1; }
    friend bool operator==(const TRun &, const TRun &) = default;
};

// What `info` and `check` tell about a hue file, read in one pass.
struct THueFileInfo
{
    QString path;
    qint64 bytes = 0;
    qint64 blocks = 0;
    std::vector<TRun> bit15Hues; // hues with a colour whose bit 15 is set
    std::vector<TRun> namesWithoutNul; // hues whose name fills all 20 bytes

    qint64 Hues() const;
    qint64 BytesAfterLastBlock() const;
    bool HasProblems() const;
};

// Reads the file at path (or an open device, reading device.size() bytes) a run of blocks at a time,
// so that a file of any size is inspected in a fixed amount of memory. Throws TintError ("Cannot open
// file %1: reason", a short read).
THueFileInfo InspectHueFile(const QString &path);
THueFileInfo InspectHueFile(QIODevice &device, const QString &path);

// "name: value" lines, and the JSON object with the same figures. Paths and names are shown with
// their controls and raw bytes escaped (EscapeControls), in the lines and the JSON alike.
QStringList InfoLines(const THueFileInfo &info);
QByteArray InfoJson(const THueFileInfo &info);
// One line per problem (bytes after the last block, each run of hues using bit 15 or without a NUL),
// none for a sound file; the JSON object lists the same problems with their lines.
QStringList ProblemLines(const THueFileInfo &info);
QByteArray ProblemJson(const THueFileInfo &info);

// The same figures of a table already in memory, whose file was `path`.
THueFileInfo InspectHueTable(const THueTable &table, const QString &path);

// What `check` looks for: the file's own problems, and the ramp problems of THueChecker.
struct TCheckKinds
{
    bool bytesAfterLastBlock = true;
    bool bit15 = true;
    bool namesWithoutNul = true;
    TProblemKinds ramps = AllProblemKinds;
};
// The kinds a comma-separated list names (bytes-after-last-block, bit-15, name-without-nul,
// collapsed, reversed, jump, near-copy); nullopt when it names anything else.
std::optional<TCheckKinds> CheckKindsOf(const QString &list);

// Writes what check finds, a piece at a time to write: the lines of ProblemLines for the chosen kinds,
// then the ramp problems of checker (none without one) and its groups of copies, one line each; or
// with json, one object {"file", "problems", "groups", "ok"}: in problems, the objects of ProblemJson
// and one per ramp problem with kind, text, hue, indices (the colours named) and, for a near-copy,
// nearest, distance, count, exact and group (its first hue); in groups, kind, text, exact, count and
// hues (the first GroupHuesShown). The ramp problems are made a piece of hues at a time on up to
// ThreadsFor(threads) threads and written in hue order (WriteInOrder), the same bytes on any number
// of threads; write is called for one piece at a time, on any of them. Returns whether it found any
// problem; a write that throws ends it with that error.
bool WriteCheck(const THueFileInfo &info, const TCheckKinds &kinds, const THueChecker *checker, bool json,
    const std::function<void(QByteArrayView)> &write, int threads = AllCores);
// All that WriteCheck writes, gathered.
QByteArray CheckText(const THueFileInfo &info, const TCheckKinds &kinds, const THueChecker *checker,
    bool json, int threads = AllCores);

// What find-colour tells: "hue 12: colour 5 at OKLab distance 0.0123" a line, best first; the JSON
// object holds the colour (four hexadecimal digits) and matches of hue, index and distance.
QStringList ColorMatchLines(const std::vector<TColorMatch> &matches);
QByteArray ColorMatchJson(Color15 color, const std::vector<TColorMatch> &matches);
// What find-similar tells: "hue 40: total OKLab distance 0.1234 over the 32 colours" a line; the JSON
// object holds the hue, the measure ("sum") and matches of hue and distance.
QStringList SimilarHueLines(const std::vector<TSimilarHue> &similar);
QByteArray SimilarHueJson(qint64 hue, const std::vector<TSimilarHue> &similar);

// One hue whose colours or name differ between two files.
struct THueDifference
{
    qint64 hue = 0;
    quint32 colors = 0; // bit i set when colour i differs, bit 15 of the word included
    bool namesDiffer = false;
    QString nameA;
    QString nameB;
};

// What `diff` tells. Only the whole blocks both files have are compared hue by hue; the bytes after
// the last whole block are compared when the files are of the same length. "Other bytes" are the block
// headers, the four uninterpreted bytes of each entry and the bytes of a name field after both names
// and their NULs; a byte that is part of either file's name, or ends it, belongs to the name.
struct THueFileDiff
{
    QString pathA;
    QString pathB;
    qint64 bytesA = 0;
    qint64 bytesB = 0;
    QList<THueDifference> hues;
    std::vector<TRun> otherBytes; // file offsets
    TRun onlyInLonger {0, -1}; // hues that only the file with more whole blocks holds

    bool Equal() const;
};

// Reads both files side by side a run of blocks at a time. Throws TintError when either cannot be read.
THueFileDiff DiffHueFiles(const QString &pathA, const QString &pathB);
THueFileDiff DiffHueFiles(QIODevice &a, const QString &pathA, QIODevice &b, const QString &pathB);

// One line per differing hue ("hue 12: colours 0-3, 7; name "Sunset" -> "Red""), per run of other
// bytes, for a different length and for the hues only one file has; none when the files are equal.
// Names are quoted as QuotedName quotes them.
QStringList DiffLines(const THueFileDiff &diff);
QByteArray DiffJson(const THueFileDiff &diff);

// What `ramp` tells of the ramp it wrote into hue: a line naming the hue and the base's step, and one
// more when steps share a colour; the JSON object carries the hue, the base's index, the 32 ideal
// [L, a, b] and stored colours (four hexadecimal digits each), the total distance, and shared_steps
// when there are any.
QStringList RampLines(const TRampResult &ramp, qint64 hue);
QByteArray RampJson(const TRampResult &ramp, qint64 hue);

} // namespace tint
