// Kinsoku and mojikumi tables and composite fonts that a tagged-text file
// defines, made in a document through the lists, tables and commands of the
// CJK and composite-font plug-ins. The CJK plug-in is loaded from the build;
// the composite-font plug-in is not built, so a small stand-in here carries
// its interfaces by ID on the document workspace, keeps what it is given and
// answers it back.
#include "Plug-ins/Filters/Bracketin/TTHostCJK.h"
#include "Plug-ins/Filters/Bracketin/TTHostStory.h"
#include "Plug-ins/Filters/Bracketin/TTStoryBuilder.h"

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Win32/System.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <algorithm>
#include <map>

namespace bracketin {
namespace {

// The stand-in's IDs.
constexpr ClassID kCompositeFontBoss{0x7f0a2};
constexpr ImplementationID kCompositeFontDataImpl{0x7f0a3};
constexpr ImplementationID kCompositeFontListImpl{0x7f0a6};
constexpr ImplementationID kCompositeFontCreateCmdImpl{0x7f0a9};
constexpr ImplementationID kPlaceholderCmdImpl{0x7f0aa};
constexpr ImplementationID kHostUIDDataImpl{0x100d};
constexpr ImplementationID kHostStringDataImpl{0x100b};
constexpr ImplementationID kHostNameImpl{0x13c}; // a persistent string: the host's style names
// The names of composite fonts (IStringData's type).
constexpr ZelIID kTableNameIID{0x7f0a0};

struct FontEntry {
    UID family = kInvalidUID;
    ZelString style, name;
    double values[4] = {};
    std::vector<std::array<int32_t, 2>> ranges;
    bool committed = false;
};

class CCompositeFontData;

// An entry handed out by the font: its setters write into the font's record.
class CEntry final : public ICompositeFontEntry {
public:
    CEntry(CCompositeFontData& font, size_t index) : m_font(font), m_index(index) {}
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        if (iid != kDefaultIID && iid != IID_IZELUNKNOWN)
            return nullptr;
        AddRef();
        return this;
    }
    void AddRef() override { ++m_count; }
    void Release() override
    {
        if (--m_count == 0)
            delete this;
    }
    void SetFontFamily(UID family) override { Entry().family = family; }
    void SetStyleName(const ZelString& style) override { Entry().style = style; }
    void SetSize(double v) override { Entry().values[0] = v; }
    void SetBaselineShift(double v) override { Entry().values[1] = v; }
    void SetHorizontalScale(double v) override { Entry().values[2] = v; }
    void SetVerticalScale(double v) override { Entry().values[3] = v; }
    void Commit() override { Entry().committed = true; }
    void SetName(const ZelString& name) override { Entry().name = name; }
    void AddRange(int32_t first, int32_t last, int32_t) override { Entry().ranges.push_back({first, last}); }

private:
    ~CEntry() = default;
    FontEntry& Entry();
    CCompositeFontData& m_font;
    size_t m_index;
    std::atomic<int32_t> m_count{1};
};

class CCompositeFontData : public CZelImplementation<ICompositeFontData> {
public:
    explicit CCompositeFontData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetName(const ZelString& name) override { m_name = name; }
    ZelString GetName() override { return m_name; }
    void SetBaseFont(UID font) override { m_base = font; }
    UID GetBaseFont() override { return m_base; }
    void SetDocument(const UIDRef& document) override { m_document = document; }
    UIDRef GetDocument() override { return m_document; }
    void ClearClasses() override { m_entries.assign(6, {}); }
    ICompositeFontEntry* QueryStandardEntry(int32_t index) override
    {
        return index >= 0 && index < 6 ? new CEntry(*this, size_t(index)) : nullptr;
    }
    ICompositeFontEntry* AddCustomEntry() override
    {
        m_entries.emplace_back();
        return new CEntry(*this, m_entries.size() - 1);
    }
    ICompositeFontEntry* QueryClassData(int32_t index) override
    {
        return index >= 0 && size_t(index) < m_entries.size() ? new CEntry(*this, size_t(index)) : nullptr;
    }
    int32_t CountClasses() override { return int32_t(m_entries.size()); }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferString(m_name);
        s->XferReference(m_base);
        s->XferInt32(m_placeholders);
        uint32_t n = uint32_t(m_entries.size());
        s->XferUInt32(n);
        if (s->IsReading())
            m_entries.assign(std::min<uint32_t>(n, 1000), {});
        for (FontEntry& e : m_entries) {
            s->XferReference(e.family);
            s->XferString(e.style);
            s->XferString(e.name);
            for (double& v : e.values)
                s->XferReal(v);
            bool16 committed = e.committed;
            s->XferBool16(committed);
            e.committed = committed;
            uint32_t ranges = uint32_t(e.ranges.size());
            s->XferUInt32(ranges);
            if (s->IsReading())
                e.ranges.assign(std::min<uint32_t>(ranges, 1000), {});
            for (auto& r : e.ranges) {
                s->XferInt32(r[0]);
                s->XferInt32(r[1]);
            }
        }
    }
    FontEntry& Entry(size_t index)
    {
        ZelUnknownDirty();
        return m_entries[index];
    }

