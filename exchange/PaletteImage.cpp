#include "PaletteImage.h"

#include "PaletteFormats.h"
#include "base/Progress.h"
#include "base/TintError.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <png.h>

#include <cstring>
#include <exception>
#include <vector>

namespace tint {

namespace {

// This file's texts, written TPaletteImageText::tr("..."), where lupdate reads them with their context
// "PaletteImage".
struct TPaletteImageText
{
    Q_DECLARE_TR_FUNCTIONS(PaletteImage)
};

constexpr int SheetNumberWidth = 80;
constexpr int SheetNameWidth = 140;
constexpr int SheetTextInset = 4;
constexpr int RgbBytes = 3;
constexpr int RgbaBytes = 4;
// Rows decoded between two looks at the progress.
constexpr qsizetype RowsPerStep = 4096;

void RefuseEmpty(std::span<const THueValue> hues)
{
    if (hues.empty())
        throw TintError(TPaletteImageText::tr("There are no hues to export"));
}

// What the PNG library reports through its callbacks. Its errors end in a long jump back to the call
// that began the step (see RunPngStep), so the callbacks only record what went wrong.
struct TPngFailure
{
    QString reason; // the library's own words
    std::exception_ptr sinkError; // a sink that threw, to be thrown again once the library is left
    bool endedEarly = false; // the bytes ran out before the image did
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message)
{
    static_cast<TPngFailure *>(png_get_error_ptr(png))->reason = QString::fromLatin1(message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp)
{
    // Warnings (an ancillary chunk with a bad checksum, say) change nothing that a palette needs.
}

// Runs step, whose calls into the library may end in its error handler; false when they did. The jump
// back lands here, so step and everything it calls keep no object that needs destroying at that point.
template<class F> bool RunPngStep(png_structp png, F &step)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    step();
    return true;
}

// The library's state for one write, destroyed on every path.
struct TPngWriteState
{
    explicit TPngWriteState(TPngFailure &failure)
        : png(png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning))
        , info(png ? png_create_info_struct(png) : nullptr)
    { }
    ~TPngWriteState() { png_destroy_write_struct(&png, &info); }
    TPngWriteState(const TPngWriteState &) = delete;
    TPngWriteState &operator=(const TPngWriteState &) = delete;
    png_structp png;
    png_infop info;
};

// The same for one read.
struct TPngReadState
{
    explicit TPngReadState(TPngFailure &failure)
        : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning))
        , info(png ? png_create_info_struct(png) : nullptr)
    { }
    ~TPngReadState() { png_destroy_read_struct(&png, &info, nullptr); }
    TPngReadState(const TPngReadState &) = delete;
    TPngReadState &operator=(const TPngReadState &) = delete;
    png_structp png;
    png_infop info;
};

// An 8-bit RGB PNG of a size fixed at the start, written row by row to a sink.
class TPngEncoder
{
public:
    TPngEncoder(qint64 width, qint64 height, TPngSink sink)
        : m_sink(std::move(sink))
        , m_state(m_failure)
    {
        if (!m_state.info)
            throw TintError(TPaletteImageText::tr("Not enough memory to make a PNG image"));
        if (height < 1 || height > PngMaxRows)
            throw TintError(
                TPaletteImageText::tr("A PNG image holds 1 to %1 rows, not %2").arg(PngMaxRows).arg(height));
        png_set_write_fn(m_state.png, this, &TPngEncoder::Write, nullptr);
        // The library stops at a million rows unless told that the image needs more.
        png_set_user_limits(m_state.png, png_uint_32(width), png_uint_32(height));
        auto start = [&] {
            png_set_IHDR(m_state.png, m_state.info, png_uint_32(width), png_uint_32(height), 8,
                PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                PNG_FILTER_TYPE_DEFAULT);
            png_write_info(m_state.png, m_state.info);
        };
        Run(start);
    }

    // Rows of width x 3 bytes each, rowCount of them one after another.
    void WriteRows(const png_byte *rows, qint64 rowCount, qint64 stride)
    {
        auto write = [&] {
            for (qint64 y = 0; y < rowCount; ++y)
                png_write_row(m_state.png, rows + y * stride);
        };
        Run(write);
    }
    void Finish()
    {
        auto end = [&] { png_write_end(m_state.png, nullptr); };
        Run(end);
    }

private:
    static void Write(png_structp png, png_bytep data, size_t length)
    {
        auto *self = static_cast<TPngEncoder *>(png_get_io_ptr(png));
        try {
            self->m_sink(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(length)));
        } catch (...) {
            self->m_failure.sinkError = std::current_exception();
        }
        if (self->m_failure.sinkError)
            png_error(png, "the sink failed");
    }

    template<class F> void Run(F &step)
    {
        if (RunPngStep(m_state.png, step))
            return;
        if (m_failure.sinkError)
            std::rethrow_exception(m_failure.sinkError);
        throw TintError(TPaletteImageText::tr("Cannot make the PNG image: %1").arg(m_failure.reason));
    }

    TPngSink m_sink;
    TPngFailure m_failure;
    TPngWriteState m_state;
};

