/*
 * Writes and reads the three text palette formats. Export builds a header with TextPaletteHeader,
 * then appends each hue's lines using ChannelTexts, a compile-time table of each channel's decimal
 * and hex text. Import splits the bytes into lines with TLines, which also reports progress and
 * checks for a cancel. It then checks the format's header, parses every colour line into a
 * TParsedColor and hands it to THueCollector. The collector groups colours into hues of 32, names
 * them from "# Hue" comments, and in Finish checks the colour count and the room. Every failure
 * throws TintError naming the file and, for a bad line, its number.
 */
#include "PaletteFormats.h"

#include "base/Progress.h"
#include "base/TextEscape.h"
#include "base/TintError.h"

#include <QCoreApplication>

#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace tint {

namespace {

// This file's texts, written TPaletteFormatsText::tr("..."), where lupdate reads them with their context
// "PaletteFormats".
struct TPaletteFormatsText
{
    Q_DECLARE_TR_FUNCTIONS(PaletteFormats)
};

// The decimal and the two hexadecimal digits of each display channel 8 x c, worked out at compile time.
struct TChannelText
{
    // Digits sit at the front of the array; only the first decimalLength of them are written.
    std::array<char, 3> decimal {};
    int decimalLength = 0;
    std::array<char, 2> hex {};
};

// Example: c = 31 gives 248, so decimal "248" of length 3 and hex "f8"; c = 1 gives 8, so decimal
// "8" of length 1 and hex "08".
constexpr std::array<TChannelText, 32> MakeChannelTexts()
{
    std::array<TChannelText, 32> texts {};
    for (int c = 0; c < 32; ++c) {
        const int v = 8 * c;
        TChannelText &t = texts[std::size_t(c)];
        t.decimalLength = v >= 100 ? 3 : v >= 10 ? 2 : 1;
        // Fills from the last digit back, taking rest % 10 each time.
        for (int i = t.decimalLength - 1, rest = v; i >= 0; --i, rest /= 10)
            t.decimal[std::size_t(i)] = char('0' + rest % 10);
        t.hex = {"0123456789abcdef"[v >> 4], "0123456789abcdef"[v & 15]};
    }
    return texts;
}

constexpr std::array<TChannelText, 32> ChannelTexts = MakeChannelTexts();

void AppendDecimalRgb(QByteArray &out, Color15 color)
{
    const RGB5 c = SplitColor15(color);
    const quint8 channels[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        // ChannelTexts has 32 rows, one per channel value. Channels are joined by single spaces
        // with none trailing, as in "248 0 8".
        const TChannelText &t = ChannelTexts[channels[i]];
        if (i > 0)
            out += ' ';
        out.append(t.decimal.data(), t.decimalLength);
    }
}

QByteArray LineSafe(const QString &text)
{
    return WithoutControls(text).toUtf8();
}

void AppendGplHue(QByteArray &out, const THueValue &hue, qint64 number)
{
    // Example for hue 3 named Sky: the comment "# Hue 3 Sky", then lines such as "248 0 8", a tab
    // and "Sky 0". Without a name, the label is just the index. HueComment reads that comment back
    // on import.
    const QByteArray name = LineSafe(hue.Name.value_or(QString()));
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
    for (const Color15 color : hue.Colors) {
        AppendDecimalRgb(out, color);
        // Each .pal line ends in CRLF, like the .pal header.
        out += "\r\n";
    }
}

// Seven bytes a colour, written in place: the hex list is the format used for the largest exports.
void AppendHexHues(QByteArray &out, std::span<const THueValue> hues)
{
    const qsizetype start = out.size();
    // Grows the array once to its final size: 6 hex digits and a newline per colour, so two hues
    // take 448 bytes. The pointer is taken after the resize.
    out.resize(start + qsizetype(hues.size()) * ColorsPerHue * 7);
    char *p = out.data() + start;
    for (const THueValue &hue : hues) {
        for (const Color15 color : hue.Colors) {
            const RGB5 c = SplitColor15(color);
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
    explicit TLines(QByteArrayView bytes, TProgress *progress = nullptr)
        : m_rest(bytes)
        , m_progress(progress)
    { }

    // False at the end; Number() then names the line that is missing.
    bool Next(QByteArrayView &line)
    {
        ++m_number;
        // Steps every LinesPerStep lines and again whenever the input is used up, so the last
        // bytes are counted before Next returns false.
        if (m_number % LinesPerStep == 0 || m_rest.isEmpty())
            Step();
        if (m_rest.isEmpty())
            return false;
        const qsizetype end = m_rest.indexOf('\n');
        // A last line without a newline is taken whole. A trailing newline leaves the rest empty,
        // so no empty line follows it.
        line = end < 0 ? m_rest : m_rest.first(end);
        m_rest = end < 0 ? QByteArrayView() : m_rest.sliced(end + 1);
        // Stripping one CR makes CRLF lines read like LF ones.
        if (line.endsWith('\r'))
            line.chop(1);
        return true;
    }
    qint64 Number() const { return m_number; }

private:
    void Step()
    {
        CheckCancel(m_progress);
        // Adds the bytes consumed since the last step, then marks where this step ends.
        Advance(m_progress, m_stepStart - m_rest.size());
        m_stepStart = m_rest.size();
    }

    QByteArrayView m_rest;
    TProgress *m_progress;
    // Declared after m_rest, so it starts at the size of the whole input.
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
    // Reads at most four digits, and a fourth rejects the number. So "1234" fails rather than
    // splitting, while leading zeros such as "007" pass.
    while (digits < text.size() && digits < 4 && text[digits] >= '0' && text[digits] <= '9')
        value = value * 10 + (text[digits++] - '0');
    if (digits == 0 || digits == 4 || value > 255)
        return std::nullopt;
    text = text.sliced(digits);
    return value;
}

// One colour line's colour, and whether its alpha said it is fully transparent.
struct TParsedColor
{
    Color15 color;
    bool transparent;
};

// `count` channels ("R G B" or "R G B A"), then the end of the line or, when a label may follow,
// blanks and anything.
std::optional<TParsedColor> ParseDecimalColor(QByteArrayView text, int count, bool labelAllowed)
{
    // Alpha stays 255 when only three channels are read, so such a colour never counts as
    // transparent.
    int channels[4] = {0, 0, 0, 255};
    text = SkipBlanks(text);
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            // Channels must be parted by at least one blank, so "1,2,3" fails here.
            if (text.isEmpty() || !IsBlank(text.front()))
                return std::nullopt;
            text = SkipBlanks(text);
        }
        const std::optional<int> channel = TakeChannel(text);
        if (!channel)
            return std::nullopt;
        channels[i] = *channel;
    }
    const bool endsHere = SkipBlanks(text).isEmpty();
    // After the channels, only blanks may follow, or a blank and then a label when labels are
    // allowed; "1 2 3x" always fails.
    if (!endsHere && !(labelAllowed && IsBlank(text.front())))
        return std::nullopt;
    // Only an alpha of exactly 0 counts as transparent. NearestColor15 maps the 8-bit channels to
    // the stored colour.
    return TParsedColor {NearestColor15(channels[0], channels[1], channels[2]), channels[3] == 0};
}

// "rrggbb" or "#rrggbb", either case.
std::optional<TParsedColor> ParseHexRgb(QByteArrayView text)
{
    if (text.startsWith('#'))
        text = text.sliced(1);
    // Casting to uchar keeps bytes above 127 from reaching isxdigit as negative values.
    const auto isHexDigit = [](char c) { return std::isxdigit(uchar(c)) != 0; };
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), isHexDigit))
        return std::nullopt;
    // Example: "ff8000" gives 255, 128 and 0.
    const uint rgb = text.toUInt(nullptr, 16);
    return TParsedColor {NearestColor15(int(rgb >> 16), int((rgb >> 8) & 255), int(rgb & 255)), false};
}