    std::vector<FontEntry> m_entries = std::vector<FontEntry>(6);
    int32_t m_placeholders = 0;

private:
    ZelString m_name;
    UID m_base = kInvalidUID;
    UIDRef m_document;
};

FontEntry& CEntry::Entry() { return m_font.Entry(m_index); }

ZelString NameOf(IDataBase* db, UID uid)
{
    InterfacePtr<IStringData> name(db, uid, kTableNameIID);
    return name ? name->GetString() : ZelString();
}

// The list finds its class's objects by name; the first one made is the
// default (the fixture makes it, as the plug-in makes its predefined ones).
template <class List, uint32_t kClass>
class CList : public CZelImplementation<List> {
public:
    explicit CList(IZelUnknown* boss) : CZelImplementation<List>(boss) {}
    UID FindByName(const ZelString& name) override
    {
        IDataBase* db = ::GetDataBase(this);
        for (UID uid : db->UIDsOfClass(ClassID(kClass)))
            if (NameOf(db, uid) == name)
                return uid;
        return kInvalidUID;
    }
    UID Default()
    {
        const std::vector<UID> all = ::GetDataBase(this)->UIDsOfClass(ClassID(kClass));
        return all.empty() ? kInvalidUID : all.front();
    }
};

class CCompositeFontList : public CList<ICompositeFontList, 0x7f0a2> {
public:
    using CList::CList;
    UID GetDefaultFont() override { return Default(); }
};

// Makes the object named by the command's string data in the workspace's
// database; a composite font takes the command's font data too.
template <uint32_t kClass>
class CCreateCmd final : public Command {
public:
    explicit CCreateCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IStringData> name(this, IStringData::kDefaultIID);
        IDataBase* db = GetItemList()->GetDataBase();
        if (!db || !name || name->GetString().IsEmpty())
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        const UID made = db->NewUID(ClassID(kClass));
        InterfacePtr<IStringData>(db, made, kTableNameIID)->Set(name->GetString());
        if (InterfacePtr<ICompositeFontData> from{this, ICompositeFontData::kDefaultIID}) {
            InterfacePtr<ICompositeFontData> font(db, made, ICompositeFontData::kDefaultIID);
            font->SetName(from->GetName());
            font->SetBaseFont(from->GetBaseFont());
        }
        SetItemList(UIDList(db, {made}));
    }
    ZelString* CreateName() override { return new ZelString("New"); }
};

class CPlaceholderCmd final : public Command {
public:
    explicit CPlaceholderCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IUIDData> font(this, IUIDData::kDefaultIID);
        InterfacePtr<ICompositeFontData> data(font ? font->GetRef() : UIDRef(), ICompositeFontData::kDefaultIID);
        if (!data)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        ++static_cast<CCompositeFontData*>(data.get())->m_placeholders;
    }
    ZelString* CreateName() override { return new ZelString("Placeholder"); }
};

