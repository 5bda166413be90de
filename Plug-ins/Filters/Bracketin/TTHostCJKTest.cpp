// Kinsoku and mojikumi tables and composite fonts that a tagged-text file
// defines, made in a document through the lists, tables and commands of the
// CJK and composite-font plug-ins, both loaded from the build.
#include "Plug-ins/Filters/Bracketin/TTHostCJK.h"
#include "Plug-ins/Filters/Bracketin/TTHostStory.h"
#include "Plug-ins/Filters/Bracketin/TTStoryBuilder.h"

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Md/Clock.h"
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
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <algorithm>
#include <map>

namespace bracketin {
namespace {

// The fixture gives each test its own host with both plug-ins loaded and a new document; m_db and
// m_workspace are taken from that document. Create and Find build a fresh TTHostCJK on each call,
// so what they report comes from the document itself and not from an object left over from an
// import.
class TTHostCJKTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both variables are set before the host parts are registered and the plug-ins loaded, so
        // whatever reads them during start-up already sees the test's folder.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        // Composite fonts get their files in the application folder's
        // "Fonts": the test's own, never the program's.
        setenv("VELTRANE_APP_FOLDER", m_folder.Path().c_str(), 1);
        // The font manager's wait runs on a clock that moves 100 ms a poll.
        md::SetClock(&m_clock);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        // Both modules are loaded before StartUp, so one start-up covers the two of them. A failed
        // ASSERT here ends SetUp, and gtest then skips the test's body.
        const host::LoadResult orientyl = m_host.LoadPlugIn(ORIENTYL_MODULE);
        ASSERT_TRUE(orientyl.ok) << orientyl.error;
        const host::LoadResult mosaicor = m_host.LoadPlugIn(MOSAICOR_MODULE);
        ASSERT_TRUE(mosaicor.ok) << mosaicor.error;
        ASSERT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
        m_workspace = InterfacePtr<IDocument>(m_document, IDocument::kDefaultIID)->GetDocWorkSpace();
    }
    void TearDown() override
    {
        // The document is closed while the host still runs, because the closing handler is itself
        // an object the host creates. The clock is reset only after ShutDown, and has to be reset
        // before the fixture dies: m_clock is a member, and the clock setting would otherwise
        // point at a destroyed object.
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        handler->Close(m_document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
        m_host.ShutDown();
        md::SetClock(nullptr);
        unsetenv("VELTRANE_APP_FOLDER");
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
        // The story command and all edits of the import sit in one command sequence, so a single
        // Undo takes back a whole import. The kinsoku test counts its undo steps on this.
        Utils<ICmdUtils> cmds;
        ICommandSequence* seq = cmds->BeginCommandSequence();
        seq->SetName("Import Tagged Text");
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kNewStoryCmdBoss));
        cmd->SetTargetDataBase(m_db);
        EXPECT_EQ(cmds->ProcessCommand(cmd), 0);
        // The command has put the new story in its item list by the time it is processed; the
        // story's UID is read from there.
        Imported r{(*cmd->GetItemList())[0], {}};
        // The target keeps a reference to this object, so it is declared first and destroyed last.
        Compound_Undo undo;
        TTHostStory target(m_db, r.story, undo, {}, policy);
        // The target's constructor sets up its CJK resources with no host object. They are
        // replaced here, before the builder runs, so that new composite fonts are announced to the
        // font menus; the refresh count in the composite-font test depends on it.
        target.SetHostObject(m_host.HostObject());
        taggedtext::TTErrorList errors;
        taggedtext::TTHandlerTable handlers;
        // This is the one tag handler the table gets, and the composite-font test's cFont tag
        // needs it. The target was given an empty attribute maker, so its CreateAttribute would
        // return null.
        handlers.Add({0, ClassID(0x1b2b), ITextAttrUID::kDefaultIID, u"cFont", u"cf", taggedtext::kTTHandlerTextAttribute});
        TTStoryBuilder builder(target, handlers, errors, target.RootStyle(true), target.RootStyle(false));
        taggedtext::TTConverterHolder converters;
        // The text goes in as raw bytes with an explicit size, so Shift-JIS bytes reach the
        // importer just as the test wrote them.
        EXPECT_EQ(builder.Import({reinterpret_cast<const uint8_t*>(file.data()), file.size()}, converters, {}), 0);
        EXPECT_EQ(cmds->EndCommandSequence(seq), 0);
        for (const taggedtext::TTErrorEntry& e : errors.Entries())
            r.codes.push_back(e.code);
        return r;
    }

    win32::TempFolder m_folder;
    md::TestClock m_clock{1000, 100};
    host::PlugInHost m_host;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
    UID m_workspace;
};

