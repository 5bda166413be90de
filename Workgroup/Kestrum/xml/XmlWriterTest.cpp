#include "xml/XmlWriter.h"

#include <sstream>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(XmlWriter, Placeholder)
{
    std::ostringstream out;
    XmlWriter writer(out, true, true);
    writer.StartElement("a");
    writer.EndElement("a");
    EXPECT_EQ(out.str(), "\r\n<a/>");
}

} // namespace
} // namespace kestrum
