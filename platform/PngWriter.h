// PngWriter: saves pictures as PNG files (screenshots, the test driver's shots).
#pragma once

#include "platform/PagePresenter.h"

#include <cstdint>
#include <string>

// Writes width x height 0x00RRGGBB pixels as an 8-bit RGB PNG. The file is written under a
// temporary name and renamed into place, so a failed write leaves an older file intact.
// path is a program file name (backslashes, any case). False on any failure.
bool WritePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height);
// The same for a page in any depth.
bool WritePagePng(const std::string& path, const PagePixels& page);
