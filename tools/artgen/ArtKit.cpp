// ArtKit: Cairo canvases, colours and pixel packing shared by the picture, font and sheet tools.
#include "tools/artgen/ArtKit.h"

#include <algorithm>
#include <cmath>

// Takes one byte per channel and scales it to 0..1: 0xFF8000 gives r 1, g about 0.502 and b 0.
Rgb Hex(uint32_t rgb)
{
    return Rgb { ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0 };
}

// A straight per-channel blend between the two colours. Lighter and Darker use it to blend towards
// white or black.
Rgb Mix(Rgb a, Rgb b, double t)
{
    return Rgb { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

Canvas::Canvas(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
    , m_cr(cairo_create(m_surface))
{
    // Cairo creates the image surface fully transparent, and the context draws on it.
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas()
{
    // The context is destroyed before the surface it draws on.
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

uint32_t Canvas::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    // Flushes pending drawing so the direct memory read below sees it.
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    // ARGB32 is stored as one native-endian word per pixel, so this read gives 0xAARRGGBB on any
    // byte order. Rows lie stride bytes apart, and stride can exceed width × 4.
    const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    const uint32_t a = p >> 24;
    // A fully transparent pixel returns 0, which also keeps un from dividing by zero.
    if (a == 0)
        return 0;
    // Undoes Cairo's premultiplied alpha with rounding. For a = 128 and a stored 64, (64·255 + 64)
    // / 128 = 128. The result is clamped to 255.
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | un((p >> 16) & 0xFF) << 16 | un((p >> 8) & 0xFF) << 8 | un(p & 0xFF);
}

bool Canvas::WritePng(const std::string& path) const
{
    cairo_surface_flush(m_surface);
    return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void SetColor(cairo_t* cr, Rgb c, double alpha)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Limits the radius to half the shorter side so the corner arcs cannot overlap: r 10 on a
    // 12-wide box becomes 6.
    r = std::min({ r, w / 2, h / 2 });
    // Starts a new sub-path so no line joins the previous current point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void SetLinear(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c0, Rgb c1, double a0, double a1)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, c0.r, c0.g, c0.b, a0);
    cairo_pattern_add_color_stop_rgba(p, 1, c1.r, c1.g, c1.b, a1);
    cairo_set_source(cr, p);
    // cairo_set_source keeps its own reference, so releasing the local one here leaves the source
    // in place.
    cairo_pattern_destroy(p);
}

void SetRadial(cairo_t* cr, double fx, double fy, double cx, double cy, double r, Rgb c0, Rgb c1, double a0, double a1)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(fx, fy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c0.r, c0.g, c0.b, a0);
    cairo_pattern_add_color_stop_rgba(p, 1, c1.r, c1.g, c1.b, a1);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

uint16_t Pack565(uint32_t argb)
{
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // Keeps the top 5, 6 and 5 bits. Magenta 0xFF00FF packs to 0xF81F, the value of kKey565.
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

uint16_t Pack555(uint32_t argb)
{
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // Five bits per channel with the top bit left clear. Magenta packs to 0x7C1F, the value of
    // kKey555.
    return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
}

uint32_t OverMatte(uint32_t argb, Rgb matte)
{
    const double a = (argb >> 24) / 255.0;
    auto ch = [a](uint32_t c, double m) {
        // Ordinary "over" blending: alpha 0 gives the matte and alpha 255 gives the colour. Red
        // 255 at alpha 128 over black gives 128.
        return static_cast<uint32_t>(std::lround((c / 255.0 * a + m * (1 - a)) * 255.0));
    };
    return 0xFF000000u | ch((argb >> 16) & 0xFF, matte.r) << 16 | ch((argb >> 8) & 0xFF, matte.g) << 8
        | ch(argb & 0xFF, matte.b);
}
