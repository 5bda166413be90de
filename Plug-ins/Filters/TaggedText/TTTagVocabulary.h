// The structural tags of tagged text: the names the reader knows by itself,
// each in a long and a short form, and the code the tag parser gives each
// one; plus the codes of everything else it hands to the story builder.
// Matching compares a name with the long form when their lengths agree,
// else with the short form when those agree: so "dks", the short form of
// two tags, always finds the kinsoku definition, tested first.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace taggedtext {

using TTTagCode = int32_t;

constexpr TTTagCode kTTColorTable = 0x101;
constexpr TTTagCode kTTDefineCharStyle = 0x011;
constexpr TTTagCode kTTDefineParaStyle = 0x003;
constexpr TTTagCode kTTDefineKinsokuStyle = 0x107;
constexpr TTTagCode kTTVersion = 0x3BF;
constexpr TTTagCode kTTFeatureSet = 0x3FF;
constexpr TTTagCode kTTDefineMojikumiStyle = 0x108;
constexpr TTTagCode kTTDefineCompositeFont = 0x109;
constexpr TTTagCode kTTHyperlinkDestDefn = 0xFF1;
constexpr TTTagCode kTTHyperlinkDestName = 0xFF4;
constexpr TTTagCode kTTHyperlinkDestUrl = 0xFF5;
constexpr TTTagCode kTTHyperlinkDestPath = 0xF0F4;
constexpr TTTagCode kTTHyperlinkDestPage = 0xF0F5;
constexpr TTTagCode kTTHyperlinkDestPageZoom = 0xF0F6;
constexpr TTTagCode kTTHyperlinkDestIndex = 0xFF6;
constexpr TTTagCode kTTHyperlink = 0xFF2;
constexpr TTTagCode kTTHyperlinkName = 0xFF7;
constexpr TTTagCode kTTHyperlinkDest = 0xFF8;
constexpr TTTagCode kTTHyperlinkLength = 0xFF9;
constexpr TTTagCode kTTHidden = 0xF0F8;
constexpr TTTagCode kTTBrdrVisible = 0xF0F9;
constexpr TTTagCode kTTBrdrWidth = 0xF0FA;
constexpr TTTagCode kTTBrdrHilight = 0xF0FB;
constexpr TTTagCode kTTBrdrStyle = 0xF0FC;
constexpr TTTagCode kTTBrdrColor = 0xF0FD;
constexpr TTTagCode kTTIndexEntry = 0xFFA;
constexpr TTTagCode kTTIndexEntryType = 0xFFB;
constexpr TTTagCode kTTIndexEntryRangeType = 0xF0F2;
constexpr TTTagCode kTTIndexEntryStyle = 0xF0F3;
constexpr TTTagCode kTTIndexEntryNextStyle = 0xFFC;
constexpr TTTagCode kTTIndexEntryNumParOrPage = 0xFFD;
constexpr TTTagCode kTTIndexEntryDisplayString = 0xFFE;
constexpr TTTagCode kTTIndexEntrySortString = 0xF0F1;
constexpr TTTagCode kTTIndexXRefEntryType = 0xFF01;
constexpr TTTagCode kTTIndexXRefRefTopicStr = 0xFF02;
constexpr TTTagCode kTTIndexXRefEntryCustomString = 0xFF03;
constexpr TTTagCode kTTCharStyle = 0x00F;
constexpr TTTagCode kTTParaStyle = 0x007;
constexpr TTTagCode kTTNextStyle = 0x013;
constexpr TTTagCode kTTBasedOn = 0x014;
constexpr TTTagCode kTTKeyboardShortcut = 0x015;
constexpr TTTagCode kTTBeforeTable = 0x10F;
constexpr TTTagCode kTTAfterTable = 0x11F;
constexpr TTTagCode kTTHangingTable = 0x13F;
constexpr TTTagCode kTTNotSeparateTable = 0x17F;
constexpr TTTagCode kTTMojikumiElement = 0x19F;
constexpr TTTagCode kTTTableStart = 0x27F;
constexpr TTTagCode kTTColStart = 0x3DF;
constexpr TTTagCode kTTRowStart = 0x29F;
constexpr TTTagCode kTTCellStart = 0x2BF;
constexpr TTTagCode kTTTableEnd = 0x2DF;
constexpr TTTagCode kTTRowEnd = 0x2FF;
constexpr TTTagCode kTTCellEnd = 0x31F;
constexpr TTTagCode kTTCFKanji = 0x1BF;
constexpr TTTagCode kTTCFKana = 0x1DF;
constexpr TTTagCode kTTCFFullPunctuation = 0x1FF;
constexpr TTTagCode kTTCFFullSymbols = 0x21F;
constexpr TTTagCode kTTCFHalfSymbols = 0x23F;
constexpr TTTagCode kTTCFHalfNumbers = 0x25F;

// Codes of what is not a structural tag.
constexpr TTTagCode kTTText = 0x000;
constexpr TTTagCode kTTAbort = 0x00A;
constexpr TTTagCode kTTCharAttribute = 0x012;
constexpr TTTagCode kTTParaAttribute = 0x031;
constexpr TTTagCode kTTTableAttribute = 0x33F;
constexpr TTTagCode kTTRowAttribute = 0x35F;
constexpr TTTagCode kTTColumnAttribute = 0x37F;
constexpr TTTagCode kTTCellAttribute = 0x39F;
constexpr TTTagCode kTTColorDefinition = 0x103;
constexpr TTTagCode kTTUnknownTag = 0x171;
// The story builder's answer asking for a tag to be put in as text.
constexpr int32_t kTTInsertAsText = 0xFEDC;
// The last tag code before the first delivery.
constexpr TTTagCode kTTNoTagYet = 0xFFFF;

// What the parser hands over when a tag of the kind closes.
enum TTDeliveryForm : int32_t {
    kTTDeliverValueChain, // the tag's value and the chain of its nested tags
    kTTDeliverValue,      // the value alone
    kTTDeliverNameValue,  // the raw name and the value
};

struct TTStructuralTag {
    std::u16string_view longForm;
    std::u16string_view shortForm;
    TTTagCode code;
    bool defines; // the value is cut at its first unescaped "="
    TTDeliveryForm delivery;
};

// The 60 structural tags in the order the parser tests them.
std::span<const TTStructuralTag> StructuralTags();

bool MatchTagName(std::u16string_view name, const TTStructuralTag& tag);

// The first structural tag that matches, or null.
const TTStructuralTag* FindStructuralTag(std::u16string_view name);

// The delivery form of a code (structural or not).
TTDeliveryForm DeliveryFormOf(TTTagCode code);

// Forms of the vocabulary that are no tag names of the parser: the index
// builder's page entry, and the colour-table keywords.
inline constexpr std::u16string_view kTTIndexPageEntryLong = u"IndexPageEntry";
inline constexpr std::u16string_view kTTIndexPageEntryShort = u"IdxPgEn";

} // namespace taggedtext
