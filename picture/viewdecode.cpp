// The decode into the view: a full-colour picture with more rows than the
// device rows it is drawn into is decoded straight to that size, reading (or
// for a single scan skipping) the rows the nearest-pixel stretch does not
// take, or from libjpeg's raw 4:2:0 planes made into view rows by YCbCrRows.
#include "picture/blockidct.h"
#include "picture/decompressor.h"
#include "picture/jpegpicture.h"
#include "picture/nearestmap.h"
#include "picture/ycbcrrows.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace picture {

namespace {

// Where a decode into the view puts its rows.
struct ViewTarget {
    const NearestMap *map;
    QImage *view;
    std::vector<quint32> *row;      // one picture row: RGB32, or CMYK
    std::vector<quint32> *gathered; // for CMYK: the row's pixels that the view takes
};

void readViewRowsStep(j_decompress_ptr cinfo, void *context)
{
    auto *target = static_cast<ViewTarget *>(context);
    const std::vector<int> &rows = target->map->rows;
    const std::size_t width = target->map->columns.size();
    const bool cmyk = target->gathered != nullptr;
    JSAMPROW row = reinterpret_cast<JSAMPROW>(target->row->data());
    std::size_t deviceRow = 0;
    while (deviceRow < rows.size()) {
        const auto wanted = JDIMENSION(rows[deviceRow]);
        if (cinfo->output_scanline < wanted && !jpeg_has_multiple_scans(cinfo)) {
            // Skipped rows are still entropy-decoded, so damaged data fails
            // here as it would when every row is read.
            const JDIMENSION skip = wanted - cinfo->output_scanline;
            if (jpeg_skip_scanlines(cinfo, skip) != skip)
                return;
        }
        // A file of several scans has its rows read: libjpeg 2.1.5 skipping
        // through a damaged one can wait for ever for input that has ended.
        while (cinfo->output_scanline < wanted) {
            if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
                return;
        }
        if (cinfo->output_scanline != wanted || jpeg_read_scanlines(cinfo, &row, 1) != 1)
            return;
        auto *out = reinterpret_cast<quint32 *>(target->view->scanLine(int(deviceRow)));
        if (cmyk) {
            gatherRow(target->row->data(), *target->map, target->gathered->data());
            convertCmykRow(reinterpret_cast<const unsigned char *>(target->gathered->data()),
                           reinterpret_cast<unsigned char *>(out), JDIMENSION(width));
        } else {
            gatherRow(target->row->data(), *target->map, out);
        }
        // Device rows that take the same picture row get a copy.
        std::size_t next = deviceRow + 1;
        for (; next < rows.size() && rows[next] == rows[deviceRow]; ++next)
            std::memcpy(target->view->scanLine(int(next)), out, width * sizeof(quint32));
        deviceRow = next;
    }
    // The rows below the last one shown are read, not skipped: skipping to
    // the end would leave the rest of the data unread and its faults unseen.
    while (cinfo->output_scanline < cinfo->output_height) {
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
            return;
    }
}

// The picture rows decoded so far; raw rows come a whole iMCU row at a time,
// the last one counted with the rows that pad it.
int outputRows(j_decompress_ptr cinfo)
{
    return int(std::min(cinfo->output_scanline, cinfo->output_height));
}

// Whether libjpeg can hand out the picture's planes raw for YCbCrRows to
// make the view from: three components in YCbCr at 4:2:0 (luma sampled 2 x 2,
// each chroma 1 x 1) for the 24-bit output, with chroma rows wide enough for
// libjpeg's fancy upsampling (it replicates samples in rows of two or fewer).
// Raw rows are all put through the inverse DCT: a single-scan picture with
// many rows for each view row is better read by skipping whole rows.
bool takesRawRows(j_decompress_ptr cinfo, const NearestMap &map)
{
    if (cinfo->num_components != 3 || cinfo->jpeg_color_space != JCS_YCbCr ||
        cinfo->out_color_space != RgbOutput || cinfo->quantize_colors)
        return false;
    const jpeg_component_info *components = cinfo->comp_info;
    if (components[0].h_samp_factor != 2 || components[0].v_samp_factor != 2)
        return false;
    for (int c = 1; c < 3; ++c) {
        if (components[c].h_samp_factor != 1 || components[c].v_samp_factor != 1)
            return false;
    }
    if (components[1].downsampled_width <= 2)
        return false;
    constexpr JDIMENSION RowsForEachViewRow = 8;
    return jpeg_has_multiple_scans(cinfo) ||
           cinfo->output_height <= RowsForEachViewRow * JDIMENSION(map.device.height());
}

// The planes of the last iMCU rows libjpeg gave out raw: two of luma (16 rows
// each) and three of each chroma component (8 rows each), which hold every
// row and chroma neighbour the view rows of the iMCU row before the newest
// one take.
struct RawPlanes {
    static constexpr int LumaRows = 2 * DCTSIZE;
    static constexpr int ChromaRows = DCTSIZE;
    static constexpr int LumaSlots = 2;
    static constexpr int ChromaSlots = 3;

