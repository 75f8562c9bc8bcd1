// ArtKit: Cairo canvases, colours and pixel packing shared by the picture, font and sheet tools.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

// A colour with channels 0..1.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb Hex(uint32_t rgb); // 0xRRGGBB
Rgb Mix(Rgb a, Rgb b, double t); // t = 0 gives a, 1 gives b
inline Rgb Lighter(Rgb c, double t)
{
    return Mix(c, Rgb { 1, 1, 1 }, t);
}
inline Rgb Darker(Rgb c, double t)
{
    return Mix(c, Rgb { 0, 0, 0 }, t);
}

// An ARGB32 Cairo image surface with its drawing context. Anti-aliased by default.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* Cr() const { return m_cr; }
    cairo_surface_t* Surface() const { return m_surface; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The pixel at (x, y) as straight (not premultiplied) 0xAARRGGBB; 0 outside.
    uint32_t Pixel(int x, int y) const;
    // Writes the canvas as a PNG file; false on failure.
    bool WritePng(const std::string& path) const;

private:
    int m_width, m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

// Drawing helpers. Coordinates are Cairo user units (pixels unless transformed).
void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Sets a two-stop linear gradient from (x0, y0) to (x1, y1) as the source.
void SetLinear(
    cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c0, Rgb c1, double a0 = 1.0, double a1 = 1.0);
// Sets a radial gradient (inner circle at (fx, fy) radius 0, outer at (cx, cy) radius r).
void SetRadial(cairo_t* cr, double fx, double fy, double cx, double cy, double r, Rgb c0, Rgb c1, double a0 = 1.0,
    double a1 = 1.0);

// Pixel packing of straight 0xAARRGGBB colours (alpha ignored).
uint16_t Pack565(uint32_t argb);
uint16_t Pack555(uint32_t argb);
// Magenta, the transparent key of the game's pictures.
constexpr uint16_t kKey565 = 0xF81F;
constexpr uint16_t kKey555 = 0x7C1F;

// Straight colour of a pixel composited over an opaque matte colour.
uint32_t OverMatte(uint32_t argb, Rgb matte);
