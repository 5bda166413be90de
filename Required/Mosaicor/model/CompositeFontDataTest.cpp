// Composite fonts and their components in a document of a host with the
// module loaded: the workspace's list and its root entry, characters finding
// their component, comparison with scaling folded into the size, the names
// the font engine knows them by (a "Ryumin-Light" test face and Noto CJK),
// and a saved document that opens with its fonts.
#include "Platform/Public/IZelFont.h"
#include "Required/Mosaicor/model/CompositeFontFixture.h"

#include <gtest/gtest.h>

namespace mosaicor::test {
namespace {

// The root entry is kept apart from the listed styles: it is found by name and by GetRootStyleUID
// while GetNumStyles is still 0, it survives RemoveStyle, and it can end a based-on chain.
TEST_F(CompositeFonts, ListFindsFontsAndItsRoot)
{
    auto list = List();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetNumStyles(), 0);
    const UID root = list->FindEntryByName(ZelString("[No composite font]"));
    ASSERT_NE(root, kInvalidUID) << "the root answers even with no entries";
    EXPECT_EQ(list->GetRootStyleUID(), root) << "made once";
    EXPECT_EQ(list->GetDefaultStyleUID(), root);
    // The same text marked translatable has to reach the same entry as the plain string, so the
    // lookup may not treat that flag as a difference.
    ZelString translated("[No composite font]");
    translated.SetTranslatable(kTrue);
    EXPECT_EQ(list->FindEntryByName(translated), root);

