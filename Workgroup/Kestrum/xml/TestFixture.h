// Recorded server answers under xml/testdata, for the tests of xml/ and dav/
// (their test binaries define KESTRUM_XML_TESTDATA).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace kestrum {

inline std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(KESTRUM_XML_TESTDATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace kestrum
