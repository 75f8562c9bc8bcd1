// PngWriter: saves pictures as PNG files (screenshots, the test driver's shots) or PNG bytes in memory.
#pragma once

#include "platform/PagePresenter.h"

#include <cstdint>
#include <string>

// How a PNG meets a file of the same name.
enum class PngWrite {
    Replace, // the new picture replaces it
    KeepExisting, // the file stays; the write fails with *taken set
};

// Writes width x height 0x00RRGGBB pixels as an 8-bit RGB PNG. The file is written under a
// temporary name ("<name>.tmp-XXXXXX" beside it) and moved into place only when whole, so a
// failed write leaves an older file intact and no part-written picture under the name.
// path is a program file name (backslashes, any case). False on any failure; *taken (when
// given) tells whether the failure was the name being taken under KeepExisting, *error (when
// given) says what went wrong.
bool WritePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
    PngWrite mode = PngWrite::Replace, bool* taken = nullptr, std::string* error = nullptr);
// The same for a page in any depth.
bool WritePagePng(const std::string& path, const PagePixels& page, PngWrite mode = PngWrite::Replace,
    bool* taken = nullptr, std::string* error = nullptr);
// The page's pixels as the bytes of the same 8-bit RGB PNG, in memory. False (png empty) when the
// page has no pixels or cannot be converted.
bool EncodePagePng(const PagePixels& page, std::string& png);