    auto a = MakeFont("Alpha", false), b = MakeFont("Beta", false);
    const UID ua = ::GetUID(a.get()), ub = ::GetUID(b.get());
    list->AddStyle(ua);
    list->AddStyle(ub);
    // The repeated ua leaves two entries, Alpha at 0 and Beta at 1, so index 2 is already past the
    // end.
    list->AddStyle(ua);
    EXPECT_EQ(list->GetNumStyles(), 2) << "listed once";
    EXPECT_EQ(list->FindEntryByName(ZelString("Beta")), ub);
    EXPECT_EQ(list->FindEntryByName(ZelString("Gamma")), kInvalidUID);
    EXPECT_EQ(list->GetStyleIndex(ub), 1);
    EXPECT_EQ(list->GetNthStyle(2), kInvalidUID);
    // The chain now runs Beta, Alpha, root, so the answer for Beta takes two steps. The relation
    // goes one way, hence false for Alpha on Beta.
    b->SetBasedOnUID(ua);
    a->SetBasedOnUID(root);
    EXPECT_TRUE(list->IsBasedOn(ub, root)) << "along the chain";
    EXPECT_FALSE(list->IsBasedOn(ua, ub));
    // Alpha now points back to Beta, which gives Alpha, Beta, Alpha and so on. The root is off
    // that loop, so the walk must notice that it has come round and answer false.
    a->SetBasedOnUID(ub);
    EXPECT_FALSE(list->IsBasedOn(ua, root)) << "a loop ends the walk";
    list->RemoveStyle(root);
    list->RemoveStyle(ua);
    EXPECT_EQ(list->GetRootStyleUID(), root);
    EXPECT_EQ(list->GetNthStyle(0), ub);
}

// The six components sit at indexes 0 to 5. Lookup by character or by name falls back to component
// 0, but lookup by ranges answers -1, a difference ReadClassTable needs in order to skip classes
// that match nothing.
TEST_F(CompositeFonts, CharactersFindTheirComponent)
{
    auto font = MakeFont("Six");
    struct Case {
        int32_t code;
        const char* component;
    } const cases[] = {
        {0x3042, "Kana"}, {0x41, "Alphabetic"}, {0x31, "Numbers"}, {0xff21, "Symbols"},
        {0x4e00, "Kanji"}, {0x3001, "Punctuation"}, {0xff0d, "Symbols"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // Starts at a value no case expects, so a lookup that leaves target unwritten fails. The
        // codes tested map to themselves, hence target equals the code.
        int32_t target = -1;
        InterfacePtr<ICompositeFontComponent> found(font->FindComponentForCode(c.code, &target));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->GetName().GetPlatformString(), c.component);
        EXPECT_EQ(target, c.code);
    }
    EXPECT_FALSE(InterfacePtr<ICompositeFontComponent>(font->QueryComponent(-1))) << "index -1 is no component";
    EXPECT_FALSE(InterfacePtr<ICompositeFontComponent>(font->QueryComponent(6)));
    EXPECT_EQ(font->GetComponentUID(-1), kInvalidUID);
    EXPECT_EQ(font->GetComponentUID(6), kInvalidUID);
    EXPECT_EQ(font->IndexOfComponentName(ZelString("Numbers")), 5);
    EXPECT_EQ(font->IndexOfComponentName(ZelString("Nothing")), 0) << "component 0 is the fallback";
    // Since 0 is also the answer for an unknown name, a lookup that did not translate would show
    // up here as 0 instead of 4.
    ZelString roman("Roman");
    roman.SetTranslatable(kTrue);
    EXPECT_EQ(font->IndexOfComponentName(roman), 4) << "compared with the translated class name";

    InterfacePtr<ICompositeFontComponent> kana(font->QueryComponent(1));
    // The complete range list of component 1 identifies it, while the single row on the next line
    // is no component's whole list and gives -1.
    EXPECT_EQ(font->FindComponentWithRanges(int32_t(kana->GetRanges().size()), kana->GetRanges()), 1);
    EXPECT_EQ(font->FindComponentWithRanges(1, {{0x3041, 0x3093, 0x3041, 1}}), -1);

    // Removing deletes the component object.
    const UID numbers = font->GetComponentUID(5);
    font->RemoveComponent(5);
    EXPECT_FALSE(m_db->IsValidUID(numbers));
    int32_t target = 0;
    InterfacePtr<ICompositeFontComponent> now(font->FindComponentForCode(0x31, &target));
    EXPECT_EQ(now->GetName().GetPlatformString(), "Kanji") << "the roman class covers no figures";
}

// The cases change component 2 alone in two otherwise equal fonts, so the result depends on its
// size and scales.
TEST_F(CompositeFonts, EqualFontsFoldEqualScalesIntoTheSize)
{
    struct Side {
        double size, horizontal, vertical;
    };
    // Two equal scales fold into the size: 120 at 100/100 gives 120, and so does 100 at 120/120.
    // In the second case both sides come to 121 on paper yet are expected to differ, so a compare
    // with a tolerance would break that row.
    struct Case {
        const char* name;
        Side a, b;
        bool equal;
    } const cases[] = {
        {"size 120 at 100/100 against 100 at 120/120", {120, 100, 100}, {100, 120, 120}, true},
        {"size 110 at 110/110 against 100 at 121/121", {110, 110, 110}, {100, 121, 121}, false},
        {"unequal scales are compared as they are", {100, 90, 110}, {100, 90, 110}, true},
        {"unequal scales differing", {100, 90, 110}, {100, 110, 90}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = MakeFont("F"), b = MakeFont("F");
        InterfacePtr<ICompositeFontComponent> ca(a->QueryComponent(2)), cb(b->QueryComponent(2));
        ca->SetSize(c.a.size);
        ca->SetHorizontalScale(c.a.horizontal);
        ca->SetVerticalScale(c.a.vertical);
        cb->SetSize(c.b.size);
        cb->SetHorizontalScale(c.b.horizontal);
        cb->SetVerticalScale(c.b.vertical);
        EXPECT_EQ(a->IsEqual(b.get()), c.equal ? 1 : 0);
    }
    auto a = MakeFont("G"), b = MakeFont("G");
    // The added class lands at index 6, behind the six predefined ones. Both copies start with
    // 0x41 to 0x42, so the extra 0x44 in b is what turns the answer to 0.
    AddClass(a.get(), "Mine");
    AddClass(b.get(), "Mine");
    InterfacePtr<ICompositeFontComponent> ma(a->QueryComponent(6)), mb(b->QueryComponent(6));
    ma->AddIdentityRange(0x41, 0x42, 0);
    mb->AddIdentityRange(0x41, 0x42, 0);
    EXPECT_EQ(a->IsEqual(b.get()), 1);
    mb->AddIdentityRange(0x44, 0x44, 0);
    EXPECT_EQ(a->IsEqual(b.get()), 0) << "custom classes compare their ranges";
    InterfacePtr<ICompositeFontComponent> ka(a->QueryComponent(1));
    // Kana in a loses its ranges while b keeps them, and copying the ranges of Mine takes away the
    // earlier difference. The fonts must then be equal in spite of Kana.
    ka->ClearRanges();
    mb->SetRanges(ma->GetRanges());
    EXPECT_EQ(a->IsEqual(b.get()), 1) << "the six predefined classes never differ by range";
    // The fonts are equal before this line, so a baseline of 1e-7 has to be enough to make them
    // differ.
    InterfacePtr<ICompositeFontComponent>(b->QueryComponent(0))->SetBaseline(1e-7);
    EXPECT_EQ(a->IsEqual(b.get()), 0);
    EXPECT_EQ(MakeFont("G")->IsEqual(MakeFont("H").get()), 0) << "names differ";
}

// Built names hold the UTF-16 code of each character as four upper-case hexadecimal digits after
// "QTC-": AB is 0041 and 0042, and the style b adds a second part. A stored PostScript name takes
// the place of the built one.
TEST_F(CompositeFonts, NamesTheFontEngineKnows)
{
    auto font = MakeFont("AB");
    EXPECT_EQ(font->GetFamilyPostScriptName().GetPlatformString(), "QTC-00410042");
    EXPECT_EQ(font->GetPostScriptName().GetPlatformString(), "QTC-00410042");
    font->SetStyleName(ZelString("b"));
    EXPECT_EQ(font->GetPostScriptName().GetPlatformString(), "QTC-00410042QTC-0062");
    font->SetPostScriptName(ZelString("Stored"));
    EXPECT_EQ(font->GetPostScriptName().GetPlatformString(), "Stored");
    // An empty name gives an empty PostScript name but a bare prefix as family name;
    // WriteNameTable uses the second to fill in for the first.
    auto empty = MakeFont("", false);
    EXPECT_EQ(empty->GetPostScriptName().GetPlatformString(), "");
    EXPECT_EQ(empty->GetFamilyPostScriptName().GetPlatformString(), "QTC-");
    EXPECT_EQ(MakeFont("漢", false)->GetFamilyPostScriptName().GetPlatformString(), "QTC-6F22");

    // Component names: the face's PostScript name, the Unicode CMap once.
    const std::string base = font->GetComponentFontName(0, 0).GetPlatformString();
    EXPECT_EQ(base.rfind("NotoSansCJK", 0), 0u) << base;
    EXPECT_EQ(font->GetComponentFontName(0, 1).GetPlatformString(), base + "-UniJIS-UCS2-H");
    EXPECT_EQ(font->GetComponentFontName(6, 1).GetPlatformString(), "") << "no such component";
    InterfacePtr<ICompositeFontComponent> kanji(font->QueryComponent(0));
    // A component 0 without a resource name makes WriteResource fail. Component 4 still gets its
    // name, so the demand on the base does not spread to it.
    kanji->SetFontUID(Family("DejaVu Sans"));
    kanji->SetStyleName(ZelString("Book"));
    EXPECT_EQ(font->GetComponentFontName(0, 1).GetPlatformString(), "") << "the base component must be CJK";
    EXPECT_NE(font->GetComponentFontName(4, 1).GetPlatformString(), "");
}

// A name may come with or without a CMap suffix. The three spellings must leave the same family
// and style, and the component then writes out with the one suffix UniJIS-UCS2-H.
TEST_F(CompositeFonts, AComponentBindsToAFaceByPostScriptName)
{
    ASSERT_TRUE(gTestFontHome.Ok());
    auto font = MakeFont("R");
    InterfacePtr<ICompositeFontComponent> roman(font->QueryComponent(4));
    const UID before = roman->GetFontUID();
    for (const char* name : {"Ryumin-Light", "Ryumin-Light-90ms-RKSJ-H", "Ryumin-Light-UniJIS-UCS2-H"}) {
        SCOPED_TRACE(name);
        // Back to the earlier family, so a round cannot pass on the binding left by the round
        // before.
        roman->SetFontUID(before);
        ASSERT_EQ(font->SetComponentFontByPostScriptName(4, ZelString(name)), 0);
        EXPECT_EQ(roman->GetFontUID(), Family("Ryumin"));
        EXPECT_EQ(roman->GetStyleName().GetPlatformString(), "Light");
        EXPECT_EQ(font->GetComponentFontName(4, 1).GetPlatformString(), "Ryumin-Light-UniJIS-UCS2-H");
    }
    roman->SetFontUID(before);
    EXPECT_EQ(font->SetComponentFontByPostScriptName(4, ZelString("Ryumin-Light-Bogus")), kCompositeFontNoSuchFontError);
    EXPECT_EQ(roman->GetFontUID(), before) << "unchanged";
    EXPECT_EQ(font->SetComponentFontByPostScriptName(9, ZelString("Ryumin-Light")), kCompositeFontNoSuchFontError);
}

TEST_F(CompositeFonts, ASavedDocumentOpensWithItsFonts)
{
    auto list = List();
    auto font = MakeFont("Saved");
    font->SetStyleName(ZelString("st"));
    font->SetPostScriptName(ZelString("PS"));
    font->SetFlagA(1);
    font->SetFlagB(0);
    const std::string path = m_folder.Path() + "/fonts.doc";
    // The document has its path before it is recorded as a user. After reopening, IsUsedBy is
    // asked with a new IDocument object, so the record has to rest on something the file keeps and
    // not on the pointer.
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    InterfacePtr<IDocument> doc(m_db, m_db->GetRootUID(), IDocument::kDefaultIID);
    font->AddUser(doc.get());
    EXPECT_EQ(font->IsUsedBy(doc.get()), 1);
    font->SetBasedOnUID(list->GetRootStyleUID());
    InterfacePtr<ICompositeFontComponent> sym(font->QueryComponent(3));
    sym->SetSwitches(1);
    sym->SetSize(50);
    sym->SetBaseline(-10);
    sym->SetPrimary(0);
    // Copied before the pointers are let go, to be compared with the ranges that come back from
    // the file.
    const std::vector<CompositeFontRange> ranges = sym->GetRanges();
    list->AddStyle(::GetUID(font.get()));
    font = InterfacePtr<ICompositeFontData>();
    sym = InterfacePtr<ICompositeFontComponent>();
    doc = InterfacePtr<IDocument>();

    ASSERT_TRUE(m_db->Save());
    UIDRef reopened;
    ASSERT_EQ(m_handler->Open(SysFile(path), &reopened), 0);
    // Has to come before List and m_db are used again, because the checks below must read the
    // reopened document.
    Use(reopened);
    list = List();
    const UID uid = list->FindEntryByName(ZelString("Saved"));
    ASSERT_NE(uid, kInvalidUID);
    InterfacePtr<ICompositeFontData> back(m_db, uid, ICompositeFontData::kDefaultIID);
    EXPECT_EQ(back->GetStyleName().GetPlatformString(), "st");
    EXPECT_EQ(back->GetPostScriptName().GetPlatformString(), "PS");
    EXPECT_EQ(back->GetFlagA(), 1);
    EXPECT_EQ(back->GetFlagB(), 1) << "written as 1";
    EXPECT_EQ(back->GetBasedOnUID(), list->GetRootStyleUID());
    InterfacePtr<IDocument> now(m_db, m_db->GetRootUID(), IDocument::kDefaultIID);
    ZelString name;
    now->GetName(&name);
    EXPECT_EQ(back->IsUsedBy(now.get()), 1) << name.GetPlatformString();
    ASSERT_EQ(back->CountComponents(), 6);
    InterfacePtr<ICompositeFontComponent> s(back->QueryComponent(3));
    EXPECT_EQ(s->GetName().GetPlatformString(), "Symbols");
    EXPECT_EQ(s->GetRanges(), ranges);
    EXPECT_EQ(s->GetSwitches(), (CompositeFontSwitches{1, 1, 1, 1}));
    EXPECT_EQ(s->GetSize(), 50);
    EXPECT_EQ(s->GetBaseline(), -10);
    EXPECT_EQ(s->GetPrimary(), 0);
    EXPECT_EQ(s->GetFontUID(), Family("Noto Sans CJK JP"));
}

// Characters become joined ranges: ABCB holds 0x41, 0x42, 0x43 and a repeat, which gives one row
// from 0x41 to 0x43 with target 0x41 and flag 0.
TEST_F(CompositeFonts, CoveredCharactersOfAUserClass)
{
    auto font = MakeFont("U", false);
    AddClass(font.get(), "Mine");
    InterfacePtr<ICompositeFontComponent> mine(font->QueryComponent(0));
    mine->SetCoveredCharacters(ZelString("ABCB"));
    ASSERT_EQ(mine->GetRanges().size(), 1u);
    EXPECT_EQ(mine->GetRanges()[0], (CompositeFontRange{0x41, 0x43, 0x41, 0}));
    EXPECT_EQ(mine->GetCoveredCharacters().GetPlatformString(), "ABC");
    // A second call replaces the earlier characters instead of adding to them.
    mine->SetCoveredCharacters(ZelString("あ"));
    EXPECT_EQ(mine->GetCoveredCharactersWide().Get(), u"あ");
    mine->SetCoveredCharacters(ZelString(""));
    EXPECT_TRUE(mine->GetRanges().empty());
    mine->SetRanges({{0xe040, 0xe0fc, 0xe040, -1}});
    mine->SetCoveredCharacters(ZelString("A"));
    EXPECT_EQ(mine->GetRanges().size(), 1u) << "the legacy marker row stays";
}

} // namespace
} // namespace mosaicor::test