// The hue name of a "# Hue N NAME" comment that export writes before each hue.
std::optional<QString> HueComment(QByteArrayView line)
{
    if (!line.startsWith("# Hue "))
        return std::nullopt;
    QByteArrayView rest = line.sliced(6);
    qsizetype digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
        ++digits;
    // The number must be followed by a space or end the line. So "# Hue 12" gives an empty name,
    // while "# Hue 12x" and "# Hue x" give none.
    if (digits == 0 || (digits < rest.size() && rest[digits] != ' '))
        return std::nullopt;
    return QString::fromUtf8(rest.sliced(std::min(digits + 1, rest.size())));
}

// The line is quoted with its controls escaped: an escape sequence in a file must not reach the
// terminal or the message box as one.
QString LineError(const QString &path, const TLines &lines, QByteArrayView line)
{
    // Only the first 60 bytes are quoted.
    const QString shown = EscapeControls(QString::fromUtf8(line.first(std::min<qsizetype>(line.size(), 60))));
    return TPaletteFormatsText::tr("%1, line %2: not a colour: \"%3\"")
        .arg(path)
        .arg(lines.Number())
        .arg(shown);
}

QString HeaderError(const QString &path, const TLines &lines, const char *expected)
{
    return TPaletteFormatsText::tr("%1, line %2: expected \"%3\"")
        .arg(path)
        .arg(lines.Number())
        .arg(QLatin1String(expected));
}

