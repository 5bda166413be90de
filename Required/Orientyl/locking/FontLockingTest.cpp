// Font locking and Japanese language locking with the module loaded, real
// fonts (DejaVu Sans and Serif, Noto Sans CJK JP) and the host's apply
// command: under the Japanese feature set, what the new font cannot show
// keeps its font with a warning, what another script's language is applied
// to keeps a Japanese language; the step undoes both.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace orientyl::test {
namespace {

// Drives the loaded module through the host's own commands and reads the result back one character
// at a time. The fixture starts a host, a document and a one-story text; a test writes a starting
// attribute straight to the character strand, processes an apply or insert command, then compares
// a string of letters, the alerts and the undo count with a table row. One story serves a test's
// whole table, so a row has to end with the undos that bring back the state the next row starts
// from. Each test runs under both feature sets, and the Roman run shows what the commands do when
// nothing is kept.
constexpr ClassID kLanguageAttr{0x1b1d};
constexpr ClassID kLanguageBoss{0xfec2};
// Ten characters in three stretches: abc at 0 to 2, the kanji and kana at 3 to 6, xyz at 7 to 9.
// The expected strings, the typing position 3 and the style query at 4 all count on these places,
// so a change here means changing them too.
const char16_t kText[] = u"abc漢字かなxyz";

// The parameter picks the feature set, true for Japanese and false for Roman, and a new fixture
// with its own host and document is built for each test and parameter.
class FontLocking : public ::testing::TestWithParam<bool> {
protected:
    // Order matters: the workspace variable and the feature set are in place before the module
    // loads and the host starts, and the document comes after that. The checks are EXPECT because
    // gtest's ASSERT returns from the function, which a constructor does not allow; a failure here
    // is therefore reported, but the later lines still run.
    FontLocking()
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        m_host.SetFeatureSet(GetParam() ? kJapaneseFeatureSet : kRomanFeatureSet);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ORIENTYL_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
        m_script = vistrel::TheDialogScript(m_host);
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        EXPECT_EQ(handler->New(&m_doc), 0);
        m_db = m_doc.GetDataBase();
        m_workspace = InterfacePtr<IDocument>(m_doc, IDocument::kDefaultIID)->GetDocWorkSpace();
        InterfacePtr<ICommand> story(CmdUtils::CreateCommand(kNewStoryCmdBoss));
        story->SetTargetDataBase(m_db);
        EXPECT_EQ(CmdUtils::ProcessCommand(story), 0);
        // The new story's UID is read from the command's item list, which holds it only once the
        // command has been processed.
        m_model = InterfacePtr<ITextModel>(m_db, (*story->GetItemList())[0], ITextModel::kDefaultIID);
        m_db->BeginTransaction("Text");
        m_model->Insert(0, WideString(kText));
        m_db->EndTransaction();
    }
    ~FontLocking() override
    {
        // The model is let go before ShutDown. Left to the member's own destruction it would be
        // released after this body, when the host is already shut down.
        m_model = InterfacePtr<ITextModel>();
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    UID Family(const char* name)
    {
        InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
        m_db->BeginTransaction("Family");
        const UID uid = families->GetFontFamilyUID(ZelString(name), 1);
        m_db->EndTransaction();
        return uid;
    }
    // Makes the language object directly in the database, without the host's command, so nothing
    // here lists it in the document. ListedJapanese is the way to get a listed one.
    UID Language(int16_t id, const char* name)
    {
        m_db->BeginTransaction("Language");
        const UID uid = m_db->NewUID(kLanguageBoss);
        InterfacePtr<ILanguageData> data(m_db, uid, ILanguageData::kDefaultIID);
        data->SetLanguageID(id);
        data->SetName(ZelString(name));
        data->SetDisplayName(ZelString(name));
        m_db->EndTransaction();
        return uid;
    }
    // The document's own Japanese language, listed by the host's command
    // (one undo step).
    UID ListedJapanese()
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateLanguageCmdBoss));
        InterfacePtr<ILanguageData> data(cmd, ILanguageData::kDefaultIID);
        data->SetLanguageID(0x011a);
        data->SetDisplayName(ZelString("Japanese"));
        // The item list carries input and output: the database's root goes in, and after
        // processing its first entry is the new language.
        cmd->SetItemList(UIDList(m_db, std::vector<UID>{m_db->GetRootUID()}));
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        return (*cmd->GetItemList())[0];
    }
    static AttributeBossList UIDAttribute(ClassID cls, UID uid)
    {
        InterfacePtr<IZelUnknown> attribute(static_cast<IZelUnknown*>(CreateObject(cls, ITextAttrUID::kDefaultIID)));
        // The UID is set before the attribute joins the list, so the list gets a finished value
        // whether it copies the attribute or shares it.
        InterfacePtr<ITextAttrUID>(attribute, ITextAttrUID::kDefaultIID)->Set(uid);
        AttributeBossList list;
        list.ApplyAttribute(attribute);
        return list;
    }
    // Sets the whole text's attribute directly: the state before the step.
    void Hold(ClassID cls, UID uid)
    {
        // Going to the strand instead of the apply command keeps the starting state out of what is
        // tested. The range is the total length, so it takes in the story's last character, which
        // Held leaves out.
        InterfacePtr<IAttributeStrand> characters(
            static_cast<IAttributeStrand*>(m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        m_db->BeginTransaction("Hold");
        characters->ApplyOverrides(0, m_model->TotalLength(), UIDAttribute(cls, uid));
        m_db->EndTransaction();
    }
    // The user's change: the host's apply command over [0, the text).
    int32_t Apply(ClassID cls, UID uid, bool overriding = false)
    {
        Utils<ITextAttrUtils> utils;
        InterfacePtr<ICommand> cmd(utils->MakeApplyAttributesCmd(m_model, 0, m_model->TotalLength(), 0, 0));
        // The attribute list is a temporary that lives until the end of this statement, so its
        // address is good for this call and no longer. The cast to a const reference is what
        // allows the address to be taken.
        InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList()->ApplyAttributes(
            &static_cast<const AttributeBossList&>(UIDAttribute(cls, uid)));
        // Without overriding, the flag is left as the command was made; false turns the keeping
        // off.
        if (overriding)
            InterfacePtr<IBoolData>(cmd, IID_IKEEPTEXTVALUES)->Set(kFalse);
        // Alerts from earlier commands are dropped, so the tests count those of this command
        // alone.
        m_script->Clear();
        const int32_t answer = CmdUtils::ProcessCommand(cmd);
        // The error code is global. It is reset after the answer is saved, so a failure in one row
        // does not carry over into the next.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return answer;
    }
    // Per character: 'A' for the first UID, 'B' the second, '?' other.
    std::string Held(ClassID cls, UID a, UID b)
    {
        InterfacePtr<ITextAttributeAccess> access(m_model, ITextAttributeAccess::kDefaultIID);
        std::string held;
        // The last position is skipped because the story ends with a character of its own: the
        // total length is 11 for the ten characters of the text.
        for (int32_t i = 0; i < m_model->TotalLength() - 1; ++i) {
            InterfacePtr<ITextAttrUID> value(static_cast<ITextAttrUID*>(access->QueryAttributeAt(i, i + 1, cls, ITextAttrUID::kDefaultIID)));
            // A character without the attribute counts as kInvalidUID. It reads as '?' unless the
            // caller passes kInvalidUID as one of the two, as the typing test does for a document
            // without a Japanese language.
            const UID uid = value ? value->Get() : kInvalidUID;
            held += uid == a ? 'A' : uid == b ? 'B' : '?';
        }
        return held;
    }

    // Declared before the host, so it is destroyed after it and the folder outlasts the host that
    // uses it.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    // Not owned here; fetched from the host after StartUp and used to clear and read the alerts.
    vistrel::DialogScript* m_script = nullptr;
    UIDRef m_doc;
    IDataBase* m_db = nullptr;
    UID m_workspace = kInvalidUID;
    InterfacePtr<ITextModel> m_model;
};

TEST_P(FontLocking, WhatTheNewFontCannotShowKeepsItsFont)
{
    const UID noto = Family("Noto Sans CJK JP"), dejavu = Family("DejaVu Sans"), serif = Family("DejaVu Serif");
    // The rows mean something only with the real fonts present, so the test stops here, naming the
    // package to install, instead of failing later with puzzling strings.
    ASSERT_EQ(InterfacePtr<IFontFamily>(m_db, noto, IFontFamily::kDefaultIID)->GetScript(), 1) << "fonts-noto-cjk";
    ASSERT_TRUE(InterfacePtr<IFontFamily>(m_db, dejavu, IFontFamily::kDefaultIID)->IsInstalled()) << "fonts-dejavu-core";
    const bool japanese = GetParam();
    //                           abc漢字かなxyz
    const struct {
        const char* what;
        UID before, applied;
        bool overriding;
        // BBBAAAABBB reads as abc in the applied font, the four kanji and kana still in the
        // earlier one, and xyz in the applied one.
        const char* held; // A: before's family, B: the applied one
        size_t warnings;
    } cases[] = {
        {"western over CJK: kanji and kana keep theirs", noto, dejavu, false, japanese ? "BBBAAAABBB" : "BBBBBBBBBB",
         japanese ? 1u : 0u},
        {"the user overrides: nothing kept", noto, dejavu, true, "BBBBBBBBBB", 0},
        {"CJK over western: the CJK font shows all", dejavu, noto, false, "BBBBBBBBBB", 0},
        {"western over western: nothing is examined", dejavu, serif, false, "BBBBBBBBBB", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Hold(kTextAttrFontUIDBoss, c.before);
        // Counted after Hold, so the difference covers the apply command alone.
        const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
        ASSERT_EQ(Apply(kTextAttrFontUIDBoss, c.applied, c.overriding), 0);
        EXPECT_EQ(Held(kTextAttrFontUIDBoss, c.before, c.applied), c.held);
        EXPECT_EQ(m_script->Alerts().size(), c.warnings);
        if (c.warnings) {
            // The text is matched exactly as the module spells it, "occured" included; changing
            // the spelling here alone would make the check fail.
            EXPECT_NE(m_script->Alerts()[0].find("Font Locking has occured."), std::string::npos) << m_script->Alerts()[0];
        }
        // Putting the kept font back must belong to the apply's own step, or a user would need two
        // undos and could stop halfway.
        EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1) << "one step";
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_EQ(Held(kTextAttrFontUIDBoss, c.before, c.applied), "AAAAAAAAAA") << "undone";
    }
}

// A character style the apply command gives has a pass of its own, before
// the pass over the attributes applied: what its font cannot show keeps the
// font it had (from the style it held), and each pass that keeps characters
// warns.
TEST_P(FontLocking, WhatAnAppliedStylesFontCannotShowKeepsItsFont)
{
    const UID noto = Family("Noto Sans CJK JP"), dejavu = Family("DejaVu Sans");
    // Creates a character style that sets just a font, then finds its UID by name in the
    // workspace's style table. A style that was not made shows up as kInvalidUID in the assertions
    // below.
    auto style = [&](const char* name, UID family) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateCharStyleCmdBoss));
        InterfacePtr<IStyleInfo>(cmd, IStyleInfo::kDefaultIID)->SetName(name);
        InterfacePtr<ITextAttributes>(cmd, ITextAttributes::kDefaultIID)->SetList(UIDAttribute(kTextAttrFontUIDBoss, family));
        cmd->SetItemList(UIDList(m_db, {m_workspace}));
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        return InterfacePtr<IStyleNameTable>(m_db, m_workspace, IID_ICHARSTYLENAMETABLE)->FindEntryByName(name);
    };
    const UID held = style("Held", noto), western = style("Western", dejavu);
    ASSERT_NE(held, kInvalidUID);
    ASSERT_NE(western, kInvalidUID);
    InterfacePtr<IAttributeStrand> characters(
        static_cast<IAttributeStrand*>(m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    m_db->BeginTransaction("Hold");
    // The held style is given once, before the loop. Each row's undo has to bring it back, which
    // the last two checks of the row confirm.
    characters->ApplyStyle(0, m_model->TotalLength(), held);
    m_db->EndTransaction();
    const bool japanese = GetParam();
    //                           abc漢字かなxyz
    const struct {
        const char* what;
        bool withList; // the style's font applied as an attribute too
        // With both the style and the attribute, each of the two passes keeps the same four
        // characters and warns, so the Japanese run expects 1 + 1 = 2 alerts while the held string
        // stays the same.
        size_t warnings;
    } cases[] = {
        {"the style alone", false, japanese ? 1u : 0u},
        {"the style and its font as an attribute", true, japanese ? 2u : 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Utils<ITextAttrUtils> utils;
        InterfacePtr<ICommand> cmd(utils->MakeApplyAttributesCmd(m_model, 0, m_model->TotalLength(), 0, 0));
        InterfacePtr<IAttributeListData> data(cmd, IAttributeListData::kDefaultIID);
        data->SetStyle(western);
        if (c.withList)
            data->GetAttributeList()->ApplyAttributes(
                &static_cast<const AttributeBossList&>(UIDAttribute(kTextAttrFontUIDBoss, dejavu)));
        m_script->Clear();
        const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        EXPECT_EQ(Held(kTextAttrFontUIDBoss, noto, dejavu), japanese ? "BBBAAAABBB" : "BBBBBBBBBB");
        // Position 4 is the second kanji, one of the characters that keep their font. It has the
        // new style and still shows the old font, so the kept font does not come from the style.
        EXPECT_EQ(characters->GetStyleUID(4, nullptr, nullptr), western) << "the style is given all the same";
        EXPECT_EQ(m_script->Alerts().size(), c.warnings);
        EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1) << "one step";
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_EQ(Held(kTextAttrFontUIDBoss, noto, dejavu), "AAAAAAAAAA") << "undone";
        EXPECT_EQ(characters->GetStyleUID(4, nullptr, nullptr), held);
    }
}

TEST_P(FontLocking, ALanguageOfAnotherScriptLeavesKanaAndKanjiTheirs)
{
    const UID japaneseLanguage = Language(0x011a, "Japanese"), english = Language(0x10d, "English");
    const bool japanese = GetParam();
    const struct {
        const char* what;
        UID before, applied;
        const char* held;
    } cases[] = {
        {"English over Japanese", japaneseLanguage, english, japanese ? "BBBAAAABBB" : "BBBBBBBBBB"},
        {"Japanese over English: everything", english, japaneseLanguage, "BBBBBBBBBB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Hold(kLanguageAttr, c.before);
        ASSERT_EQ(Apply(kLanguageAttr, c.applied), 0);
        EXPECT_EQ(Held(kLanguageAttr, c.before, c.applied), c.held);
        // Apply cleared the alerts before its command, so an empty list means this step raised
        // none, even where characters kept their language.
        EXPECT_TRUE(m_script->Alerts().empty()) << "no warning for languages";
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_EQ(Held(kLanguageAttr, c.before, c.applied), "AAAAAAAAAA");
    }
}

// Text typed through the host's insert command: under the Japanese feature
// set, Japanese characters typed into text of another script's language get
// the document's Japanese language (one made when the document has none),
// the rest keeps what it inherits; under a CJK language, none, or Roman,
// nothing changes. One step, undone with the text (and the made language).
TEST_P(FontLocking, TypedJapaneseTakesTheDocumentsJapaneseLanguage)
{
    const bool japanese = GetParam();
    const UID english = Language(0x10d, "English");
    struct Case {
        const char* what;
        bool documentHasJapanese;
        bool heldEnglish; // else the held language is the Japanese one
        const char16_t* typed;
        // The length is ten plus what was typed. Typing x, kana, y, kana at 3 gives AAA, then
        // ABAB, then seven A: 14 in all. The kanji and kana already in the text stay A, since the
        // insertion concerns the typed characters alone.
        const char* held; // A: English, B: Japanese, per character after typing at 3
    };
    const Case cases[] = {
        {"kana into English, the language made", false, true, u"\u304b\u306a", "AAABBAAAAAAA"},
        {"kanji into English, the document's own", true, true, u"\u6f22", "AAABAAAAAAA"},
        {"mixed: only the Japanese stretches", true, true, u"x\u304by\uff71", "AAAABABAAAAAAA"},
        {"Latin into English", false, true, u"xy", "AAAAAAAAAAAA"},
        {"into Japanese: already Japanese", true, false, u"\u304bx", "BBBBBBBBBBBB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row that starts from Japanese text needs the listed language as well, because that is
        // the one Hold then applies.
        const UID own = c.documentHasJapanese || !c.heldEnglish ? ListedJapanese() : kInvalidUID;
        Hold(kLanguageAttr, c.heldEnglish ? english : own);
        const int32_t length = m_model->TotalLength();
        // Taken after the listing, which is an undo step of its own, so the insertion must account
        // for exactly one more.
        const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
        InterfacePtr<ICommand> insert(m_model->CreateInsertCmd(3, WideString(c.typed)));
        ASSERT_EQ(CmdUtils::ProcessCommand(insert), 0);
        EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1) << "one step";
        // The Japanese language the typed text holds, if any.
        UID given = kInvalidUID;
        {
            InterfacePtr<ITextAttributeAccess> access(m_model, ITextAttributeAccess::kDefaultIID);
            // Stops at the first character whose language is set and is not English. For kana
            // typed into English that is position 3; if nothing changed, given stays kInvalidUID.
            for (int32_t i = 0; i < m_model->TotalLength() - 1 && given == kInvalidUID; ++i) {
                InterfacePtr<ITextAttrUID> value(
                    static_cast<ITextAttrUID*>(access->QueryAttributeAt(i, i + 1, kLanguageAttr, ITextAttrUID::kDefaultIID)));
                if (value && value->Get() != english)
                    given = value->Get();
            }
        }
        // A 'B' in the expected string signals a change only when the text was English; in the row
        // held in Japanese every letter is B from the start.
        const bool changes = japanese && c.heldEnglish && std::string(c.held).find('B') != std::string::npos;
        if (changes) {
            InterfacePtr<ILanguageData> data(m_db, given, ILanguageData::kDefaultIID);
            ASSERT_TRUE(data);
            // The language ID is checked for a made language as well as a listed one, since a made
            // one has no earlier UID to compare with.
            EXPECT_EQ(data->GetLanguageID(), 0x011a);
            if (own != kInvalidUID) {
                EXPECT_EQ(given, own) << "the document's own Japanese language";
            }
            EXPECT_EQ(Held(kLanguageAttr, english, given), c.held);
        } else {
            // Where nothing is to change, the row's string is not used: the typed characters must
            // have the language around them, so the whole text is one letter repeated.
            EXPECT_EQ(Held(kLanguageAttr, english, own),
                      std::string(size_t(m_model->TotalLength() - 1), c.heldEnglish ? 'A' : 'B'));
        }
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_EQ(m_model->TotalLength(), length);
        EXPECT_EQ(Held(kLanguageAttr, english, own), std::string(10, c.heldEnglish ? 'A' : 'B')) << "undone";
        if (changes && own == kInvalidUID) {
            // The language was made inside the insertion's step, so the single undo above must
            // remove the object along with the text.
            EXPECT_FALSE(m_db->IsValidUID(given)) << "the made language goes with the undo";
        }
        if (own != kInvalidUID) {
            // The second undo takes back the listing, so the next row starts with a document that
            // has no listed Japanese language. It relies on Hold's direct change adding no undo
            // step between the two.
            ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0) << "the listed language goes";
        }
    }
}

// Runs every test of the fixture twice and ends the test names in Japanese or Roman instead of an
// index, so a failure shows its feature set.
INSTANTIATE_TEST_SUITE_P(FeatureSets, FontLocking, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Japanese" : "Roman"; });

} // namespace
} // namespace orientyl::test
