// The font and memory services handed to the engine: every entry of the
// font service reaches its font engine ordinal with the engine's
// arguments, the service is built once and released, the real entries
// answer through it, and an ordinal not built fails rather than succeeds.
#include "Plug-ins/Filters/Quennet/FontServices.h"

#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/FontrelEngine.h"
#include "Plug-ins/Filters/Quennet/testing/RecordingFontrel.h"

#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/GlyphRuns.h"

#include <gtest/gtest.h>

#include <string>

namespace quennet {
namespace {

using orvelle::OVCTEntryID;
using orvelle::OVWord;

// The service sits in the engine's process-wide handler, so anything a test installs outlives the
// test object. Every test here therefore cleans up through TearDown. Without a recorder in scope,
// the entries reach the real font engine.
class FontServicesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so in the recorded tests the ordinal 85
        // call still goes to the recorder and not to the real engine. After a test that built no
        // service it does nothing.
        ReleaseFontService();
        orvelle::OVMemoryHandler::SetMemoryService(nullptr);
    }
    // Reads the service back from the engine's handler rather than from BuiltFontService, so the
    // tests call the same object the engine would.
    const orvelle::OVCTService& Installed()
    {
        InstallFontService();
        const orvelle::OVCTService* service = orvelle::OVCTHandler::GetCTService();
        EXPECT_NE(service, nullptr);
        return *service;
    }
};

// Puts the recorder in force for the whole test, including the building of the service and its
// release in TearDown.
class RecordedFontServicesTest : public FontServicesTest {
protected:
    test::RecordingFontrel fontrel;
    // Must stay declared after the recorder: members are destroyed in reverse order, so the
    // previous engine is back in force before the recorder is gone.
    ScopedFontrelCalls calls{fontrel};
};

