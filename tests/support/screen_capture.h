// Screenshots for the window tests: what is on the (Xvfb) screen, read back through GDI.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct ScreenImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first

  std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The given rectangle of the screen (e.g. a window's GetWindowRect).
ScreenImage CaptureScreen(const RECT& area);

// Writes the image as a 24-bit PNG; false when the file can't be written.
bool SavePng(const ScreenImage& image, const std::string& path);
// Reads an 8-bit RGB or RGBA PNG (alpha dropped); false for anything else.
bool LoadPng(const std::string& path, ScreenImage& image);

// A bitmap's pixels, read through GDI; an empty image for no bitmap.
ScreenImage ReadPixels(HBITMAP bitmap);