    explicit RawPlanes(j_decompress_ptr cinfo)
        : lumaStride(std::size_t(cinfo->comp_info[0].width_in_blocks) * DCTSIZE)
        , chromaStride(std::size_t(cinfo->comp_info[1].width_in_blocks) * DCTSIZE)
        , luma(lumaStride * LumaRows * LumaSlots)
        , cb(chromaStride * ChromaRows * ChromaSlots)
        , cr(chromaStride * ChromaRows * ChromaSlots)
    {
    }
    qsizetype bytes() const { return qsizetype(luma.size() + cb.size() + cr.size()); }

    std::size_t lumaStride, chromaStride;
    std::vector<quint8> luma, cb, cr;
};

struct RawTarget {
    const NearestMap *map;
    QImage *view;
    RawPlanes *planes;
    YCbCrRows *rows;
};

void readRawRowsStep(j_decompress_ptr cinfo, void *context)
{
    auto *target = static_cast<RawTarget *>(context);
    RawPlanes &planes = *target->planes;
    const std::vector<int> &rows = target->map->rows;
    const std::size_t width = target->map->columns.size();
    const int chromaHeight = int(cinfo->comp_info[1].downsampled_height);
    const auto lumaRow = [&planes](int row) {
        const int slot = row / RawPlanes::LumaRows % RawPlanes::LumaSlots;
        return planes.luma.data() +
               std::size_t(slot * RawPlanes::LumaRows + row % RawPlanes::LumaRows) *
                   planes.lumaStride;
    };
    const auto chromaRow = [&planes](std::vector<quint8> &plane, int row) {
        const int slot = row / RawPlanes::ChromaRows % RawPlanes::ChromaSlots;
        return plane.data() +
               std::size_t(slot * RawPlanes::ChromaRows + row % RawPlanes::ChromaRows) *
                   planes.chromaStride;
    };
    // Makes the view rows whose picture rows lie above end.
    std::size_t deviceRow = 0;
    const auto makeRowsAbove = [&](int end) {
        while (deviceRow < rows.size() && rows[deviceRow] < end) {
            const int row = rows[deviceRow];
            const int nearer = row / 2;
            // Even rows take a quarter of the chroma row above, odd ones of
            // the row below; at the edges the row itself.
            const int farther =
                row % 2 ? std::min(nearer + 1, chromaHeight - 1) : std::max(nearer - 1, 0);
            auto *out = reinterpret_cast<quint32 *>(target->view->scanLine(int(deviceRow)));
            target->rows->row(lumaRow(row), chromaRow(planes.cb, nearer),
                              chromaRow(planes.cb, farther), chromaRow(planes.cr, nearer),
                              chromaRow(planes.cr, farther), out);
            std::size_t next = deviceRow + 1;
            for (; next < rows.size() && rows[next] == row; ++next)
                std::memcpy(target->view->scanLine(int(next)), out, width * sizeof(quint32));
            deviceRow = next;
        }
    };
    for (int group = 0; cinfo->output_scanline < cinfo->output_height; ++group) {
        JSAMPROW luma[RawPlanes::LumaRows], cb[RawPlanes::ChromaRows], cr[RawPlanes::ChromaRows];
        const int top = group * RawPlanes::LumaRows;
        for (int i = 0; i < RawPlanes::LumaRows; ++i)
            luma[i] = lumaRow(top + i);
        for (int i = 0; i < RawPlanes::ChromaRows; ++i) {
            cb[i] = chromaRow(planes.cb, top / 2 + i);
            cr[i] = chromaRow(planes.cr, top / 2 + i);
        }
        JSAMPARRAY components[3] = {luma, cb, cr};
        if (jpeg_read_raw_data(cinfo, components, RawPlanes::LumaRows) == 0)
            return; // a memory source never suspends; stop rather than spin
        // The rows above this group now have their chroma rows below.
        makeRowsAbove(top);
    }
    makeRowsAbove(int(cinfo->output_height));
}

} // namespace