std::string RegisterStandIns(host::HostRegistrar& r)
{
    r.InterfaceType(kTableNameIID, IStringData::kDefaultIID);
    r.Implementation<CCompositeFontData>(kCompositeFontDataImpl);
    r.Implementation<CCompositeFontList>(kCompositeFontListImpl);
    r.Implementation<CCreateCmd<0x7f0a2>>(kCompositeFontCreateCmdImpl);
    r.Implementation<CPlaceholderCmd>(kPlaceholderCmdImpl);
    r.AddIn(kDocWorkspaceBoss, {{ICompositeFontList::kDefaultIID.Get(), kCompositeFontListImpl.Get()}});
    const uint32_t name = kTableNameIID.Get(), command = ICommand::kDefaultIID.Get();
    const uint32_t uidData = IUIDData::kDefaultIID.Get(), stringData = IStringData::kDefaultIID.Get();
    const uint32_t fontData = ICompositeFontData::kDefaultIID.Get();
    std::string e;
    e += r.Class(kCompositeFontBoss, kInvalidClass, {{name, kHostNameImpl.Get()}, {fontData, kCompositeFontDataImpl.Get()}});
    e += r.Class(kCreateCompositeFontCmdBoss, kInvalidClass,
                 {{command, kCompositeFontCreateCmdImpl.Get()}, {uidData, kHostUIDDataImpl.Get()},
                  {stringData, kHostStringDataImpl.Get()}, {fontData, kCompositeFontDataImpl.Get()}});
    e += r.Class(kCompositeFontPlaceholderCmdBoss, kInvalidClass,
                 {{command, kPlaceholderCmdImpl.Get()}, {uidData, kHostUIDDataImpl.Get()}, {fontData, kCompositeFontDataImpl.Get()}});
    return e;
}

// The font manager's wait runs on a clock that moves 100 ms a reading.
std::atomic<uint64_t> gClock{0};
uint64_t FastClock() { return gClock += 100; }

class TTHostCJKTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        win32::SetTickSource(FastClock);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.RegisterHostPart(RegisterStandIns), "");
        const host::LoadResult orientyl = m_host.LoadPlugIn(ORIENTYL_MODULE);
        ASSERT_TRUE(orientyl.ok) << orientyl.error;
        ASSERT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
        m_workspace = InterfacePtr<IDocument>(m_document, IDocument::kDefaultIID)->GetDocWorkSpace();
        // The composite fonts' default, as that plug-in makes its predefined
        // one; the CJK plug-in's lists make their built-ins themselves.
        Create(TTCJKResources::kCompositeFont, "Hard");
    }
    void TearDown() override
    {
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        handler->Close(m_document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
        m_host.ShutDown();
        win32::SetTickSource(nullptr);
        unsetenv("VELTRANE_WORKSPACE");
    }
    UID Create(TTCJKResources::Kind kind, const std::string& name)
    {
        auto cjk = TTHostCJK::For(m_db, m_workspace, m_host.HostObject());
        return cjk ? cjk->Create(kind, name) : kInvalidUID;
    }
    UID Find(TTCJKResources::Kind kind, const std::string& name) { return TTHostCJK::For(m_db, m_workspace, m_host.HostObject())->Find(kind, name); }

    struct Imported {
        UID story;
        std::vector<int32_t> codes;
    };
    // The import as the provider runs it, with the file's definitions
    // winning or not.
    Imported Import(const std::string& file, int16_t policy)
    {
        Utils<ICmdUtils> cmds;
        ICommandSequence* seq = cmds->BeginCommandSequence();
        seq->SetName("Import Tagged Text");
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kNewStoryCmdBoss));
        cmd->SetTargetDataBase(m_db);
        EXPECT_EQ(cmds->ProcessCommand(cmd), 0);
        Imported r{(*cmd->GetItemList())[0], {}};
        Compound_Undo undo;
        TTHostStory target(m_db, r.story, undo, {}, policy);
        target.SetHostObject(m_host.HostObject());
        taggedtext::TTErrorList errors;
        taggedtext::TTHandlerTable handlers;
        handlers.Add({0, ClassID(0x1b2b), ITextAttrUID::kDefaultIID, u"cFont", u"cf", taggedtext::kTTHandlerTextAttribute});
        TTStoryBuilder builder(target, handlers, errors, target.RootStyle(true), target.RootStyle(false));
        taggedtext::TTConverterHolder converters;
        EXPECT_EQ(builder.Import({reinterpret_cast<const uint8_t*>(file.data()), file.size()}, converters, {}), 0);
        EXPECT_EQ(cmds->EndCommandSequence(seq), 0);
        for (const taggedtext::TTErrorEntry& e : errors.Entries())
            r.codes.push_back(e.code);
        return r;
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
    UID m_workspace;
};