// Sends the same three words through each entry and compares the recorder's text of the resulting
// call. An unchanged entry logs "#12 11 12 13"; a context entry puts 192 in front, as in "#25 192
// 11 12 13". FindOrFauxFont also gets a 0 after its first argument, "#66 192 11 0 12 13", which
// moves the search request to the fourth word, where the real engine's ordinal 66 reads it.
TEST_F(RecordedFontServicesTest, EveryEntryReachesItsOrdinalWithTheEnginesArguments)
{
    // Arguments 11, 12, 13; the context is 192. Null: the segment entry (below).
    struct Case {
        OVCTEntryID entry;
        const char* call;
    };
    static const Case kCases[] = {
        {orvelle::OVCTEntryID::GetBlitwellFontServer, "#3 11 12 13"},
        {orvelle::OVCTEntryID::DefKeyVal, "#12 11 12 13"},
        {orvelle::OVCTEntryID::UndefKey, "#13 11 12 13"},
        {orvelle::OVCTEntryID::ShareVal, "#14 11 12 13"},
        {orvelle::OVCTEntryID::IsKeyDefed, "#15 11 12 13"},
        {orvelle::OVCTEntryID::GetValDataLength, "#16 11 12 13"},
        {orvelle::OVCTEntryID::GetVal, "#17 11 12 13"},
        {orvelle::OVCTEntryID::FindFont, "#25 192 11 12 13"},
        {orvelle::OVCTEntryID::FindFontPS, "#61 192 11 12 13"},
        {orvelle::OVCTEntryID::FindOrFauxFont, "#66 192 11 0 12 13"},
        {orvelle::OVCTEntryID::GetPreDefinedEncoding, "#29 11 12 13"},
        {orvelle::OVCTEntryID::NewEncoding, "#30 11 12 13"},
        {orvelle::OVCTEntryID::DeleteEncoding, "#31 11 12 13"},
        {orvelle::OVCTEntryID::SetType1Encoding, "#32 11 12 13"},
        {orvelle::OVCTEntryID::SetTrueTypeEncoding, "#33 11 12 13"},
        {orvelle::OVCTEntryID::SetCIDEncoding, "#49 11 12 13"},
        {orvelle::OVCTEntryID::NewTranslator, "#52 11 12 13"},
        {orvelle::OVCTEntryID::DeleteTranslator, "#53 11 12 13"},
        {orvelle::OVCTEntryID::TranslateEncoding, "#54 11 12 13"},
        {orvelle::OVCTEntryID::GetGlyphIDs, "#34 11 12 13"},
        {orvelle::OVCTEntryID::GetGlyphLocations, "#35 11 12 13"},
        {orvelle::OVCTEntryID::GetGlyphMaps, "#36 11 12 13"},
        {orvelle::OVCTEntryID::ReleaseGlyphMapLocks, "#37 11 12 13"},
        {orvelle::OVCTEntryID::CreateFontInstance, "#38 11 12 13"},
        {orvelle::OVCTEntryID::DeleteFontInstance, "#39 11 12 13"},
        {orvelle::OVCTEntryID::Get1GlyphID, "#40 11 12 13"},
        {orvelle::OVCTEntryID::Get1GlyphMetrics, "#41 11 12 13"},
        {orvelle::OVCTEntryID::HasKerningTable, "#42 11 12 13"},
        {orvelle::OVCTEntryID::Get1Kern, "#43 11 12 13"},
        {orvelle::OVCTEntryID::CreateOutlineIter, "#44 11 12 13"},
        {orvelle::OVCTEntryID::DeleteOutlineIter, "#45 11 12 13"},
        {orvelle::OVCTEntryID::NextOutlineSegment, nullptr},
        {orvelle::OVCTEntryID::StreamPSFont, "#47 11 12 13"},
        {orvelle::OVCTEntryID::GetFindOrFauxFontStatus, "#68 11 12 13"},
        {orvelle::OVCTEntryID::GetShadowFont, "#67 11 12 13"},
        {orvelle::OVCTEntryID::GetContextType, "#70 11 12 13"},
        {orvelle::OVCTEntryID::GetSystemDefaultFont, "#72 11 12 13"},
        {orvelle::OVCTEntryID::SetFontPolicy, "#73 11 12 13"},
        {orvelle::OVCTEntryID::GetFontPolicy, "#74 11 12 13"},
        {orvelle::OVCTEntryID::SetSearchParam, "#75 11 12 13"},
        {orvelle::OVCTEntryID::GetSearchParam, "#76 11 12 13"},
        {orvelle::OVCTEntryID::NewFont, "#10 192 11 12 13"},
        {orvelle::OVCTEntryID::CMapIsAvailable, "#60 192 11 12 13"},
        {orvelle::OVCTEntryID::StreamCMap, "#92 11 12 13"},
        {orvelle::OVCTEntryID::NewFauxFont, "#50 192 11 12 13"},
        {orvelle::OVCTEntryID::ComposeFont, "#69 192 11 12 13"},
        {orvelle::OVCTEntryID::OTAvailableFeatures, "#89 11 12 13"},
        {orvelle::OVCTEntryID::GetFontScriptAndEncodingFromPSFontName, "#94 192 11 12 13"},
        {orvelle::OVCTEntryID::RomanFauxFontAddWidths, "#98 11 12 13"},
        {orvelle::OVCTEntryID::Version, "#2 11 12 13"},
        {orvelle::OVCTEntryID::SetTrueTypeEncodingCodePage, "#97 11 12 13"},
        {orvelle::OVCTEntryID::StreamPSProcSet, "#96 11 12 13"},
        {orvelle::OVCTEntryID::NewPSFontStream, "#86 11 12 13"},
        {orvelle::OVCTEntryID::PSFontStreamDownloadIncr, "#87 11 12 13"},
        {orvelle::OVCTEntryID::ClearIncrGlyphList, "#95 11 12 13"},
        {orvelle::OVCTEntryID::DeletePSFontStream, "#88 11 12 13"},
        {orvelle::OVCTEntryID::GetPSNameFromMenuName, "#100 192 11 12 13"},
        {orvelle::OVCTEntryID::TranslateGlyphID, "#55 11 12 13"},
        {orvelle::OVCTEntryID::AddFontsInCurDirectory, "#48 192 11 12 13"},
        {orvelle::OVCTEntryID::GetMenuName, "#103 11 12 13"},
        {orvelle::OVCTEntryID::GetType1Encoding, "#104 11 12 13"},
        {orvelle::OVCTEntryID::GetTrueTypeEncoding, "#105 11 12 13"},
        {orvelle::OVCTEntryID::GetTrueTypeEncodingCodePage, "#106 11 12 13"},
        {orvelle::OVCTEntryID::GetCIDEncoding, "#107 11 12 13"},
    };
    // A new engine entry stops the build here until it has a row. This is also why the segment
    // entry keeps a row with a null call although the loop skips it.
    static_assert(std::size(kCases) == orvelle::kOVCTEntryCount);
    const orvelle::OVCTService& service = Installed();
    for (const Case& c : kCases) {
        if (!c.call)
            continue;
        SCOPED_TRACE(c.call);
        // In the first round the log still holds the calls that built the service, and later it
        // holds the previous row's call.
        fontrel.log.clear();
        // Set after the service is built, so 77 can only be the answer of the entry's own call.
        // Getting it back shows that the entry returns the ordinal's answer unaltered.
        fontrel.ordinalAnswer = 77;
        EXPECT_EQ(service.Call(c.entry, {11, 12, 13}), 77);
        // Compares the whole log, so an entry that made a second call would fail as well.
        EXPECT_EQ(fontrel.log, std::vector<std::string>{c.call});
    }

    // The segment entry takes the iterator and the record, and hands on the
    // addresses of the record's six 32-bit fields.
    struct {
        // Adjacent 32-bit fields, so their addresses step by four: a record at 1000 must be handed
        // on as 1000, 1004, 1008, 1012, 1016 and 1020.
        int32_t fields[6];
    } segment = {};
    fontrel.log.clear();
    service.Call(OVCTEntryID::NextOutlineSegment, {11, reinterpret_cast<OVWord>(&segment)});
    std::string expected = "#46 11";
    // The reference matters: a copy would give the address of the loop variable instead of the
    // field's.
    for (int32_t& field : segment.fields)
        expected += " " + std::to_string(reinterpret_cast<OVWord>(&field));
    EXPECT_EQ(fontrel.log, std::vector<std::string>{expected});
    // Without a record it calls nothing and fails.
    fontrel.log.clear();
    // The recorder would still answer 77, so -1 has to come from the entry itself.
    EXPECT_EQ(service.Call(OVCTEntryID::NextOutlineSegment, {11, 0}), -1);
    EXPECT_TRUE(fontrel.log.empty());
}

