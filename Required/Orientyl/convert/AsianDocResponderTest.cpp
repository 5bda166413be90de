// A document whose CJK data a file holds in an older format, opened: before
// 4.9 the older alternate-glyph class is merged into the current one in the
// text defaults and every style (a list holding only the older class keeps
// its glyphs); from 4.9 on, and in a document without CJK data, nothing
// changes. The repair records no undo step.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Orientyl/OrientylIDs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orientyl::test {
namespace {

using Features = std::vector<AlternateGlyphFeature>;

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The file as an older build would have written it: the CJK plug-in's
// sections labelled (major, minor) in the file's table of formats.
std::vector<uint8_t> AsWrittenAt(std::vector<uint8_t> file, int16_t major, int16_t minor)
{
    const uint32_t schemas = U32(file, 20), recordBytes = U32(file, 24);
    const size_t table = 128 + recordBytes;
    for (uint32_t i = 0; i < schemas; ++i)
        if (U32(file, table + 12 * i + 4) == kOrientylPlugInID.Get())
            PutU32(file, table + 12 * i + 8, uint32_t(uint16_t(major)) | uint32_t(uint16_t(minor)) << 16);
    return file;
}

class AsianDocResponder : public ::testing::Test {
protected:
    AsianDocResponder()
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ORIENTYL_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
    }
    ~AsianDocResponder() override
    {
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    static InterfacePtr<IZelUnknown> Glyphs(ClassID cls, const Features& features)
    {
        InterfacePtr<IZelUnknown> attribute(static_cast<IZelUnknown*>(CreateObject(cls, IID_IZELUNKNOWN)));
        InterfacePtr<IAlternateGlyphAttr>(attribute, IAlternateGlyphAttr::kDefaultIID)->CopyFrom(features);
        return attribute;
    }
    static AttributeBossList ListOf(std::initializer_list<std::pair<ClassID, Features>> members)
    {
        AttributeBossList list;
        for (const auto& [cls, features] : members)
            list.ApplyAttribute(Glyphs(cls, features).get());
        return list;
    }
    static UID Workspace(const UIDRef& document)
    {
        return InterfacePtr<IDocument>(document, IDocument::kDefaultIID)->GetDocWorkSpace();
    }
    static UID MakeStyle(const UIDRef& document, ClassID cmdClass, const char* name, const AttributeBossList& list,
                         ZelIID table)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cmdClass));
        InterfacePtr<IStyleInfo>(cmd, IStyleInfo::kDefaultIID)->SetName(name);
        InterfacePtr<ITextAttributes>(cmd, ITextAttributes::kDefaultIID)->SetList(list);
        cmd->SetItemList(UIDList(document.GetDataBase(), {Workspace(document)}));
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        return InterfacePtr<IStyleNameTable>(document.GetDataBase(), Workspace(document), table)->FindByName(name);
    }
    // The features of each alternate-glyph class in the object's list:
    // {current, older}, an absent class as {{-1, -1}}.
    static std::pair<Features, Features> GlyphsOf(IDataBase* db, UID object)
    {
        InterfacePtr<ITextAttributes> attributes(db, object, ITextAttributes::kDefaultIID);
        auto of = [&](ClassID cls) {
            InterfacePtr<IAlternateGlyphAttr> glyphs(
                static_cast<IAlternateGlyphAttr*>(attributes->QueryByClassID(cls, IAlternateGlyphAttr::kDefaultIID)));
            return glyphs ? glyphs->GetList() : Features{{-1, -1}};
        };
        return {of(kAlternateGlyphAttrBoss), of(kLegacyAlternateGlyphAttrBoss)};
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
};

