// Placing TIFF files made by the reference tools: attributes and rows
// against libtiff's reading of the same file.
#include "Required/Tagwell/plugin/TagwellTestHost.h"

namespace tagwell::test {
namespace {

TEST(TIFFPlace, AnRgbFileFromImageMagick)
{
    ImageHost host;
    const std::string pnm = host.Dir().File("in.ppm"), tif = host.Dir().File("in.tif");
    WritePnm(pnm, Pattern(67, 41, 3), 67, 41, 3);
    ASSERT_EQ(RunTool({"/usr/bin/convert", pnm, "-compress", "lzw", tif}), 0);
    host::HostImage image;
    const host::PlaceResult r = host.Place(tif, image);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.reader, kTIFFReader);
    const OracleImage o = ReadWithLibtiff(tif);
    ASSERT_EQ(image.shape.width, 67);
    EXPECT_EQ(image.planes[0], o.planes[0]);
}

} // namespace
} // namespace tagwell::test
