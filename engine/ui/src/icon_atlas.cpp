/*
 * Serves icons as regions of PNG atlases, one atlas per pixel density, each loaded on first use
 * from a text index and an image. sprite() picks the density for the wanted size, gets the page
 * and turns the icon's pixel rectangle into uv coordinates. A page keeps the compressed bytes; its
 * bitmap carries a function that decodes them into a row sink when called. Decoding streams plain
 * 8-bit RGBA files in strips and hands other kinds to stb_image as a whole. Unreadable or
 * inconsistent files throw.
 */
#include "engine/ui/icon_atlas.h"

#include <stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/asset_source.h"

namespace engine {

namespace {

struct StbFree {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
};

[[noreturn]] void unreadable(const std::string& name) {
    const char* why = stbi_failure_reason();
    throw std::runtime_error("cannot read PNG '" + name + "': " + (why ? why : "unknown error"));
}

// Needs four readable bytes. Each is widened before the shift, since a byte promoted to int could
// overflow at 24 bits.
std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

/// Undoes a PNG row filter in place; `previous` is the row above, unfiltered (zeros for the
/// first), `bpp` the bytes per pixel.
void unfilter(std::uint8_t filter, std::span<std::uint8_t> row,
              std::span<const std::uint8_t> previous, std::size_t bpp, const std::string& name) {
    // Sums are cut back to a byte, as PNG filters work modulo 256: 250 plus 10 gives 4.
    const std::size_t n = row.size();
    switch (filter) {
        case 0:
            return;
        case 1:
            // The first pixel has no left neighbour and stays as it is. Going left to right
            // matters, because row[i - bpp] must already be unfiltered.
            for (std::size_t i = bpp; i < n; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
            return;
        case 2:
            for (std::size_t i = 0; i < n; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + previous[i]);
            return;
        case 3:
            for (std::size_t i = 0; i < n; ++i) {
                const int left = i >= bpp ? row[i - bpp] : 0;
                // The average is taken in int so that the carry survives: 200 and 100 give 150,
                // where a byte sum would have wrapped.
                row[i] = static_cast<std::uint8_t>(row[i] + ((left + previous[i]) >> 1));
            }
            return;
        case 4:
            for (std::size_t i = 0; i < n; ++i) {
                const int a = i >= bpp ? row[i - bpp] : 0, b = previous[i],
                          c = i >= bpp ? previous[i - bpp] : 0;
                // Distances of left, above and upper-left from the estimate a + b - c, simplified.
                // With a 10, b 20 and c 15 they are 5, 5 and 0, so c is the predictor. Ties must
                // prefer a, then b, or the decoded bytes differ from what the encoder meant.
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                const int predictor = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
                row[i] = static_cast<std::uint8_t>(row[i] + predictor);
            }
            return;
        default:
            throw std::runtime_error("cannot read PNG '" + name + "': unknown row filter " +
                                     std::to_string(filter));
    }
}

struct InflateEnd {
    void operator()(z_stream* z) const { inflateEnd(z); }
};

/// An 8-bit RGBA, non-interlaced PNG a strip at a time; false (nothing handed out) for any
/// other kind.
bool decodeRgba8Rows(std::span<const std::uint8_t> png, const std::string& name,
                     const UiBitmap::RowSink& sink, int stripRows) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes cover the 8-byte signature and the whole IHDR chunk: length, type, 13 data bytes
    // and CRC. The fixed offsets read below rely on this check.
    if (png.size() < 33 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin()) ||
        bigEndian32(png.data() + 12) !=
            bigEndian32(reinterpret_cast<const std::uint8_t*>("IHDR"))) {
        return false;
    }
    const std::uint32_t width = bigEndian32(png.data() + 16), height = bigEndian32(png.data() + 20);
    // Bit depth 8, colour type 6 (RGBA), and the standard compression, filter method and no
    // interlacing.
    const bool rgba8 = png[24] == 8 && png[25] == 6 && png[26] == 0 && png[27] == 0 && png[28] == 0;
    // Sides above 16384 are also left to the other decoder. This is the last point that returns
    // false; later failures throw, because rows may already have reached the sink and a second
    // decode would repeat them.
    if (!rgba8 || width == 0 || height == 0 || width > (1u << 14) || height > (1u << 14))
        return false;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const int rows = std::max(1, stripRows);
    std::vector<std::uint8_t> strip(static_cast<std::size_t>(rows) * stride);
    std::vector<std::uint8_t> previous(stride, 0);
    // One byte longer than a row: each PNG row starts with its filter type.
    std::vector<std::uint8_t> filtered(stride + 1);

    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw std::runtime_error("cannot read PNG '" + name + "': zlib");
    // Ends the zlib stream on each way out, including the throws below. It is created only after
    // inflateInit() succeeded.
    std::unique_ptr<z_stream, InflateEnd> inflating(&z);
    std::size_t at = 8;  // the next chunk
    bool ended = false;
    // Fills `out` from the IDAT chunks' stream, chunk after chunk.
    auto inflateInto = [&](std::span<std::uint8_t> out) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        while (z.avail_out > 0) {
            // Input left over from the previous row is used up first. A row may span several IDAT
            // chunks, and one chunk may hold many rows, so the stream state lives outside the
            // lambda.
            if (z.avail_in == 0) {
                // The next IDAT chunk's data.
                for (;;) {
                    // A chunk has 12 bytes besides its data: length, type and CRC. Needing more
                    // input after the stream has ended means there are too few rows.
                    if (ended || at + 12 > png.size()) {
                        throw std::runtime_error("cannot read PNG '" + name + "': truncated");
                    }
                    const std::uint32_t length = bigEndian32(png.data() + at);
                    const bool idat =
                        std::equal(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                   png.begin() + static_cast<std::ptrdiff_t>(at + 8), "IDAT");
                    if (at + 12 + length > png.size()) {
                        throw std::runtime_error("cannot read PNG '" + name + "': truncated");
                    }
                    const std::size_t data = at + 8;
                    // Moves past the whole chunk before its data is used, so the next search
                    // starts at the following one.
                    at += 12 + length;
                    // Other chunks are skipped, and so are empty IDAT chunks, which would leave
                    // inflate() with no input.
                    if (idat && length > 0) {
                        // zlib's input pointer may be declared non-const; inflate() only reads
                        // through it.
                        z.next_in = const_cast<Bytef*>(png.data() + data);
                        z.avail_in = length;
                        break;
                    }
                }
            }
            const int status = inflate(&z, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                ended = true;
                // The stream may end exactly when the last row is full; ending earlier means image
                // data is short.
                if (z.avail_out > 0)
                    throw std::runtime_error("cannot read PNG '" + name + "': truncated");
            } else if (status != Z_OK) {
                throw std::runtime_error("cannot read PNG '" + name + "': damaged image data");
            }
        }
    };
    for (std::uint32_t first = 0; first < height; first += static_cast<std::uint32_t>(rows)) {
        // The last strip may be shorter: 100 rows in strips of 32 come as 32, 32, 32 and 4.
        const std::uint32_t count =
            std::min<std::uint32_t>(static_cast<std::uint32_t>(rows), height - first);
        for (std::uint32_t r = 0; r < count; ++r) {
            inflateInto(filtered);
            std::span<std::uint8_t> row(strip.data() + r * stride, stride);
            std::copy(filtered.begin() + 1, filtered.end(), row.begin());
            unfilter(filtered[0], row, previous, 4, name);
            // Kept apart from the strip, whose storage is reused: the first row of the next strip
            // still needs the last row of this one.
            std::copy(row.begin(), row.end(), previous.begin());
        }
        // The span is valid only during the call, since the next strip overwrites the same buffer.
        sink(static_cast<int>(first), std::span<const std::uint8_t>(strip.data(), count * stride));
    }
    return true;
}
}  // namespace

