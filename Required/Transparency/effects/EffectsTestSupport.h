// What the effects tests share: one broker per test binary with the graphics
// manager registered and the resolver bound, gray images in memory and on
// disk, PGM files for the reference tools, and running those tools.
#pragma once

#include "Required/Transparency/effects/XPCreateImage.h"
#include "Required/Transparency/effects/XPMemoryImage.h"
#include "Required/Transparency/effects/XPVirtualImage.h"

#include "Platform/Blitwell/BlitwellCairo.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Transparency/testing/RunTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace transparency::test {

using Pixels = std::vector<uint8_t>;

// The effects' private folders of every test lie in one temporary folder.
class EffectsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_boot = WrenloBrokerStart(0, 0, 0, 0, 0, 0, nullptr, 1);
        ASSERT_EQ(BlitwellRegister(m_boot), 1);
        XPBindPlatform(m_boot);
        m_folder = std::make_unique<win32::TempFolder>();
        ::setenv("XDG_CACHE_HOME", (*m_folder / "cache").c_str(), 1);
        ::setenv("TMPDIR", (*m_folder / "tmp").c_str(), 1);
        std::filesystem::create_directory(*m_folder / "tmp");
        s_folder = m_folder->Path();
    }
    void TearDown() override
    {
        XPUnbindPlatform();
        BlitwellUnregister(m_boot);
        WrenloBrokerStop();
        m_folder.reset();
    }
    // The test binary's own temporary folder.
    static const std::string& Folder() { return s_folder; }

private:
    WrenloBootstrap m_boot = nullptr;
    std::unique_ptr<win32::TempFolder> m_folder;
    static inline std::string s_folder;
};

inline const bool kEnvironmentAdded = (::testing::AddGlobalTestEnvironment(new EffectsEnvironment), true);

inline BlitwellRef Gray() { return BlitwellRef(blitwell::NewColorSpaceBase(kBlitwellFamilyGray, 0, 1)); }
inline BlitwellRef Cmyk() { return BlitwellRef(blitwell::NewColorSpaceBase(kBlitwellFamilyCMYK, 0, 1)); }

inline XPImageRef MemoryImage(int32_t width, int32_t height, const BlitwellRef& space = Gray())
{
    const int32_t bits = 8 * blitwell::ColorSpaceGetNumComponents(space.Get());
    BlitwellRef image(blitwell::NewImageAlloc({0, 0, width, height}, space.Get(), bits));
    return image ? XPImageRef(new XPMemoryImage(std::move(image))) : XPImageRef();
}

inline XPImageRef DiskImage(int32_t width, int32_t height, const BlitwellRef& space = Gray())
{
    return XPImageRef(new XPVirtualImage(width, height, space));
}

inline Pixels ReadAll(XPBlurImage* image)
{
    XPRect b;
    image->GetBounds(&b);
    Pixels p(size_t(b.Width() * b.Height() * image->BytesPerPixel()));
    EXPECT_EQ(image->ReadRows(b, p.data()), 0);
    return p;
}

inline void WriteAll(XPBlurImage* image, const Pixels& p)
{
    XPRect b;
    image->GetBounds(&b);
    ASSERT_EQ(p.size(), size_t(b.Width() * b.Height() * image->BytesPerPixel()));
    ASSERT_EQ(image->WriteRows(b, p.data()), 0);
}

// Shapes drawn with cairo (antialiased edges) into a gray image's rows.
template <class Draw>
Pixels DrawMask(int32_t width, int32_t height, Draw draw)
{
    XPImageRef image = MemoryImage(width, height);
    BlitwellRef pixels;
    image->GetImage(&pixels);
    cairo_surface_t* surface = BlitwellWrapImageRows(pixels.Get());
    EXPECT_NE(surface, nullptr);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return ReadAll(image.Get());
}

// Deterministic noise: a mask of speckles, the worst case for edges.
inline Pixels Noise(int32_t width, int32_t height, uint32_t seed)
{
    Pixels p(size_t(width) * size_t(height));
    for (uint8_t& v : p) {
        seed = seed * 1103515245u + 12345u;
        v = static_cast<uint8_t>(seed >> 24);
    }
    return p;
}

inline void WritePgm(const std::string& path, int32_t width, int32_t height, const Pixels& p)
{
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(p.data()), std::streamsize(p.size()));
}

// The pixels of an 8-bit PGM, empty when the file is not one of that size.
inline Pixels ReadPgm(const std::string& path, int32_t width, int32_t height)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    if (magic != "P5" || w != width || h != height || max != 255)
        return {};
    Pixels p(size_t(width) * size_t(height));
    in.read(reinterpret_cast<char*>(p.data()), std::streamsize(p.size()));
    return in ? p : Pixels();
}

// The samples of a gray little-endian PFM as vips writes it (top row first,
// unlike the format's usual bottom-up order); empty when the file is not one
// of that size.
inline std::vector<float> ReadPfm(const std::string& path, int32_t width, int32_t height)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic, line;
    std::getline(in, magic);
    if (magic != "Pf")
        return {};
    while (in.peek() == '#')
        std::getline(in, line);
    int w = 0, h = 0;
    double scale = 0;
    in >> w >> h >> scale;
    in.get();
    if (w != width || h != height || scale >= 0) // little-endian only
        return {};
    std::vector<float> samples(size_t(width) * size_t(height));
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
    return in ? samples : std::vector<float>();
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class Reference>
double Psnr(const Pixels& a, const Reference& b)
{
    if (a.size() != b.size() || a.empty())
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    if (sum == 0.0)
        return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (sum / double(a.size())));
}

} // namespace transparency::test