TEST_F(TTHostCJKTest, KinsokuTablesAreMadeUnderANameThatIsFree)
{
    // The commas only separate the characters: "a,b" is expected back as the set "ab". BeforeTable
    // fills the characters that may not begin a line, AfterTable those that may not end one.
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

    // With policy 0 the name K1 is taken and the document's table stays, so no numbered copy
    // appears. With policy 1 each import makes a new table under the next free number: the first
    // gives K1-1, the second finds that taken too and gives K1-2.
    Import(file, 0);
    EXPECT_EQ(Find(TTCJKResources::kKinsoku, "K1-1"), kInvalidUID) << "the document's definition kept";
    Import(file, 1);
    Import(file, 1);
    EXPECT_NE(Find(TTCJKResources::kKinsoku, "K1-1"), kInvalidUID) << "the file's wins";
    EXPECT_NE(Find(TTCJKResources::kKinsoku, "K1-2"), kInvalidUID);
    // The list's default, the hard table, by its name in Shift-JIS.
    Import("<SJIS-WIN>\r\n<dks:\x8b\xad\x82\xa2\x8b\xd6\x91\xa5=<BeforeTable:q>>\r\n", 1);
    EXPECT_EQ(Find(TTCJKResources::kKinsoku, "強い禁則-1"), kInvalidUID) << "the default table is never redefined";
    // Five is the two built-ins plus K1, K1-1 and K1-2; neither the policy 0 import nor the
    // Shift-JIS one added a table.
    EXPECT_EQ(list->Count(), 5);

    // Two undos are needed to reach K1-2. The first takes back the Shift-JIS import, which made no
    // table but is still a step of its own; the second takes back the import that made K1-2. K1-1
    // came from the import before that and stays, which leaves four tables.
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
    // Counting from 0, elements 0 to 25 fill row 0 and element 26 is row 1, column 0. The two
    // elements added after the loop are numbers 27 and 28; 28 = 1 * 26 + 2, so the second lands in
    // row 1, column 2.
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
        // Both places a cell can land in are read, with row and column swapped between the two
        // calls. The tests then need not know which class pairs are flagged.
        MojikumiAki before, after;
        table->GetAkiBefore(column, row, before);
        table->GetAkiAfter(row, column, after);
        return std::pair{before, after};
    };
    const auto [b11, a11] = at(1, 1);
    // One of the two places is enough for a filled cell, hence the "or". The check of the empty
    // cell further down uses "and", since a value in either place would mean that an element had
    // strayed.
    EXPECT_TRUE(b11 == first || a11 == first);
    const auto [b12, a12] = at(1, 2);
    EXPECT_TRUE(b12 == second || a12 == second);
    const auto [b13, a13] = at(1, 3);
    EXPECT_TRUE(b13 == MojikumiAki() && a13 == MojikumiAki()) << "cells no element filled are zero";
}