// Follows one service from building to release. The recorder's context is 192 and its fonts handle
// 240, so the log shows which of them each ordinal receives.
TEST_F(RecordedFontServicesTest, TheServiceIsBuiltOnceOverTheFontServerAndReleased)
{
    // Has to be set before the first install, because the answer of ordinal 4 is what the service
    // keeps as its font server.
    fontrel.ordinalAnswer = 0x5e;
    InstallFontService();
    InstallFontService();
    // Two installs leave the calls of one build: the second puts the existing service into the
    // engine again without asking for another handle or server.
    const std::vector<std::string> built = {"fonts handle", "#4 192 0 240"};
    EXPECT_EQ(fontrel.log, built);
    ASSERT_NE(orvelle::OVCTHandler::GetCTService(), nullptr);
    EXPECT_EQ(orvelle::OVCTHandler::GetCTService()->FontServer(), reinterpret_cast<void*>(0x5e));
    // Every entry is set: none answers the engine's not-set answer without a call.
    for (size_t i = 0; i < orvelle::kOVCTEntryCount; ++i)
        EXPECT_NE(orvelle::OVCTHandler::GetCTService()->Entry(static_cast<OVCTEntryID>(i)), nullptr) << i;

    fontrel.log.clear();
    ReleaseFontService();
    // The release hands back 240, the handle obtained while building, and passes no context before
    // it.
    EXPECT_EQ(fontrel.log, std::vector<std::string>{"#85 240"});
    EXPECT_EQ(orvelle::OVCTHandler::GetCTService(), nullptr);
    EXPECT_EQ(BuiltFontService(), nullptr);
    fontrel.log.clear();
    ReleaseFontService(); // nothing left to release
    EXPECT_TRUE(fontrel.log.empty());
}

