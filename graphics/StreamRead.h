// Bounded reads for the graphics file readers: never allocate more than a stream can deliver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Stream;

namespace gfxio {

// Reads exactly n bytes into out (resized to n). False when the stream ends first; memory
// grows with the bytes actually delivered, so an absurd n cannot exhaust it.
bool ReadExactly(Stream& stream, uint64_t n, std::vector<uint8_t>& out);
// Reads exactly n bytes into a buffer the caller sized. False when the stream ends first.
bool ReadInto(Stream& stream, uint8_t* buffer, uint64_t n);
// False when the stream reports a size and fewer than n bytes remain after its position.
bool MayHold(Stream& stream, uint64_t n);
// Writes n bytes; false when fewer were written.
bool WriteAll(Stream& stream, const uint8_t* buffer, uint64_t n);

} // namespace gfxio
