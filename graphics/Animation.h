// CAnimation: an ordered sequence of frame images read from one image file, with a current position.
#pragma once

#include "graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGfxPage;
class Stream;

// Sequence file: the image file layout with any image count; no compress list or palette
// is read or written. A header format of 16 is read as 15 (5-5-5 frames).
class CAnimation {
public:
    CAnimation() = default;
    explicit CAnimation(Stream& stream);
    ~CAnimation() = default;
    CAnimation(const CAnimation&) = delete;
    CAnimation& operator=(const CAnimation&) = delete;

    // Reads a file from the disk (program file name). False with "Fehler: Animation.Load
    // Could'nt load %s." when it cannot be opened, false when its data is damaged (animation
    // then empty).
    [[nodiscard]] bool Load(const std::string& path);
    // Reads from a stream and closes it. False (animation empty) when the stream is not open
    // or the data is short or absurd.
    [[nodiscard]] bool Load(Stream& stream);
    // Writes every frame as a sequence file of the given format, frames converted on the way
    // when they differ. A header of 16 is read as 15, so such a file gets 16 in its header and
    // 5-5-5 pixels. Path: replaced through a temporary name.
    [[nodiscard]] bool Save(Stream& stream, uint8_t format) const;
    [[nodiscard]] bool Save(const std::string& path, uint8_t format) const;

    void SetPosition(uint32_t n); // out of range: message, position kept
    // Draws the current frame with PutImage. 0 for an empty animation.
    int PutAnimation(CGfxPage* page, int32_t x, int32_t y, uint32_t flags = 0, CImage* maskImage = nullptr);
    CImage* GetFrame(uint32_t i) const;
    void AddFrame(std::unique_ptr<CImage> frame); // appends (tools building sequences)
    void Clear();

    uint32_t FrameCount() const { return m_frameCount; }
    uint32_t Position() const { return m_position; }

private:
    uint32_t m_frameCount = 0;
    uint32_t m_position = 0;
    std::vector<std::unique_ptr<CImage>> m_frames;
};
