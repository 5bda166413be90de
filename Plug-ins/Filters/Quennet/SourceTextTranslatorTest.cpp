// Source-text translation over a recording font engine: the font fallbacks,
// the translator cache, the translation loop and the script look-up.
#include "Plug-ins/Filters/Quennet/SourceTextTranslator.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/testing/RecordingFontrel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quennet {
namespace {

// Drives SourceTextTranslator and GetFontNameScript against a fake engine that logs each call as a
// line starting with its ordinal, and checks both the results and the exact calls. The fixture
// installs the fake for the length of a test, and each test sets the fake's fonts, scripts and
// switches before calling the code. The caches outlive a single test, so they are emptied before
// and after each one. An empty log after a call is the proof that a cache answered.
class SourceTextTranslatorTest : public ::testing::Test {
protected:
    // Entries left by an earlier test would answer by name and hide the engine calls that this
    // test expects.
    void SetUp() override { ResetConversionMaps(); }
    // The cache's translators go back to the engine that made them.
    void TearDown() override
    {
        // This runs while the fake is still alive and the test's own translators are already gone,
        // so emptying the cache releases the last holders and the count has to reach 0.
        ResetConversionMaps();
        EXPECT_EQ(fontrel.liveTranslators, 0);
    }
    // The calls of the ordinals that find fonts.
    std::vector<std::string> FontCalls() const
    {
        std::vector<std::string> calls;
        for (const std::string& line : fontrel.log)
            for (const char* ordinal : {"#66 ", "#72 ", "#94 ", "#101 "})
                if (line.rfind(ordinal, 0) == 0)
                    calls.push_back(line);
        return calls;
    }

