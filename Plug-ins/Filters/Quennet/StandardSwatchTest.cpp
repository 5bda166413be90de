// The standard swatches of a new host document, by kind.
#include "Plug-ins/Filters/Quennet/StandardSwatch.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quennet {
namespace {

// Starts a plug-in host with one new document and compares lookups by kind with a direct search of
// that document's swatch list. SetUp leaves the target unset, so the test can check that state
// before it sets the target itself.
class StandardSwatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(handler->New(&m_document), 0);
    }
    void TearDown() override
    {
        // The target is static and outlives the fixture, so it is cleared before the document it
        // refers to is closed.
        SetTargetDocument(UIDRef());
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        handler->Close(m_document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
        m_host.ShutDown();
    }
    // Searches the list of m_document without going through the target, which makes the expected
    // UIDs independent of the code under test.
    UID Named(const char* name)
    {
        InterfacePtr<IDocument> doc(m_document, IDocument::kDefaultIID);
        InterfacePtr<ISwatchList> list(m_document.GetDataBase(), doc->GetDocWorkSpace(), ISwatchList::kDefaultIID);
        return list->FindSwatch(ZelString(name));
    }

    // Declared before the host and so destroyed after it.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_document;
};

TEST_F(StandardSwatchTest, KindsFindTheirSwatchOrNone)
{
    // Kinds outside the four touch no document: none is set yet.
    EXPECT_EQ(LookUpStandardSwatch(4), kInvalidUID);
    EXPECT_EQ(LookUpStandardSwatch(-1), kInvalidUID);
    // A valid kind passes the range check and then finds no document behind the empty target.
    EXPECT_THROW(LookUpStandardSwatch(kSwatchBlack), Exception);

    SetTargetDocument(m_document);
    // Without this, a missing "Black" would give kInvalidUID on both sides of the comparison below
    // and still pass.
    ASSERT_NE(Named("Black"), kInvalidUID);
    const struct {
        int32_t kind;
        const char* name;
    } cases[] = {{kSwatchNone, "None"}, {kSwatchBlack, "Black"}, {kSwatchPaper, "Paper"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LookUpStandardSwatch(c.kind), Named(c.name));
    }
    // The host's new documents have no registration swatch.
    ASSERT_EQ(Named("Registration"), kInvalidUID);
    EXPECT_EQ(LookUpStandardSwatch(kSwatchRegistration), kInvalidUID);

    // A reference that names no document fails loudly.
    SetTargetDocument(UIDRef(m_document.GetDataBase(), UID(0x7fffffff)));
    // The database is the real one and only the UID is wrong, so the throw comes from the
    // IDocument check, before a workspace is asked for.
    EXPECT_THROW(LookUpStandardSwatch(kSwatchPaper), Exception);
}

} // namespace
} // namespace quennet
