// Every CJK attribute class with the module loaded: its class table entry
// (parent, value, units and reporter pairs) and the reporter's seven
// answers; Apply writing exactly its own setting of the run style (the six
// CJK records compared as stored bytes before and after, the features and
// the entries beside them); the English descriptions; the values' own rules
// and stored forms; and a story carrying one attribute of every class
// through save, open, undo and redo.
#include "Platform/Host/Database/ByteStream.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IObjectModel.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Orientyl/OrientylIDs.h"
#include "Required/Orientyl/attributes/DescriptionKeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace orientyl::test {
namespace {

using Bytes = std::vector<uint8_t>;
using C = IAsianComposeSettings;
using G = IAsianGridSettings;
using T = ITatechuyokoSettings;
using W = IWarichuSettings;
using R = IRubySettings;
using K = IKentenSettings;

// UID is a class of its own, so this overload unwraps it through Get(); as a non-template with an
// exact match, it is chosen over the template below. Settings are compared as double because that
// holds a 32-bit number exactly: one getter type then serves UIDs, flags, choices and real
// measures without loss.
double Number(UID v) { return double(v.Get()); }
// Takes whatever converts to double by a cast. A flag becomes 0 or 1, which is why SetValue
// answers n != 0 for a boolean and not the number it was given.
template <class V>
double Number(V v) { return double(v); }

// Which part of the run style a class's Apply writes: the six CJK records
// in this order, then the OpenType features, then the entries.
enum : int { kNoPart = -1, kFeaturesPart = 6, kEntriesPart = 7 };
// The index in this array is the part number in ClassRow::part: 0 compose, 1 grid, 2 tatechuyoko,
// 3 warichu, 4 kenten, 5 ruby. Kenten comes before ruby here. Reordering the array, or adding a
// record without moving kFeaturesPart and kEntriesPart along, would make the rows blame the wrong
// record.
constexpr ImplementationID kSettingsImpls[] = {kAsianComposeSettingsImpl, kAsianGridSettingsImpl,
                                               kTatechuyokoSettingsImpl,  kWarichuSettingsImpl,
                                               kKentenSettingsImpl,       kRubySettingsImpl};

// One class's expected entry, and also the key the helpers work by: SetValue finds a class's value
// interface from its row, and the Apply and story tests choose their values from the same place. A
// mistake in a row can therefore show up in several tests at once.
struct ClassRow {
    // The raw class number, wrapped in ClassID where the host is asked. RowOf searches on it, so
    // it must be unique in the table; with a duplicate, only the first row would ever be found.
    uint32_t cls;
    // Expected parent class. One row, 0x4267, has a parent other than 0x1bed, so the column can't
    // be folded into a constant.
    uint32_t parent;
    // Order matters at both ends. The first pair must be the value interface, since pairs[0].first
    // drives SetValue, ChoiceOf and the choice of test values; the last must be the reporter,
    // since its IID is used to query it. The pairs between them are only looked up in the class
    // table.
    std::vector<std::pair<uint32_t, uint32_t>> pairs; // (IID, implementation); the reporter's last
    // In the order GetLevel, then GetTrait1 to GetTrait6, as the first test collects them.
    int32_t answers[7];
    // Index into kSettingsImpls, or one of the constants above. With kNoPart the Apply test
    // demands that nothing moves: all six records keep their bytes, and no feature or entry
    // appears. That is the case of 0x4253; the other such row, 0x4288, is left out of that test.
    int part;
    // Null where no single number is read back; the byte comparison, or the feature and entry
    // counts, then have to do. The getter must mirror how SetValue encodes n: the ruby string
    // answers its length and the ruby font style its number of design values, because n sets just
    // those.
    double (*get)(IZelUnknown* runStyle); // the setting Apply writes, read back
};

// The 89 classes as the class table gives them.
const ClassRow kClasses[] = {
    {0x4221, 0x1bed, {{0x1b01, 0x1b05}, {0x232, 0x423c}}, {1, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetMojikumiTable())); }}, // kMojikumiAttrBoss
    {0x4224, 0x1bed, {{0x1b01, 0x1b05}, {0x232, 0x4241}}, {1, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetKinsokuTable())); }}, // kKinsokuAttrBoss
    {0x4228, 0x1bed, {{0x1b01, 0x1b05}, {0x232, 0x4246}}, {0, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetTsumeTable())); }}, // kTsumeTableAttrBoss
    {0x4225, 0x1bed, {{0x4214, 0x4232}, {0x232, 0x4242}}, {1, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetKinsokuType())); }}, // kKinsokuTypeAttrBoss
    {0x4226, 0x1bed, {{0x421f, 0x42c0}, {0x232, 0x4243}}, {1, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetHangType())); }}, // kKinsokuHangTypeAttrBoss
    {0x4227, 0x1bed, {{0x1b02, 0x1b03}, {0x232, 0x4244}}, {1, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetBunriKinshi())); }}, // kBunriKinshiAttrBoss
    {0x426c, 0x1bed, {{0x1b02, 0x1b03}, {0x232, 0x428b}}, {1, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetRensuuji())); }}, // kRensuujiAttrBoss
    {0x4269, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x4288}}, {1, 0, 0, 0, 0, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetRomanWidth())); }}, // kMojikumiRomanWidthAttrBoss
    {0x426a, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x4289}}, {1, 0, 0, 0, 0, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetFullAdjust())); }}, // kMojikumiFullAdjustAttrBoss
    {0x426b, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x428a}}, {1, 0, 0, 0, 0, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetAdjustPeriod())); }}, // kMojikumiAdjustPeriodAttrBoss
    {0x4297, 0x1bed, {{0x4220, 0x42c2}, {0x232, 0x42c1}}, {1, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetLeadingModel())); }}, // kLeadingModelAttrBoss
    {0x4222, 0x1bed, {{0x1b06, 0x1b13}, {0x1b65, 0x1bd3}, {0x232, 0x423d}}, {0, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetAkiBefore())); }}, // kAkiBeforeAttrBoss
    {0x4223, 0x1bed, {{0x1b06, 0x1b13}, {0x1b65, 0x1bd3}, {0x232, 0x423e}}, {0, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetAkiAfter())); }}, // kAkiAfterAttrBoss
    {0x421d, 0x1bed, {{0x1b06, 0x1b14}, {0x1b65, 0x1bd3}, {0x232, 0x4245}}, {0, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetTsume())); }}, // kTsumeAttrBoss
    {0x4267, 0x1bea, {{0x1b06, 0x1b14}, {0x1b65, 0x1bd4}, {0x232, 0x4286}}, {0, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetCharacterRotation())); }}, // kCharacterRotationAttrBoss
    {0x4278, 0x1bed, {{0x1b06, 0x42a4}, {0x1b65, 0x1bd3}, {0x232, 0x42a0}}, {0, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetShataiPercentage())); }}, // kShataiPercentageAttrBoss
    {0x4279, 0x1bed, {{0x1b06, 0x42a5}, {0x1b65, 0x1bd4}, {0x232, 0x42a1}}, {0, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetShataiAngle())); }}, // kShataiAngleAttrBoss
    {0x427a, 0x1bed, {{0x1b02, 0x1b03}, {0x232, 0x42a2}}, {0, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetShataiAdjustTsume())); }}, // kShataiAdjustTsumeAttrBoss
    {0x427b, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x42a3}}, {0, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetShataiAdjustRotation())); }}, // kShataiAdjustRotationAttrBoss
    {0x4294, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x42bd}}, {0, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetOTFHVKana())); }}, // kOTFUseHVKanaAttrBoss
    {0x4295, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x42be}}, {0, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetOTFProportionalMetrics())); }}, // kOTFUseProportionalMetricsAttrBoss
    {0x4296, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x42bf}}, {0, 0, 1, 1, 1, 2, 0}, 0, [](IZelUnknown* s) { return double(Number(InterfacePtr<C>(s, C::kDefaultIID)->GetOTFRomanItalics())); }}, // kOTFUseRomanItalicsAttrBoss
    {0x4266, 0x1bed, {{0x4218, 0x4236}, {0x232, 0x4285}}, {1, 0, 1, 1, 1, 2, 0}, 1, [](IZelUnknown* s) { return double(Number(InterfacePtr<G>(s, G::kDefaultIID)->GetGridAlignment())); }}, // kGridAlignmentAttrBoss
    {0x4263, 0x1bed, {{0x1b07, 0x1b0d}, {0x232, 0x427f}}, {0, 0, 1, 1, 1, 2, 0}, 1, [](IZelUnknown* s) { return double(Number(InterfacePtr<G>(s, G::kDefaultIID)->GetJidori())); }}, // kJidoriAttrBoss
    {0x4264, 0x1bed, {{0x1b07, 0x1b0d}, {0x232, 0x4280}}, {1, 0, 1, 1, 1, 2, 0}, 1, [](IZelUnknown* s) { return double(Number(InterfacePtr<G>(s, G::kDefaultIID)->GetGridGyoudori())); }}, // kGridGyoudoriAttrBoss
    {0x4265, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x4281}}, {1, 0, 1, 1, 1, 2, 0}, 1, [](IZelUnknown* s) { return double(Number(InterfacePtr<G>(s, G::kDefaultIID)->GetGridAlignFirstLine())); }}, // kGridAlignFirstLineAttrBoss
    {0x425e, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x427a}}, {0, 0, 1, 1, 1, 2, 0}, 2, [](IZelUnknown* s) { return double(Number(InterfacePtr<T>(s, T::kDefaultIID)->GetTatechuyoko())); }}, // kTatechuyokoAttrBoss
    {0x425f, 0x1bed, {{0x1b06, 0x1b14}, {0x1b65, 0x1bd2}, {0x641, 0x6c7}, {0x232, 0x427b}}, {0, 0, 1, 1, 1, 2, 0}, 2, [](IZelUnknown* s) { return double(Number(InterfacePtr<T>(s, T::kDefaultIID)->GetXOffset())); }}, // kTatechuyokoXOffsetAttrBoss
    {0x4260, 0x1bed, {{0x1b06, 0x1b14}, {0x1b65, 0x1bd2}, {0x641, 0x6c7}, {0x232, 0x427c}}, {0, 0, 1, 1, 1, 2, 0}, 2, [](IZelUnknown* s) { return double(Number(InterfacePtr<T>(s, T::kDefaultIID)->GetYOffset())); }}, // kTatechuyokoYOffsetAttrBoss
    {0x4261, 0x1bed, {{0x1b07, 0x1b0d}, {0x232, 0x427d}}, {1, 0, 1, 1, 1, 2, 0}, 2, [](IZelUnknown* s) { return double(Number(InterfacePtr<T>(s, T::kDefaultIID)->GetKumiNumber())); }}, // kKumiNumberAttrBoss
    {0x4262, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x427e}}, {1, 0, 1, 1, 1, 2, 0}, 2, [](IZelUnknown* s) { return double(Number(InterfacePtr<T>(s, T::kDefaultIID)->GetKumiNumberWithRoman())); }}, // kKumiNumberWithRomanAttrBoss
    {0x4268, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x4287}}, {1, 0, 1, 1, 1, 2, 0}, 2, [](IZelUnknown* s) { return double(Number(InterfacePtr<T>(s, T::kDefaultIID)->GetRotateRoman())); }}, // kRotateRomanAttrBoss
    {0x427d, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x4295}}, {0, 0, 1, 1, 1, 2, 0}, 3, [](IZelUnknown* s) { return double(Number(InterfacePtr<W>(s, W::kDefaultIID)->GetWarichu())); }}, // kWarichuAttrBoss
    {0x427e, 0x1bed, {{0x1b07, 0x1b10}, {0x232, 0x4296}}, {0, 0, 1, 1, 1, 2, 0}, 3, [](IZelUnknown* s) { return double(Number(InterfacePtr<W>(s, W::kDefaultIID)->GetLines())); }}, // kWarichuLinesAttrBoss
    {0x427f, 0x1bed, {{0x1b06, 0x1b19}, {0x1b65, 0x1bd3}, {0x232, 0x4297}}, {0, 0, 1, 1, 1, 2, 0}, 3, [](IZelUnknown* s) { return double(Number(InterfacePtr<W>(s, W::kDefaultIID)->GetSize())); }}, // kWarichuSizeAttrBoss
    {0x4280, 0x1bed, {{0x1b06, 0x1b14}, {0x1b65, 0x1bd2}, {0x641, 0x6c7}, {0x232, 0x4298}}, {0, 0, 1, 1, 1, 2, 0}, 3, [](IZelUnknown* s) { return double(Number(InterfacePtr<W>(s, W::kDefaultIID)->GetLineGap())); }}, // kWarichuLineGapAttrBoss
    {0x4281, 0x1bed, {{0x1b09, 0x1b20}, {0x232, 0x4299}}, {0, 0, 1, 1, 1, 2, 0}, 3, [](IZelUnknown* s) { return double(Number(InterfacePtr<W>(s, W::kDefaultIID)->GetAlignment())); }}, // kWarichuAlignmentAttrBoss
    {0x428e, 0x1bed, {{0x1b07, 0x1b10}, {0x232, 0x42b9}}, {0, 0, 1, 1, 1, 2, 0}, 3, [](IZelUnknown* s) { return double(Number(InterfacePtr<W>(s, W::kDefaultIID)->GetMinCharsBefore())); }}, // kWarichuMinCharsBeforeAttrBoss
    {0x428f, 0x1bed, {{0x1b07, 0x1b10}, {0x232, 0x42ba}}, {0, 0, 1, 1, 1, 2, 0}, 3, [](IZelUnknown* s) { return double(Number(InterfacePtr<W>(s, W::kDefaultIID)->GetMinCharsAfter())); }}, // kWarichuMinCharsAfterAttrBoss
    {0x4290, 0x1bed, {{0x1b02, 0x1b03}, {0x232, 0x42bb}}, {0, 0, 1, 1, 1, 2, 0}, 3, [](IZelUnknown* s) { return double(Number(InterfacePtr<W>(s, W::kDefaultIID)->GetAutoResizeParen())); }}, // kWarichuAutoResizeParenAttrBoss
    {0x422d, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x424b}}, {0, 0, 0, 0, 0, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetRuby())); }}, // kRubyAttrBoss
    {0x422e, 0x1bed, {{0x1b11, 0x1b21}, {0x232, 0x4256}}, {0, 0, 0, 0, 0, 2, 0}, 5, [](IZelUnknown* s) { return double(InterfacePtr<R>(s, R::kDefaultIID)->GetRubyString().Get().size()); }}, // kRubyStringAttrBoss
    {0x4232, 0x1bed, {{0x1b02, 0x1b03}, {0x232, 0x4257}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetPerCharacter())); }}, // kRubyTypeAttrBoss
    {0x422f, 0x1bed, {{0x1b06, 0x1b13}, {0x1b65, 0x1bd2}, {0x641, 0x730}, {0x232, 0x424c}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetPointSize())); }}, // kRubyPointSizeAttrBoss
    {0x4230, 0x1bed, {{0x1b06, 0x1b14}, {0x232, 0x424d}}, {0, 0, 0, 0, 0, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetRelativeSize())); }}, // kRubyRelativeSizeAttrBoss
    {0x4231, 0x1bed, {{0x4215, 0x4233}, {0x232, 0x4255}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetAlignment())); }}, // kRubyAlignmentAttrBoss
    {0x4233, 0x1bed, {{0x1b01, 0x1b05}, {0x232, 0x424e}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetFont())); }}, // kRubyFontAttrBoss
    {0x4234, 0x1bed, {{0x1b0d, 0x1b02}, {0x232, 0x424f}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetDesignValueCount())); }}, // kRubyFontStyleAttrBoss
    {0x4235, 0x1bed, {{0x4217, 0x4235}, {0x232, 0x4250}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetSpacing())); }}, // kRubySpacingAttrBoss
    {0x4236, 0x1bed, {{0x1b06, 0x1b16}, {0x1b65, 0x1bd3}, {0x232, 0x4251}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetXScale())); }}, // kRubyXScaleAttrBoss
    {0x4237, 0x1bed, {{0x1b06, 0x1b16}, {0x1b65, 0x1bd3}, {0x232, 0x4252}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetYScale())); }}, // kRubyYScaleAttrBoss
    {0x4238, 0x1bed, {{0x1b06, 0x1b14}, {0x1b65, 0x1bd2}, {0x641, 0x6c7}, {0x232, 0x4253}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetXOffset())); }}, // kRubyXOffsetAttrBoss
    {0x4239, 0x1bed, {{0x1b06, 0x1b14}, {0x1b65, 0x1bd2}, {0x641, 0x6c7}, {0x232, 0x4254}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetYOffset())); }}, // kRubyYOffsetAttrBoss
    {0x423a, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x4258}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetBelow())); }}, // kRubyPositionAttrBoss
    {0x423b, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x4259}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetAutoAlign())); }}, // kRubyAutoAlignAttrBoss
    {0x423c, 0x1bed, {{0x4216, 0x4234}, {0x232, 0x425a}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetOverhangAmount())); }}, // kRubyOverhangAttrBoss
    {0x423d, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x425b}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetOverhang())); }}, // kRubyOverhangFlagAttrBoss
    {0x423e, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x425c}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetAutoScaling())); }}, // kRubyAutoScalingAttrBoss
    {0x423f, 0x1bed, {{0x1b06, 0x4239}, {0x1b65, 0x1bd3}, {0x232, 0x425d}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetAutoScaleMin())); }}, // kRubyAutoScaleMinAttrBoss
    {0x422c, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x424a}}, {0, 0, 1, 1, 1, 2, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetOpenTypePro())); }}, // kRubyOpenTypeProAttrBoss
    {0x4240, 0x1bed, {{0x1b01, 0x1b05}, {0x232, 0x425e}}, {0, 0, 0, 1, 0, 1, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetColor(0))); }}, // kRubyColorAttrBoss
    {0x4243, 0x1bed, {{0x1b01, 0x1b05}, {0x232, 0x4261}}, {0, 0, 0, 1, 0, 1, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetColor(1))); }}, // kRubyStrokeColorAttrBoss
    {0x4241, 0x1bed, {{0x1b06, 0x1bb1}, {0x1b65, 0x1bd3}, {0x232, 0x425f}}, {0, 0, 0, 1, 0, 1, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetTint(0))); }}, // kRubyTintAttrBoss
    {0x4244, 0x1bed, {{0x1b06, 0x1bb1}, {0x1b65, 0x1bd3}, {0x232, 0x4262}}, {0, 0, 0, 1, 0, 1, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetTint(1))); }}, // kRubyStrokeTintAttrBoss
    {0x4242, 0x1bed, {{0x1b07, 0x1bbb}, {0x232, 0x4260}}, {0, 0, 0, 1, 0, 1, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetOverprint(0))); }}, // kRubyFillOverprintAttrBoss
    {0x4245, 0x1bed, {{0x1b07, 0x1bbb}, {0x232, 0x4263}}, {0, 0, 0, 1, 0, 1, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetOverprint(1))); }}, // kRubyStrokeOverprintAttrBoss
    {0x4246, 0x1bed, {{0x1b06, 0x1bb6}, {0x1b65, 0x1bd2}, {0x641, 0x6c8}, {0x232, 0x4264}}, {0, 0, 0, 1, 0, 1, 0}, 5, [](IZelUnknown* s) { return double(Number(InterfacePtr<R>(s, R::kDefaultIID)->GetOutline())); }}, // kRubyOutlineAttrBoss
    {0x4247, 0x1bed, {{0x1b07, 0x1b0d}, {0x232, 0x4266}}, {0, 0, 1, 1, 1, 1, 0}, 4, [](IZelUnknown* s) { return double(Number(InterfacePtr<K>(s, K::kDefaultIID)->GetKind())); }}, // kKentenKindAttrBoss
    {0x4248, 0x1bed, {{0x1b06, 0x1b13}, {0x1b65, 0x1bd2}, {0x641, 0x730}, {0x232, 0x4267}}, {0, 0, 1, 1, 1, 1, 0}, 4, [](IZelUnknown* s) { return double(Number(InterfacePtr<K>(s, K::kDefaultIID)->GetSize())); }}, // kKentenSizeAttrBoss
    {0x4249, 0x1bed, {{0x1b06, 0x1b16}, {0x1b65, 0x1bd2}, {0x641, 0x730}, {0x232, 0x4268}}, {0, 0, 1, 1, 1, 1, 0}, 4, [](IZelUnknown* s) { return double(Number(InterfacePtr<K>(s, K::kDefaultIID)->GetRelatedSize())); }}, // kKentenRelatedSizeAttrBoss
    {0x424a, 0x1bed, {{0x1b01, 0x1b05}, {0x232, 0x4269}}, {0, 0, 1, 1, 1, 1, 0}, 4, nullptr}, // kKentenFontAttrBoss
    {0x424b, 0x1bed, {{0x1b0d, 0x1b02}, {0x232, 0x426a}}, {0, 0, 1, 1, 1, 1, 0}, 4, nullptr}, // kKentenFontStyleAttrBoss
    {0x424c, 0x1bed, {{0x1b06, 0x1b16}, {0x1b65, 0x1bd3}, {0x232, 0x426b}}, {0, 0, 1, 1, 1, 1, 0}, 4, [](IZelUnknown* s) { return double(Number(InterfacePtr<K>(s, K::kDefaultIID)->GetXScale())); }}, // kKentenXScaleAttrBoss
    {0x424d, 0x1bed, {{0x1b06, 0x1b16}, {0x1b65, 0x1bd3}, {0x232, 0x426c}}, {0, 0, 1, 1, 1, 1, 0}, 4, [](IZelUnknown* s) { return double(Number(InterfacePtr<K>(s, K::kDefaultIID)->GetYScale())); }}, // kKentenYScaleAttrBoss
    {0x424f, 0x1bed, {{0x1b06, 0x1b14}, {0x1b65, 0x1bd2}, {0x641, 0x6c7}, {0x232, 0x426e}}, {0, 0, 1, 1, 1, 1, 0}, 4, [](IZelUnknown* s) { return double(Number(InterfacePtr<K>(s, K::kDefaultIID)->GetPlacement())); }}, // kKentenPlacementAttrBoss
    {0x4250, 0x1bed, {{0x1b07, 0x4238}, {0x232, 0x426f}}, {0, 0, 1, 1, 1, 1, 0}, 4, [](IZelUnknown* s) { return double(Number(InterfacePtr<K>(s, K::kDefaultIID)->GetAlignment())); }}, // kKentenAlignmentAttrBoss
    {0x4251, 0x1bed, {{0x1b02, 0x1b04}, {0x232, 0x4270}}, {0, 0, 1, 1, 1, 1, 0}, 4, [](IZelUnknown* s) { return double(Number(InterfacePtr<K>(s, K::kDefaultIID)->GetPosition())); }}, // kKentenPositionAttrBoss
    {0x4252, 0x1bed, {{0x1b07, 0x1b0d}, {0x232, 0x4271}}, {0, 0, 1, 1, 1, 1, 0}, 4, nullptr}, // kKentenCharacterAttrBoss
    {0x4253, 0x1bed, {{0x1b07, 0x1b0d}, {0x232, 0x42aa}}, {0, 0, 1, 1, 1, 1, 0}, -1, nullptr}, // kKentenCharacterSetAttrBoss
    {0x4257, 0x1bed, {{0x1b01, 0x1b05}, {0x232, 0x4273}}, {0, 0, 1, 1, 1, 1, 0}, 4, [](IZelUnknown* s) { return double(Number(InterfacePtr<K>(s, K::kDefaultIID)->GetColor(0))); }}, // kKentenColorAttrBoss
    {0x425a, 0x1bed, {{0x1b01, 0x1b05}, {0x232, 0x4276}}, {0, 0, 1, 1, 1, 1, 0}, 4, [](IZelUnknown* s) { return double(Number(InterfacePtr<K>(s, K::kDefaultIID)->GetColor(1))); }}, // kKentenStrokeColorAttrBoss
    {0x4258, 0x1bed, {{0x1b06, 0x1bb1}, {0x1b65, 0x1bd3}, {0x232, 0x4274}}, {0, 0, 1, 1, 1, 1, 0}, 4, [](IZelUnknown* s) { return double(Number(InterfacePtr<K>(s, K::kDefaultIID)->GetTint(0))); }}, // kKentenTintAttrBoss
    {0x425b, 0x1bed, {{0x1b06, 0x1bb1}, {0x1b65, 0x1bd3}, {0x232, 0x4277}}, {0, 0, 1, 1, 1, 1, 0}, 4, [](IZelUnknown* s) { return double(Number(InterfacePtr<K>(s, K::kDefaultIID)->GetTint(1))); }}, // kKentenStrokeTintAttrBoss
    {0x4259, 0x1bed, {{0x1b07, 0x1bbb}, {0x232, 0x4275}}, {0, 0, 1, 1, 1, 1, 0}, 4, [](IZelUnknown* s) { return double(Number(InterfacePtr<K>(s, K::kDefaultIID)->GetOverprint(0))); }}, // kKentenOverprintAttrBoss
    {0x425c, 0x1bed, {{0x1b07, 0x1bbb}, {0x232, 0x4278}}, {0, 0, 1, 1, 1, 1, 0}, 4, [](IZelUnknown* s) { return double(Number(InterfacePtr<K>(s, K::kDefaultIID)->GetOverprint(1))); }}, // kKentenStrokeOverprintAttrBoss
    {0x425d, 0x1bed, {{0x1b06, 0x1bb6}, {0x1b65, 0x1bd2}, {0x641, 0x6c8}, {0x232, 0x4279}}, {0, 0, 1, 1, 1, 1, 0}, 4, [](IZelUnknown* s) { return double(Number(InterfacePtr<K>(s, K::kDefaultIID)->GetOutline())); }}, // kKentenOutlineAttrBoss
    {0x4282, 0x1bed, {{0x421c, 0x42a6}, {0x232, 0x42a7}}, {0, 0, 0, 1, 0, 2, 0}, 6, nullptr}, // kAlternateGlyphAttrBoss
    {0x4288, 0x1bed, {{0x421c, 0x42a6}, {0x4222, 0x42a7}}, {0, 0, 0, 1, 0, 2, 0}, -1, nullptr}, // kLegacyAlternateGlyphAttrBoss
    {0x429f, 0x1bed, {{0x4221, 0x42c9}, {0x232, 0x42ca}}, {0, 1, 1, 1, 1, 1, 1}, 7, nullptr}, // kRunStyleEntryAttrBoss
};