// The display colours of hues as PNG rows of 32 RGB pixels.
void FillPaletteRows(std::span<const THueValue> hues, std::vector<png_byte> &rows)
{
    rows.resize(hues.size() * ColorsPerHue * RgbBytes);
    png_byte *p = rows.data();
    for (const THueValue &hue : hues) {
        for (const Color15 color : hue.Colors) {
            const QRgb rgb = Color15ToColor(color);
            *p++ = png_byte(qRed(rgb));
            *p++ = png_byte(qGreen(rgb));
            *p++ = png_byte(qBlue(rgb));
        }
    }
}

QByteArray EncodeImage(const QImage &image)
{
    QByteArray out;
    TPngEncoder encoder(image.width(), image.height(), [&](QByteArrayView bytes) { out += bytes; });
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    encoder.WriteRows(rgb.constBits(), rgb.height(), rgb.bytesPerLine());
    encoder.Finish();
    return out;
}

void DrawSheetRow(QPainter &painter, const THueValue &hue, qint64 number, int top)
{
    const int h = SheetSwatchSize;
    const QString numberText
        = QStringLiteral("%1 (0x%2)").arg(number).arg(QString::number(number, 16).toUpper());
    const QRect numberCell(0, top, SheetNumberWidth, h);
    const QRect nameCell(SheetNumberWidth + SheetTextInset, top, SheetNameWidth - SheetTextInset, h);
    painter.drawText(numberCell, Qt::AlignCenter | Qt::TextSingleLine, numberText);
    painter.drawText(
        nameCell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, hue.Name.value_or(QString()));
    const int swatchesLeft = SheetNumberWidth + SheetNameWidth;
    for (int i = 0; i < ColorsPerHue; ++i)
        painter.fillRect(swatchesLeft + i * h, top, h, h, QColor(Color15ToColor(hue.Colors[std::size_t(i)])));
}

// The bytes of a PNG file, handed to the library as it asks for them.
struct TPngSource
{
    QByteArrayView rest;
    qint64 size = 0; // of all the bytes
    TPngFailure failure;
    qint64 transparent = 0;
};

void ReadFromSource(png_structp png, png_bytep data, size_t length)
{
    auto *source = static_cast<TPngSource *>(png_get_io_ptr(png));
    if (qsizetype(length) > source->rest.size()) {
        source->failure.endedEarly = true;
        png_error(png, "the file ends early");
    }
    std::memcpy(data, source->rest.data(), length);
    source->rest = source->rest.sliced(qsizetype(length));
}

// The read side of the library, destroyed on every path.
class TPngDecoder
{
public:
    TPngDecoder(QByteArrayView bytes, const QString &path, TProgress *progress)
        : m_path(path)
        , m_progress(progress)
        , m_state(m_source.failure)
    {
        if (!m_state.info)
            throw TintError(TPaletteImageText::tr("Not enough memory to read %1").arg(path));
        m_source.rest = bytes;
        m_source.size = bytes.size();
        png_set_read_fn(m_state.png, &m_source, ReadFromSource);
        // Any size the format allows is read; the caller checks it against the table first.
        png_set_user_limits(m_state.png, png_uint_32(PngMaxRows), png_uint_32(PngMaxRows));
    }

    QSize ReadHeader()
    {
        auto header = [&] { png_read_info(m_state.png, m_state.info); };
        Run(header);
        return QSize(int(png_get_image_width(m_state.png, m_state.info)),
            int(png_get_image_height(m_state.png, m_state.info)));
    }

    // Every pixel as 8-bit RGBA, whatever the file's colour type and depth.
    void ReadRgba(TPaletteImport &import)
    {
        png_set_expand(m_state.png);
        png_set_scale_16(m_state.png);
        png_set_gray_to_rgb(m_state.png);
        png_set_add_alpha(m_state.png, 0xff, PNG_FILLER_AFTER);
        const int passes = png_set_interlace_handling(m_state.png);
        auto update = [&] { png_read_update_info(m_state.png, m_state.info); };
        Run(update);
        if (png_get_rowbytes(m_state.png, m_state.info) != ColorsPerHue * RgbaBytes)
            throw TintError(
                TPaletteImageText::tr("%1 is damaged: its pixels are not of a known kind").arg(m_path));
        if (passes > 1)
            ReadInterlaced(import);
        else
            ReadRowByRow(import);
        import.TransparentColors = m_source.transparent;
    }

private:
    // An interlaced image comes in passes over the whole picture, so it is decoded whole first.
    void ReadInterlaced(TPaletteImport &import)
    {
        const qsizetype count = import.Hues.size();
        std::vector<png_byte> pixels(std::size_t(count) * ColorsPerHue * RgbaBytes);
        std::vector<png_bytep> rows(static_cast<std::size_t>(count));
        for (qsizetype y = 0; y < count; ++y)
            rows[std::size_t(y)] = pixels.data() + y * ColorsPerHue * RgbaBytes;
        auto read = [&] {
            png_read_image(m_state.png, rows.data());
            png_read_end(m_state.png, nullptr);
        };
        Run(read);
        for (qsizetype y = 0; y < count; ++y)
            StoreRow(rows[std::size_t(y)], import.Hues[y]);
        ReportDecoded();
    }

