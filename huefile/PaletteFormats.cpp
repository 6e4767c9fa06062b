/*
 * Turns hues into the text of three palette formats, .gpl, .pal and a bare hex list, and reads
 * those formats back into hues of 32 colours. Export writes a header with TextPaletteHeader and
 * then appends hues with AppendTextPaletteHues, so a file can be built in several pieces. Every
 * channel's text comes from a table built at compile time. Import splits the bytes into lines with
 * TLines, which also reports progress and hears a cancel, and turns each colour line into a
 * Color15 through NearestColor15. THueCollector gathers those colours into hues, names a hue from
 * a "# Hue N NAME" comment just before it, and rejects a total that is not a multiple of 32.
 */
#include "PaletteFormats.h"

#include "Progress.h"
#include "colour/TintError.h"

#include <QCoreApplication>

#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace tint {

namespace {

// Texts are looked up under the context "PaletteFormats".
QString tr(const char *text)
{
    return QCoreApplication::translate("PaletteFormats", text);
}

// The decimal and the two hexadecimal digits of each display channel 8 x c, worked out at compile time.
struct TChannelText
{
    // Only the first decimalLength characters are used, and no NUL follows them.
    std::array<char, 3> decimal {};
    int decimalLength = 0;
    std::array<char, 2> hex {};
};

// For c = 31, v = 248 gives decimalLength 3, decimal "248" and hex "f8"; for c = 1, v = 8 gives
// decimal "8" and hex "08".
constexpr std::array<TChannelText, 32> MakeChannelTexts()
{
    std::array<TChannelText, 32> texts {};
    for (int c = 0; c < 32; ++c) {
        const int v = 8 * c;
        TChannelText &t = texts[std::size_t(c)];
        t.decimalLength = v >= 100 ? 3 : v >= 10 ? 2 : 1;
        // Digits are filled from the last position back, dividing rest by 10 each time.
        for (int i = t.decimalLength - 1, rest = v; i >= 0; --i, rest /= 10)
            t.decimal[std::size_t(i)] = char('0' + rest % 10);
        t.hex = {"0123456789abcdef"[v >> 4], "0123456789abcdef"[v & 15]};
    }
    return texts;
}

// Indexed by a channel from SplitColor15, which must be below 32. The written value is 8 times the
// channel, so it never goes above 248.
constexpr std::array<TChannelText, 32> ChannelTexts = MakeChannelTexts();

void AppendDecimalRgb(QByteArray &out, Color15 colour)
{
    const RGB5 c = SplitColor15(colour);
    const quint8 channels[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        // Channels are written as decimal text parted by single spaces, such as "248 0 8", with no
        // line end.
        const TChannelText &t = ChannelTexts[channels[i]];
        if (i > 0)
            out += ' ';
        out.append(t.decimal.data(), t.decimalLength);
    }
}

QByteArray LineSafe(const QString &text)
{
    // Control characters become '?', so a name can neither break the line it is written on nor
    // start a new one.
    return WithoutControls(text).toUtf8();
}

void AppendGplHue(QByteArray &out, const THueValue &hue, qint64 number)
{
    const QByteArray name = LineSafe(hue.Name);
    // The comment line, such as "# Hue 12 Fire", is what HueComment reads back on import. Each
    // colour line then carries that name and its index 0..31 as a label after a tab.
    out += "# Hue " + QByteArray::number(number);
    if (!name.isEmpty())
        out += ' ' + name;
    out += '\n';
    const QByteArray labelStart = name.isEmpty() ? QByteArray() : name + ' ';
    for (int i = 0; i < ColorsPerHue; ++i) {
        AppendDecimalRgb(out, hue.Colors[std::size_t(i)]);
        out += '\t' + labelStart + QByteArray::number(i) + '\n';
    }
}

void AppendPalHue(QByteArray &out, const THueValue &hue)
{
    for (const Color15 colour : hue.Colors) {
        AppendDecimalRgb(out, colour);
        // Lines end in CRLF, as the .pal header does. No label is written, since ImportPal refuses
        // labels.
        out += "\r\n";
    }
}

// Seven bytes a colour, written in place: the hex list is the format used for the largest exports.
void AppendHexHues(QByteArray &out, std::span<const THueValue> hues)
{
    const qsizetype start = out.size();
    // The output grows once by 7 bytes per colour, six hex digits and a newline, which is 224
    // bytes a hue. p then fills those bytes in order.
    out.resize(start + qsizetype(hues.size()) * ColorsPerHue * 7);
    char *p = out.data() + start;
    for (const THueValue &hue : hues) {
        for (const Color15 colour : hue.Colors) {
            const RGB5 c = SplitColor15(colour);
            for (const quint8 channel : {c.r, c.g, c.b}) {
                *p++ = ChannelTexts[channel].hex[0];
                *p++ = ChannelTexts[channel].hex[1];
            }
            *p++ = '\n';
        }
    }
}

// Lines parsed between two looks at the progress: a few milliseconds of work.
constexpr qint64 LinesPerStep = 1 << 14;

// Lines of a text file, LF or CRLF, numbered from 1. With progress, each step of lines adds the bytes
// it took to progress->Done, and a cancel is heard between steps.
class TLines
{
public:
    // Progress counts the bytes used up, worked out from how much of the view is left.
    explicit TLines(QByteArrayView bytes, TProgress *progress = nullptr)
        : m_rest(bytes)
        , m_progress(progress)
    { }

