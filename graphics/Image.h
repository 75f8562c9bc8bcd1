// CImage: the sprite - packed pixels in one of five formats, a transparent key and a compress list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGfxPage;
class CPalette;
class Stream;

// PutImage flags (may be combined).
constexpr uint32_t PI_TRANSPARENT = 0x0001; // skip pixels equal to the key (uncompressed drawing)
constexpr uint32_t PI_MIRROR_X = 0x0002; // mirror left-right (with PI_TRANSPARENT)
constexpr uint32_t PI_MIRROR_Y = 0x0004; // mirror top-bottom (with PI_TRANSPARENT)
constexpr uint32_t PI_MASK = 0x0040; // full brightness where the mask shows its key, half elsewhere
constexpr uint32_t PI_ALPHA_MASK = 0x0100; // blend through the 8-bit alpha of the mask image
constexpr uint32_t PI_HALF = 0x0200; // 50 % blend with the page
constexpr uint32_t PI_COMPRESSED = 0x0400; // draw through the compress list
constexpr uint32_t PI_ALPHA_MAP = 0x0800; // 8-bit alpha map drawn in the mask image's key colour
constexpr uint32_t PI_AUTO = 0x1000; // exactly this value: PI_COMPRESSED when there is a list, else 0

// Formats: 8 (palette index or alpha map), 15 (5-5-5), 16 (5-6-5), 24 (bytes B,G,R),
// 32 (bytes B,G,R,X). Rows are packed: row y starts at y x RowBytes().
// The key is in the image's own format (index, 5-5-5 or 5-6-5 word, 0x00RRGGBB at 24/32).
//
// Compress list: per row, top to bottom, a little-endian u16 count n of code bytes, then n
// codes. Code bit 7: transparent (1) or opaque (0); low 7 bits: run length 1..127, or 0 for
// the whole row. The runs of a row cover it exactly. Lists count pixels, so they stay valid
// across Convert. A loaded list that does not cover the rows exactly is dropped.
//
// Failures write their message through DebugPrint and leave the image drawable.

// What CImage::Convert did: nothing is to be done when the image already has the format or
// has no pixels; a failure leaves the image unchanged.
enum class ConvertResult { Converted, NothingToDo, Failed };

class CImage {
public:
    CImage() = default;
    CImage(uint16_t width, uint16_t height, uint8_t format, uint32_t reserved, uint32_t key);
    // Reads a single image (see Load); a failed load leaves the image empty.
    explicit CImage(Stream& stream);
    CImage(const CImage& image);
    CImage& operator=(const CImage& image);
    CImage(CImage&& image) noexcept;
    CImage& operator=(CImage&& image) noexcept;
    ~CImage();

    // Reset, then width x height zeroed pixels of the format. False (image empty) when the
    // memory cannot be had.
    [[nodiscard]] bool Init(uint16_t width, uint16_t height, uint8_t format, uint32_t reserved, uint32_t key);
    void Reset(); // frees pixels and list; every field 0

    uint8_t* GetData() { return m_pixels.get(); }
    const uint8_t* GetData() const { return m_pixels.get(); }
    // Stored value of (x, y) (24-bit: B | G << 8 | R << 16); 0 outside the image.
    uint32_t GetPixel(uint32_t x, uint32_t y) const;
    // Builds the compress list (write true) or only counts its size (write false).
    // Result: the list's size in bytes, 0 on failure.
    uint32_t Compress(bool write = true);
    // Converts the pixels in place (image unchanged unless Converted). 8-bit sources need a
    // palette.
    [[nodiscard]] ConvertResult Convert(uint8_t format, const CPalette* palette);
    // Copies page pixels at (x, y) into the image; 1 when the image overlaps the page.
    int GetImage(CGfxPage* page, int32_t x, int32_t y);
    // A new w x h image of this format holding the pixels from (x, y); null when outside.
    std::unique_ptr<CImage> SubImage(uint32_t x, uint32_t y, uint32_t w, uint32_t h) const;
    // Draws at (x, y) plus the page's drawing origin, clipped to the page's clip rectangle.
    // Converts the image to the page depth first when they differ. 0 only for an image without
    // pixels or a failed conversion.
    int PutImage(CGfxPage* page, int32_t x, int32_t y, uint32_t flags = 0, CImage* maskImage = nullptr);
    // The compressed paths of PutImage on their own (same coordinates, no conversion).
    int PutCompressed(CGfxPage* page, int32_t x, int32_t y);
    // Draws this 8-bit alpha map through its compress list in colorImage's key (page-native).
    int PutCompressedAlpha(CGfxPage* page, int32_t x, int32_t y, const CImage* colorImage);
    // Blends this image over the page through maskImage's 8-bit alpha and its compress list.
    int PutCompressedAlphaMask(CGfxPage* page, int32_t x, int32_t y, const CImage* maskImage);

