// The ground of tests that work in one document (HostDocument.h): the host's
// own parts registered (with the fixture's own parts after them, when it names
// any), the plug-ins the fixture names loaded, and the host started, the
// session workspace in a folder of the test's own, and a new document, closed
// without saving at the end; a set-up step that fails fails the test. A
// fixture's own interfaces go before the document closes (they are its
// members, destroyed before this base).
#pragma once

#include "Platform/Host/Program/testing/HostDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace host::fixtures {

class HostDocumentTest : public ::testing::Test, protected HostDocument {
protected:
    using HostPart = OwnHostPart;

    HostDocumentTest() : HostDocumentTest(std::vector<HostPart>{}) {}
    explicit HostDocumentTest(const std::vector<HostPart>& parts) : HostDocumentTest(HostSetUp{parts, {}, nullptr}) {}
    explicit HostDocumentTest(const HostSetUp& setUp) : HostDocument(setUp) { EXPECT_EQ(Error(), ""); }

    // A file of the fixture's folder.
    std::string Path(const char* name) const { return (std::filesystem::path(m_folder.Path()) / name).string(); }
    // The document's bytes, saved as a copy under that name in the folder.
    std::string Saved(const char* name)
    {
        EXPECT_TRUE(m_db->SaveACopy(SysFile(Path(name))));
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

} // namespace host::fixtures
