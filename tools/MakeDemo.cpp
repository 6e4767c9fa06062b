// Writes a small demo hue table: ramps between chosen colours, greys, a name that fills all 20
// bytes and one with an "&", so every part of the main window has something to show.

#include "colour/Gradient.h"
#include "huefile/HueRecords.h"
#include "huefile/HueTable.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTextStream>

#include <cstring>
#include <vector>

using namespace tint;

namespace {

struct Ramp
{
    const char *name;
    Color15 from;
    Color15 to;
};

const Ramp Ramps[] = {
    {"Sunset", MakeColor15(31, 8, 0), MakeColor15(6, 0, 12)},
    {"Greys", MakeColor15(0, 0, 0), MakeColor15(31, 31, 31)},
    {"Sea & Sky", MakeColor15(0, 6, 14), MakeColor15(20, 28, 31)},
    {"A name of twenty ch.", MakeColor15(31, 31, 0), MakeColor15(0, 31, 0)},
    {"Forest", MakeColor15(2, 8, 2), MakeColor15(14, 28, 6)},
    {"Ember", MakeColor15(8, 0, 0), MakeColor15(31, 24, 10)},
    {"Violet", MakeColor15(4, 0, 10), MakeColor15(28, 20, 31)},
    {"Sand", MakeColor15(14, 10, 4), MakeColor15(31, 29, 22)},
};

// Sets the first and last of the hue's colours to the ramp's ends, and SpreadColors fills the ones
// between, from index 0 to ColorsPerHue - 1.
void FillEntry(THueEntry &entry, const Ramp &ramp)
{
    Color15 colors[ColorsPerHue] = {};
    colors[0] = ramp.from;
    colors[ColorsPerHue - 1] = ramp.to;
    SpreadColors(colors, 0, ColorsPerHue - 1);
    for (int i = 0; i < ColorsPerHue; ++i)
        entry.Colors[i] = colors[i];
    WriteName(entry.Name, QString::fromLatin1(ramp.name));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    // Exits with 2 on a wrong argument count and with 1 when the write fails.
    if (argc != 2) {
        err << "usage: makedemo OUTPUT.MUL\n";
        return 2;
    }
    constexpr int BlockCount = 4;
    std::vector<THueBlock> blocks(BlockCount);
    // Zeroes every byte of the blocks, so whatever FillEntry leaves unset is written as zero.
    std::memset(blocks.data(), 0, blocks.size() * sizeof(THueBlock));
    const int rampCount = int(std::size(Ramps));
    // The ramps are used in turn, one round after another, until all BlockCount * HuesPerBlock
    // hues are filled.
    for (int hue = 0; hue < BlockCount * HuesPerBlock; ++hue) {
        Ramp ramp = Ramps[hue % rampCount];
        // Later rounds of the same ramps start darker, so no two rows look alike.
        const int shade = hue / rampCount;
        const RGB5 c = SplitColor15(ramp.from);
        // Each round scales the start colour by (4 - shade) / 4, with integer division: for hue 8,
        // Sunset in round 1, (31, 8, 0) becomes (23, 6, 0).
        ramp.from = MakeColor15(c.r * (4 - shade) / 4, c.g * (4 - shade) / 4, c.b * (4 - shade) / 4);
        // Hue h goes to block h / HuesPerBlock, as entry h % HuesPerBlock of that block.
        FillEntry(blocks[std::size_t(hue / HuesPerBlock)].Entries[hue % HuesPerBlock], ramp);
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    // The blocks are written as they lie in memory, so the file's layout is THueBlock's layout.
    const auto bytes = qint64(blocks.size() * sizeof(THueBlock));
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char *>(blocks.data()), bytes) != bytes || !file.commit()) {
        err << "makedemo: cannot write " << argv[1] << ": " << file.errorString() << "\n";
        return 1;
    }
    return 0;
}