// Gathers colours into hues of 32, each named by the comment that came just before it, if any.
class THueCollector
{
public:
    void Add(const TParsedColor &parsed)
    {
        // The index within the current hue. A new hue takes the pending name and clears it, so
        // each name applies to one hue only.
        const int index = int(m_colors++ % ColorsPerHue);
        if (index == 0)
            m_import.Hues.append(THueValue {{}, std::exchange(m_nextName, std::nullopt)});
        m_import.Hues.back().Colors[std::size_t(index)] = parsed.color;
        m_import.TransparentColors += parsed.transparent ? 1 : 0;
    }
    // Also true before the first colour, so a comment there names the first hue.
    bool AtHueStart() const { return m_colors % ColorsPerHue == 0; }
    void NameNextHue(const QString &name) { m_nextName = name; }
    qint64 ColorCount() const { return m_colors; }

    TPaletteImport Finish(const QString &path, const TPalettePlace &place)
    {
        // Order matters. No colours fails first; a partial last hue is then returned loose or
        // refused; only a whole number of hues has its room checked here, while loose colours are
        // checked once fitted.
        if (m_colors == 0)
            throw TintError(TPaletteFormatsText::tr("%1 holds no colours").arg(path));
        if (!AtHueStart() && place.LooseColors)
            return LooseImport();
        if (!AtHueStart())
            throw TintError(ColorCountError(path, m_colors));
        CheckRoom(path, m_import.Hues.size(), place);
        return std::move(m_import);
    }

private:
    // The colours in palette order, with no hues and no names: a fit makes the hues.
    TPaletteImport LooseImport()
    {
        m_import.Colors.reserve(m_colors);
        for (const THueValue &hue : std::as_const(m_import.Hues))
            std::copy(hue.Colors.begin(), hue.Colors.end(), std::back_inserter(m_import.Colors));
        // Copies every slot of every hue, then cuts the unfilled tail: 40 colours fill 2 hues, so
        // 64 slots are copied and 40 kept. Hue names are dropped.
        m_import.Colors.resize(m_colors);
        m_import.Hues.clear();
        return std::move(m_import);
    }

    TPaletteImport m_import;
    qint64 m_colors = 0;
    std::optional<QString> m_nextName;
};

QByteArrayView WithoutBom(QByteArrayView line)
{
    return line.startsWith("\xEF\xBB\xBF") ? line.sliced(3) : line;
}

// The channel count a .gpl "Channels:" header line gives: 3 for RGB, 4 for RGBA.
std::optional<int> GplChannels(QByteArrayView text)
{
    // Skips the 9 characters of "Channels:", which the caller has already matched; "Channels:
    // RGBA" gives 4.
    const QByteArrayView value = text.sliced(9).trimmed();
    return value == "RGB" ? std::optional(3) : value == "RGBA" ? std::optional(4) : std::nullopt;
}