void decodePngRows(std::span<const std::uint8_t> png, const std::string& name,
                   const UiBitmap::RowSink& sink, int stripRows) {
    if (decodeRgba8Rows(png, name, sink, stripRows)) return;
    int w = 0, h = 0, channels = 0;
    // The fallback decodes the whole image at once, converted to four channels, and hands it over
    // in one call starting at row 0, whatever stripRows says.
    std::unique_ptr<unsigned char, StbFree> data(
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4));
    if (!data) unreadable(name);
    sink(0, std::span<const std::uint8_t>(data.get(), static_cast<std::size_t>(w) * h * 4));
}

IconAtlas::IconAtlas(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Rounds up, so a sprite is scaled down rather than up until the highest density is reached. With
// a base of 64, 65 pixels gives 1.016 - 0.01, which rounds up to 2. NaN and non-positive sizes
// give 1.
int IconAtlas::densityFor(float pixels, int basePixels) {
    if (basePixels <= 0 || !(pixels > 0)) return 1;
    // A hair of tolerance: 64.2 pixels still draws sharp enough from the 64-pixel sprite.
    const int d = static_cast<int>(std::ceil(pixels / static_cast<float>(basePixels) - 0.01f));
    return std::clamp(d, 1, kDensities);
}

// Expects a density from 1 to kDensities. The slot is filled only at the very end, so a load that
// throws leaves it empty and the next call tries again.
const IconAtlas::Page& IconAtlas::page(int density) {
    auto& slot = pages_[static_cast<std::size_t>(density - 1)];
    if (slot) return *slot;
    const std::string stem = "icons@" + std::to_string(density) + "x";
    const std::filesystem::path indexPath = folder_ / (stem + ".txt");
    std::optional<std::vector<std::uint8_t>> index = readShippedOrFile(indexPath);
    if (!index) throw std::runtime_error("cannot read icon index '" + indexPath.string() + "'");
    std::istringstream in(std::string(index->begin(), index->end()));
    Page p;
    int atlasW = 0, atlasH = 0, fileDensity = 0;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        bool ok = true;
        if (kind == "atlas") {
            ok = static_cast<bool>(fields >> fileDensity >> p.basePixels >> atlasW >> atlasH);
        } else if (kind == "icon") {
            std::string name;
            float x = 0, y = 0, w = 0, h = 0;
            // Name, then x, y, width and height in atlas pixels. A repeated name replaces the
            // earlier rectangle.
            ok = static_cast<bool>(fields >> name >> x >> y >> w >> h) && w > 0 && h > 0;
            if (ok) p.rects[name] = {x, y, w, h};
        } else if (!kind.empty()) {
            ok = false;
        }
        if (!ok) {
            throw std::runtime_error("icon index '" + indexPath.string() + "' line " +
                                     std::to_string(lineNo) + " is malformed");
        }
    }
    // Catches a missing atlas line as well, since fileDensity then stays 0.
    if (fileDensity != density || p.basePixels <= 0) {
        throw std::runtime_error("icon index '" + indexPath.string() + "' has no atlas line for " +
                                 std::to_string(density) + "x");
    }
    // The atlas is kept as its PNG's bytes, and its header read now: the pixels are decoded
    // for each upload and exist only while the texture is made.
    const std::filesystem::path pngPath = folder_ / (stem + ".png");
    std::optional<std::vector<std::uint8_t>> png = readShippedOrFile(pngPath);
    if (!png) throw std::runtime_error("cannot read PNG '" + pngPath.string() + "': missing");
    auto bitmap = std::make_shared<UiBitmap>();
    int channels = 0;
    if (!stbi_info_from_memory(png->data(), static_cast<int>(png->size()), &bitmap->width,
                               &bitmap->height, &channels)) {
        unreadable(pngPath.string());
    }
    // The function owns the bytes through a shared pointer, so copies of it share one buffer and
    // it can still decode after this atlas is gone.
    bitmap->make = [bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*png)),
                    name = pngPath.string()](const UiBitmap::RowSink& sink) {
        decodePngRows(*bytes, name, sink);
    };
    // The rectangles are in pixels of the indexed size, and sprite() divides by the bitmap's size,
    // so a mismatch would shift the icons.
    if (bitmap->width != atlasW || bitmap->height != atlasH) {
        throw std::runtime_error("icon atlas '" + stem + ".png' is " +
                                 std::to_string(bitmap->width) + "x" +
                                 std::to_string(bitmap->height) + ", its index says " +
                                 std::to_string(atlasW) + "x" + std::to_string(atlasH));
    }
    p.bitmap = std::move(bitmap);
    slot = std::move(p);
    return *slot;
}

