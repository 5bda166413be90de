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

#include <vector>

namespace host::fixtures {

class HostDocumentTest : public ::testing::Test, protected HostDocument {
protected:
    using HostPart = OwnHostPart;

    HostDocumentTest() : HostDocumentTest(std::vector<HostPart>{}) {}
    explicit HostDocumentTest(const std::vector<HostPart>& parts) : HostDocumentTest(HostSetUp{parts, {}, nullptr}) {}
    explicit HostDocumentTest(const HostSetUp& setUp) : HostDocument(setUp) { EXPECT_EQ(Error(), ""); }
};

} // namespace host::fixtures