// Takes the real engine along the path of source text: encoding, font, translator, translation,
// deletion. Objects travel between the entries as machine words, and zero means none.
TEST_F(FontServicesTest, SourceTextTranslatesThroughTheServicesEntries)
{
    const orvelle::OVCTService& service = Installed();
    // ID 0 is the table's row for code page 1252, which gives the single-byte decoding expected
    // below.
    const OVWord encoding = service.Call(OVCTEntryID::GetPreDefinedEncoding, {0});
    ASSERT_NE(encoding, 0);
    FontSearchRequest any;
    // For a request without a name the engine gives a font only when the kind is this one; with
    // the default kind 0 it answers null.
    any.kind = kAnyFontSearch;
    const OVWord font = service.Call(OVCTEntryID::FindOrFauxFont, {reinterpret_cast<OVWord>(""),
                                                                    reinterpret_cast<OVWord>(&any), 0});
    ASSERT_NE(font, 0) << "no font installed";
    // No service entry gives the UTF-16 encoding, so it comes straight from the engine. It must be
    // this very object, since NewTranslator compares the pointer and refuses any other target.
    const OVWord unicode = reinterpret_cast<OVWord>(FontrelEngineCalls().UnicodeEncoding());
    const OVWord translator = service.Call(OVCTEntryID::NewTranslator, {font, unicode});
    ASSERT_NE(translator, 0);
    const char text[] = "caf\xe9 \x80";
    char16_t out[16] = {};
    int32_t consumed = 0;
    int32_t produced = 0;
    // Ordinal 54 needs all nine words. The length 6 leaves out the text's terminator, 16 counts
    // UTF-16 units rather than bytes, and this engine does not read the flags word 34.
    EXPECT_EQ(service.Call(OVCTEntryID::TranslateEncoding,
                           {translator, reinterpret_cast<OVWord>(text), 6, encoding, reinterpret_cast<OVWord>(out),
                            16, 34, reinterpret_cast<OVWord>(&consumed), reinterpret_cast<OVWord>(&produced)}),
              0);
    EXPECT_EQ(consumed, 6);
    // Byte 0xE9 becomes U+00E9 and byte 0x80 becomes U+20AC, one unit each, so six bytes give six
    // units. The engine writes no terminator, hence the length from produced.
    EXPECT_EQ(std::u16string(out, static_cast<size_t>(produced)), u"caf\u00e9 \u20ac");
    EXPECT_EQ(service.Call(OVCTEntryID::DeleteTranslator, {translator}), 0);

    // A menu name's PostScript name, with its terminator, within the space.
    char ps[64] = {};
    // The space counts the terminator: with 5 the engine asks for at most 4 characters, copies
    // "Deja" and writes the zero in the fifth place. The limit comes from this word, not from the
    // size of the array.
    ASSERT_EQ(service.Call(OVCTEntryID::GetPSNameFromMenuName,
                           {reinterpret_cast<OVWord>("DejaVu Sans"), reinterpret_cast<OVWord>(ps), 5}),
              0);
    EXPECT_STREQ(ps, "Deja");
    // Starts at a value the engine does not answer for an unknown font, so the -1 checked below
    // must have been written by the call.
    int32_t script = -5;
    int32_t enc = -5;
    EXPECT_EQ(service.Call(OVCTEntryID::GetFontScriptAndEncodingFromPSFontName,
                           {reinterpret_cast<OVWord>("NoSuchFont-Bold"), reinterpret_cast<OVWord>(&script),
                            reinterpret_cast<OVWord>(&enc)}),
              -1);
    EXPECT_EQ(script, -1);
}

// Checks the real engine's glyph, strike, dictionary and CMap entries against one installed font,
// with each step using words answered by earlier ones.
TEST_F(FontServicesTest, GlyphsMetricsAndCMapsAnswerThroughTheServicesEntries)
{
    const orvelle::OVCTService& service = Installed();
    // This entry passes the name straight to the font lookup, without the fallback to family names
    // that FindOrFauxFont has, so it needs the PostScript name and not "DejaVu Sans".
    const OVWord font = service.Call(OVCTEntryID::FindFont, {reinterpret_cast<OVWord>("DejaVuSans")});
    ASSERT_NE(font, 0) << "DejaVu Sans not installed";
    const OVWord glyph = service.Call(OVCTEntryID::Get1GlyphID, {font, 'A'});
    EXPECT_GT(glyph, 0);
    // A character without a glyph answers 0; -1 is kept for a call with too few arguments.
    EXPECT_EQ(service.Call(OVCTEntryID::Get1GlyphID, {font, 0x10ffff}), 0);

    const std::u16string text = u"AV";
    fontrel::GlyphRecord records[4] = {};
    // Goes in as the room in records and comes back as the number of glyphs.
    int32_t count = 4;
    // The length is in bytes, so two UTF-16 units make 4. The encoding is Fontrel's own object,
    // not one of the FLEncoding objects used for translation, and the 0 after it asks for
    // horizontal text.
    EXPECT_EQ(service.Call(OVCTEntryID::GetGlyphIDs,
                           {font, reinterpret_cast<OVWord>(text.data()), 4,
                            reinterpret_cast<OVWord>(fontrel::FLUnicodeTranslator::EncodingObj()), 0,
                            reinterpret_cast<OVWord>(records), reinterpret_cast<OVWord>(&count)}),
              0);
    EXPECT_EQ(count, 2);
    // The run and the single-character entry must agree on the glyph for 'A'.
    EXPECT_EQ(static_cast<OVWord>(records[0].glyph), glyph);

    const fontrel::FixedMatrix matrix; // the em square at one unit
    const OVWord strike = service.Call(OVCTEntryID::CreateFontInstance, {font, reinterpret_cast<OVWord>(&matrix)});
    ASSERT_NE(strike, 0);
    fontrel::GlyphMetrics metrics;
    EXPECT_EQ(service.Call(OVCTEntryID::Get1GlyphMetrics, {strike, glyph, reinterpret_cast<OVWord>(&metrics)}), 0);
    EXPECT_GT(metrics.advanceX, 0);
    EXPECT_EQ(service.Call(OVCTEntryID::DeleteFontInstance, {strike}), 0);
    // Once released, the strike must answer a failing status for the same glyph that succeeded
    // above.
    EXPECT_NE(service.Call(OVCTEntryID::Get1GlyphMetrics, {strike, glyph, reinterpret_cast<OVWord>(&metrics)}), 0);

    // The dictionary is taken from Fontrel directly; the font word is the handle itself, so a cast
    // is enough to get it back.
    const OVWord dict = static_cast<OVWord>(fontrel::FontDictionary(static_cast<fontrel::FontHandle>(font)));
    EXPECT_EQ(service.Call(OVCTEntryID::IsKeyDefed, {dict, reinterpret_cast<OVWord>("FontName")}), 1);
    EXPECT_EQ(service.Call(OVCTEntryID::IsKeyDefed, {dict, reinterpret_cast<OVWord>("NoSuchKey")}), 0);
    char name[32] = {};
    // The length is that of "DejaVuSans" without a terminator, which is why the text below is
    // built with an explicit 10.
    EXPECT_EQ(service.Call(OVCTEntryID::GetValDataLength, {dict, reinterpret_cast<OVWord>("FontName")}), 10);
    service.Call(OVCTEntryID::GetVal, {dict, reinterpret_cast<OVWord>("FontName"), reinterpret_cast<OVWord>(name), 32});
    EXPECT_EQ(std::string(name, 10), "DejaVuSans");

    // One name the set holds and one it does not, so a constant answer cannot pass. The entry adds
    // the context in front, which leaves the name as the second word.
    EXPECT_EQ(service.Call(OVCTEntryID::CMapIsAvailable, {reinterpret_cast<OVWord>("90msp-RKSJ-H")}), 1);
    EXPECT_EQ(service.Call(OVCTEntryID::CMapIsAvailable, {reinterpret_cast<OVWord>("Identity-H")}), 0);
}

