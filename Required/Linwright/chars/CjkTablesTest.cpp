// The break and spacing rules over the paragraph's real CJK tables: the
// workspace's default kinsoku and mojikumi tables of the CJK plug-in.
#include "Required/Linwright/chars/CharacterClasses.h"
#include "Required/Linwright/testing/CjkDocumentTest.h"

#include "PluginFrame/PlugIn.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace linwright::chars::test {
namespace {

class CjkTablesRules : public linwright::fixtures::CjkDocumentTest {
protected:
    void SetUp() override
    {
        CjkDocumentTest::SetUp();
        if (HasFatalFailure())
            return;
        IDataBase* db = m_db;
        InterfacePtr<IDocument> doc(db, db->GetRootUID(), IDocument::kDefaultIID);
        InterfacePtr<IMojikumiTableList> mojikumi(db, doc->GetDocWorkSpace(), IMojikumiTableList::kDefaultIID);
        InterfacePtr<IKinsokuTableList> kinsoku(db, doc->GetDocWorkSpace(), IKinsokuTableList::kDefaultIID);
        ASSERT_TRUE(mojikumi && kinsoku);
        m_kinsoku = InterfacePtr<IKinsokuTable>(db, kinsoku->GetDefault(), IKinsokuTable::kDefaultIID);
        m_classes = InterfacePtr<IMojikumiTable>(db, mojikumi->GetDefault(), IMojikumiTable::kDefaultIID);
        ASSERT_TRUE(m_kinsoku && m_classes);
        m_tables.kinsoku = m_kinsoku.get();
        m_tables.classTable = m_classes.get();
    }
    void TearDown() override
    {
        m_kinsoku = {};
        m_classes = {};
        CjkDocumentTest::TearDown();
    }
    // Breaks along a text: '1' where a break after text[i] is allowed.
    std::string Breaks(const std::u16string& text)
    {
        bool inNumber = false;
        std::string got;
        for (size_t i = 0; i + 1 < text.size(); ++i)
            got.push_back(KinsokuBreakAllowed(m_tables, text[i], text[i + 1], false, inNumber) ? '1' : '0');
        return got;
    }

    InterfacePtr<IKinsokuTable> m_kinsoku;
    InterfacePtr<IMojikumiTable> m_classes;
    CjkTables m_tables;
};

// The table's lists decide CJK pairs and pairs of CJK and Latin text;
// Latin pairs never reach the table.
TEST_F(CjkTablesRules, TheKinsokuListsRefuseBreaksAroundTheirCharacters)
{
    ASSERT_TRUE(m_kinsoku->IsNoBeginChar(0x3002));
    ASSERT_TRUE(m_kinsoku->IsNoEndChar(0x300c));
    ASSERT_TRUE(m_kinsoku->IsNoBeginChar(u')'));
    EXPECT_FALSE(MayStartLine(m_tables, 0x3002));
    EXPECT_FALSE(MayEndLine(m_tables, 0x300c));
    EXPECT_TRUE(MayStartLine(CjkTables{}, 0x3002));

    struct Case {
        std::u16string text;
        std::string allowed;
    };
    const Case cases[] = {
        {u"\u6f22\u5b57\u3002\u300c\u4eee", "1010"}, // none before the full stop, none after the bracket
        {u"a\u3002", "0"},                           // Latin beside CJK: the table decides
        {u"a)b", "11"},                              // Latin pairs: the first rule, no table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(Breaks(c.text), c.allowed);
    }
}

// The soft hyphen is CJK-like: after a Latin letter the pair goes on to
// the table, which a plain Latin pair never reaches.
TEST_F(CjkTablesRules, ASoftHyphenAfterALetterGoesToTheTable)
{
    m_kinsoku->AddChar(kSoftHyphen, 0); // built-in tables take added characters
    m_kinsoku->AddChar(u'b', 0);
    ASSERT_TRUE(m_kinsoku->IsNoBeginChar(kSoftHyphen));
    ASSERT_TRUE(m_kinsoku->IsNoBeginChar(u'b'));
    EXPECT_EQ(Breaks(u"a\u00ad"), "0");
    EXPECT_EQ(Breaks(u"ab"), "1");
}

// Equal inseparable characters (the two-dot leader) stay together only
// while the settings' rule holds.
TEST_F(CjkTablesRules, EqualInseparableCharactersBreakOnlyWithoutTheRule)
{
    ASSERT_TRUE(m_kinsoku->IsInseparableChar(0x2025));
    ASSERT_FALSE(m_kinsoku->IsNoBeginChar(0x2025));
    ASSERT_FALSE(m_kinsoku->IsNoEndChar(0x2025));
    EXPECT_EQ(Breaks(u"\u2025\u2025"), "1");
    m_tables.noBreakBetweenEqual = true;
    EXPECT_EQ(Breaks(u"\u2025\u2025"), "0");
    EXPECT_EQ(Breaks(u"\u6f22\u6f22"), "1"); // equal but not inseparable
}

// With a class table the table answers for kinds 1-3 and 25, its 18
// turned 12 for an ambiguous-width character of kind 1.
TEST_F(CjkTablesRules, TheClassTableAnswersWithTheAmbiguousCorrection)
{
    const int16_t section = m_classes->GetCharClass(0x00a7, kFalse, nullptr, 0);
    const int16_t letter = m_classes->GetCharClass(u'A', kFalse, nullptr, 0);
    const int16_t stop = m_classes->GetCharClass(0x3002, kFalse, nullptr, 0);
    ASSERT_EQ(section, 18); // the section sign: ambiguous, class 18 in the table
    ASSERT_EQ(letter, 18);
    struct Case {
        char16_t c;
        int32_t kind;
        int16_t cls;
    };
    const Case cases[] = {
        {0x00a7, 1, 12},   {0x00a7, 2, 18},   {0x00a7, 3, 18},   {0x00a7, 25, 18},
        {u'A', 1, 18},     {0x3002, 1, stop}, {0x3002, 25, stop}, {0x3002, 4, 18},
        {13, 1, 22},       {23, 4, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(c.c) << " kind " << std::dec << c.kind);
        EXPECT_EQ(SpacingClassOf(m_tables, c.c, c.kind, false), c.cls);
    }
    EXPECT_NE(stop, SpacingClassOf(CjkTables{}, 0x3002, 4, false)); // the table, not the host's type
}

} // namespace
} // namespace linwright::chars::test