TEST_F(TTHostCJKTest, KinsokuTablesAreMadeUnderANameThatIsFree)
{
    const std::string file = "<ASCII-WIN>\r\n<dks:K1=<BeforeTable:a,b><AfterTable:x>>\r\n";
    Imported first = Import(file, 0);
    EXPECT_TRUE(first.codes.empty());
    const UID k1 = Find(TTCJKResources::kKinsoku, "K1");
    InterfacePtr<IKinsokuTable> table(m_db, k1, IKinsokuTable::kDefaultIID);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->IsUserDefined());
    InterfacePtr<IKinsokuTableList> list(m_db, m_workspace, IKinsokuTableList::kDefaultIID);
    EXPECT_GE(list->IndexOf(k1), 2) << "in the CJK plug-in's list, after its built-ins";
    WideString sets[4];
    table->GetNoBeginChars(sets[0]);
    table->GetNoEndChars(sets[1]);
    table->GetHangingChars(sets[2]);
    table->GetInseparableChars(sets[3]);
    EXPECT_EQ(sets[0].Get(), u"ab");
    EXPECT_EQ(sets[1].Get(), u"x");
    EXPECT_TRUE(sets[2].IsEmpty() && sets[3].IsEmpty()) << "the default's sets copied by the create command are cleared";

    Import(file, 0);
    EXPECT_EQ(Find(TTCJKResources::kKinsoku, "K1-1"), kInvalidUID) << "the document's definition kept";
    Import(file, 1);
    Import(file, 1);
    EXPECT_NE(Find(TTCJKResources::kKinsoku, "K1-1"), kInvalidUID) << "the file's wins";
    EXPECT_NE(Find(TTCJKResources::kKinsoku, "K1-2"), kInvalidUID);
    // The list's default, the hard table, by its name in Shift-JIS.
    Import("<SJIS-WIN>\r\n<dks:\x8b\xad\x82\xa2\x8b\xd6\x91\xa5=<BeforeTable:q>>\r\n", 1);
    EXPECT_EQ(Find(TTCJKResources::kKinsoku, "強い禁則-1"), kInvalidUID) << "the default table is never redefined";
    EXPECT_EQ(list->Count(), 5);

    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Find(TTCJKResources::kKinsoku, "K1-2"), kInvalidUID) << "the table goes with its import's undo";
    EXPECT_NE(Find(TTCJKResources::kKinsoku, "K1-1"), kInvalidUID);
    EXPECT_EQ(list->Count(), 4);
}

TEST_F(TTHostCJKTest, AMojikumiTableStoresEveryCellOfTheGrid)
{
    // Elements fill the 26 x 26 grid row by row. Row and column 0 name no
    // class the table keeps, so the first element that lands is row 1's
    // column 1 (element 27).
    std::string file = "<ASCII-WIN>\r\n<DefineMojikumiStyle:M=";
    for (int i = 0; i < 27; ++i)
        file += "<MojikumiElement:0,0,0,0,0>";
    file += "<MojikumiElement:1.0,0.5,2.0,0,1><MojikumiElement:3,4>>\r\n";
    Import(file, 0);
    const UID m = Find(TTCJKResources::kMojikumi, "M");
    InterfacePtr<IMojikumiTable> table(m_db, m, IMojikumiTable::kDefaultIID);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->IsUserDefined());
    EXPECT_EQ(InterfacePtr<IMojikumiTableList>(m_db, m_workspace, IMojikumiTableList::kDefaultIID)->IndexOf(m), 14)
        << "after the list's built-ins";
    MojikumiAki first, second;
    first.Set(1.0, 0.5, 2.0, 0, 1);
    second.Set(3, 4, 2.0, 0, 1); // the missing numbers are the previous element's
    // A cell lands as the first cell of (column, row), or, where the pair
    // of classes is flagged, the second of (row, column).
    auto at = [&](int16_t row, int16_t column) {
        MojikumiAki before, after;
        table->GetAkiBefore(column, row, before);
        table->GetAkiAfter(row, column, after);
        return std::pair{before, after};
    };
    const auto [b11, a11] = at(1, 1);
    EXPECT_TRUE(b11 == first || a11 == first);
    const auto [b12, a12] = at(1, 2);
    EXPECT_TRUE(b12 == second || a12 == second);
    const auto [b13, a13] = at(1, 3);
    EXPECT_TRUE(b13 == MojikumiAki() && a13 == MojikumiAki()) << "cells no element filled are zero";
}

