/*
 * Turns SVG text into straight-alpha RGBA bytes. The size is checked first, then librsvg parses
 * the text and draws it through a cairo context onto an ARGB32 surface, whose words are finally
 * unpacked into the returned image. The librsvg and cairo objects sit in unique_ptrs with their
 * own deleters, so a throw at any step still releases what was made before it.
 */
#include "svg_raster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tools {

namespace {

struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, HandleDeleter>;

// The caller owns the returned handle. On failure the message is copied into a string before the
// GError that holds it is freed.
HandlePtr openSvg(const std::string& svg, const std::string& name) {
    GError* err = nullptr;
    RsvgHandle* h =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
    if (!h) {
        std::string msg = err ? err->message : "unknown error";
        if (err) g_error_free(err);
        throw std::runtime_error(name + ": not a valid SVG document: " + msg);
    }
    return HandlePtr(h);
}

}  // namespace

RgbaImage rasterizeSvg(const std::string& svg, int width, int height, const std::string& name) {
    if (width <= 0 || height <= 0) {
        throw std::runtime_error(name + ": cannot rasterise at " + std::to_string(width) + "x" +
                                 std::to_string(height));
    }
    HandlePtr handle = openSvg(svg, name);
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports failure through the surface's status, not a null pointer, so this check has to
    // come before drawing.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(name + ": cannot make a cairo surface of " +
                                 std::to_string(width) + "x" + std::to_string(height));
    }
    {
        // The inner scope destroys the context before the pixels are read.
        std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
        RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
        GError* err = nullptr;
        if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &err)) {
            std::string msg = err ? err->message : "unknown error";
            if (err) g_error_free(err);
            throw std::runtime_error(name + ": cannot render SVG: " + msg);
        }
    }
    // Cairo requires a flush before its pixel memory is read directly, as pending drawing may not
    // have reached it.
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    RgbaImage out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes and may include padding, so source rows are found through it,
        // while output rows are packed at width * 4.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        std::uint8_t* dst = &out.pixels[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            // Cairo: premultiplied ARGB in a native-endian 32-bit word.
            std::uint32_t px = row[x];
            std::uint32_t a = px >> 24;
            std::uint32_t rgb[3] = {(px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF};
            for (int i = 0; i < 3; ++i) {
                // Undoes the premultiplication, with a / 2 added to round to nearest: a stored 64
                // at alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 would divide by zero, so it
                // yields black, and min keeps a colour above its alpha from wrapping in the byte.
                dst[x * 4 + i] =
                    a == 0 ? 0
                           : static_cast<std::uint8_t>(std::min(255u, (rgb[i] * 255 + a / 2) / a));
            }
            dst[x * 4 + 3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

}  // namespace tools