// Any .gpl a palette tool writes: comments, blank lines, labels or none, any column count, RGB or RGBA.
TPaletteImport ImportGpl(
    QByteArrayView bytes, const QString &path, const TPalettePlace &place, TProgress *progress)
{
    TLines lines(bytes, progress);
    QByteArrayView line;
    // The first line, after an optional UTF-8 byte order mark and blanks, must be the GIMP header.
    if (!lines.Next(line) || WithoutBom(line).trimmed() != "GIMP Palette")
        throw TintError(HeaderError(path, lines, "GIMP Palette"));
    THueCollector hues;
    int channels = 3;
    while (lines.Next(line)) {
        const QByteArrayView text = line.trimmed();
        // Channels, Name and Columns lines count as header only before the first colour. After it,
        // such lines fail to parse as colours.
        const bool inHeader = hues.ColorCount() == 0;
        if (inHeader && text.startsWith("Channels:")) {
            const std::optional<int> count = GplChannels(text);
            if (!count)
                throw TintError(HeaderError(path, lines, "Channels: RGB\" or \"Channels: RGBA"));
            channels = *count;
            continue;
        }
        const bool headerLine = text.startsWith("Name:") || text.startsWith("Columns:");
        if (text.isEmpty() || (headerLine && inHeader))
            continue;
        if (text.startsWith('#')) {
            // Every comment is skipped. One in the "# Hue" form names the next hue only at a hue
            // boundary, and a later one replaces an earlier pending name. The untrimmed line is
            // used, so an indented comment names nothing.
            const std::optional<QString> name = HueComment(line);
            if (name && hues.AtHueStart())
                hues.NameNextHue(*name);
            continue;
        }
        // The untrimmed line is passed, since ParseDecimalColor skips leading blanks itself.
        const std::optional<TParsedColor> color = ParseDecimalColor(line, channels, true);
        if (!color)
            throw TintError(LineError(path, lines, line));
        hues.Add(*color);
    }
    return hues.Finish(path, place);
}

// A .pal line: "R G B", or "R G B A" as palettes with alpha have it.
std::optional<TParsedColor> ParsePalColor(QByteArrayView line)
{
    const std::optional<TParsedColor> withAlpha = ParseDecimalColor(line, 4, false);
    // Four numbers are tried first; a three-number line fails that attempt and is read again with
    // three. A fifth number or a label fails both.
    return withAlpha ? withAlpha : ParseDecimalColor(line, 3, false);
}

TPaletteImport ImportPal(
    QByteArrayView bytes, const QString &path, const TPalettePlace &place, TProgress *progress)
{
    TLines lines(bytes, progress);
    QByteArrayView line;
    if (!lines.Next(line) || WithoutBom(line).trimmed() != "JASC-PAL")
        throw TintError(HeaderError(path, lines, "JASC-PAL"));
    if (!lines.Next(line) || line.trimmed() != "0100")
        throw TintError(HeaderError(path, lines, "0100"));
    bool counted = lines.Next(line);
    // counted is false when the third line is missing or does not hold a whole number; a negative
    // count is refused as well.
    const qint64 declared = counted ? line.trimmed().toLongLong(&counted) : 0;
    if (!counted || declared < 0)
        throw TintError(
            TPaletteFormatsText::tr("%1, line %2: expected the colour count").arg(path).arg(lines.Number()));
    THueCollector hues;
    while (lines.Next(line)) {
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<TParsedColor> color = ParsePalColor(line);
        if (!color)
            throw TintError(LineError(path, lines, line));
        hues.Add(*color);
    }
    // Checked only after every line is read, so a bad colour line is reported before a count
    // mismatch.
    if (hues.ColorCount() != declared) {
        throw TintError(TPaletteFormatsText::tr("%1, line 3: the count says %2 colours but the file holds %3")
                            .arg(path)
                            .arg(declared)
                            .arg(hues.ColorCount()));
    }
    return hues.Finish(path, place);
}