    // False at the end; Number() then names the line that is missing.
    bool Next(QByteArrayView &line)
    {
        ++m_number;
        // Step runs every LinesPerStep lines and again at the end, so the bytes of the last
        // partial step are reported too. Further calls after the end add nothing.
        if (m_number % LinesPerStep == 0 || m_rest.isEmpty())
            Step();
        if (m_rest.isEmpty())
            return false;
        const qsizetype end = m_rest.indexOf('\n');
        line = end < 0 ? m_rest : m_rest.first(end);
        // A last line without a newline is taken whole, and the rest becomes empty.
        m_rest = end < 0 ? QByteArrayView() : m_rest.sliced(end + 1);
        // Only one CR before the LF is dropped.
        if (line.endsWith('\r'))
            line.chop(1);
        return true;
    }
    qint64 Number() const { return m_number; }

private:
    void Step()
    {
        CheckCancel(m_progress);
        // Bytes since the last step: 1000 bytes left at the step's start and 200 now gives 800.
        Advance(m_progress, m_stepStart - m_rest.size());
        m_stepStart = m_rest.size();
    }

    QByteArrayView m_rest;
    TProgress *m_progress;
    qsizetype m_stepStart = m_rest.size();
    qint64 m_number = 0;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView SkipBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && IsBlank(text.front()))
        text = text.sliced(1);
    return text;
}

// A decimal 0..255 at the start of text; text then starts after it.
std::optional<int> TakeChannel(QByteArrayView &text)
{
    int value = 0;
    qsizetype digits = 0;
    // At most four digits are looked at. A fourth digit fails the whole channel instead of
    // splitting it, so "1000" and "0256" are refused while "007" reads as 7.
    while (digits < text.size() && digits < 4 && text[digits] >= '0' && text[digits] <= '9')
        value = value * 10 + (text[digits++] - '0');
    if (digits == 0 || digits == 4 || value > 255)
        return std::nullopt;
    text = text.sliced(digits);
    return value;
}

// "R G B", then the end of the line or, when a label may follow, blanks and anything.
std::optional<Color15> ParseDecimalRgb(QByteArrayView text, bool labelAllowed)
{
    int rgb[3] = {};
    // Leading blanks are skipped, and each channel after the first must be parted from the one
    // before by at least one blank.
    text = SkipBlanks(text);
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (text.isEmpty() || !IsBlank(text.front()))
                return std::nullopt;
            text = SkipBlanks(text);
        }
        const std::optional<int> channel = TakeChannel(text);
        if (!channel)
            return std::nullopt;
        rgb[i] = *channel;
    }
    const bool endsHere = SkipBlanks(text).isEmpty();
    // With a label allowed, a blank must part the third channel from the label, so "0 0 0x" is
    // refused. Trailing blanks alone always end the line.
    if (!endsHere && !(labelAllowed && IsBlank(text.front())))
        return std::nullopt;
    return NearestColor15(rgb[0], rgb[1], rgb[2]);
}

// "rrggbb" or "#rrggbb", either case.
std::optional<Color15> ParseHexRgb(QByteArrayView text)
{
    if (text.startsWith('#'))
        text = text.sliced(1);
    const auto isHexDigit = [](char c) { return std::isxdigit(uchar(c)) != 0; };
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), isHexDigit))
        return std::nullopt;
    // All six characters have been checked as hex digits. "ff8000" gives 0xff8000, split into 255,
    // 128 and 0.
    const uint rgb = text.toUInt(nullptr, 16);
    return NearestColor15(int(rgb >> 16), int((rgb >> 8) & 255), int(rgb & 255));
}

