// Documents of the older type-on-path format 0.307 opened through the
// host's conversion on open, and a new document's defaults taken from the
// application's. The old file is made here: a document saved now, its
// type-on-path sections labelled 0.307 and the path's data cut back to the
// old layout (the link's UID stored once).
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Arcscribe/ArcscribeIDs.h"
#include "Required/Arcscribe/data/IArcscribeData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace arcscribe {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kPlugin = 0xb301;

// Four bytes are read lowest first, whatever the machine's own byte order. There is no bounds
// check, so at + 3 must lie inside b.
uint32_t U32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// The counterpart of U32: overwrites four bytes in place and never grows b. 307 << 16 is stored as
// 00 00 33 01.
void PutU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

Bytes ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, not an error. The stream buffer
    // iterators take the bytes raw; formatted reading would skip whitespace values.
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}
void WriteFile(const std::string& path, const Bytes& b)
{
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be opened right after.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The file as format 0.307 wrote it: the plug-in's sections labelled 0.307,
// and the path's data without the UID the later formats put before the
// reference (its first 4 bytes).
Bytes AsWrittenAt0307(Bytes file, uint32_t pathUID)
{
    // Object records start at byte 128 in UID order from 1, each with an 8-byte head whose second
    // word is the length of the data after it. For UID 5 the loop steps over four records.
    size_t at = 128;
    for (uint32_t i = 1; i < pathUID; ++i)
        at += 8 + U32(file, at + 4);
    const uint32_t length = U32(file, at + 4);
    bool cut = false;
    // Inside the record the sections are framed the same way: an ID, a length, then the data. The
    // condition keeps each section head within the record.
    for (size_t s = at + 8; s + 8 <= at + 8 + length; s += 8 + U32(file, s + 4)) {
        if (U32(file, s) != kArcscribeDataImpl.Get())
            continue;
        // Taking 4 bytes out shortens three nested lengths: the section's, the record's and that
        // of the whole object area at byte 24. All three words lie before the cut, so their
        // positions still hold after the erase.
        file.erase(file.begin() + long(s + 8), file.begin() + long(s + 12));
        PutU32(file, s + 4, U32(file, s + 4) - 4);
        PutU32(file, at + 4, length - 4);
        PutU32(file, 24, U32(file, 24) - 4);
        cut = true;
        // The loop must end here, since length still holds the value from before the cut.
        break;
    }
    EXPECT_TRUE(cut) << "the path's type-on-path data";
    const uint32_t schemas = U32(file, 20);
    // The schema table follows the object area, so its place is worked out only now, from the
    // shortened length. An entry has 12 bytes, with the plug-in ID at 4 and the version at 8.
    const size_t table = 128 + U32(file, 24);
    for (uint32_t i = 0; i < schemas; ++i)
        if (U32(file, table + 12 * i + 4) == kPlugin)
            PutU32(file, table + 12 * i + 8, uint32_t(0) | uint32_t(307) << 16);
    return file;
}

// Starts a complete host with both plug-ins for each test. The members' order matters: the folder
// is declared first and so is destroyed last, after the host whose workspace file lies in it.
class DocumentConversionTest : public ::testing::Test {
protected:
    DocumentConversionTest()
    {
        // Set before the host starts, so that the session workspace is a file in this test's own
        // folder.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        // EXPECT is used throughout because gtest's ASSERT macros return from the function, which
        // a constructor does not allow.
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ARCSCRIBE_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        const host::LoadResult offsets = m_host.LoadPlugIn(SKIRTLINE_MODULE);
        EXPECT_TRUE(offsets.ok) << offsets.error;
        EXPECT_EQ(m_host.StartUp(), "");
        m_handler = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    }
    ~DocumentConversionTest() override
    {
        // The handler is an object of the host, so its reference is given up before the host shuts
        // down.
        m_handler = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_handler;
};

TEST_F(DocumentConversionTest, AFormat0307DocumentOpensWithItsTypeOnPathAndSavesAtTheCurrentFormat)
{
    UIDRef document;
    ASSERT_EQ(m_handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    const UID spread = host::NewSpread(db, ZelRect{0, 0, 612, 792}, 1);
    auto newItem = [&](ClassID cls, std::vector<ZelPathPoint> points) {
        const UID item = db->NewUID(cls);
        InterfacePtr<IHierarchy>(db, spread, IHierarchy::kDefaultIID)->AddChild(item);
        InterfacePtr<IPathGeometry>(db, item, IPathGeometry::kDefaultIID)->AppendPath(points, kTrue);
        return item;
    };
    // The two segments are 100 and 60 long, 160 in all, so the range from 12.5 to 140 set below
    // fits on the path.
    const UID path = newItem(kSplineItemBoss, {ZelPathPoint(ZelPoint{0, 0}), ZelPathPoint(ZelPoint{100, 0}),
                                               ZelPathPoint(ZelPoint{100, 60})});
    const UID item = newItem(kArcscribeItemBoss, {ZelPathPoint(ZelPoint{0, 0}), ZelPathPoint(ZelPoint{1, 0})});
    ArcscribeRange range;
    {
        InterfacePtr<IArcscribeData> data(db, path, IArcscribeData::kDefaultIID);
        // Sets the link in both directions; the item's side is checked after the reopening.
        data->SetItemUID(item);
        range.geometry.SetFromPath(InterfacePtr<IPathGeometry>(db, path, IPathGeometry::kDefaultIID));
        range.SetStart(12.5);
        range.SetEnd(140);
        range.sizeA = 24;
        data->SetRange(range);
        // Set after the range, because SetRange with a different flip swaps toPath Top and Bottom
        // and could change the value compared later.
        data->SetOptions(ArcscribeOptions(kEffectGravity, kAlignAscender, kToPathTop, -40, 1), kFalse);
    }
    const std::string saved = m_folder.Path() + "/path.doc";
    ASSERT_TRUE(db->SaveAs(SysFile(saved)));
    ASSERT_EQ(m_handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);

    const std::string old = m_folder.Path() + "/path-0.307.doc";
    WriteFile(old, AsWrittenAt0307(ReadFile(saved), path.Get()));
    ASSERT_EQ(m_handler->Open(SysFile(old), &document), 0) << ErrorUtils::ZelGetGlobalErrorString().GetPlatformString();
    // The earlier pointer belonged to the document closed above, so the database is fetched again.
    db = document.GetDataBase();
    InterfacePtr<IDocument> opened(document, IDocument::kDefaultIID);
    EXPECT_TRUE(opened->IsConverted());
    auto* stored = host::DataBase::FromValue32(db->GetValue32());
    ASSERT_TRUE(stored);
    // The file's table said 0.307; the section now counts as 2.1, the current version.
    EXPECT_EQ(stored->SectionVersion(path, kArcscribeDataImpl), (VersionID{PluginID(kPlugin), 2, 1}));
    {
        InterfacePtr<IArcscribeData> data(db, path, IArcscribeData::kDefaultIID);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->GetItemUID(), item);
        EXPECT_EQ(InterfacePtr<IArcscribeItemLink>(db, item, IArcscribeItemLink::kDefaultIID)->GetPathItemUID(), path);
        EXPECT_EQ(*data->GetOptionsPtr(), ArcscribeOptions(kEffectGravity, kAlignAscender, kToPathTop, -40, 1));
        EXPECT_EQ(*data->GetRangePtr(), range);
        EXPECT_DOUBLE_EQ(data->GetRangePtr()->GetStart(), 12.5);
        EXPECT_DOUBLE_EQ(data->GetRangePtr()->GetEnd(), 140);
    }
    const std::string again = m_folder.Path() + "/path-again.doc";
    ASSERT_TRUE(db->SaveAs(SysFile(again)));
    ASSERT_EQ(m_handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    // Compares every byte, so the conversion has to restore the removed UID as well as all three
    // lengths and the version label.
    EXPECT_EQ(ReadFile(again), ReadFile(saved)) << "written back in the current format";

    // Data the old layout cannot hold refuse the open.
    const std::string cut = m_folder.Path() + "/path-cut.doc";
    // Starts again from the current file, so this one differs from the convertible old file only
    // in the cut made below.
    Bytes shorter = AsWrittenAt0307(ReadFile(saved), path.Get());
    size_t at = 128;
    for (uint32_t i = 1; i < path.Get(); ++i)
        at += 8 + U32(shorter, at + 4);
    for (size_t s = at + 8; s + 8 <= at + 8 + U32(shorter, at + 4); s += 8 + U32(shorter, s + 4))
        if (U32(shorter, s) == kArcscribeDataImpl.Get()) {
            // The options cut short.
            const uint32_t len = U32(shorter, s + 4);
            // Six bytes of data stay: the link's UID and the first of the five int16 options. The
            // three lengths shrink by len - 6 to match, so the file's framing stays whole and only
            // the conversion meets the missing data.
            shorter.erase(shorter.begin() + long(s + 8 + 6), shorter.begin() + long(s + 8 + len));
            PutU32(shorter, s + 4, 6);
            PutU32(shorter, at + 4, U32(shorter, at + 4) - (len - 6));
            PutU32(shorter, 24, U32(shorter, 24) - (len - 6));
            break;
        }
    WriteFile(cut, shorter);
    EXPECT_EQ(m_handler->Open(SysFile(cut), &document), 1);
    // The message shows that the conversion refused the file, not some other failure on open.
    EXPECT_NE(ErrorUtils::ZelGetGlobalErrorString().GetPlatformString().find("cannot be converted from format 0.307"), std::string::npos)
        << ErrorUtils::ZelGetGlobalErrorString().GetPlatformString();
    // The error state is global, so it is cleared before teardown and the tests that follow.
    ErrorUtils::ZelSetGlobalErrorCode(0);
}

TEST_F(DocumentConversionTest, ANewDocumentTakesTheApplicationsDefaultsMadeValid)
{
    InterfacePtr<IZYPDefaultOptions> application(
        static_cast<IZYPDefaultOptions*>(Utils<IFrontDocUtils>()->QuerySessionWorkspace(IZYPDefaultOptions::kDefaultIID)));
    ASSERT_TRUE(application);
    // Effect 0 and spacing 2000 are not valid values; the new document is expected to hold
    // kEffectRainbow and 800, with the other three unchanged. This comes before New, which is
    // where a document takes its defaults.
    application->Set(ArcscribeOptions(0, kAlignDescender, kToPathTop, 2000, 1));

    UIDRef document;
    ASSERT_EQ(m_handler->New(&document), 0);
    InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
    InterfacePtr<IZYPDefaultOptions> own(document.GetDataBase(), doc->GetDocWorkSpace(), IZYPDefaultOptions::kDefaultIID);
    ASSERT_TRUE(own);
    EXPECT_EQ(*own->GetPtr(), ArcscribeOptions(kEffectRainbow, kAlignDescender, kToPathTop, 800, 1));
    ASSERT_EQ(m_handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
}

} // namespace
} // namespace arcscribe