namespace mosaicor::test {
namespace {

TEST_F(CompositeFonts, ANewWorkspaceGetsTheSixClassTemplate)
{
    ASSERT_TRUE(gTestFontHome.Ok());
    auto list = List();
    InterfacePtr<ICompositeFontData> root(m_db, list->GetRootStyleUID(), ICompositeFontData::kDefaultIID);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName().GetPlatformString(), "[No composite font]");
    EXPECT_EQ(root->GetFlagA(), 1);
    ASSERT_EQ(root->CountComponents(), 6);
    // A new document takes the session's template with the session
    // manager's default fonts: the roman one is the first face of the first
    // font group here (no roman candidate is installed).
    InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
    IDataBase* sessionDB = session->GetWorkspaceDataBase();
    InterfacePtr<ICompositeFontManager> manager(sessionDB, sessionDB->GetRootUID(), ICompositeFontManager::kDefaultIID);
    InterfacePtr<IFontMgr> fonts(m_host.HostObject(), IFontMgr::kDefaultIID);
    InterfacePtr<IZelFont> roman(fonts->QueryFont(manager->GetDefaultRomanFontName()));
    ASSERT_TRUE(roman);
    const auto classes = PredefinedClasses();
    for (int32_t i = 0; i < 6; ++i) {
        const PredefinedClass& cls = classes[size_t(i)];
        SCOPED_TRACE(cls.name);
        InterfacePtr<ICompositeFontComponent> c(root->QueryComponent(i));
        EXPECT_EQ(c->GetName().GetPlatformString(), cls.name);
        EXPECT_TRUE(c->GetName().GetTranslatable());
        // Classes with flag 1 get the Japanese face and the first switch on; the rest get the
        // roman family looked up above and the switch off.
        const bool cjk = cls.flag == 1;
        EXPECT_EQ(c->GetFontUID(), Family(cjk ? "Ryumin" : roman->GetFamilyName().GetPlatformString().c_str()));
        if (cjk) {
            EXPECT_EQ(c->GetStyleName().GetPlatformString(), "Light");
        }
        EXPECT_EQ(c->IsFirstSwitchOn(), cjk ? kTrue : kFalse);
        // Goes through MergeRange because the component holds joined rows, and a plain copy of the
        // spans could differ in their number.
        RangeList expected;
        for (const CompositeFontRange& r : cls.ranges)
            MergeRange(expected, {r.first, r.last, r.first, cls.flag});
        EXPECT_EQ(c->GetRanges(), expected);
    }
    InterfacePtr<ICompositeFontComponent> numbers(root->QueryComponent(5));
    EXPECT_EQ(numbers->GetRanges(), (std::vector<CompositeFontRange>{{0x30, 0x39, 0x30, -1}}));
    // The same face is enough for component 1 but fails the extra demand on the base, component 0.
    EXPECT_EQ(root->GetComponentFontName(1, 1).GetPlatformString(), "Ryumin-Light-UniJIS-UCS2-H");
    EXPECT_EQ(root->GetComponentFontName(0, 1).GetPlatformString(), "") << "the test face covers no Japanese: no base font";
}

} // namespace
} // namespace mosaicor::test
