// Tests of the TIFF plug-in: a host with the built modules loaded, placing
// and exporting through the host's image services, and libtiff as the
// oracle of what a file holds.
#pragma once

#include "Platform/Host/Database/ByteStream.h"
#include "Platform/Host/Images/ImageExport.h"
#include "Platform/Host/Images/ImageFormatsPart.h"
#include "Platform/Host/Images/ImageImport.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/Utils.h"
#include "Required/Tagwell/tiff/testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tagwell::test {

using tiff::testing::RunTool;
using tiff::testing::TempDir;
using Bytes = std::vector<uint8_t>;

inline constexpr ClassID kTIFFReader{0x2a01};
inline constexpr ClassID kTIFFWriter{0x2a02};

class ImageHost {
public:
    explicit ImageHost(bool withCodec = true, uint16_t language = 1)
    {
        setenv("VELTRANE_WORKSPACE", m_dir.File("workspace.vws").c_str(), 1);
        m_host.SetLanguage(language);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        host::LoadResult r = m_host.LoadPlugIn(TAGWELL_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        if (withCodec) {
            r = m_host.LoadPlugIn(SQUEEZEL_MODULE);
            EXPECT_TRUE(r.ok) << r.error;
        }
        EXPECT_EQ(m_host.StartUp(), "");
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
    ~ImageHost()
    {
        ErrorUtils::ZelSetGlobalErrorCode(0);
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    InterfacePtr<IK2ServiceRegistry> Registry()
    {
        return InterfacePtr<IK2ServiceRegistry>(m_host.HostObject(), IK2ServiceRegistry::kDefaultIID);
    }
    host::PlaceResult Place(const std::string& path, host::HostImage& image, const host::PlaceOptions& options = {})
    {
        InterfacePtr<host::ByteStream> stream(host::ByteStream::OpenFileRead(path));
        if (!stream) {
            host::PlaceResult r;
            r.error = "cannot open " + path;
            return r;
        }
        return host::PlaceImage(Registry(), stream, image, options);
    }
    host::ProgressScript& Progress()
    {
        Utils<host::IProgressScript> script;
        return *script->Script();
    }
    host::PlugInHost& Host() { return m_host; }
    const TempDir& Dir() const { return m_dir; }

private:
    TempDir m_dir;
    host::PlugInHost m_host;
};

inline int32_t Attribute(IImageAttributeList* a, int32_t key, int32_t otherwise = -1)
{
    int32_t v = otherwise;
    if (a->GetAttributeSize(key) == 4)
        (void)a->GetAttribute(key, &v);
    return v;
}

inline Bytes AttributeBytes(IImageAttributeList* a, int32_t key)
{
    Bytes b(a->GetAttributeSize(key));
    if (!b.empty())
        (void)a->GetAttribute(key, b.data());
    return b;
}

// One image of a TIFF file as libtiff reads it: each plane's rows, packed
// as stored (16-bit samples in native order), or RGB(A) from libtiff's JPEG
// colour conversion.
struct OracleImage {
    uint32_t width = 0, height = 0;
    uint16_t bits = 0, samples = 0, planar = 1, photometric = 0;
    std::vector<Bytes> planes;
    uint64_t rowBytes = 0;
};

OracleImage ReadWithLibtiff(const std::string& path, int directory = 0, bool jpegToRgb = false, uint64_t subIfd = 0);

// A test image: gradients with texture in every channel, wrapping round
// at 256 (sharp edges); Smooth has no edges (for lossy coding).
Bytes Pattern(uint32_t width, uint32_t height, uint32_t channels, unsigned seed = 1);
Bytes Smooth(uint32_t width, uint32_t height, uint32_t channels);
void WritePnm(const std::string& path, const Bytes& pixels, uint32_t width, uint32_t height, uint32_t channels);
// 16-bit samples (native order in `samples`) as a PNM of maxval 65535.
void WritePnm16(const std::string& path, const std::vector<uint16_t>& samples, uint32_t width, uint32_t height,
                uint32_t channels);
// Any channel count as a PAM (4: RGB_ALPHA, 2: GRAYSCALE_ALPHA).
void WritePam(const std::string& path, const Bytes& pixels, uint32_t width, uint32_t height, uint32_t channels);
// RGB of Pattern with an alpha ramp.
Bytes RgbaRamp(uint32_t width, uint32_t height);

// Runs the tools of `steps` in order in `dir` and answers the last file
// made: "{name}" stands for dir/name (a source image), "{prev}" for the last
// file made, "{next}" for this step's new file (a step without one changes
// "{prev}" in place). A tool that fails is a test failure.
std::string MakeWithTools(const TempDir& dir, const std::vector<std::vector<std::string>>& steps);

// Our rows against libtiff's: 16-bit samples arrive as their high byte, the
// signed a* and b* of CIE L*a*b* (photometric 8) as unsigned ones, 128 up.
void ExpectRowsOfLibtiff(const host::HostImage& image, const OracleImage& o);

} // namespace tagwell::test