// The hue name of a "# Hue N NAME" comment that export writes before each hue.
std::optional<QString> HueComment(QByteArrayView line)
{
    if (!line.startsWith("# Hue "))
        return std::nullopt;
    // The number itself is not kept. Digits followed by a space or the end of the line pass: "#
    // Hue 7" gives an empty name, and "# Hue 7x" is not a hue comment.
    QByteArrayView rest = line.sliced(6);
    qsizetype digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
        ++digits;
    if (digits == 0 || (digits < rest.size() && rest[digits] != ' '))
        return std::nullopt;
    return QString::fromUtf8(rest.sliced(std::min(digits + 1, rest.size())));
}

QString LineError(const QString &path, const TLines &lines, QByteArrayView line)
{
    // At most 60 bytes of the line are quoted.
    const QString shown = QString::fromUtf8(line.first(std::min<qsizetype>(line.size(), 60)));
    return tr("%1, line %2: not a colour: \"%3\"").arg(path).arg(lines.Number()).arg(shown);
}

QString HeaderError(const QString &path, const TLines &lines, const char *expected)
{
    return tr("%1, line %2: expected \"%3\"").arg(path).arg(lines.Number()).arg(QLatin1String(expected));
}

// Gathers colours into hues of 32, each named by the comment that came just before it.
class THueCollector
{
public:
    void Add(Color15 colour)
    {
        // The colour count decides the slot. Colour 0 of every 32 starts a new hue, which takes
        // the pending name, an empty one when none was given, and clears it, so a name applies to
        // one hue only.
        const int index = int(m_colours++ % ColorsPerHue);
        if (index == 0)
            m_hues.append(THueValue {{}, std::exchange(m_nextName, QString())});
        m_hues.back().Colors[std::size_t(index)] = colour;
    }
    bool AtHueStart() const { return m_colours % ColorsPerHue == 0; }
    void NameNextHue(const QString &name) { m_nextName = name; }
    qint64 ColourCount() const { return m_colours; }

    QList<THueValue> Finish(const QString &path)
    {
        // Colours left over, such as 40 colours (one hue and 8 more), throw the count error
        // instead of returning a partial hue.
        if (!AtHueStart())
            throw TintError(ColourCountError(path, m_colours));
        return std::move(m_hues);
    }

private:
    QList<THueValue> m_hues;
    qint64 m_colours = 0;
    QString m_nextName;
};

QByteArrayView WithoutBom(QByteArrayView line)
{
    // Removes only a UTF-8 byte order mark at the very start of the line.
    return line.startsWith("\xEF\xBB\xBF") ? line.sliced(3) : line;
}

// Any .gpl a palette tool writes: comments, blank lines, labels or none, any column count.
QList<THueValue> ImportGpl(QByteArrayView bytes, const QString &path, TProgress *progress)
{
    TLines lines(bytes, progress);
    QByteArrayView line;
    // The header line may carry a byte order mark and blanks around it.
    if (!lines.Next(line) || WithoutBom(line).trimmed() != "GIMP Palette")
        throw TintError(HeaderError(path, lines, "GIMP Palette"));
    THueCollector hues;
    while (lines.Next(line)) {
        const QByteArrayView text = line.trimmed();
        // Name: and Columns: lines are skipped only before the first colour; after that they fail
        // as colours.
        const bool headerLine = text.startsWith("Name:") || text.startsWith("Columns:");
        if (text.isEmpty() || (headerLine && hues.ColourCount() == 0))
            continue;
        // Every comment is skipped. Only a hue comment at a hue boundary names the next hue, and
        // it is read from the untrimmed line, so an indented one names nothing.
        if (text.startsWith('#')) {
            const std::optional<QString> name = HueComment(line);
            if (name && hues.AtHueStart())
                hues.NameNextHue(*name);
            continue;
        }
        // Colour lines may carry labels. Any column count is accepted because colours are counted
        // across lines, not rows.
        const std::optional<Color15> colour = ParseDecimalRgb(line, true);
        if (!colour)
            throw TintError(LineError(path, lines, line));
        hues.Add(*colour);
    }
    return hues.Finish(path);
}

