#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tint::bench {

// Hue files of the sizes the benchmarks need, written once into a scratch folder.
class TBenchData
{
public:
    TBenchData();

    QString Hues1k() const { return m_dir.filePath("hues-1k.mul"); }
    QString Hues3k() const { return m_dir.filePath("hues-3k.mul"); }
    // 1,000,000 hues of random bytes, with names as people give them.
    QString Hues1M() const { return m_dir.filePath("hues-1m.mul"); }
    // Hues1M with one colour of its last hue changed, so that a comparison reads both files whole.
    QString Hues1MLastChanged() const { return m_dir.filePath("hues-1m-last-changed.mul"); }
    // 1,000,000 ramps, each rising steadily from a dark colour of its own, with a
    // mistake of each kind a check finds planted in every thousandth hue.
    QString Ramps1M() const { return m_dir.filePath("ramps-1m.mul"); }
    // 1,000,000 hues, each a straight line between two random colours: many lie close together.
    QString Lines1M() const { return m_dir.filePath("lines-1m.mul"); }
    QString Scratch(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace tint::bench
