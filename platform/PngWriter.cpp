// PngWriter: libpng output through a temporary file.
#include "platform/PngWriter.h"

#include "base/HostPath.h"
#include "platform/PixelConvert.h"

#include <png.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Encodes the pixels through libpng, handing the bytes to the writer's callback.
bool Encode(png_rw_ptr write, void* sink, const uint32_t* pixels, int32_t width, int32_t height)
{
    // With no error callbacks given, libpng reports a failure by jumping back to the setjmp below,
    // so every failing libpng call after it, WriteToFile's png_error included, ends in that
    // branch.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // One packed RGB row, 3 bytes per pixel, reused for every page row: a width of 640 gives 1920
    // bytes.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    // setjmp returns non-zero when a later libpng call fails and jumps back here; info is null
    // here only when its creation failed.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    // Bytes go to the given callback with sink as its io pointer, so the same encoder fills a file
    // or a string.
    png_set_write_fn(png, sink, write, nullptr);
    // 8 bits per channel and no alpha, so the top byte of each 0x00RRGGBB pixel is never written.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* src = pixels + static_cast<size_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            // Pixel 0x00123456 becomes the bytes 0x12, 0x34, 0x56 (red, green, blue).
            row[3 * x] = static_cast<uint8_t>(src[x] >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(src[x] >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void WriteToFile(png_structp png, png_bytep data, size_t length)
{
    // A short write raises a libpng error, which jumps back into Encode and makes it return false.
    if (std::fwrite(data, 1, length, static_cast<FILE*>(png_get_io_ptr(png))) != length)
        png_error(png, "write failed");
}

void WriteToString(png_structp png, png_bytep data, size_t length)
{
    // Each chunk is appended as libpng produces it, so the string ends up holding the whole PNG.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

bool WriteFile(FILE* file, const uint32_t* pixels, int32_t width, int32_t height)
{
    return Encode(WriteToFile, file, pixels, width, height);
}

// The page's pixels as 0x00RRGGBB; empty when the page cannot be converted.
std::vector<uint32_t> PageRgb(const PagePixels& page)
{
    std::vector<uint32_t> rgb(static_cast<size_t>(page.width) * page.height);
    TargetFormat target;
    target.alpha = 0;
    PageConverter converter;
    // The pitch of width * 4 bytes puts one uint32_t per pixel; a failed conversion empties the
    // vector, which is what callers test.
    if (!converter.Convert(page, target, reinterpret_cast<uint8_t*>(rgb.data()), page.width * 4))
        rgb.clear();
    return rgb;
}

} // namespace

bool WritePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height, PngWrite mode,
    bool* taken, std::string* error)
{
    // Cleared first so that only the EEXIST path below can set it.
    if (taken)
        *taken = false;
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!pixels || width <= 0 || height <= 0)
        return fail("no picture");
    const std::string host = HostPath(path);
    // The temporary sits beside the target, so the rename or link below stays within one
    // directory.
    std::string temp = host + ".tmp-XXXXXX";
    // mkstemp replaces the XXXXXX in temp in place with a unique suffix and creates that file.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return fail(std::strerror(errno));
    // mkstemp makes the file private; a picture is as readable as any other new file.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        // errno is saved before close and unlink can change it.
        const int saved = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(std::strerror(saved));
    }
    const bool written = WriteFile(file, pixels, width, height);
    int saved = 0;
    // The picture counts as written only once encoded, flushed and synced; the first failing step
    // stops the chain and its errno is kept.
    bool ok = written && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    if (!ok)
        saved = errno;
    // fclose always runs to release the stream, but its error replaces nothing when an earlier
    // step already failed.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok) {
        if (mode == PngWrite::Replace) {
            // rename replaces any file already under the name in one step.
            if (std::rename(temp.c_str(), host.c_str()) != 0) {
                ok = false;
                saved = errno;
            }
        } else if (::link(temp.c_str(), host.c_str()) != 0) {
            // A link never replaces: the name taken meanwhile is found here, not before.
            ok = false;
            saved = errno;
            if (saved == EEXIST && taken)
                *taken = true;
        }
    }
    // After a link the picture has two names and dropping the temporary leaves it under host;
    // after a rename the temporary no longer exists.
    if (!ok || mode == PngWrite::KeepExisting)
        ::unlink(temp.c_str());
    // When no errno was recorded, as when encoding failed without one, a fixed message is given.
    if (!ok)
        return fail(saved != 0 ? std::strerror(saved) : "the picture could not be encoded");
    return true;
}

bool WritePagePng(const std::string& path, const PagePixels& page, PngWrite mode, bool* taken, std::string* error)
{
    if (!page.bits || page.width <= 0 || page.height <= 0) {
        if (error)
            *error = "no picture";
        return false;
    }
    // Every page depth is first converted to 0x00RRGGBB, so one encoder serves them all.
    const std::vector<uint32_t> rgb = PageRgb(page);
    if (rgb.empty()) {
        if (error)
            *error = "the page could not be converted";
        return false;
    }
    return WritePng(path, rgb.data(), page.width, page.height, mode, taken, error);
}

bool EncodePagePng(const PagePixels& page, std::string& png)
{
    // Cleared at the start and again on failure, so a false result never leaves a partial stream
    // in png.
    png.clear();
    if (!page.bits || page.width <= 0 || page.height <= 0)
        return false;
    const std::vector<uint32_t> rgb = PageRgb(page);
    if (rgb.empty() || !Encode(WriteToString, &png, rgb.data(), page.width, page.height)) {
        png.clear();
        return false;
    }
    return true;
}