QList<THueValue> ImportPal(QByteArrayView bytes, const QString &path, TProgress *progress)
{
    TLines lines(bytes, progress);
    QByteArrayView line;
    if (!lines.Next(line) || WithoutBom(line).trimmed() != "JASC-PAL")
        throw TintError(HeaderError(path, lines, "JASC-PAL"));
    if (!lines.Next(line) || line.trimmed() != "0100")
        throw TintError(HeaderError(path, lines, "0100"));
    // counted stays true only when a third line exists and reads as a whole number.
    bool counted = lines.Next(line);
    const qint64 declared = counted ? line.trimmed().toLongLong(&counted) : 0;
    if (!counted || declared < 0)
        throw TintError(tr("%1, line %2: expected the colour count").arg(path).arg(lines.Number()));
    THueCollector hues;
    while (lines.Next(line)) {
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<Color15> colour = ParseDecimalRgb(line, false);
        if (!colour)
            throw TintError(LineError(path, lines, line));
        hues.Add(*colour);
    }
    // A declared count that differs from the colours read is an error, even when both are
    // multiples of 32.
    if (hues.ColourCount() != declared) {
        throw TintError(tr("%1, line 3: the count says %2 colours but the file holds %3")
                            .arg(path)
                            .arg(declared)
                            .arg(hues.ColourCount()));
    }
    return hues.Finish(path);
}

QList<THueValue> ImportHex(QByteArrayView bytes, const QString &path, TProgress *progress)
{
    TLines lines(bytes, progress);
    QByteArrayView line;
    THueCollector hues;
    while (lines.Next(line)) {
        // Every line may carry a byte order mark and blanks around its colour, and blank lines are
        // skipped.
        const QByteArrayView text = WithoutBom(line).trimmed();
        if (text.isEmpty())
            continue;
        const std::optional<Color15> colour = ParseHexRgb(text);
        if (!colour)
            throw TintError(LineError(path, lines, line));
        hues.Add(*colour);
    }
    return hues.Finish(path);
}

} // namespace

QByteArray TextPaletteHeader(TTextPalette format, qint64 hueCount, const QString &title)
{
    switch (format) {
    case TTextPalette::Gpl:
        // Columns: 32 matches the 32 colours of a hue, and the lone "#" line is a plain comment
        // that import skips.
        return "GIMP Palette\nName: " + LineSafe(title) + "\nColumns: 32\n#\n";
    case TTextPalette::Pal:
        // The count is of colours, not hues: 10 hues give 320, the number ImportPal compares with
        // the colours it reads. So the header needs the final hue count even when hues are
        // appended in pieces.
        return "JASC-PAL\r\n0100\r\n" + QByteArray::number(hueCount * ColorsPerHue) + "\r\n";
    case TTextPalette::Hex:
        // A hex list has no header, so an empty array is returned.
        break;
    }
    return {};
}

void AppendTextPaletteHues(
    TTextPalette format, std::span<const THueValue> hues, qint64 firstHue, QByteArray &out)
{
    if (format == TTextPalette::Hex) {
        AppendHexHues(out, hues);
        return;
    }
    for (std::size_t i = 0; i < hues.size(); ++i) {
        // firstHue numbers only the .gpl comments; the .pal and hex forms carry no hue numbers.
        if (format == TTextPalette::Gpl)
            AppendGplHue(out, hues[i], firstHue + qint64(i));
        else
            AppendPalHue(out, hues[i]);
    }
}

QByteArray ExportTextPalette(
    TTextPalette format, std::span<const THueValue> hues, qint64 firstHue, const QString &title)
{
    QByteArray out = TextPaletteHeader(format, qint64(hues.size()), title);
    AppendTextPaletteHues(format, hues, firstHue, out);
    return out;
}

QList<THueValue> ImportTextPalette(
    TTextPalette format, QByteArrayView bytes, const QString &path, TProgress *progress)
{
    switch (format) {
    case TTextPalette::Gpl:
        return ImportGpl(bytes, path, progress);
    case TTextPalette::Pal:
        return ImportPal(bytes, path, progress);
    case TTextPalette::Hex:
        // Hex is also what any value outside the three formats gets.
        break;
    }
    return ImportHex(bytes, path, progress);
}

QString WithoutControls(const QString &text)
{
    QString safe = text;
    for (QChar &ch : safe) {
        // Only C0 controls and DEL are replaced, one '?' each, tabs and newlines included; every
        // other character stays.
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            ch = QLatin1Char('?');
    }
    return safe;
}

QString ColourCountError(const QString &path, qint64 colours)
{
    return tr("%1 holds %2 colours, which is not a whole number of hues of 32").arg(path).arg(colours);
}

} // namespace tint