int IconAtlas::basePixels() {
    return page(1).basePixels;
}

bool IconAtlas::has(std::string_view name) {
    return page(1).rects.contains(name);
}

int IconAtlas::loadedCount() const {
    return static_cast<int>(
        std::count_if(pages_.begin(), pages_.end(), [](const auto& p) { return p.has_value(); }));
}

UiSprite IconAtlas::sprite(std::string_view name, float pixels) {
    // The base size comes from the 1x page, so that page is loaded even when a denser one is used.
    const Page& p = page(densityFor(pixels, basePixels()));
    auto it = p.rects.find(name);
    if (it == p.rects.end()) {
        throw std::runtime_error("icon '" + std::string(name) + "' is not in the atlases in '" +
                                 folder_.string() + "'");
    }
    const ScreenRect& r = it->second;
    const auto aw = static_cast<float>(p.bitmap->width), ah = static_cast<float>(p.bitmap->height);
    UiSprite s;
    s.bitmap = p.bitmap;
    // An icon at 128,64 sized 64x64 in a 512x256 atlas gets uv 0.25, 0.25, 0.125, 0.25.
    s.uv = {r.x / aw, r.y / ah, r.width / aw, r.height / ah};
    // The size of the whole atlas, not of the icon: Image::draw() multiplies it by the uv size to
    // get the icon's shape.
    s.width = p.bitmap->width;
    s.height = p.bitmap->height;
    return s;
}

}  // namespace engine
