// The SDK's text references: what the runs of text an object names use.
#include "Platform/Public/ITextReferences.h"

#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>

namespace {

// Answers the index of value whether it was found or just appended. New values go to the end, so
// indexes handed out earlier stay good and the lists keep the order of first use. The search is
// linear.
template <class T>
size_t AddOnce(std::vector<T>& v, const T& value)
{
    const auto it = std::find(v.begin(), v.end(), value);
    if (it != v.end())
        return size_t(it - v.begin());
    v.push_back(value);
    return v.size() - 1;
}

} // namespace

// family is a position in the gathered family list, not a UID; a position outside it counts 0
// variants.
int32_t CTextReferences::CountUsedFontVariants(int32_t family)
{
    const Used& used = Gathered();
    return family >= 0 && family < int32_t(used.variants.size()) ? int32_t(used.variants[size_t(family)].size()) : 0;
}

ZelString CTextReferences::GetUsedFontVariant(int32_t family, int32_t n)
{
    const Used& used = Gathered();
    if (family < 0 || family >= int32_t(used.variants.size()) || n < 0 ||
        n >= int32_t(used.variants[size_t(family)].size()))
        return ZelString();
    return used.variants[size_t(family)][size_t(n)];
}

// Walks the text once and keeps the result: while m_valid holds, later calls answer m_used without
// looking at the story, so an edit shows only after m_valid has been cleared.
const CTextReferences::Used& CTextReferences::Gathered()
{
    if (m_valid)
        return m_used;
    m_used = Used();
    // Set before the model is looked up, so an object without a model caches its empty result too.
    m_valid = true;
    InterfacePtr<ITextModel> model(QueryTextModel());
    if (!model)
        return m_used;
    IDataBase* db = ::GetDataBase(model);
    InterfacePtr<IAttributeStrand> chars(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    InterfacePtr<IAttributeStrand> paras(
        static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
    InterfacePtr<ITextAttributeAccess> access(model, ITextAttributeAccess::kDefaultIID);
    const int32_t total = model->TotalLength();
    int32_t start = -1;
    // A length of 0 or less ends the walk; start moves from run to run through the same variable.
    for (int32_t length = FirstTextRun(start); length > 0; length = FollowingTextRun(start)) {
        const int32_t end = std::min(start + length, total);
        // Each pass handles one piece [at, next) over which neither style run changes. In a text
        // run [0, 100) with a character run of 30 and a paragraph run of 50 from 0, the first
        // piece is [0, 30) and the second ends at 50 at the latest.
        for (int32_t at = std::max(start, 0); at < end;) {
            int32_t next = end;
            int32_t runStart = 0, runLength = 0;
            if (chars) {
                const UID style = chars->GetStyleUID(at, &runStart, &runLength);
                if (runLength > 0)
                    next = std::min(next, runStart + runLength);
                if (style != kInvalidUID)
                    AddOnce(m_used.charStyles, style);
            }
            if (paras) {
                // Cleared so that the character strand's length cannot be taken for the
                // paragraph's.
                runLength = 0;
                const UID style = paras->GetStyleUID(at, &runStart, &runLength);
                if (runLength > 0)
                    next = std::min(next, runStart + runLength);
                if (style != kInvalidUID)
                    AddOnce(m_used.paraStyles, style);
            }
            if (access) {
                // Asked only after both strands have narrowed next, so the query stays inside one
                // run of each.
                InterfacePtr<ITextAttrUID> font(static_cast<ITextAttrUID*>(
                    access->QueryAttributeAt(at, next, kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID)));
                InterfacePtr<ITextAttrFont> face(static_cast<ITextAttrFont*>(
                    access->QueryAttributeAt(at, next, kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID)));
                if (font && font->Get() != kInvalidUID) {
                    const size_t f = AddOnce(m_used.families, font->Get());
                    // variants runs parallel to families. A family just added has index size - 1,
                    // and without this resize variants[f] would lie past the end.
                    m_used.variants.resize(m_used.families.size());
                    AddOnce(m_used.variants[f], face ? face->GetStyleName() : ZelString());
                    InterfacePtr<IFontFamily> family(db, font->Get(), IFontFamily::kDefaultIID);
                    // A missing font stays in families as well; one whose family object cannot be
                    // reached is not listed as missing.
                    if (family && !family->IsInstalled())
                        AddOnce(m_used.missing, font->Get());
                }
            }
            // Steps at least one character, so a run that ends at or before at cannot hang the
            // loop.
            at = std::max(next, at + 1);
        }
    }
    return m_used;
}