// Every test gets a fresh fixture, and with it its own temporary folder, running host, loaded
// module and new document. Run styles, language and document changes made by one test therefore
// don't reach the next. The environment variable is the exception, being process-wide, so the
// destructor removes it.
class CJKAttributes : public ::testing::Test {
protected:
    // Checks here are EXPECT and not ASSERT, because a fatal assertion returns from its function
    // and gtest does not allow that in a constructor. A failed step is thus reported, but the
    // steps after it still run, so the first failure in the log is the one to read.
    CJKAttributes()
    {
        // Set before any host call, so that whatever reads it during start-up finds a path in this
        // test's own folder. The final 1 overwrites a value inherited from the shell. m_folder is
        // already usable here because members are built before the constructor's body runs.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        // The module is loaded between registering the host's parts and StartUp, so its classes
        // are there when the host starts. ORIENTYL_MODULE must be defined by the build; the result
        // carries the reason of a failed load, which goes into the test's output.
        const host::LoadResult r = m_host.LoadPlugIn(ORIENTYL_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        // New answers 0 on success and fills m_doc; the database and the workspace below are both
        // derived from that reference, so they mean nothing if this step fails.
        EXPECT_EQ(handler->New(&m_doc), 0);
        m_db = m_doc.GetDataBase();
        // This is the document's workspace, whose swatch and font family lists live in m_db. UIDs
        // are meaningful only within their own database, so the tests look up black and the
        // default family here and use them with m_db.
        m_workspace = InterfacePtr<IDocument>(m_doc, IDocument::kDefaultIID)->GetDocWorkSpace();
    }
    // The host is shut down in the body, before any member is destroyed, and the variable is
    // removed only afterwards, so shutting down still sees the workspace path. Members then go in
    // reverse order of declaration, which leaves the folder until last.
    ~CJKAttributes() override
    {
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // Asks for IID_IZELUNKNOWN so that one function can create all the classes, whichever value
    // interface they carry; callers query the interface they need from the result.
    static InterfacePtr<IZelUnknown> New(uint32_t cls)
    {
        return InterfacePtr<IZelUnknown>(static_cast<IZelUnknown*>(CreateObject(ClassID(cls), IID_IZELUNKNOWN)));
    }
    // Answers a reference into the static table, so it stays valid for the whole run. On a miss it
    // has to return something: it records a failure and gives the first row, and the test goes on
    // with that row's data, so later failures in the same test may only be consequences.
    static const ClassRow& RowOf(uint32_t cls)
    {
        for (const ClassRow& row : kClasses)
            if (row.cls == cls)
                return row;
        ADD_FAILURE() << "no class " << cls;
        return kClasses[0];
    }

    template <class I>
    static void SetChoice(IZelUnknown* attribute, int32_t v)
    {
        InterfacePtr<I>(attribute, I::kDefaultIID)->SetValue(v);
    }
    // A choice's value through its own interface (each choice is a type of
    // its own, though all share the slots).
    static int32_t ChoiceOf(IZelUnknown* attribute, uint32_t iid)
    {
        // The cases are the value interfaces of the table's choice classes, which are the ones the
        // stored-form test reads back. A new choice interface needs a case here and another in
        // SetValue.
        switch (iid) {
        case 0x4214: return InterfacePtr<IKinsokuTypeAttr>(attribute, IKinsokuTypeAttr::kDefaultIID)->GetValue();
        case 0x421f: return InterfacePtr<IKinsokuHangTypeAttr>(attribute, IKinsokuHangTypeAttr::kDefaultIID)->GetValue();
        case 0x4215: return InterfacePtr<IRubyAlignmentAttr>(attribute, IRubyAlignmentAttr::kDefaultIID)->GetValue();
        case 0x4218: return InterfacePtr<IGridAlignmentAttr>(attribute, IGridAlignmentAttr::kDefaultIID)->GetValue();
        case 0x4220: return InterfacePtr<ILeadingModelAttr>(attribute, ILeadingModelAttr::kDefaultIID)->GetValue();
        case 0x4221: return InterfacePtr<IRunStyleEntryValue>(attribute, IRunStyleEntryValue::kDefaultIID)->GetValue();
        case 0x4216: return InterfacePtr<IRubyOverhangAttr>(attribute, IRubyOverhangAttr::kDefaultIID)->GetValue();
        case 0x4217: return InterfacePtr<IRubySpacingAttr>(attribute, IRubySpacingAttr::kDefaultIID)->GetValue();
        }
        // Reached for an IID without a case. The 0 also fails the caller's own comparison, which
        // expects -1.
        ADD_FAILURE() << "choice interface " << iid;
        return 0;
    }
    // Gives the attribute's value interface the number n (a boolean: n != 0;
    // a UID: UID n; a font style: style "Bold" with n design values of 1.5;
    // a wide string: n letters; the feature list: form n). Answers n as the
    // setting holds it.
    static double SetValue(IZelUnknown* attribute, double n)
    {
        // The class is read from the object itself, so callers pass just the attribute. For
        // example, a kRubySpacingAttrBoss answers 0x4235, its row starts with the pair {0x4217,
        // 0x4235}, and the switch goes to IRubySpacingAttr. Classes that share a value interface,
        // such as the many under 0x1b06, share a case.
        const uint32_t iid = RowOf(InterfacePtr<IBossIdentity>(attribute, IBossIdentity::kDefaultIID)->GetClass().Get()).pairs[0].first;
        switch (iid) {
        case 0x1b01: InterfacePtr<ITextAttrUID>(attribute, ITextAttrUID::kDefaultIID)->Set(UID(uint32_t(n))); return n;
        // Any number other than 0 sets the flag, and the answer is what a getter will read: 3
        // comes back as 1. Comparing a getter with the original 3 would fail for every boolean
        // class.
        case 0x1b02: InterfacePtr<ITextAttrBoolean>(attribute, ITextAttrBoolean::kDefaultIID)->Set(n != 0); return n != 0;
        case 0x1b06: InterfacePtr<ITextAttrRealNumber>(attribute, ITextAttrRealNumber::kDefaultIID)->Set(n); return n;
        case 0x1b07: InterfacePtr<ITextAttrInt16>(attribute, ITextAttrInt16::kDefaultIID)->Set(int16_t(n)); return n;
        // The one class with a 32-bit integer keeps it under the alignment IID, not under an IID
        // of ITextAttrInt32's own, so the IID is named explicitly. Its row lists it as 0x1b09.
        case 0x1b09: InterfacePtr<ITextAttrInt32>(attribute, kTextAttrAlignmentIID)->Set(int32_t(n)); return n;
        case 0x1b0d:
            // The design values are 16.16 fixed-point numbers: 0x18000 is 98304, and 98304 / 65536
            // = 1.5. With n = 1 the style describes itself as "Bold 1.50", with n = 0 just as
            // "Bold"; the getter in the row counts the values, so n reads back unchanged.
            InterfacePtr<ITextAttrFont>(attribute, ITextAttrFont::kDefaultIID)->Set(ZelString("Bold"), std::vector<int32_t>(size_t(n), 0x18000));
            return n;
        case 0x1b11:
            // Only the length carries n, because the row's getter answers the length of the ruby
            // string. Zero gives an empty string.
            InterfacePtr<ITextAttrWideString>(attribute, ITextAttrWideString::kDefaultIID)->Set(WideString(std::u16string(size_t(n), u'a')));
            return n;
        case 0x4214: SetChoice<IKinsokuTypeAttr>(attribute, int32_t(n)); return n;
        case 0x421f: SetChoice<IKinsokuHangTypeAttr>(attribute, int32_t(n)); return n;
        case 0x4215: SetChoice<IRubyAlignmentAttr>(attribute, int32_t(n)); return n;
        case 0x4218: SetChoice<IGridAlignmentAttr>(attribute, int32_t(n)); return n;
        case 0x4220: SetChoice<ILeadingModelAttr>(attribute, int32_t(n)); return n;
        case 0x4221: SetChoice<IRunStyleEntryValue>(attribute, int32_t(n)); return n;
        case 0x4216: SetChoice<IRubyOverhangAttr>(attribute, int32_t(n)); return n;
        case 0x4217: SetChoice<IRubySpacingAttr>(attribute, int32_t(n)); return n;
        case 0x421c: InterfacePtr<IAlternateGlyphAttr>(attribute, IAlternateGlyphAttr::kDefaultIID)->SetForm(int32_t(n)); return n;
        }
        // An IID without a case leaves the attribute at its default and fails the test here, at
        // the cause, and not only later where the missing value would show.
        ADD_FAILURE() << "value interface " << iid;
        return n;
    }
    // Drops SetValue's answer, so it suits tests that check text, bytes or lists. A test that
    // reads a setting back as a number needs that answer, and calls New and SetValue itself.
    static InterfacePtr<IZelUnknown> Valued(uint32_t cls, double n)
    {
        InterfacePtr<IZelUnknown> attribute = New(cls);
        SetValue(attribute, n);
        return attribute;
    }

    // What the implementation writes, through a stream over memory (no
    // file to sync: the stream closes its memory file when released).
    template <class Transfer>
    static Bytes Written(Transfer transfer)
    {
        // open_memstream fills these two when the file is flushed or closed, not at each write, so
        // they must not be read while the stream is open.
        char* data = nullptr;
        size_t size = 0;
        {
            // The inner block exists for the release at its end: the stream then closes the memory
            // file, and data and size become final. Without the block the copy below could miss
            // buffered bytes. The transfer is a callback so that it is sure to finish inside the
            // block.
            InterfacePtr<host::ByteStream> stream(host::ByteStream::OverFileWrite(open_memstream(&data, &size)));
            EXPECT_TRUE(stream);
            if (stream)
                transfer(stream.get());
        }
        Bytes bytes(data, data + size);
        // The buffer comes from malloc and belongs to the caller once the file is closed, hence
        // free and not delete. Bytes has its own copy by now.
        std::free(data);
        return bytes;
    }
    // Transfers a single implementation of the object, named by its ID. One run style carries all
    // six settings records, and this lets the Apply test take and compare them one at a time. The
    // direction lies in the stream: Read makes the same call with a stream to read from.
    static Bytes Write(IZelUnknown* object, ImplementationID impl)
    {
        return Written([&](IZelStream* stream) {
            InterfacePtr<IBossIdentity> identity(object, IBossIdentity::kDefaultIID);
            EXPECT_TRUE(identity && identity->TransferImplementation(impl, stream));
        });
    }
    // False when the object has no identity, when the transfer refuses, or when the stream ended
    // up failed. The state is tested last because only the transfer can bring the stream into it.
    // A truncated record can thus be told from a good one even if the transfer itself does not
    // object.
    static bool Read(IZelUnknown* object, ImplementationID impl, const Bytes& bytes)
    {
        InterfacePtr<host::ByteStream> stream(host::ByteStream::OverMemory(bytes.data(), bytes.size()));
        InterfacePtr<IBossIdentity> identity(object, IBossIdentity::kDefaultIID);
        return identity && identity->TransferImplementation(impl, stream) &&
               stream->GetStreamState() != kStreamStateFailed;
    }
    // ReadWrite is a single method for both directions and so is not const, although with a stream
    // to write to the list serves as the source. The cast lets the story test write the const list
    // the strand hands out.
    static Bytes WriteList(const AttributeBossList& list)
    {
        return Written([&](IZelStream* stream) { const_cast<AttributeBossList&>(list).ReadWrite(stream); });
    }
    // The document's saved form.
    std::string DocumentBytes()
    {
        // The counter gives every copy a name of its own: copy0.vdoc, then copy1.vdoc, and so on.
        // The story test works out the latest copy's path as m_copies - 1, so the counter may be
        // raised only here, once per save.
        const std::string path = m_folder.Path() + "/copy" + std::to_string(m_copies++) + ".vdoc";
        const SysFile file(path);
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        EXPECT_EQ(handler->SaveACopy(m_doc, &file, IDocFileHandler::kSuppressUI, 0), 0);
        // Binary mode and istreambuf_iterator keep each byte as it is; a formatted iterator would
        // skip white space. The tests compare whole files, so one lost byte would hide a
        // difference.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The reporter appends to the text it is given, so starting with an empty one yields exactly
    // its own contribution. It gets the document's database, where the UIDs set by the tests
    // belong: a black swatch's UID comes out as "Black". Without a reporter the answer is empty
    // and the check has already failed.
    std::string Describe(IZelUnknown* attribute, uint32_t reporterIID = 0x232)
    {
        InterfacePtr<IAttributeReporter> reporter(attribute, ZelIID(reporterIID));
        EXPECT_TRUE(reporter);
        ZelString text;
        if (reporter)
            reporter->AppendDescription(&text, m_db, nullptr);
        return text.GetPlatformString();
    }

    // Declared first and so destroyed last: the workspace file and the saved copies lie in this
    // folder, and the host must be gone before it is removed.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_doc;
    // Borrowed from m_doc and not owned; null until the constructor has made the document.
    IDataBase* m_db = nullptr;
    UID m_workspace;
    // Number of copies saved so far, which is also the number of the next one.
    int m_copies = 0;
};

TEST_F(CJKAttributes, EveryClassHasItsParentPartsAndReporterAnswers)
{
    // Guards the table itself: a row lost in an edit would otherwise just mean a class no longer
    // tested. A new class needs a row and this number raised, and the story test's counts of 89
    // along with it.
    ASSERT_EQ(std::size(kClasses), 89u);
    for (const ClassRow& row : kClasses) {
        SCOPED_TRACE(testing::Message() << std::hex << row.cls);
        InterfacePtr<IClassInfo> info(m_host.Model().QueryClassInfo(ClassID(row.cls)));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->GetParent(), ClassID(row.parent));
        EXPECT_EQ(info->GetPlugIn(), kOrientylPlugInID);
        // Checks that every listed pair is in the class table; an interface the class has beyond
        // its row goes unnoticed. The message prints the IID in decimal, since std::hex applies
        // only to the trace above: 0x232 appears as 562.
        for (const auto& [iid, impl] : row.pairs)
            EXPECT_EQ(info->GetImplementation(ZelIID(iid)), ImplementationID(impl)) << "IID " << iid;
        InterfacePtr<IZelUnknown> attribute = New(row.cls);
        // Queried by the row's last IID and not by the interface's default, because 0x4288 has its
        // reporter under 0x4222 while the other classes use 0x232.
        InterfacePtr<IAttributeReporter> reporter(attribute, ZelIID(row.pairs.back().first));
        ASSERT_TRUE(reporter);
        const int32_t answers[7] = {reporter->GetLevel(),  reporter->GetTrait1(), reporter->GetTrait2(),
                                    reporter->GetTrait3(), reporter->GetTrait4(), reporter->GetTrait5(),
                                    reporter->GetTrait6()};
        EXPECT_TRUE(std::equal(std::begin(answers), std::end(answers), std::begin(row.answers)));
        if (row.cls == kLegacyAlternateGlyphAttrBoss.Get()) {
            EXPECT_FALSE(InterfacePtr<IAttributeReporter>(attribute, IAttributeReporter::kDefaultIID))
                << "the older class reports under 0x4222 alone";
        }
    }
}

TEST_F(CJKAttributes, ApplyWritesExactlyItsOwnSetting)
{
    for (const ClassRow& row : kClasses) {
        // Apply is reached through the reporter's default IID below, and the test above has just
        // required that this class has none there, so the query would give null.
        if (row.cls == kLegacyAlternateGlyphAttrBoss.Get())
            continue;
        SCOPED_TRACE(testing::Message() << std::hex << row.cls);
        // Two values, so that one of them differs from the setting's start.
        const uint32_t iid = row.pairs[0].first;
        // Reals take 0.3 and 0.7, the feature list forms 5 and 2, the rest 3 and 0. For a boolean
        // that means true and false, so whichever way it starts, one of them flips it. Both forms
        // are nonzero, so the feature class must leave a feature each time.
        const double values[2] = {iid == 0x1b06 ? 0.3 : iid == 0x421c ? 5 : 3, iid == 0x1b06 ? 0.7 : iid == 0x421c ? 2 : 0};
        bool changed = false;
        for (double n : values) {
            InterfacePtr<IZelUnknown> attribute = New(row.cls);
            const double value = SetValue(attribute, n);
            // A new run style for each value, so that the second value is measured against the
            // defaults again and not against what the first one left behind.
            InterfacePtr<IRunStyle> style(CreateObjectTyped<IRunStyle>(kRunStyleBoss));
            style->SetDataBase(m_db);
            InterfacePtr<IRunStyleFeatures> features(style, IRunStyleFeatures::kDefaultIID);
            std::vector<Bytes> before;
            // Taken just before Apply and in the order of kSettingsImpls, so before[part] pairs up
            // with the same record written again afterwards. Bytes also show a changed setting
            // that no getter in the table reads.
            for (ImplementationID impl : kSettingsImpls)
                before.push_back(Write(style, impl));

            InterfacePtr<IAttributeReporter>(attribute, IAttributeReporter::kDefaultIID)->Apply(style, style);

            // The own record may stay equal for one of the two values, when that value is the
            // default, so its difference is only gathered in changed. Any other record must be
            // equal at both values, which is the point of the test.
            for (size_t part = 0; part < std::size(kSettingsImpls); ++part) {
                const bool differs = Write(style, kSettingsImpls[part]) != before[part];
                if (int(part) == row.part)
                    changed = changed || differs;
                else
                    EXPECT_FALSE(differs) << "record " << part << " at " << n;
            }
            EXPECT_EQ(features->CountFeatures() > 0, row.part == kFeaturesPart && n != 0);
            EXPECT_EQ(style->CountEntries(), row.part == kEntriesPart ? 1 : 0);
            // Compared with SetValue's answer and not with n, since the two differ for booleans.
            // This shows the right setting of the record was written; the byte comparison alone
            // shows only that something in the record moved.
            if (row.get) {
                EXPECT_DOUBLE_EQ(row.get(style), value);
            }
        }
        // Expected true only for parts 0 to 5. For -1, 6 and 7 the loop never meets an own record,
        // so changed stays false, and their effect is checked by the two counts above.
        EXPECT_EQ(changed, row.part >= 0 && row.part < kFeaturesPart) << "its own record";
    }
}

TEST_F(CJKAttributes, FeaturesReplaceTheRunsFormsAndEntriesAreKeptOncePerClass)
{
    InterfacePtr<IRunStyle> style(CreateObjectTyped<IRunStyle>(kRunStyleBoss));
    InterfacePtr<IRunStyleFeatures> features(style, IRunStyleFeatures::kDefaultIID);
    features->SetFeature(AlternateGlyphTag("trad"), 1); // a form the run had
    features->SetFeature(AlternateGlyphTag("liga"), 1); // not a form: stays
    // Form 5 is the single feature "hwid" with value 1. SetFeature then adds "salt", which takes
    // the tag by pointer, so the attribute carries two features, one of them not set through a
    // form.
    InterfacePtr<IZelUnknown> glyphs = Valued(kAlternateGlyphAttrBoss.Get(), 5);
    const int32_t salt = AlternateGlyphTag("salt");
    InterfacePtr<IAlternateGlyphAttr>(glyphs, IAlternateGlyphAttr::kDefaultIID)->SetFeature(&salt, 2);
    InterfacePtr<IAttributeReporter>(glyphs, IAttributeReporter::kDefaultIID)->Apply(style, style);
    // Order counts in this comparison. "trad" has gone because the new forms replace the run's old
    // one, "liga" keeps its place and value, and the attribute's own two follow in their list
    // order.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {AlternateGlyphTag("liga"), 1}, {AlternateGlyphTag("hwid"), 1}, {salt, 2}};
    std::vector<std::pair<int32_t, int32_t>> got;
    for (int32_t n = 0; n < features->CountFeatures(); ++n) {
        int32_t tag = 0, value = 0;
        features->GetNthFeature(n, &tag, &value);
        got.emplace_back(tag, value);
    }
    EXPECT_EQ(got, expected);

    // Both values go to the same style, and that is what tests replacement: after 9, applying 4
    // must leave a single entry that holds 4, not a second entry and not the old value.
    for (int32_t v : {9, 4}) {
        InterfacePtr<IZelUnknown> entry = Valued(kRunStyleEntryAttrBoss.Get(), v);
        InterfacePtr<IAttributeReporter>(entry, IAttributeReporter::kDefaultIID)->Apply(style, style);
        EXPECT_EQ(style->CountEntries(), 1) << "one entry under the class";
        InterfacePtr<IRunStyleEntryValue> kept(
            static_cast<IRunStyleEntryValue*>(style->QueryEntry(kRunStyleEntryAttrBoss, IRunStyleEntryValue::kDefaultIID)));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->GetValue(), v);
        InterfacePtr<IRunStyleEntry> keyed(kept, IRunStyleEntry::kDefaultIID);
        EXPECT_EQ(keyed->GetKey(), kRunStyleEntryAttrBoss);
    }
    // Two refusals: the first names a kind that does not fit an entry, the second offers a target
    // that isn't a run style. The count at the end is still the one entry from the loop, so a
    // refused call must not have added anything.
    InterfacePtr<IRunStyleEntry> stray(static_cast<IRunStyleEntry*>(CreateObject(kRunStyleEntryBoss, IRunStyleEntry::kDefaultIID)));
    EXPECT_FALSE(stray->AddTo(style, ClassID(0x4200), kRunStyleBoss)) << "an entry is no run style";
    EXPECT_FALSE(stray->AddTo(glyphs, ClassID(0x4200), kRunStyleEntryKindBoss)) << "an attribute takes no entries";
    EXPECT_EQ(style->CountEntries(), 1);
}

TEST_F(CJKAttributes, EachClassDescribesItselfInEnglish)
{
    const UID black = InterfacePtr<ISwatchList>(m_db, m_workspace, ISwatchList::kDefaultIID)->GetBlackSwatchUID();
    InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
    const UID family = families->GetDefaultFamilyUID();
    const std::string familyName = InterfacePtr<IFontFamily>(m_db, family, IFontFamily::kDefaultIID)->GetFamilyName().GetPlatformString();
    const struct {
        uint32_t cls;
        // In SetValue's encoding, and in each class's own unit. Percentages differ: tsume 0.5
        // reads "50%", a fraction, while Shatai percentage 12.5 and ruby stroke tint 40 read
        // "12.5%" and "40%", already in percent. For some measures -1 reads "Auto" or "automatic".
        double value;
        // The whole appended text, including the leading " + " or " - " and the double space after
        // most colons. An empty text is an expectation too: such a class must add nothing. A label
        // with nothing after it is what an unknown value gives.
        std::string text;
    } cases[] = {
        {kKinsokuTypeAttrBoss.Get(), 1, " + Kinsoku Type:  KinsokuPushOutFirst"},
        {kKinsokuTypeAttrBoss.Get(), 3, " + Kinsoku Type:  "}, // no key for 3
        {kKinsokuHangTypeAttrBoss.Get(), 2, " + Hang Type:  KinsokuForceHang"},
        {kBunriKinshiAttrBoss.Get(), 1, " + Bunri-Kinshi"},
        {kBunriKinshiAttrBoss.Get(), 0, " - Bunri-Kinshi"},
        {kMojikumiRomanWidthAttrBoss.Get(), 1, ""},
        {kLeadingModelAttrBoss.Get(), 3, " + Leading Model:  Center"},
        {kAkiBeforeAttrBoss.Get(), 1.0 / 3, " + Aki before char:  3-bu"},
        {kAkiBeforeAttrBoss.Get(), 0.2, " + Aki before char:  20%"},
        {kAkiAfterAttrBoss.Get(), -1, " + Aki after char:  automatic"},
        {kAkiAfterAttrBoss.Get(), 0.75, " + Aki after char:  2-bu 4-bu"},
        {kAkiAfterAttrBoss.Get(), 0, " + Aki after char:  Aki-none"},
        {kTsumeAttrBoss.Get(), 0.5, " + Tsume:  50%"},
        {kCharacterRotationAttrBoss.Get(), 90, " + Character Rotation:  90\u00b0"},
        {kShataiAngleAttrBoss.Get(), 45, " + Shatai Angle:  45\u00b0"},
        {kShataiPercentageAttrBoss.Get(), 12.5, " + Shatai Percentage:  12.5%"},
        {kShataiAdjustTsumeAttrBoss.Get(), 0, " - Shatai Adjust Tsume"},
        {kGridAlignmentAttrBoss.Get(), 0, " + Grid Alignment:  None"},
        {kGridAlignmentAttrBoss.Get(), 7, " + Grid Alignment:  "},
        {kJidoriAttrBoss.Get(), 4, " + Jidori:  4"},
        {kTatechuyokoAttrBoss.Get(), 1, " + Tatechuyoko"},
        {kTatechuyokoXOffsetAttrBoss.Get(), -2.5, " + Tatechuyoko X Offset:  -2.5 pt"},
        {kWarichuLinesAttrBoss.Get(), 2, " + Warichu lines:2"},
        {kWarichuSizeAttrBoss.Get(), 0.5, " + Warichu size:50%"},
        {kWarichuAlignmentAttrBoss.Get(), 7, " + Warichu:AlignAuto"},
        {kWarichuAutoResizeParenAttrBoss.Get(), 0, " - "},
        {kRubyAttrBoss.Get(), 1, ""},
        {kRubyTypeAttrBoss.Get(), 1, " + Ruby Type:  Per-Character Ruby"},
        {kRubyTypeAttrBoss.Get(), 0, " - Ruby Type:  Group Ruby"},
        {kRubyPointSizeAttrBoss.Get(), 6, " + Ruby Point Size:  6 pt"},
        {kRubyAlignmentAttrBoss.Get(), 4, " + Ruby Alignment:  1-2-1 (JIS) rule"},
        {kRubyFontAttrBoss.Get(), double(family.Get()), " + Ruby Font:  " + familyName},
        {kRubyFontStyleAttrBoss.Get(), 1, " + Bold 1.50"},
        {kRubyFontStyleAttrBoss.Get(), 0, " + Bold"},
        {kRubySpacingAttrBoss.Get(), 4, " + Spacing:Full Justify"},
        {kRubySpacingAttrBoss.Get(), 5, " + Spacing:"},
        {kRubyXScaleAttrBoss.Get(), 0.8, " + Ruby X Scale:  80%"},
        {kRubyPositionAttrBoss.Get(), 0, " - Ruby Position:  Above/Right"},
        {kRubyOverhangAttrBoss.Get(), 3, " + Ruby Overhang:  Up to 1 Parent Character"},
        {kRubyAutoScalingAttrBoss.Get(), 1, " + Ruby Auto Scaling"},
        {kRubyAutoScaleMinAttrBoss.Get(), 0.66, " + Ruby AutoScale Min:  66%"},
        {kRubyColorAttrBoss.Get(), double(black.Get()), " + Ruby Color:  Black"},
        {kRubyStrokeColorAttrBoss.Get(), 0, " + Ruby Stroke Color:  Auto"},
        {kRubyColorAttrBoss.Get(), 9999, " + Ruby Color:  9999"},
        {kRubyTintAttrBoss.Get(), -1, " + Ruby Tint:  Auto"},
        {kRubyStrokeTintAttrBoss.Get(), 40, " + Ruby Stroke Tint:  40%"},
        {kRubyFillOverprintAttrBoss.Get(), 1, " + Ruby Fill OverprintOn"},
        {kRubyStrokeOverprintAttrBoss.Get(), 0, " + Ruby Stroke OverprintOff"},
        {kRubyStrokeOverprintAttrBoss.Get(), 2, " + Ruby Stroke OverprintAuto"},
        {kRubyOutlineAttrBoss.Get(), -1, " + Ruby Outline:  Auto"},
        {kRubyOutlineAttrBoss.Get(), 0.5, " + Ruby Outline:  0.5 pt"},
        {kKentenKindAttrBoss.Get(), 1, " + Kenten Kind:  Black sesame"},
        {kKentenSizeAttrBoss.Get(), -1, " + Kenten Size:  Auto"},
        {kKentenSizeAttrBoss.Get(), 12, " + Kenten Size:  12 pt"},
        {kKentenFontStyleAttrBoss.Get(), 1, ""},
        {kKentenAlignmentAttrBoss.Get(), 0, " + Kenten Alignment:  Left"},
        {kKentenAlignmentAttrBoss.Get(), 2, " + Kenten Alignment:  "},
        {kKentenPositionAttrBoss.Get(), 0, " + Kenten Position:  Above/Right"},
        {kKentenCharacterAttrBoss.Get(), 0x25cf, " + Kenten Character:  \u25cf"},
        {kKentenCharacterSetAttrBoss.Get(), 3, ""},
        {kKentenOverprintAttrBoss.Get(), 1, " + Kenten OverprintOn"},
        {kAlternateGlyphAttrBoss.Get(), 0, " + Alternate Glyph:  Default form"},
        {kAlternateGlyphAttrBoss.Get(), 5, " + Alternate Glyph:  Monospaced Half-Width Forms"},
        {kRunStyleEntryAttrBoss.Get(), 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        InterfacePtr<IZelUnknown> attribute = Valued(c.cls, c.value);
        EXPECT_EQ(Describe(attribute), c.text) << std::hex << c.cls;
    }
}

TEST_F(CJKAttributes, AlternateGlyphFormsAndFeatures)
{
    InterfacePtr<IZelUnknown> attribute = New(kAlternateGlyphAttrBoss.Get());
    InterfacePtr<IAlternateGlyphAttr> glyphs(attribute, IAlternateGlyphAttr::kDefaultIID);
    const AlternateGlyphFeature hwid{AlternateGlyphTag("hwid"), 1};
    const int32_t absent = AlternateGlyphTag("pwid");
    // SetFeature answers the index in the list that it touched, and a value of 0 removes the tag.
    // There is nothing to remove yet, hence -1.
    EXPECT_EQ(glyphs->SetFeature(&absent, 0), -1);
    EXPECT_TRUE(glyphs->GetList().empty()) << "removing an absent tag changes nothing";
    // Form 5 comes twice to show that setting it again doesn't add a second "hwid". Form 2 must
    // then replace it with "expt", and form 0 clear the list. The steps share one attribute, so
    // their order matters, and the checks after the loop rely on the empty list.
    const struct {
        int32_t form;
        std::vector<AlternateGlyphFeature> list;
    } steps[] = {{5, {hwid}}, {5, {hwid}}, {2, {{AlternateGlyphTag("expt"), 1}}}, {0, {}}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.form);
        glyphs->SetForm(s.form);
        EXPECT_EQ(glyphs->GetList(), s.list);
        EXPECT_EQ(glyphs->GetForm(), s.form);
    }
    // The first form in form order wins, whatever the list's order.
    const int32_t qwid = AlternateGlyphTag("qwid"), trad = AlternateGlyphTag("trad");
    EXPECT_EQ(glyphs->SetFeature(&qwid, 1), 0);
    // "trad" lands behind "qwid" at index 1, yet GetForm answers 1, for "trad", and not 7, for
    // "qwid". Its value 3 does not matter: being in the list is enough. Once "trad" is removed,
    // again at index 1, "qwid" is what remains and form 7 shows.
    EXPECT_EQ(glyphs->SetFeature(&trad, 3), 1);
    EXPECT_EQ(glyphs->GetForm(), 1);
    EXPECT_EQ(glyphs->SetFeature(&trad, 0), 1);
    EXPECT_EQ(glyphs->GetForm(), 7);
}

TEST_F(CJKAttributes, ValuesKeepTheirStoredFormAndDefaults)
{
    InterfacePtr<IZelUnknown> shatai = New(kShataiPercentageAttrBoss.Get());
    InterfacePtr<ITextAttrRealNumber> percentage(shatai, ITextAttrRealNumber::kDefaultIID);
    InterfacePtr<IBossIdentity> identity(shatai, IBossIdentity::kDefaultIID);
    // The stored value starts at 0, so 5e-9 is a change below the tolerance of 1e-8 and must not
    // mark the implementation as changed; 1e-7 lies above it and must. A new attribute is used
    // because the dirty mark would otherwise tell of earlier sets.
    percentage->Set(5e-9);
    EXPECT_FALSE(identity->IsDirty(kShataiPercentageAttrImpl)) << "within 1e-8 of the stored value";
    percentage->Set(1e-7);
    EXPECT_TRUE(identity->IsDirty(kShataiPercentageAttrImpl));

    // Defaults, and the choices' 16-bit form read back sign extended.
    const struct {
        uint32_t cls;
        ImplementationID impl;
        double initial;
    } values[] = {
        {kKinsokuTypeAttrBoss.Get(), kKinsokuTypeAttrImpl, 0},   {kKinsokuHangTypeAttrBoss.Get(), kKinsokuHangTypeAttrImpl, 0},
        {kRubyAlignmentAttrBoss.Get(), kRubyAlignmentAttrImpl, 4}, {kRubySpacingAttrBoss.Get(), kRubySpacingAttrImpl, 2},
        {kRubyOverhangAttrBoss.Get(), kRubyOverhangAttrImpl, 1}, {kGridAlignmentAttrBoss.Get(), kGridAlignmentAttrImpl, 0},
        {kLeadingModelAttrBoss.Get(), kLeadingModelAttrImpl, 1}, {kRunStyleEntryAttrBoss.Get(), kRunStyleEntryValueImpl, 0},
    };
    for (const auto& v : values) {
        SCOPED_TRACE(testing::Message() << std::hex << v.cls);
        InterfacePtr<IZelUnknown> attribute = New(v.cls);
        // Two bytes, low byte first: ruby alignment's default 4 is stored as 04 00. The literal 0
        // as high byte suits defaults from 0 to 255, which all of these are.
        EXPECT_EQ(Write(attribute, v.impl), (Bytes{uint8_t(int16_t(v.initial)), 0}));
        InterfacePtr<IZelUnknown> read = New(v.cls);
        // FF FF is -1 as a signed 16-bit number and would be 65535 if it were widened without the
        // sign, so this one input tells the two apart.
        ASSERT_TRUE(Read(read, v.impl, Bytes{0xff, 0xff}));
        EXPECT_EQ(ChoiceOf(read, RowOf(v.cls).pairs[0].first), -1);
    }
    const struct {
        uint32_t cls;
        double initial;
    } reals[] = {{kRubyAutoScaleMinAttrBoss.Get(), 0.66}, {kShataiPercentageAttrBoss.Get(), 0}, {kShataiAngleAttrBoss.Get(), 45}};
    for (const auto& r : reals)
        EXPECT_EQ(InterfacePtr<ITextAttrRealNumber>(New(r.cls), ITextAttrRealNumber::kDefaultIID)->Get(), r.initial);
    EXPECT_EQ(InterfacePtr<ITextAttrInt16>(New(kKentenAlignmentAttrBoss.Get()), ITextAttrInt16::kDefaultIID)->Get(), 1);

    // The feature list: a count, then tag bytes and values; a count the
    // stream cannot hold fails the read and leaves the list empty.
    InterfacePtr<IZelUnknown> glyphs = Valued(kAlternateGlyphAttrBoss.Get(), 5);
    const Bytes stored = Write(glyphs, kAlternateGlyphAttrImpl);
    // Ten bytes: the count 1 in two, the tag's four letters in reading order, and the value 1 in
    // four, low byte first. Documents hold this layout, so a change here changes what can be
    // opened.
    EXPECT_EQ(stored, (Bytes{1, 0, 'h', 'w', 'i', 'd', 1, 0, 0, 0}));
    // The copy starts with form 2 on purpose. If reading only appended, the list would hold both
    // "expt" and "hwid", and GetForm would answer 2, the earlier form; the 5 below proves that the
    // old list was replaced.
    InterfacePtr<IZelUnknown> copy = Valued(kAlternateGlyphAttrBoss.Get(), 2);
    ASSERT_TRUE(Read(copy, kAlternateGlyphAttrImpl, stored));
    EXPECT_EQ(InterfacePtr<IAlternateGlyphAttr>(copy, IAlternateGlyphAttr::kDefaultIID)->GetForm(), 5);
    // The count says 0x40, or 64 features of 8 bytes each, 512 bytes in all, while only 8 follow.
    // The copy held "hwid" from the read before, so the empty list afterwards also shows that a
    // failed read doesn't keep the old content.
    EXPECT_FALSE(Read(copy, kAlternateGlyphAttrImpl, Bytes{0x40, 0, 'h', 'w', 'i', 'd', 1, 0, 0, 0}));
    EXPECT_TRUE(InterfacePtr<IAlternateGlyphAttr>(copy, IAlternateGlyphAttr::kDefaultIID)->GetList().empty());
}

TEST_F(CJKAttributes, AStoryWithEveryClassIsSavedOpenedUndoneAndRedone)
{
    // One attribute of every class, each at a value unlike its default; the
    // UIDs name the document's black swatch so that they survive the save.
    const UID black = InterfacePtr<ISwatchList>(m_db, m_workspace, ISwatchList::kDefaultIID)->GetBlackSwatchUID();
    AttributeBossList all;
    for (const ClassRow& row : kClasses) {
        const uint32_t iid = row.pairs[0].first;
        // Reals get -0.25, UIDs the black swatch, the rest 3. The list takes the attribute within
        // this statement, while the temporary pointer still holds it.
        all.ApplyAttribute(Valued(row.cls, iid == 0x1b01 ? double(black.Get()) : iid == 0x1b06 ? -0.25 : 3).get());
    }
    // The list holds one attribute per class, so a full count shows that no class pushed out
    // another.
    ASSERT_EQ(all.CountBosses(), 89);
    AttributeBossList read;
    const Bytes bytes = WriteList(all);
    {
        InterfacePtr<host::ByteStream> stream(host::ByteStream::OverMemory(bytes.data(), bytes.size()));
        read.ReadWrite(stream);
    }
    EXPECT_EQ(read.CountBosses(), 89);
    // Equality and bytes are both checked: IsEqual compares the lists' contents, and writing the
    // read list again shows that nothing, order included, shifts in the stored form.
    EXPECT_TRUE(read.IsEqual(all));
    EXPECT_EQ(WriteList(read), bytes);

    InterfacePtr<ICommand> story(CmdUtils::CreateCommand(kNewStoryCmdBoss));
    // The target database is set before the command is processed, as it tells the command which
    // document the story goes into. Its item list then holds the new story's UID, which also finds
    // the story in a saved copy.
    story->SetTargetDataBase(m_db);
    ASSERT_EQ(CmdUtils::ProcessCommand(story), 0);
    const UID storyUID = (*story->GetItemList())[0];
    InterfacePtr<ITextModel> model(m_db, storyUID, ITextModel::kDefaultIID);
    m_db->BeginTransaction("Text");
    // Four characters, so that the overrides, which start at position 1, leave the first one
    // plain. The text goes in under a transaction of its own, before the first copy is saved, so
    // before and after differ by the attributes alone.
    model->Insert(0, WideString(u"\u6f22\u5b57\u304b\u306a"));
    m_db->EndTransaction();
    const std::string before = DocumentBytes();
    InterfacePtr<IAttributeStrand> characters(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    m_db->BeginTransaction("Attributes");
    // The caller owns the undo record, and both Undo and Redo run on this one object, so it must
    // outlive the check of the saved document. The assertion stops the test on null, since the
    // record is used without a test further down.
    std::unique_ptr<UndoInfo> undo = characters->ApplyOverrides(1, 2, all);
    m_db->EndTransaction();
    ASSERT_TRUE(undo);
    const std::string after = DocumentBytes();
    EXPECT_NE(after, before);

    // Read back from the saved document.
    {
        // Two copies exist by now, so m_copies - 1 is 1 and this is copy1.vdoc, the one saved with
        // the attributes. It must be worked out before DocumentBytes is called again, as each call
        // moves the number on.
        const std::string path = m_folder.Path() + "/copy" + std::to_string(m_copies - 1) + ".vdoc";
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef opened;
        ASSERT_EQ(handler->Open(SysFile(path), &opened), 0);
        InterfacePtr<IAttributeStrand> chars(static_cast<IAttributeStrand*>(
            InterfacePtr<ITextModel>(opened.GetDataBase(), storyUID, ITextModel::kDefaultIID)
                ->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        ASSERT_TRUE(chars);
        // The list belongs to the opened document's strand, so it is used only before that
        // document is closed. It must hold all 89 classes and write to the very bytes taken from
        // the list before it was applied, which covers each value without reading it by name.
        const AttributeBossList* overrides = chars->GetOverrides(1);
        ASSERT_TRUE(overrides);
        EXPECT_EQ(overrides->CountBosses(), 89);
        EXPECT_EQ(WriteList(*overrides), bytes) << "every value as it was stored";
        EXPECT_EQ(handler->Close(opened, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);
    }

    m_db->BeginTransaction("Undo");
    undo->Undo();
    m_db->EndTransaction();
    // The whole saved file is compared, not just the strand, so anything the undo left behind
    // elsewhere in the document would show as well. The same holds for the redo against the copy
    // saved with the attributes.
    EXPECT_EQ(DocumentBytes(), before) << "undone to the same bytes";
    m_db->BeginTransaction("Redo");
    undo->Redo();
    m_db->EndTransaction();
    EXPECT_EQ(DocumentBytes(), after) << "redone to the same bytes";
}

// Each of the thirteen language tables gives every key the descriptions,
// the value names, the font-locking warning and the class-set name look up;
// a description then reads in that language.
TEST_F(CJKAttributes, EveryLanguageTableGivesEveryKeyThePlugInShows)
{
    std::vector<std::string> keys = DescriptionKeys();
    InterfacePtr<IRubySpacingAttr> spacing(static_cast<IRubySpacingAttr*>(
        CreateObject(kRubySpacingAttrBoss, IRubySpacingAttr::kDefaultIID)));
    InterfacePtr<IRubyOverhangAttr> overhang(static_cast<IRubyOverhangAttr*>(
        CreateObject(kRubyOverhangAttrBoss, IRubyOverhangAttr::kDefaultIID)));
    ASSERT_TRUE(spacing && overhang);
    // The names come from the object and not from a copied list, so a new value is covered without
    // touching this test. The loop ends at the first value without a name, so names have to run
    // from 0 without a gap; any behind a gap would not be checked.
    for (int32_t v = 0; !spacing->GetValueName(v).IsEmpty(); ++v)
        keys.push_back(spacing->GetValueName(v).GetPlatformString());
    for (int32_t v = 0; !overhang->GetValueName(v).IsEmpty(); ++v)
        keys.push_back(overhang->GetValueName(v).GetPlatformString());
    keys.insert(keys.end(), {"Font_Locking_Warning_Windows", "Font_Locking_Warning_Macintosh", "Default"});
    // Stops the test if the collected list is suspiciously short. With few or no keys, the loops
    // below would pass while checking next to nothing.
    ASSERT_GT(keys.size(), 100u) << "the reporters' rows give their keys";
    for (uint16_t language = 1; language <= 13; ++language) {
        m_host.SetLanguage(language);
        for (const std::string& key : keys) {
            // Made anew for every language, because Translate replaces the text and clears the
            // flag; an already translated string would no longer be the key. The flag still being
            // set afterwards is the sign that the table has no such key.
            ZelString text(key);
            text.SetTranslatable(kTrue);
            text.Translate();
            EXPECT_FALSE(text.GetTranslatable()) << "language " << language << " lacks \"" << key << "\"";
        }
    }

    const struct {
        uint16_t language;
        uint32_t cls;
        double value;
        // Written as UTF-8 in the source and converted before the comparison, so it reads here as
        // a user of that language would see it.
        std::string text;
    } cases[] = {
        {5, kRubyTypeAttrBoss.Get(), 1, " + ルビの種類:  モノルビ"},
        {5, kKentenKindAttrBoss.Get(), 1, " + 圏点の種類:  黒ゴマ"},
        {5, kAkiAfterAttrBoss.Get(), 0, " + 文字後のアキ:  ベタ"},
        {5, kTatechuyokoAttrBoss.Get(), 1, " + 縦中横"},
        {3, kWarichuAlignmentAttrBoss.Get(), 7, " + Warichu: Automatisch"},
        {3, kRubyStrokeOverprintAttrBoss.Get(), 1, " + Ruby-KonturüberdruckenEin"},
        {4, kKinsokuHangTypeAttrBoss.Get(), 2, " + Type de suspension:  Suspension forcée"},
        {13, kRubyStrokeTintAttrBoss.Get(), -1, " + Rubyn viivan sävy:  Automaattinen"},
        {2, kRubyFillOverprintAttrBoss.Get(), 1, " + Ruby Fill OverprintOn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        m_host.SetLanguage(c.language);
        // Translations come in their table's code page (932 for Japanese,
        // else Windows-1252); the rest of these descriptions is ASCII.
        std::u16string wide;
        std::string expected;
        // From UTF-8 to UTF-16, then to the code page of the table's language. Each step is an
        // ASSERT, since a failed conversion leaves no expected text to compare with. A new case
        // must use only characters which that code page has.
        ASSERT_TRUE(win32::FromCodePage(win32::CP_UTF8, c.text, wide));
        ASSERT_TRUE(win32::ToCodePage(uint32_t(zelres::CodePageOfLanguage(c.language)), wide, expected));
        // The same reporter call as in the English test; only the host's language differs, so it
        // must be set before the description is made.
        EXPECT_EQ(Describe(Valued(c.cls, c.value)), expected) << std::hex << c.cls;
    }
    // Set back so that the fixture's shutdown doesn't run in the last case's language.
    m_host.SetLanguage(1);
}

} // namespace
} // namespace orientyl::test