bool JpegPicture::decodeIntoView(QPainter &painter, const QRect &target)
{
    // Only full-colour output can skip rows: the 8-bit paths diffuse their
    // error from row to row. A picture with no more rows than its view gains
    // nothing.
    if (m_bytes.isEmpty() || m_grey || m_size.isEmpty())
        return false;
    const std::optional<QSize> device = deviceSizeOf(painter, target);
    if (!device || device->height() >= m_size.height())
        return false;

    Decompressor decompressor;
    const j_decompress_ptr cinfo = decompressor.info();
    QImage view;
    m_rows = 0;
    try {
        decompressor.run(readHeaderStep, &m_bytes);
        const Output output = setDecodingParameters(cinfo);
        if (output.format != QImage::Format_RGB32)
            return false;
        decompressor.run(calcOutputDimensionsStep);
        const QSize size(int(cinfo->output_width), int(cinfo->output_height));
        const std::optional<NearestMap> map = nearestMap(painter, target, size);
        if (!map)
            return false;
        // From here on this is the picture's one decode.
        const bool raw = takesRawRows(cinfo, *map);
        std::optional<RawPlanes> planes;
        std::optional<YCbCrRows> rowMaker;
        qint64 scratch = 0;
        if (raw) {
            planes.emplace(cinfo);
            rowMaker.emplace(map->columns, size.width(),
                             int(cinfo->comp_info[1].downsampled_width));
            scratch = planes->bytes() + rowMaker->scratchBytes();
        }
        if (!shareMemory(cinfo, m_bytes.size(),
                         imageBytes(map->device.width(), map->device.height(), output.format) +
                             scratch))
            throwOutOfMemory();
        decompressor.run(chargePictureStep, &decompressor.meter());
        view = QImage(map->device, QImage::Format_RGB32);
        if (view.isNull())
            throwOutOfMemory();
        if (raw) {
            cinfo->raw_data_out = TRUE;
            decompressor.run(startStep);
            installBlockIdct(cinfo);
            RawTarget rows{&*map, &view, &*planes, &*rowMaker};
            decompressor.run(readRawRowsStep, &rows);
        } else {
            std::vector<quint32> row(std::size_t(size.width()));
            std::vector<quint32> gathered(output.cmyk ? map->columns.size() : 0);
            ViewTarget rows{&*map, &view, &row, output.cmyk ? &gathered : nullptr};
            decompressor.run(startStep);
            decompressor.run(readViewRowsStep, &rows);
        }
        m_rows = outputRows(cinfo);
        // Too few rows read ends here as in the whole decode.
        decompressor.run(finishStep);
    } catch (...) {
        m_work = qint64(decompressor.meter().work);
        m_bitmap = QImage();
        m_rows = view.isNull() ? 0 : outputRows(cinfo);
        keepOnlyWhole(view, m_rows, m_size.height());
        m_view = std::move(view);
        throw;
    }
    m_work = qint64(decompressor.meter().work);
    // What follows the end-of-image marker is never read: a view of another
    // size is decoded without it. (A file without one ends in libjpeg's own
    // marker, outside the bytes.)
    const auto start = reinterpret_cast<std::uintptr_t>(m_bytes.constData());
    const auto end = reinterpret_cast<std::uintptr_t>(cinfo->src->next_input_byte);
    if (end > start && end < start + std::uintptr_t(m_bytes.size())) {
        m_bytes.truncate(qsizetype(end - start));
        m_bytes.squeeze();
    }
    m_view = std::move(view);
    m_bitmap = QImage();
    m_rows = m_size.height();
    return true;
}

} // namespace picture