TEST_F(TTHostCJKTest, ACompositeFontIsMadeFromTheTemplateAndFilled)
{
    // The name is taken before the import, so the file's definition meets a conflict. Under policy
    // 1 it has to become CF1-1, and the cFont tag, which still says CF1, has to follow it there.
    Create(TTCJKResources::kCompositeFont, "CF1");
    // The composite fonts' start-up refreshed the menus once already.
    InterfacePtr<IFontMenuService> menus(m_host.HostObject(), IFontMenuService::kDefaultIID);
    // The baseline is read after Create and before the import, so the later comparison sees only
    // what the import adds.
    const int32_t refreshes = menus->CountRefreshes();
    Imported r = Import("<ASCII-WIN>\r\n<DefineCompositeFont:CF1=<CFKanji:Mincho,Regular,90,0,100,100>"
                        "<CFKana:Mincho,Regular,100,0,100,100><Greek:Times,Roman,95,0,100,100,<0x03B1><0x03B2><0x03B4>>>\r\n"
                        "<ParaStyle:><cFont:CF1>x\r\n",
                        1);
    // The 100 in this list is an error code and not a font size. The file asks for a kanji size of
    // 90, and the check on GetSize below shows that it was set to 100.
    EXPECT_EQ(r.codes, std::vector<int32_t>{100}) << "the kanji size corrected, reported once";
    const UID font = Find(TTCJKResources::kCompositeFont, "CF1-1");
    InterfacePtr<ICompositeFontData> data(m_db, font, ICompositeFontData::kDefaultIID);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetName(), ZelString("CF1-1"));
    InterfacePtr<ICompositeFontList> list(m_db, m_workspace, ICompositeFontList::kDefaultIID);
    EXPECT_EQ(data->GetBasedOnUID(), list->GetDefaultStyleUID()) << "started from the default";
    // The Kanji and Kana entries fill classes the template already has, at positions 0 and 1.
    // Greek matches none of the six, so it is appended and is found at position 6.
    ASSERT_EQ(data->CountComponents(), 7) << "the template's six classes and the file's own";
    InterfacePtr<ICompositeFontComponent> kanji(data->QueryComponent(0)), kana(data->QueryComponent(1));
    InterfacePtr<ICompositeFontComponent> symbols(data->QueryComponent(3)), greek(data->QueryComponent(6));
    EXPECT_EQ(kanji->GetName(), ZelString("Kanji"));
    EXPECT_EQ(kanji->GetSize(), 100);
    EXPECT_EQ(kanji->GetStyleName(), ZelString("Regular"));
    EXPECT_EQ(greek->GetName(), ZelString("Greek"));
    EXPECT_EQ(greek->GetSize(), 95);
    // Neighbouring codes are joined: 0x3B1 and 0x3B2 become one range. 0x3B3 is not in the file,
    // so 0x3B4 starts a range of its own. In both ranges the third number equals the first code.
    EXPECT_EQ(greek->GetRanges(),
              (std::vector<CompositeFontRange>{{0x3b1, 0x3b2, 0x3b1, 0}, {0x3b4, 0x3b4, 0x3b4, 0}}));
    // The classes the file leaves out keep the template's fonts and ranges.
    InterfacePtr<ICompositeFontData> root(m_db, list->GetRootStyleUID(), ICompositeFontData::kDefaultIID);
    InterfacePtr<ICompositeFontComponent> templateSymbols(root->QueryComponent(3));
    EXPECT_EQ(symbols->GetRanges(), templateSymbols->GetRanges());
    EXPECT_EQ(symbols->GetFontUID(), templateSymbols->GetFontUID());
    int32_t target = 0;
    // 0x3B2 lies inside the first Greek range, so the class the file added is found for it. 0x3042
    // is a hiragana letter and still goes to Kana.
    EXPECT_EQ(InterfacePtr<ICompositeFontComponent>(data->FindComponentForCode(0x3b2, &target))->GetName(), ZelString("Greek"));
    EXPECT_EQ(InterfacePtr<ICompositeFontComponent>(data->FindComponentForCode(0x3042, &target))->GetName(), ZelString("Kana"));
    EXPECT_EQ(menus->CountRefreshes(), refreshes + 1) << "after the font manager's wait";

    // The families the entries name are the document's, installed or not;
    // the file's "CF1" is applied as the font it made.
    InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
    EXPECT_EQ(kanji->GetFontUID(), families->GetFontFamilyUID("Mincho", 0));
    EXPECT_EQ(kana->GetFontUID(), families->GetFontFamilyUID("Mincho", 0));
    EXPECT_EQ(greek->GetFontUID(), families->GetFontFamilyUID("Times", 0));
    InterfacePtr<ITextModel> model(m_db, r.story, ITextModel::kDefaultIID);
    // QueryStrand returns an untyped interface pointer. The type in the cast has to match the IID
    // in the call, as nothing else checks it.
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    // The override is read at position 0, where the imported "x" stands, and is looked up by the
    // same class ID that the cFont handler was registered with.
    InterfacePtr<ITextAttrUID> applied(
        static_cast<ITextAttrUID*>(strand->GetOverrides(0)->QueryByClassID(ClassID(0x1b2b), ITextAttrUID::kDefaultIID)));
    ASSERT_TRUE(applied);
    // The attribute holds the UID of a font family record, not a name, so the name is read through
    // that record.
    EXPECT_EQ(InterfacePtr<IFontFamily>(m_db, applied->Get(), IFontFamily::kDefaultIID)->GetFamilyName(), ZelString("CF1-1"));
}

} // namespace
} // namespace bracketin