TPaletteImport ImportHex(
    QByteArrayView bytes, const QString &path, const TPalettePlace &place, TProgress *progress)
{
    TLines lines(bytes, progress);
    QByteArrayView line;
    THueCollector hues;
    while (lines.Next(line)) {
        // A byte order mark is dropped from the start of any line, not only the first.
        const QByteArrayView text = WithoutBom(line).trimmed();
        if (text.isEmpty())
            continue;
        const std::optional<TParsedColor> color = ParseHexRgb(text);
        if (!color)
            throw TintError(LineError(path, lines, line));
        hues.Add(*color);
    }
    return hues.Finish(path, place);
}

} // namespace

QByteArray TextPaletteHeader(TTextPalette format, qint64 hueCount, const QString &title)
{
    switch (format) {
    case TTextPalette::Gpl:
        return "GIMP Palette\nName: " + LineSafe(title) + "\nColumns: 32\n#\n";
    case TTextPalette::Pal:
        // The count is hueCount × 32 colours, so 3 hues give 96.
        return "JASC-PAL\r\n0100\r\n" + QByteArray::number(hueCount * ColorsPerHue) + "\r\n";
    case TTextPalette::Hex:
        break;
    }
    return {};
}

void AppendTextPaletteHues(
    TTextPalette format, std::span<const THueValue> hues, qint64 firstHue, QByteArray &out)
{
    // Hex lines carry no hue numbers, so firstHue goes unused there.
    if (format == TTextPalette::Hex) {
        AppendHexHues(out, hues);
        return;
    }
    for (std::size_t i = 0; i < hues.size(); ++i) {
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

TPaletteImport ImportTextPalette(TTextPalette format, QByteArrayView bytes, const QString &path,
    const TPalettePlace &place, TProgress *progress)
{
    switch (format) {
    case TTextPalette::Gpl:
        return ImportGpl(bytes, path, place, progress);
    case TTextPalette::Pal:
        return ImportPal(bytes, path, place, progress);
    case TTextPalette::Hex:
        break;
    }
    // Hex, and any value that falls out of the switch, is read as hex.
    return ImportHex(bytes, path, place, progress);
}

QString WithoutControls(const QString &text)
{
    QString safe = text;
    for (QChar &ch : safe) {
        // Replaces code points below 0x20, and 0x7f, one for one, so the text keeps its length.
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            ch = QLatin1Char('?');
    }
    return safe;
}

QString NoRoomError(const QString &path, qint64 hues, const TPalettePlace &place)
{
    // Two messages: one when hue At lies past the end of the table, and one naming how many hues
    // fit from At on.
    if (place.At >= place.TableHues) {
        return TPaletteFormatsText::tr("%1 holds %2 hues, but the table ends before hue %3: it has %4 hues")
            .arg(path)
            .arg(hues)
            .arg(place.At)
            .arg(place.TableHues);
    }
    return TPaletteFormatsText::tr("%1 holds %2 hues, but only %3 from hue %4 to the end of the table")
        .arg(path)
        .arg(hues)
        .arg(TPaletteFormatsText::tr("%Ln fit(s)", nullptr, int(place.TableHues - place.At)))
        .arg(place.At);
}

void CheckRoom(const QString &path, qint64 hues, const TPalettePlace &place)
{
    // Comparing against TableHues - At, once At is known to lie in the table, never overflows.
    // This holds even with the default TableHues of the largest qint64, where At + hues could
    // overflow.
    if (place.At < 0 || place.At >= place.TableHues || hues > place.TableHues - place.At)
        throw TintError(NoRoomError(path, hues, place));
}

QString ColorCountError(const QString &path, qint64 colors)
{
    // %Ln picks the singular or plural form from the count.
    return TPaletteFormatsText::tr(
        "%1 holds %2, which is not a whole number of hues of 32; fit them as ramps, stretch or place")
        .arg(path, TPaletteFormatsText::tr("%Ln colour(s)", nullptr, int(colors)));
}

} // namespace tint