    // Declared before the scope that installs it, so it is destroyed after that scope has put the
    // previous calls back.
    test::RecordingFontrel fontrel;
    ScopedFontrelCalls installed{fontrel};
};

TEST_F(SourceTextTranslatorTest, AFontNotFoundFallsBackToTheDefaultThenTheHouseFontThenAnyFont)
{
    struct Case {
        const char* name;
        std::optional<std::string> fontName;
        int32_t encoding;
        std::vector<std::string> fonts;       // found by #66
        std::vector<std::string> forms;       // #101's, for "Caslon"
        std::optional<int32_t> script;        // #94's, for "Caslon"
        bool systemDefault;                   // #72 answers for the encoding
        bool anyFont;                         // #66 kind 10 answers
        const char* found;                    // null: Exception
        std::vector<std::string> calls;
    };
    // The number of calls tells the paths apart. With a known script the name is asked for inside
    // FindByName and again by SetSourceFont, hence two equal #66 lines; with an unknown script
    // FindByName gives up without asking, hence one. Without a name the default is asked for
    // twice, and encoding -1 reaches #72 unchanged but becomes script 0 for #66.
    static const Case kCases[] = {
        {"the name's first form", "Caslon", 2, {"Caslon-Roman"}, {"Caslon-Roman", "Caslon R"}, {}, false, false,
         "Caslon-Roman", {"#101 Caslon", "#66 script 2 kind 0 name Caslon-Roman"}},
        {"a name of known script", "Caslon", 2, {"Caslon"}, {}, 0, false, false, "Caslon",
         {"#101 Caslon", "#94 Caslon", "#66 script 2 kind 0 name Caslon"}},
        {"a name of no known script, asked once more", "Caslon", 2, {"Caslon"}, {}, {}, false, false, "Caslon",
         {"#101 Caslon", "#94 Caslon", "#66 script 2 kind 0 name Caslon"}},
        {"the encoding's default", "Caslon", 2, {}, {}, 0, true, false, "default 2",
         {"#101 Caslon", "#94 Caslon", "#66 script 2 kind 0 name Caslon", "#66 script 2 kind 0 name Caslon",
          "#72 2"}},
        {"the house font", "Caslon", 2, {kFallbackFontName}, {}, {}, false, false, kFallbackFontName,
         {"#101 Caslon", "#94 Caslon", "#66 script 2 kind 0 name Caslon", "#72 2",
          "#66 script 2 kind 0 name VeltraneSansMM"}},
        {"any font", "Caslon", 2, {}, {}, {}, false, true, "any",
         {"#101 Caslon", "#94 Caslon", "#66 script 2 kind 0 name Caslon", "#72 2",
          "#66 script 2 kind 0 name VeltraneSansMM", "#66 script 2 kind 10 name "}},
        {"none at all", "Caslon", 2, {}, {}, {}, false, false, nullptr,
         {"#101 Caslon", "#94 Caslon", "#66 script 2 kind 0 name Caslon", "#72 2",
          "#66 script 2 kind 0 name VeltraneSansMM", "#66 script 2 kind 10 name "}},
        {"no name: the default", {}, 1, {}, {}, {}, true, false, "default 1", {"#72 1"}},
        {"no name, no default, the system script", {}, -1, {kFallbackFontName}, {}, {}, false, false,
         kFallbackFontName, {"#72 -1", "#72 -1", "#66 script 0 kind 0 name VeltraneSansMM"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Several cases use the name "Caslon"; without the reset the translator cached by one case
        // would answer the next and no font call would be logged.
        ResetConversionMaps();
        fontrel.log.clear();
        fontrel.fonts = {c.fonts.begin(), c.fonts.end()};
        fontrel.forms.clear();
        if (!c.forms.empty())
            fontrel.forms["Caslon"] = c.forms;
        fontrel.scripts.clear();
        if (c.script)
            fontrel.scripts["Caslon"] = *c.script;
        fontrel.systemDefaults.clear();
        if (c.systemDefault)
            fontrel.systemDefaults.insert(c.encoding);
        fontrel.hasAnyFont = c.anyFont;

        SourceTextTranslator translator;
        // A case without a name must arrive as a null pointer. An empty name would go through the
        // look-up by name instead of straight to the default font.
        const std::optional<ZelString> name = c.fontName ? std::optional<ZelString>(ZelString(c.fontName->c_str()))
                                                         : std::nullopt;
        if (c.found) {
            translator.SetSourceFont(c.encoding, name ? &*name : nullptr);
            EXPECT_EQ(translator.GetFont(), fontrel.Font(c.found));
        } else {
            EXPECT_THROW(translator.SetSourceFont(c.encoding, name ? &*name : nullptr), Exception);
        }
        EXPECT_EQ(FontCalls(), c.calls);
    }
}

TEST_F(SourceTextTranslatorTest, TranslatorsAreCachedByNameAndThe34thNameEvictsTheFirst)
{
    fontrel.hasAnyFont = true;
    // The translator dies when the lambda returns, which leaves the cache as the one holder of
    // what was made.
    auto set = [](const std::string& name) {
        SourceTextTranslator translator;
        const ZelString font(name.c_str());
        translator.SetSourceFont(0, &font);
    };
    // The cache evicts when it already holds more than 32 entries, so 33 names fit and none is
    // dropped yet.
    for (int i = 1; i <= 33; ++i)
        set("F" + std::to_string(i));
    fontrel.log.clear();
    set("F1"); // a hit: the engine is not asked
    EXPECT_TRUE(fontrel.log.empty());

    // A translator in use outlives its entry's eviction.
    SourceTextTranslator held;
    const ZelString f1("F1");
    held.SetSourceFont(0, &f1);
    set("F34");
    // The cache holds F2 to F34, which is 33 translators, and the evicted one of F1 lives on
    // through held, which makes 34.
    EXPECT_EQ(fontrel.liveTranslators, 34);
    fontrel.log.clear();
    set("F1"); // evicted: made anew, and F2 goes
    EXPECT_EQ(std::count(fontrel.log.begin(), fontrel.log.end(), "#52 font any"), 1);
    // F2 had no holder but the cache, so its eviction deletes it at once. The new translator is
    // made before AddTranslator evicts, which puts the deletion last in the log.
    EXPECT_EQ(fontrel.log.back().rfind("#53 ", 0), 0u);
    fontrel.log.clear();
    set("F3");
    // Two entries have been dropped by now, so F3, added at position 2, must be found in slot 2 -
    // 2 = 0. This checks the offset between index and list.
    EXPECT_TRUE(fontrel.log.empty());

    // A nameless font is cached under the empty name, once.
    SourceTextTranslator nameless;
    nameless.SetSourceFont(0, nullptr);
    fontrel.log.clear();
    nameless.SetSourceFont(0, nullptr);
    EXPECT_TRUE(fontrel.log.empty());
}

TEST_F(SourceTextTranslatorTest, WhatTheEngineCannotGiveThrows)
{
    fontrel.hasAnyFont = true;
    SourceTextTranslator translator;
    // The font is found here and the missing UTF-16 encoding throws. Nothing is cached until a
    // translator has been made, so the next call runs the whole search again and gets as far as
    // the translator.
    fontrel.hasUnicode = false;
    EXPECT_THROW(translator.SetSourceFont(0, nullptr), Exception);
    fontrel.hasUnicode = true;
    fontrel.makesTranslators = false;
    EXPECT_THROW(translator.SetSourceFont(0, nullptr), Exception);
    EXPECT_THROW(translator.SetPredefinedEncoding(5), Exception);
    fontrel.predefined.insert(5);
    EXPECT_NO_THROW(translator.SetPredefinedEncoding(5));

    // Without the engine's entries installed nothing is found.
    fontrel.makesTranslators = true;
    // A cached translator would be returned before any engine is asked, so the cache has to be
    // empty for the inner engine to be reached.
    ResetConversionMaps();
    {
        test::RecordingFontrel empty;
        // Installed inside the fixture's scope; the closing brace puts the fixture's engine back
        // before TearDown.
        ScopedFontrelCalls emptyInstalled(empty);
        EXPECT_THROW(translator.SetSourceFont(0, nullptr), Exception);
    }
}

TEST_F(SourceTextTranslatorTest, UntranslatableBytesBecomeSpacesButControlBytesStay)
{
    struct Case {
        const char* name;
        std::string input;
        std::set<uint8_t> untranslatable;
        int32_t chunk;
        bool stalls;
        std::u16string expected;
    };
    // A chunk of 1 << 30 lets the engine take the whole input at once, and a small one forces
    // several passes. With "ab\x01" and chunk 2 the second pass takes nothing but reports an
    // untranslatable byte, so the byte is kept and the loop does not stop as it does for the
    // stalled engine.
    static const Case kCases[] = {
        {"plain", "abc", {}, 1 << 30, false, u"abc"},
        {"through the code page, a byte a call", "a\x80z", {}, 1, false, u"a\u20acz"},
        {"a letter and a high byte it cannot map", "axb\x81", {'x', 0x81}, 1 << 30, false, u"a b "},
        {"tab and carriage return kept", "a\tb\rc", {'\t', '\r', 0x01}, 1 << 30, false, u"a\tb\rc"},
        {"a control byte kept, at the end", "ab\x01", {0x01}, 2, false, u"ab\x01"},
        {"an engine that takes nothing stops the loop", "abc", {}, 1 << 30, true, u""},
    };
    fontrel.hasAnyFont = true;
    fontrel.codePage[0x80] = u'\u20ac';
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        fontrel.untranslatable = c.untranslatable;
        fontrel.chunk = c.chunk;
        fontrel.stalls = c.stalls;
        SourceTextTranslator translator;
        // The cases share one translator cached under the empty name; what differs between them is
        // set on the fake engine.
        translator.SetSourceFont(0, nullptr);
        // The text starts with a character of its own, so the checks show that the translation is
        // appended and that the returned count leaves the existing text out.
        WideString out(std::u16string(u">"));
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.input.data());
        EXPECT_EQ(translator.TranslateToUnicode(bytes, static_cast<int32_t>(c.input.size()), out),
                  static_cast<int32_t>(c.expected.size()));
        EXPECT_EQ(out.Get(), u">" + c.expected);
    }
    EXPECT_NE(std::find(fontrel.log.begin(), fontrel.log.end(), "#54 3 flags 34"), fontrel.log.end());
}

TEST_F(SourceTextTranslatorTest, FontNameScriptsGoThroughThePostScriptNameAndAreCached)
{
    fontrel.psNames["Caslon Bold"] = "Caslon-Bold";
    fontrel.scripts["Caslon-Bold"] = 1;
    fontrel.scripts["Mincho"] = 3;
    EXPECT_EQ(GetFontNameScript(ZelString("Caslon Bold")), 1);
    EXPECT_EQ(GetFontNameScript(ZelString("Mincho")), 3); // no PostScript name: the name itself
    EXPECT_EQ(GetFontNameScript(ZelString("Unknown")), -1);
    // Each name costs one #100 and one #94. "Caslon Bold" is settled by its PostScript name, while
    // the other two have none and are asked for by the name itself.
    const std::vector<std::string> golden = {"#100 Caslon Bold space 1000", "#94 Caslon-Bold", "#100 Mincho space 1000",
                                             "#94 Mincho", "#100 Unknown space 1000", "#94 Unknown"};
    EXPECT_EQ(fontrel.log, golden);
    fontrel.log.clear();
    EXPECT_EQ(GetFontNameScript(ZelString("Caslon Bold")), 1);
    EXPECT_EQ(GetFontNameScript(ZelString("Unknown")), -1);
    // The unknown name is silent too, because -1 is cached like a found script.
    EXPECT_TRUE(fontrel.log.empty());
    GetFontNameScript(ZelString("")); // an empty name is asked each time
    GetFontNameScript(ZelString(""));
    // Two calls with the empty name make one #100 and one #94 each, which gives 4 lines.
    EXPECT_EQ(fontrel.log.size(), 4u);
}

} // namespace
} // namespace quennet
