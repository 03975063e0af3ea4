#pragma once
// What the skin tests share: a skin manager per test over a temporary resource folder with the
// shipped "SkinConfig.xml", flat-colour pictures written there, small GIFs built byte by byte,
// and a top-level window to skin.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GdiFixture.h"
#include "TempFolder.h"
#include "TestWindow.h"
#include "skin/SkinManager.h"

namespace skintest {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// 0xAARRGGBB of an opaque COLORREF.
uint32_t Argb(COLORREF colour);

// A PNG of one colour with the given alpha.
void WritePng(const std::string& path, int width, int height, COLORREF colour, int alpha = 255);
std::vector<unsigned char> PngBytes(int width, int height, COLORREF colour, int alpha = 255);
// A GIF of 1 x 1 frames, red then blue by turns, one per delay (hundredths of a second); with
// `transparent` the red frames' pixel is transparent.
std::vector<unsigned char> Gif(const std::vector<int>& delays, bool transparent = false);

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A picture below the skin folder ("Skin0\" of the resource folder); returns its name.
    std::wstring skinPicture(const std::string& name, int width, int height, COLORREF colour, int alpha = 255);
    SkinManager& manager() { return *SkinManager::GetInstance(); }

    TempFolder m_folder;
    std::wstring m_resources;
};

// A pixel of a top-level window's surface as 0xAARRGGBB.
using testwin::SurfacePixel;

}  // namespace skintest