TEST_F(TTHostCJKTest, ACompositeFontIsMadeFilledAndAnnounced)
{
    Create(TTCJKResources::kCompositeFont, "CF1");
    Imported r = Import("<ASCII-WIN>\r\n<DefineCompositeFont:CF1=<CFKanji:Mincho,Regular,90,0,100,100>"
                        "<CFKana:Mincho,Regular,100,0,100,100><Greek:Times,Roman,95,0,100,100,<0x03B1><0x03B2><0x03B4>>>\r\n"
                        "<ParaStyle:><cFont:CF1>x\r\n",
                        1);
    EXPECT_EQ(r.codes, std::vector<int32_t>{100}) << "the kanji size corrected, reported once";
    const UID font = Find(TTCJKResources::kCompositeFont, "CF1-1");
    InterfacePtr<ICompositeFontData> data(m_db, font, ICompositeFontData::kDefaultIID);
    ASSERT_TRUE(data);
    auto* standIn = static_cast<CCompositeFontData*>(data.get());
    EXPECT_EQ(data->GetName(), ZelString("CF1-1"));
    EXPECT_EQ(data->GetBaseFont(), Find(TTCJKResources::kCompositeFont, "Hard")) << "started from the default";
    ASSERT_EQ(standIn->m_entries.size(), 7u);
    const FontEntry& kanji = standIn->m_entries[0];
    EXPECT_TRUE(kanji.committed);
    EXPECT_EQ(kanji.values[0], 100);
    EXPECT_EQ(kanji.style, ZelString("Regular"));
    const FontEntry& greek = standIn->m_entries[6];
    EXPECT_EQ(greek.name, ZelString("Greek"));
    EXPECT_EQ(greek.values[0], 95);
    EXPECT_EQ(greek.ranges, (std::vector<std::array<int32_t, 2>>{{0x3b1, 0x3b2}, {0x3b4, 0x3b4}}));
    EXPECT_EQ(standIn->m_placeholders, 1) << "announced once";
    InterfacePtr<IFontMenuService> menus(m_host.HostObject(), IFontMenuService::kDefaultIID);
    EXPECT_EQ(menus->CountRefreshes(), 1) << "after the font manager's wait";

    // The families the entries name are the document's, installed or not;
    // the file's "CF1" is applied as the font it made.
    InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
    EXPECT_EQ(kanji.family, families->GetFontFamilyUID("Mincho", 0));
    EXPECT_EQ(greek.family, families->GetFontFamilyUID("Times", 0));
    InterfacePtr<ITextModel> model(m_db, r.story, ITextModel::kDefaultIID);
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    InterfacePtr<ITextAttrUID> applied(
        static_cast<ITextAttrUID*>(strand->GetOverrides(0)->QueryByClassID(ClassID(0x1b2b), ITextAttrUID::kDefaultIID)));
    ASSERT_TRUE(applied);
    EXPECT_EQ(InterfacePtr<IFontFamily>(m_db, applied->Get(), IFontFamily::kDefaultIID)->GetFamilyName(), ZelString("CF1-1"));
}

} // namespace
} // namespace bracketin