// These ordinals have no case in the engine's switch and fall to FontrelOrdinalFailure. A row must
// leave this table once its ordinal is built.
TEST_F(FontServicesTest, AnOrdinalNotBuiltFailsNeverSucceeds)
{
    const orvelle::OVCTService& service = Installed();
    struct Case {
        OVCTEntryID entry;
        // Depends on what the caller tests: an object is checked against null, so -1 would pass
        // for a real one, while 0 as a status would read as success.
        OVWord failure;
    };
    static const Case kCases[] = {
        {OVCTEntryID::GetGlyphMaps, -1},        // a status
        {OVCTEntryID::StreamPSFont, -1},        // a status
        {OVCTEntryID::NewEncoding, 0},          // an object: none
        {OVCTEntryID::CreateOutlineIter, 0},    // an object: none
        {OVCTEntryID::TranslateGlyphID, -1},    // a value
        {OVCTEntryID::GetFindOrFauxFontStatus, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.entry));
        // The words 1 to 5 are not valid addresses. They may be passed only because the default
        // branch looks at the ordinal and never at the arguments.
        EXPECT_EQ(service.Call(c.entry, {1, 2, 3, 4, 5}), c.failure);
    }
    // An entry the host never set answers the engine's own not-set value.
    orvelle::OVCTService bare(nullptr);
    // This value comes from the engine's service class and not from FontrelOrdinalFailure, as no
    // ordinal is reached.
    EXPECT_EQ(bare.Call(OVCTEntryID::FindFont, {1}), orvelle::kOVCTNotSet);
}

// Exercises both allocate and free pairs of the record through the engine's handler, the way the
// engine itself would use them.
TEST_F(FontServicesTest, TheMemoryServiceAllocatesThroughTheRuntimeAndFreesNothingForNull)
{
    InstallMemoryService();
    // Compares addresses: the handler must hold the one static record, not a copy of it.
    ASSERT_EQ(orvelle::OVMemoryHandler::GetMemoryService(), &ConversionMemoryService());
    void* record = orvelle::OVMemoryHandler::Allocate(24);
    void* buffer = orvelle::OVMemoryHandler::AllocateBuffer(1 << 16);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(buffer, nullptr);
    static_cast<char*>(buffer)[(1 << 16) - 1] = 1; // the whole block is ours
    // Each block goes back through the free that belongs to its own allocate.
    orvelle::OVMemoryHandler::Free(record);
    orvelle::OVMemoryHandler::FreeBuffer(buffer);
    // There is no result to check for null; the test passes when both calls simply return.
    orvelle::OVMemoryHandler::Free(nullptr);
    orvelle::OVMemoryHandler::FreeBuffer(nullptr);
}

} // namespace
} // namespace quennet