    // Image file (".igf", little-endian): u8 kind (1 plain, 5 with compress list, 6 with palette,
    // 7 both), u8 format, u32 image count; per image u16 width, u16 height, u32 key and
    // height x RowBytes pixel bytes; then for kinds 5/7 u32 list length and the list, for 6/7 a
    // zero byte and 256 x (red, green, blue).
    //
    // Save writes a single image, replacing the file through a temporary name.
    [[nodiscard]] bool Save(
        const std::string& path, bool withCompressList = false, const CPalette* palette = nullptr) const;
    [[nodiscard]] bool Save(Stream& stream, bool withCompressList = false, const CPalette* palette = nullptr) const;
    // Writes width, height, key and pixels at the stream's position.
    [[nodiscard]] bool SaveAt(Stream& stream) const;
    // Reads width, height, key and pixels at the stream's position into an image of the
    // given format. False (image unchanged) when the stream is not open or holds too few bytes.
    [[nodiscard]] bool LoadAt(Stream& stream, uint8_t format);
    // Reads a single image (and, for kind 5, its list) and closes the stream. False, with the
    // image unchanged, when the stream is not open, the format is unknown or the data is short.
    [[nodiscard]] bool Load(Stream& stream);

    uint8_t Format() const { return m_format; }
    uint16_t Width() const { return m_width; }
    uint16_t Height() const { return m_height; }
    uint32_t Key() const { return m_key; }
    void SetKey(uint32_t key) { m_key = key; }
    uint32_t Reserved() const { return m_reserved; }
    bool HasCompressList() const { return !m_compressList.empty(); }
    const uint8_t* CompressList() const { return m_compressList.data(); }
    uint32_t CompressListBytes() const { return static_cast<uint32_t>(m_compressList.size()); }
    // Replaces the list; false (list dropped) when it does not cover the rows exactly.
    bool SetCompressList(std::vector<uint8_t> list);
    uint32_t RowBytes() const { return RowBytes(m_width, m_format); }

    // Bytes of one packed row: 2 x width for 15, else format x width / 8 (rounded up below 8).
    static uint32_t RowBytes(uint32_t width, uint32_t format);
    // Bytes per pixel: 8 -> 1, 15/16 -> 2, 24 -> 3, 32 -> 4; others write a message and give 0.
    static uint32_t GetFaktor(uint32_t format);
    // True when list holds exactly height rows whose runs each cover width pixels.
    static bool CompressListValid(const uint8_t* list, size_t bytes, uint32_t width, uint32_t height);

private:
    struct Visible;
    bool Clip(const CGfxPage* page, int32_t x, int32_t y, Visible& v) const;
    int DrawCompressed(CGfxPage* page, const Visible& v);
    int DrawCompressedAlpha(CGfxPage* page, const Visible& v, const CImage* colorImage);
    int DrawCompressedAlphaMask(CGfxPage* page, const Visible& v, const CImage* maskImage);
    void DrawRows(CGfxPage* page, const Visible& v);
    void DrawTransparent(CGfxPage* page, const Visible& v, uint32_t flags, CImage* maskImage);

    uint8_t m_format = 0;
    std::vector<uint8_t> m_compressList;
    std::unique_ptr<uint8_t[]> m_pixels;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    uint32_t m_reserved = 0;
    uint32_t m_key = 0;
};
