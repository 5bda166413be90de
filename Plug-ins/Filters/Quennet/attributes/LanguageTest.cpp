// Dictionary languages: the document's language made once and reused, 44
// and values past the table making nothing, on the character level and in
// the paragraph extras.
#include "Plug-ins/Filters/Quennet/attributes/testing/AttributeFixture.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ILinguistic.h"

namespace quennet {
namespace {

using namespace orvelle;
using testing::AttributeFixture;
using testing::OfClass;
using testing::Pairs;
using testing::Put;
using testing::Read;
using testing::V;

// Adds a count of the document's languages to the shared fixture. It answers -1 when the list
// interface is missing, so that case cannot pass for an empty list, which counts 0.
class LanguageTest : public AttributeFixture {
protected:
    int32_t CountLanguages()
    {
        InterfacePtr<ILanguageList> list(m_document, IID_IDOCUMENTLANGUAGELIST);
        return list ? list->CountLanguages() : -1;
    }
};

TEST_F(LanguageTest, AMissingLanguageIsMadeOnceAndReused)
{
    ASSERT_EQ(CountLanguages(), 0);
    // Taken before the first conversion, so the later checks show that making a language costs one
    // undo step and reusing it costs none.
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    AttributeBossList first;
    const UID english = ConvertLanguage(0, &first);
    ASSERT_NE(english, kInvalidUID);
    EXPECT_EQ(OfClass<ITextAttrUID>(&first, 0x1b1d)->Get(), english);
    InterfacePtr<ILanguageData> data(DB(), english, ILanguageData::kDefaultIID);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetLanguageID(), 0x10d);
    EXPECT_EQ(CountLanguages(), 1);
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1);

    AttributeBossList again;
    EXPECT_EQ(ConvertLanguage(0, &again), english);
    EXPECT_EQ(CountLanguages(), 1);
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1);
    // Value 3 maps to 0x113, a different language from value 0, so a second entry is expected.
    EXPECT_NE(ConvertLanguage(3, &again), english);
    EXPECT_EQ(CountLanguages(), 2);

    // 44 is inside the table but has no host ID, 46 is one past the last index, and -1 and 1000
    // lie outside on either side.
    for (int32_t none : {44, 46, -1, 1000}) {
        SCOPED_TRACE(none);
        AttributeBossList nothing;
        EXPECT_EQ(ConvertLanguage(none, &nothing), kInvalidUID);
        EXPECT_EQ(nothing.CountBosses(), 0);
    }
    EXPECT_EQ(CountLanguages(), 2);
}

// Checks that the character level compares a language with what was converted before, while the
// paragraph extras compare it with the style alone.
TEST_F(LanguageTest, CharacterAndHyphenationLanguages)
{
    ORVCharacterAttributes characters;
    Put(characters, "GetDictionaryLanguage", V<ValueDictionaryLanguageEnum>(0));
    auto list = ConvertCharacterAttributes(&characters, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->ContainsClass(ClassID(0x1b1d)));
    // The same language on the next run: nothing new.
    list = ConvertCharacterAttributes(&characters, 0);
    EXPECT_FALSE(list->ContainsClass(ClassID(0x1b1d)));

    ORVCharacterAttributes none;
    Put(none, "GetDictionaryLanguage", V<ValueDictionaryLanguageEnum>(44));
    list = ConvertCharacterAttributes(&none, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->ContainsClass(ClassID(0x1b1d)));

    // Hyphenation elements carry it in the extras, against the style only.
    ORVHyphenationAttributes hyphenation;
    Put(hyphenation, "GetDictionaryLanguage", V<ValueDictionaryLanguageEnum>(3));
    // The style already has the element's value 3, so the list must come back present but empty.
    m_style.language = 3;
    list = ConvertParagraphExtras(&hyphenation, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CountBosses(), 0);
    // Now the style has 0 and the same element's 3 differs, so the attribute is made.
    m_style.language = 0;
    list = ConvertParagraphExtras(&hyphenation, 0);
    EXPECT_TRUE(list->ContainsClass(ClassID(0x1b1d)));
    // One language comes from value 0 on the character level and one from value 3 here; 44 added
    // none.
    EXPECT_EQ(CountLanguages(), 2);
}

} // namespace
} // namespace quennet