TEST_F(AsianDocResponder, OlderAlternateGlyphsMergeIntoTheCurrentClassBeforeFormat49)
{
    const int32_t jp78 = AlternateGlyphTag("jp78"), trad = AlternateGlyphTag("trad"), hwid = AlternateGlyphTag("hwid"),
                  expt = AlternateGlyphTag("expt"), salt = AlternateGlyphTag("salt");
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    const UID workspace = Workspace(document);
    // The table lists make their built-ins: the file holds CJK sections.
    for (ZelIID list : {IKinsokuTableList::kDefaultIID, IMojikumiTableList::kDefaultIID, ITsumeTableList::kDefaultIID})
        InterfacePtr<ICJKTableList>(db, workspace, list)->GetDefault();
    // The defaults hold both classes; a paragraph style only the older one;
    // a character style only the current one.
    db->BeginTransaction("Defaults");
    InterfacePtr<ITextAttributes>(db, workspace, ITextAttributes::kDefaultIID)
        ->ApplyAttributes(ListOf({{kLegacyAlternateGlyphAttrBoss, {{jp78, 1}, {salt, 2}}}, {kAlternateGlyphAttrBoss, {{trad, 1}}}}));
    db->EndTransaction();
    const UID body = MakeStyle(document, kCreateParaStyleCmdBoss, "Body",
                               ListOf({{kLegacyAlternateGlyphAttrBoss, {{hwid, 1}}}}), IStyleNameTable::kDefaultIID);
    const UID note = MakeStyle(document, kCreateCharStyleCmdBoss, "Note", ListOf({{kAlternateGlyphAttrBoss, {{expt, 1}}}}),
                               IID_ICHARSTYLENAMETABLE);
    const std::string saved = m_folder.Path() + "/glyphs.doc";
    ASSERT_TRUE(db->SaveAs(SysFile(saved)));
    std::ifstream in(saved, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);

    const Features none{{-1, -1}};
    const struct {
        int16_t major, minor;
        bool merged;
    } cases[] = {{4, 8, true}, {2, 100, true}, {4, 9, false}, {4, 10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        const std::string path = m_folder.Path() + "/glyphs-" + std::to_string(c.major) + "." + std::to_string(c.minor) + ".doc";
        const std::vector<uint8_t> old = AsWrittenAt(bytes, c.major, c.minor);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(old.data()), std::streamsize(old.size()));
        const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
        UIDRef opened;
        ASSERT_EQ(handler->Open(SysFile(path), &opened), 0) << ErrorUtils::ZelGetGlobalErrorString().GetPlatformString();
        IDataBase* odb = opened.GetDataBase();
        InterfacePtr<IDocument> doc(opened, IDocument::kDefaultIID);
        VersionID stored, converted;
        ASSERT_TRUE(doc->GetStoredFormat(kOrientylPlugInID, &stored));
        EXPECT_EQ(stored, (VersionID{kOrientylPlugInID, c.major, c.minor}));
        ASSERT_TRUE(doc->GetConvertedFormat(kOrientylPlugInID, &converted));
        EXPECT_EQ(converted, (VersionID{kOrientylPlugInID, 4, 10}));
        if (c.merged) {
            EXPECT_EQ(GlyphsOf(odb, Workspace(opened)), std::make_pair(Features{{jp78, 1}, {salt, 2}}, none));
            EXPECT_EQ(GlyphsOf(odb, body), std::make_pair(Features{{hwid, 1}}, none)) << "only the older class";
        } else {
            EXPECT_EQ(GlyphsOf(odb, Workspace(opened)),
                      std::make_pair(Features{{trad, 1}}, Features{{jp78, 1}, {salt, 2}}));
            EXPECT_EQ(GlyphsOf(odb, body), std::make_pair(none, Features{{hwid, 1}}));
        }
        EXPECT_EQ(GlyphsOf(odb, note), std::make_pair(Features{{expt, 1}}, none));
        EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps) << "no undo step";
        ASSERT_EQ(handler->Close(opened, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);
    }

    // A new document, never opened from a file, knows no stored format.
    UIDRef fresh;
    ASSERT_EQ(handler->New(&fresh), 0);
    VersionID version;
    EXPECT_FALSE(InterfacePtr<IDocument>(fresh, IDocument::kDefaultIID)->GetStoredFormat(kOrientylPlugInID, &version));
}

} // namespace
} // namespace orientyl::test