    void ReadRowByRow(TPaletteImport &import)
    {
        png_byte row[ColorsPerHue * RgbaBytes];
        THueValue *hues = import.Hues.data();
        const qsizetype count = import.Hues.size();
        auto read = [&] {
            for (qsizetype y = 0; y < count; ++y) {
                png_read_row(m_state.png, row, nullptr);
                StoreRow(row, hues[y]);
                // Between two rows, outside the library's own calls, a throw leaves it whole.
                if (y % RowsPerStep == 0)
                    ReportDecoded();
            }
            png_read_end(m_state.png, nullptr);
        };
        Run(read);
        ReportDecoded();
    }

    // Adds the bytes the library has taken since the last report, and hears a cancel.
    void ReportDecoded()
    {
        const qint64 taken = m_source.size - m_source.rest.size();
        Advance(m_progress, taken - m_reported);
        m_reported = taken;
        CheckCancel(m_progress);
    }

    void StoreRow(const png_byte *row, THueValue &hue)
    {
        for (int i = 0; i < ColorsPerHue; ++i, row += RgbaBytes) {
            hue.Colors[std::size_t(i)] = NearestColor15(row[0], row[1], row[2]);
            m_source.transparent += row[3] == 0 ? 1 : 0;
        }
    }

    template<class F> void Run(F &step)
    {
        if (RunPngStep(m_state.png, step))
            return;
        if (m_source.failure.endedEarly)
            throw TintError(TPaletteImageText::tr("%1 ends early: the PNG image is cut short").arg(m_path));
        throw TintError(TPaletteImageText::tr("%1 is damaged: %2").arg(m_path, m_source.failure.reason));
    }

    QString m_path;
    TProgress *m_progress;
    qint64 m_reported = 0;
    TPngSource m_source;
    TPngReadState m_state;
};

} // namespace

struct TPaletteImageWriter::TState
{
    TState(qint64 hueCount, TPngSink sink)
        : encoder(ColorsPerHue, hueCount, std::move(sink))
    { }
    TPngEncoder encoder;
    std::vector<png_byte> rows; // kept from run to run
};

TPaletteImageWriter::TPaletteImageWriter(qint64 hueCount, TPngSink sink)
{
    if (hueCount == 0)
        throw TintError(TPaletteImageText::tr("There are no hues to export"));
    if (hueCount > PngMaxRows) {
        throw TintError(TPaletteImageText::tr("A palette image holds at most %1 hues, not %2")
                            .arg(PngMaxRows)
                            .arg(hueCount));
    }
    m_state = std::make_unique<TState>(hueCount, std::move(sink));
}

TPaletteImageWriter::~TPaletteImageWriter() = default;

void TPaletteImageWriter::Add(std::span<const THueValue> hues)
{
    FillPaletteRows(hues, m_state->rows);
    m_state->encoder.WriteRows(m_state->rows.data(), qint64(hues.size()), ColorsPerHue * RgbBytes);
}

void TPaletteImageWriter::Finish()
{
    m_state->encoder.Finish();
}

QByteArray ExportPaletteImage(std::span<const THueValue> hues)
{
    RefuseEmpty(hues);
    QByteArray out;
    TPaletteImageWriter writer(qint64(hues.size()), [&](QByteArrayView bytes) { out += bytes; });
    writer.Add(hues);
    writer.Finish();
    return out;
}

TPaletteImport ImportPaletteImage(
    QByteArrayView bytes, const QString &path, const TPalettePlace &place, TProgress *progress)
{
    const std::size_t signature = std::min<std::size_t>(8, std::size_t(bytes.size()));
    if (signature == 0 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, signature) != 0)
        throw TintError(TPaletteImageText::tr("%1 is not a PNG image").arg(path));
    TPngDecoder decoder(bytes, path, progress);
    const QSize size = decoder.ReadHeader();
    if (size.width() != ColorsPerHue) {
        throw TintError(
            TPaletteImageText::tr("%1 is %2 pixels wide; a palette image is 32 pixels wide, one per colour")
                .arg(path)
                .arg(size.width()));
    }
    CheckRoom(path, size.height(), place);
    TPaletteImport import;
    import.Hues.resize(size.height());
    decoder.ReadRgba(import);
    return import;
}

QByteArray ExportSwatchSheet(std::span<const THueValue> hues, qint64 firstHue, TProgress *progress)
{
    RefuseEmpty(hues);
    if (hues.size() > SheetMaxHues) {
        throw TintError(TPaletteImageText::tr("A swatch sheet shows at most %1 hues, not %2")
                            .arg(SheetMaxHues)
                            .arg(hues.size()));
    }
    const int width = SheetNumberWidth + SheetNameWidth + ColorsPerHue * SheetSwatchSize;
    QImage image(width, int(hues.size()) * SheetSwatchSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (std::size_t i = 0; i < hues.size(); ++i) {
        CheckCancel(progress);
        DrawSheetRow(painter, hues[i], firstHue + qint64(i), int(i) * SheetSwatchSize);
        Advance(progress, 1);
    }
    painter.end();
    return EncodeImage(image);
}

} // namespace tint
