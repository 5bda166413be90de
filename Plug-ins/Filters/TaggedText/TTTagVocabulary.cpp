/*
 * Holds the table of structural tags and answers which row a tag name belongs to and in what form
 * a tag is delivered. A name can be a row's long or short form, told apart by length.
 * FindStructuralTag uses a hash index built on first use, while MatchTagName tests a single row;
 * both keep the same length rule, so a change to one has to be made in the other. The rows handed
 * out are those of the constant table, not copies.
 */
#include "Plug-ins/Filters/TaggedText/TTTagVocabulary.h"

#include <string>
#include <unordered_map>

namespace taggedtext {

namespace {

// Rows are filled by position, so they follow the member order of TTStructuralTag. Where two rows
// share a name the earlier one wins, so moving rows can change what a name finds. A code may stand
// in more than one row, as kTTHyperlinkDestPageZoom does; DeliveryFormOf answers for the first, so
// such rows need the same delivery.
constexpr TTStructuralTag kTags[] = {
    {u"ColorTable", u"ctable", kTTColorTable, true, kTTDeliverValueChain},
    {u"DefineCharStyle", u"dcs", kTTDefineCharStyle, true, kTTDeliverValueChain},
    {u"DefineParaStyle", u"dps", kTTDefineParaStyle, true, kTTDeliverValueChain},
    {u"DefineKinsokuStyle", u"dks", kTTDefineKinsokuStyle, true, kTTDeliverValueChain},
    {u"Version", u"vsn", kTTVersion, true, kTTDeliverValueChain},
    {u"FeatureSet", u"fset", kTTFeatureSet, true, kTTDeliverValueChain},
    {u"DefineMojikumiStyle", u"dks", kTTDefineMojikumiStyle, true, kTTDeliverValueChain},
    {u"DefineCompositeFont", u"dcf", kTTDefineCompositeFont, true, kTTDeliverValueChain},
    {u"HyperlinkDestDefn", u"HplDestDfn", kTTHyperlinkDestDefn, true, kTTDeliverValueChain},
    {u"HyperlinkDestName", u"HplDestName", kTTHyperlinkDestName, false, kTTDeliverNameValue},
    {u"HyperlinkDestUrl", u"HplDestUrl", kTTHyperlinkDestUrl, false, kTTDeliverNameValue},
    {u"HyperlinkDestPath", u"HplDestPath", kTTHyperlinkDestPath, false, kTTDeliverNameValue},
    {u"HyperlinkDestPage", u"HplDestPage", kTTHyperlinkDestPage, false, kTTDeliverNameValue},
    {u"HyperlinkDestPageZoomType", u"HplDestPageZoomType", kTTHyperlinkDestPageZoom, false, kTTDeliverNameValue},
    {u"HyperlinkDestPageZoomFactor", u"HplDestPageZoomFactor", kTTHyperlinkDestPageZoom, false, kTTDeliverNameValue},
    {u"HyperlinkDestIndex", u"HplDestIdx", kTTHyperlinkDestIndex, false, kTTDeliverNameValue},
    {u"Hyperlink", u"Hpl", kTTHyperlink, false, kTTDeliverValueChain},
    {u"HyperlinkName", u"HplName", kTTHyperlinkName, false, kTTDeliverNameValue},
    {u"HyperlinkDest", u"HplDest", kTTHyperlinkDest, false, kTTDeliverNameValue},
    {u"HyperlinkLength", u"HplLen", kTTHyperlinkLength, false, kTTDeliverNameValue},
    {u"Hidden", u"Hid", kTTHidden, false, kTTDeliverNameValue},
    {u"BrdrVisible", u"Brdrv", kTTBrdrVisible, false, kTTDeliverNameValue},
    {u"BrdrWidth", u"Brdrw", kTTBrdrWidth, false, kTTDeliverNameValue},
    {u"BrdrHilight", u"Brdrh", kTTBrdrHilight, false, kTTDeliverNameValue},
    {u"BrdrStyle", u"Brdrs", kTTBrdrStyle, false, kTTDeliverNameValue},
    {u"BrdrColor", u"Brdrc", kTTBrdrColor, false, kTTDeliverNameValue},
    {u"IndexEntry", u"Idx", kTTIndexEntry, false, kTTDeliverValueChain},
    {u"IndexEntryType", u"IdxEnType", kTTIndexEntryType, false, kTTDeliverNameValue},
    {u"IndexEntryRangeType", u"IdxEnRngType", kTTIndexEntryRangeType, false, kTTDeliverNameValue},
    {u"IndexEntryStyle", u"IdxEnStyle", kTTIndexEntryStyle, false, kTTDeliverNameValue},
    {u"IndexEntryNextStyle", u"IdxEnNxtStyle", kTTIndexEntryNextStyle, false, kTTDeliverNameValue},
    {u"IndexEntryNumParOrPage", u"IdxEnNumPgOrPar", kTTIndexEntryNumParOrPage, false, kTTDeliverNameValue},
    {u"IndexEntryDisplayString", u"IdxEnDispStr", kTTIndexEntryDisplayString, false, kTTDeliverNameValue},
    {u"IndexEntrySortString", u"IdxEnSortStr", kTTIndexEntrySortString, false, kTTDeliverNameValue},
    {u"IndexXRefEntryType", u"IdxXrEnType", kTTIndexXRefEntryType, false, kTTDeliverNameValue},
    {u"IndexXRefRefTopicStr", u"IdxXrRef", kTTIndexXRefRefTopicStr, false, kTTDeliverNameValue},
    {u"IndexXRefEntryCustomString", u"IdxXrEnCusStr", kTTIndexXRefEntryCustomString, false, kTTDeliverNameValue},
    {u"CharStyle", u"cstyle", kTTCharStyle, false, kTTDeliverValue},
    {u"ParaStyle", u"pstyle", kTTParaStyle, false, kTTDeliverValue},
    {u"Nextstyle", u"", kTTNextStyle, false, kTTDeliverNameValue},
    {u"BasedOn", u"", kTTBasedOn, false, kTTDeliverNameValue},
    {u"KeyboardShortcut", u"", kTTKeyboardShortcut, false, kTTDeliverNameValue},
    {u"BeforeTable", u"bft", kTTBeforeTable, false, kTTDeliverNameValue},
    {u"AfterTable", u"aft", kTTAfterTable, false, kTTDeliverNameValue},
    {u"HangingTable", u"htb", kTTHangingTable, false, kTTDeliverNameValue},
    {u"NotSeparateTable", u"nspt", kTTNotSeparateTable, false, kTTDeliverNameValue},
    {u"MojikumiElement", u"melm", kTTMojikumiElement, false, kTTDeliverNameValue},
    {u"TableStart", u"tStart", kTTTableStart, false, kTTDeliverValueChain},
    {u"ColStart", u"coStart", kTTColStart, false, kTTDeliverValueChain},
    {u"RowStart", u"rStart", kTTRowStart, false, kTTDeliverValueChain},
    {u"CellStart", u"clStart", kTTCellStart, false, kTTDeliverValueChain},
    {u"TableEnd", u"tEnd", kTTTableEnd, false, kTTDeliverNameValue},
    {u"RowEnd", u"rEnd", kTTRowEnd, false, kTTDeliverNameValue},
    {u"CellEnd", u"clEnd", kTTCellEnd, false, kTTDeliverNameValue},
    {u"CFKanji", u"cfkng", kTTCFKanji, false, kTTDeliverNameValue},
    {u"CFKana", u"cfkna", kTTCFKana, false, kTTDeliverNameValue},
    {u"CFFullPunctuation", u"cffpnc", kTTCFFullPunctuation, false, kTTDeliverNameValue},
    {u"CFFullSymbols", u"cffsym", kTTCFFullSymbols, false, kTTDeliverNameValue},
    {u"CFHalfSymbols", u"cfhsym", kTTCFHalfSymbols, false, kTTDeliverNameValue},
    {u"CFHalfNumbers", u"cfhnum", kTTCFHalfNumbers, false, kTTDeliverNameValue},
};

// Name -> first matching row, under MatchTagName's length rule: a short form
// of the same length as its long form is never compared.
class TagIndex {
public:
    // The keys are views of the table's literals and the values point into the table. Both last as
    // long as the program, so nothing needs copying.
    TagIndex()
    {
        for (const TTStructuralTag& t : kTags) {
            // emplace leaves an existing key alone, which is what makes the earlier row win;
            // assigning through operator[] would favour the last.
            m_index.emplace(t.longForm, &t);
            // An empty short form gets no key, or an empty name would find its row.
            if (!t.shortForm.empty() && t.shortForm.size() != t.longForm.size())
                m_index.emplace(t.shortForm, &t);
        }
    }
    // Compares whole names, case included: CharStyle and cstyle are found, charstyle is not. A
    // name in no row answers nullptr.
    const TTStructuralTag* Find(std::u16string_view name) const
    {
        auto it = m_index.find(name);
        return it == m_index.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<std::u16string_view, const TTStructuralTag*> m_index;
};

} // namespace

// The rows come in table order, and the span stays valid as long as the program runs.
std::span<const TTStructuralTag> StructuralTags() { return kTags; }

// The length picks the form to compare. For the CharStyle row, a name of 9 characters is held
// against the long form and one of 6 against cstyle; charstyle has 9, so it fails there and the
// short form is not tried.
bool MatchTagName(std::u16string_view name, const TTStructuralTag& tag)
{
    if (name.size() == tag.longForm.size())
        return name == tag.longForm;
    // Without the test for empty, an empty name would match a row that has no short form.
    if (!tag.shortForm.empty() && name.size() == tag.shortForm.size())
        return name == tag.shortForm;
    return false;
}

const TTStructuralTag* FindStructuralTag(std::u16string_view name)
{
    // Built on the first call; the language sees to it that this happens once, even when threads
    // call together.
    static const TagIndex index;
    return index.Find(name);
}

// Goes by code and not by name, so the index is no help and the rows are read in turn:
// kTTCharStyle gives kTTDeliverValue, kTTTableStart gives kTTDeliverValueChain.
TTDeliveryForm DeliveryFormOf(TTTagCode code)
{
    for (const TTStructuralTag& t : kTags)
        if (t.code == code)
            return t.delivery;
    // A code that has no row gets this form; the caller is not told that it was missing.
    return kTTDeliverNameValue;
}

} // namespace taggedtext
