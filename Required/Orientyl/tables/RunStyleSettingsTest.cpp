// The CJK settings on the host's run style, loaded from the built module:
// each record's stored block written from its offsets (defaults, and every
// field distinct) and read back byte for byte, the table queries through
// the run style's database, and the rules the settings answer by.
#include "Platform/Host/Database/ByteStream.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/UnicodeClass.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Orientyl/OrientylIDs.h"
#include "Required/Orientyl/tables/RunStyleSettings.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

namespace orientyl::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The user font folder fontconfig scans ($XDG_DATA_HOME/fonts) is this
// process's own, empty, before the font engine first loads its
// configuration: fontconfig watches only folders that exist when it loads,
// and the test processes run side by side.
class TestFontHome {
public:
    // The pattern is a mutable string because mkdtemp replaces its XXXXXX in place and creates
    // that folder. If this fails, m_home stays empty and m_ok stays false, so the destructor has
    // nothing to remove and Ok() reports the failure.
    TestFontHome()
    {
        std::string pattern = std::string(KENTEN_FONT_HOME) + "/run-XXXXXX";
        std::filesystem::create_directories(KENTEN_FONT_HOME, m_error);
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        m_home = pattern;
        std::filesystem::create_directory(Fonts(), m_error);
        // The error checked here is that of the last create_directory call, which clears or sets
        // m_error. The variable overrides a value inherited from the environment, so the user's
        // own fonts folder is not the one in use.
        m_ok = !m_error && setenv("XDG_DATA_HOME", m_home.c_str(), 1) == 0;
    }
    ~TestFontHome()
    {
        // Without a created folder there is nothing to delete. Passing m_error selects the
        // overload that reports failure through it rather than by throwing a filesystem error out
        // of a destructor.
        if (!m_home.empty())
            std::filesystem::remove_all(m_home, m_error);
    }
    bool Ok() const { return m_ok; }
    // The folder a font file is copied into to be found by fontconfig. It must keep the name
    // fonts, which is what fontconfig appends to XDG_DATA_HOME.
    std::filesystem::path Fonts() const { return m_home / "fonts"; }

private:
    std::filesystem::path m_home;
    std::error_code m_error;
    // True only once the folder exists and the environment variable points at it. A test that
    // installs a font asserts this first, as a constructor run at static initialisation has no
    // test to fail.
    bool m_ok = false;
};
// Built during static initialisation, before a test fixture loads the plug-in, so the variable is
// in place before fonts are looked up. The folder is removed when the process exits normally.
const TestFontHome gTestFontHome;

// A block built from its stored offsets, little-endian, independent of the
// plug-in's own layout.
struct Golden {
    // The block starts as zeros, so padding and fields left out of an expectation are compared as
    // zero, not ignored.
    explicit Golden(size_t size) : bytes(size, 0) {}
    // Writes the low width bytes of value, lowest first: 0x00019FD0 at 92 with width 4 gives D0 9F
    // 01 00. Higher bits are dropped. The checked at() throws if an expectation runs past the end
    // of the block.
    Golden& Int(size_t at, uint64_t value, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            bytes.at(at + i) = uint8_t(value >> (8 * i));
        return *this;
    }
    // The bit pattern of the double is stored, not its numeric value: -1.0 is 0xBFF0000000000000,
    // so its last two bytes are F0 BF.
    Golden& Real(size_t at, double v) { return Int(at, std::bit_cast<uint64_t>(v), 8); }
    Golden& I32(size_t at, int64_t v) { return Int(at, uint64_t(v), 4); }
    // A negative value is widened to 64 bits and cut back to 16, which keeps its two's complement
    // form: -7 is stored as F9 FF.
    Golden& I16(size_t at, int64_t v) { return Int(at, uint64_t(v), 2); }
    Golden& U8(size_t at, uint8_t v) { return Int(at, v, 1); }
    // Lays doubles out one after another, 8 bytes apart. Nine values from offset 0 fill bytes
    // 0-71, so the next field starts at 72, where the compose and kenten blocks have their first
    // 32-bit one.
    Golden& Reals(size_t at, std::initializer_list<double> values)
    {
        for (double v : values)
            Real(at, v), at += 8;
        return *this;
    }
    Bytes bytes;
};

// GoogleTest builds a new fixture for each TEST_F, so the host is started, given the plug-in and
// shut down once per test, and settings objects are not shared between tests.
class RunStyleSettings : public ::testing::Test {
protected:
    RunStyleSettings()
    {
        // The workspace path is set before the host starts and lies in the test's own temporary
        // folder, which keeps parallel test processes off one another's session file.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        // The order matters: host parts first, then the plug-in, then start-up. The checks are
        // EXPECT because the ASSERT macros return from the function, which a constructor does not
        // allow.
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ORIENTYL_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
    }
    ~RunStyleSettings() override
    {
        // The host is shut down here, while the members and the workspace variable still exist.
        // The variable is then removed so that it does not outlive the folder it names.
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // Creates a run style and returns it through one of its interfaces. The tests query the others
    // from that pointer, so the ruby, kenten and paragraph settings reached this way belong to the
    // same run style.
    template <class T>
    static InterfacePtr<T> NewStyle()
    {
        return InterfacePtr<T>(CreateObjectTyped<T>(kRunStyleBoss));
    }
    // Streams one implementation's record to a file and returns all its bytes, which can be more
    // than the fixed block. The file name is reused, and mode wb empties it, so no bytes of an
    // earlier record remain.
    Bytes Write(IZelUnknown* object, ImplementationID impl)
    {
        const std::string path = m_folder.Path() + "/record.bin";
        {
            // The stream and the identity live in an inner scope, so both are released after the
            // commit and before the file is opened for reading.
            InterfacePtr<host::ByteStream> stream(host::ByteStream::OverFileWrite(std::fopen(path.c_str(), "wb")));
            InterfacePtr<IBossIdentity> identity(object, IBossIdentity::kDefaultIID);
            EXPECT_TRUE(identity && identity->TransferImplementation(impl, stream));
            EXPECT_TRUE(stream->Commit());
        }
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Feeds bytes to one implementation. It answers true only if the identity interface exists,
    // the transfer succeeds and the stream has not failed, so a truncated record shows up as
    // false.
    static bool Read(IZelUnknown* object, ImplementationID impl, const Bytes& bytes)
    {
        InterfacePtr<host::ByteStream> stream(host::ByteStream::OverMemory(bytes.data(), bytes.size()));
        InterfacePtr<IBossIdentity> identity(object, IBossIdentity::kDefaultIID);
        return identity && identity->TransferImplementation(impl, stream) &&
               stream->GetStreamState() != kStreamStateFailed;
    }

    // Declared before m_host so that it is built first and destroyed last: the folder is still
    // there while the host is destroyed.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
};

// One row of the streaming test. The expected blocks are functions, built when the row is checked,
// and fill changes the object through its public setters, so setters and stored offsets are tested
// against each other.
struct BlockCase {
    const char* name;
    ZelIID iid;
    ImplementationID impl;
    // The length of the fixed block at the front of the record. Only this prefix is compared with
    // the expected bytes, since a record may carry strings after it.
    size_t size;
    std::function<Bytes()> defaults;
    std::function<void(IZelUnknown*)> fill;
    std::function<Bytes()> filled;
};

// Every record of a new run style is its defaults; with every field set
// apart it is written at the stored offsets; either form read into a fresh
// run style writes out the same bytes again.
TEST_F(RunStyleSettings, EveryRecordStreamsAsItsBlockAndReadsBackByteForByte)
{
    const BlockCase cases[] = {
        {"compose", IAsianComposeSettings::kDefaultIID, kAsianComposeSettingsImpl, 96,
         [] { return Golden(96).Reals(0, {-1.0, -1.0, 0, 1.0, 1.0, 0, 0, 0, 0}).I32(92, 0x00019FD0).bytes; },
         [](IZelUnknown* o) {
             // The row receives a plain IZelUnknown and asks it for the interface it fills. Each
             // field gets a value of its own where possible, so two swapped offsets would change
             // the bytes.
             InterfacePtr<IAsianComposeSettings> c(o, IAsianComposeSettings::kDefaultIID);
             c->SetAkiBefore(0.25), c->SetAkiAfter(0.5), c->SetTsume(0.125), c->SetClassValue(2);
             c->SetSpecialClassValue(3), c->SetReservedReal(4), c->SetCharacterRotation(5);
             c->SetShataiPercentage(6), c->SetShataiAngle(7);
             c->SetMojikumiTable(UID(11)), c->SetTsumeTable(UID(12)), c->SetKinsokuTable(UID(13));
             c->SetReservedShort(-7), c->SetKinsokuType(2);
             // Booleans keep their lowest bit, the two-bit fields two bits.
             c->SetBunriKinshi(3), c->SetRomanWidth(kTrue), c->SetFullAdjust(kTrue), c->SetAdjustPeriod(2);
             c->SetRensuuji(kFalse), c->SetReservedFlag(kTrue), c->SetClassSwitch6(kFalse);
             c->SetClassSwitch8(kFalse), c->SetClassSwitch10(kFalse), c->SetClassSwitch12(kFalse);
             c->SetShataiAdjustRotation(kTrue), c->SetShataiAdjustTsume(kTrue), c->SetReservedFlag15(kFalse);
             c->SetLeadingModel(6), c->SetOTFHVKana(kTrue), c->SetOTFProportionalMetrics(kFalse);
             c->SetOTFRomanItalics(kTrue), c->SetHangType(6);
         },
         [] {
             // The flags value shows the masking. The 6 given to the leading model and to the hang
             // type is binary 110 and keeps its low two bits, 2, giving 0x20000 and 0x400000.
             // Switches 7, 9 and 11 are not touched and stay on from the defaults, giving 0xA80.
             return Golden(96)
                 .Reals(0, {0.25, 0.5, 0.125, 2, 3, 4, 5, 6, 7})
                 .I32(72, 11).I32(76, 12).I32(80, 13).I16(84, -7).I32(88, 2)
                 .I32(92, 0x00566AA7)
                 .bytes;
         }},
        {"grid", IAsianGridSettings::kDefaultIID, kAsianGridSettingsImpl, 12, [] { return Golden(12).bytes; },
         [](IZelUnknown* o) {
             InterfacePtr<IAsianGridSettings> g(o, IAsianGridSettings::kDefaultIID);
             g->SetGridAlignment(5), g->SetJidori(3), g->SetGridGyoudori(2), g->SetGridAlignFirstLine(1);
         },
         [] { return Golden(12).I32(0, 5).I16(4, 3).I16(6, 2).I16(8, 1).bytes; }},
        {"tatechuyoko", ITatechuyokoSettings::kDefaultIID, kTatechuyokoSettingsImpl, 24,
         [] { return Golden(24).bytes; },
         [](IZelUnknown* o) {
             InterfacePtr<ITatechuyokoSettings> t(o, ITatechuyokoSettings::kDefaultIID);
             t->SetXOffset(1.5), t->SetYOffset(-2.5), t->SetKumiNumber(4), t->SetTatechuyoko(1);
             t->SetRotateRoman(2), t->SetKumiNumberWithRoman(3);
         },
         [] { return Golden(24).Reals(0, {1.5, -2.5}).I16(16, 4).I16(18, 1).I16(20, 2).I16(22, 3).bytes; }},
        {"warichu", IWarichuSettings::kDefaultIID, kWarichuSettingsImpl, 32,
         [] { return Golden(32).Real(0, 0.5).I32(16, 7).I16(22, 3).I16(24, 3).I16(28, 1).bytes; },
         [](IZelUnknown* o) {
             InterfacePtr<IWarichuSettings> w(o, IWarichuSettings::kDefaultIID);
             w->SetSize(0.75), w->SetLineGap(1.25), w->SetAlignment(4), w->SetLines(2);
             // Turning the paren resize off replaces a default of 1, so the expected block simply
             // leaves offset 28 at zero. The warichu switch itself is at 26.
             w->SetMinCharsBefore(5), w->SetMinCharsAfter(6), w->SetWarichu(1), w->SetAutoResizeParen(0);
         },
         [] { return Golden(32).Reals(0, {0.75, 1.25}).I32(16, 4).I16(20, 2).I16(22, 5).I16(24, 6).I16(26, 1).bytes; }},
        {"ruby", IRubySettings::kDefaultIID, kRubySettingsImpl, 128,
         [] {
             return Golden(128).Reals(0, {0, -1.0, 0.5, 1.0, 1.0, 0, 0, -1.0, -1.0, 0}).U8(116, 2).U8(117, 2).bytes;
         },
         [](IZelUnknown* o) {
             InterfacePtr<IRubySettings> r(o, IRubySettings::kDefaultIID);
             r->SetAutoScaleMin(0.6), r->SetPointSize(7), r->SetRelativeSize(0.4), r->SetXScale(0.9);
             // In the calls that take a boolean, kFalse picks the fill field and kTrue the stroke
             // field: tint 30 is expected at offset 56 and tint 40 at 64.
             r->SetYScale(0.8), r->SetXOffset(1), r->SetYOffset(2), r->SetTint(kFalse, 30);
             r->SetTint(kTrue, 40), r->SetOutline(0.3), r->SetColor(kFalse, UID(21)), r->SetColor(kTrue, UID(22));
             r->SetFont(UID(23));
             // Three of the five slots are used, so the count at 92 becomes 3 and the slots at 108
             // and 112 must still be written, as zeros.
             const int32_t values[] = {0x10000, 0x20000, 0x30000};
             r->SetDesignValues(values, 3);
             r->SetOverhangAmount(5), r->SetSpacing(4), r->SetAlignment(6);
             r->SetOverprint(kFalse, 1), r->SetOverprint(kTrue, -1);
             r->SetRuby(kTrue), r->SetPerCharacter(kTrue), r->SetBelow(kTrue), r->SetAutoScaling(kTrue);
             r->SetOpenTypePro(kTrue);
             // The two strings lie beyond the 128 compared bytes. They are covered by the round
             // trip below, which compares the whole record.
             r->SetRubyString(WideString(ZelString("ふりがな")));
             r->SetFontStyle(ZelString("W3"));
         },
         [] {
             // The five switches turned on make 0x9D, which is 0x01 + 0x04 + 0x08 + 0x10 + 0x80.
             // The stroke overprint of -1 is stored as FF FF at 122.
             return Golden(128)
                 .Reals(0, {0.6, 7, 0.4, 0.9, 0.8, 1, 2, 30, 40, 0.3})
                 .I32(80, 21).I32(84, 22).I32(88, 23).I32(92, 3)
                 .I32(96, 0x10000).I32(100, 0x20000).I32(104, 0x30000)
                 .U8(116, 5).U8(117, 4).U8(118, 6).I16(120, 1).I16(122, -1).I16(124, 0x9D)
                 .bytes;
         }},
        {"kenten", IKentenSettings::kDefaultIID, kKentenSettingsImpl, 96,
         [] {
             return Golden(96)
                 .Reals(0, {-1.0, 0.5, 1.0, 1.0, 0, 0, -1.0, -1.0, -1.0})
                 .I32(84, 1).I16(88, -1).I16(90, -1).U8(95, 0x02)
                 .bytes;
         },
         [](IZelUnknown* o) {
             InterfacePtr<IKentenSettings> k(o, IKentenSettings::kDefaultIID);
             k->SetSize(9), k->SetRelatedSize(0.3), k->SetXScale(0.7), k->SetYScale(0.6), k->SetReservedReal(5);
             k->SetPlacement(0.2), k->SetTint(kFalse, 50), k->SetTint(kTrue, 60), k->SetOutline(0.5);
             k->SetColor(kFalse, UID(31)), k->SetColor(kTrue, UID(32)), k->SetFont(UID(33)), k->SetAlignment(0);
             k->SetOverprint(kFalse, 1), k->SetOverprint(kTrue, 0), k->SetCharacter(0x25CF), k->SetKind(11);
             k->SetPosition(kTrue), k->SetCharacterSet(13); // three bits: 5
             k->SetFontStyle(ZelString("Bold"));
         },
         [] {
             // The last byte packs two fields: character set 13 is cut to 5 and shifted left by
             // one, giving 0x0A, and the position adds bit 0, giving 0x0B. Alignment 0 and stroke
             // overprint 0 replace the defaults 1 and -1.
             return Golden(96)
                 .Reals(0, {9, 0.3, 0.7, 0.6, 5, 0.2, 50, 60, 0.5})
                 .I32(72, 31).I32(76, 32).I32(80, 33).I32(84, 0).I16(88, 1).I16(90, 0).I16(92, 0x25CF)
                 .U8(94, 11).U8(95, 0x0B)
                 .bytes;
         }},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<IZelUnknown> fresh(static_cast<IZelUnknown*>(CreateObject(kRunStyleBoss, c.iid)));
        ASSERT_TRUE(fresh);
        const Bytes defaults = Write(fresh, c.impl);
        // This must stop the test, not just record a failure: the next line takes c.size bytes
        // from the record, and a shorter one would be read past its end.
        ASSERT_GE(defaults.size(), c.size);
        EXPECT_EQ(Bytes(defaults.begin(), defaults.begin() + ptrdiff_t(c.size)), c.defaults());
        c.fill(fresh);
        const Bytes filled = Write(fresh, c.impl);
        ASSERT_GE(filled.size(), c.size);
        EXPECT_EQ(Bytes(filled.begin(), filled.begin() + ptrdiff_t(c.size)), c.filled());
        for (const Bytes* form : {&defaults, &filled}) {
            // Each form is read into a new object, so a field that the read skips cannot keep a
            // value from the other form and pass by chance.
            InterfacePtr<IZelUnknown> other(static_cast<IZelUnknown*>(CreateObject(kRunStyleBoss, c.iid)));
            ASSERT_TRUE(Read(other, c.impl, *form));
            // Here the complete records are compared, including what follows the fixed block,
            // which the prefix checks above leave out.
            EXPECT_EQ(Write(other, c.impl), *form);
        }
    }
}

TEST_F(RunStyleSettings, NewRecordsAnswerTheirDefaultsAndStringsComeBack)
{
    auto style = NewStyle<IAsianComposeSettings>();
    EXPECT_EQ(style->GetAkiBefore(), -1.0);
    EXPECT_EQ(style->GetRensuuji(), kTrue);
    EXPECT_EQ(style->GetLeadingModel(), 1);
    EXPECT_EQ(style->GetKinsokuTable(), kInvalidUID);
    // Queried from the compose settings, so it is the same run style seen through another
    // interface.
    InterfacePtr<IRubySettings> ruby(style, IRubySettings::kDefaultIID);
    EXPECT_EQ(ruby->GetPointSize(), -1.0);
    EXPECT_EQ(ruby->GetOverhangAmount(), 2);
    EXPECT_EQ(ruby->GetRuby(), kFalse);
    EXPECT_EQ(ruby->HasOutline(), kTrue); // weight 0
    InterfacePtr<IKentenSettings> kenten(style, IKentenSettings::kDefaultIID);
    EXPECT_EQ(kenten->GetCharacterSet(), 1);
    EXPECT_EQ(kenten->GetOverprint(kTrue), -1);
    EXPECT_EQ(kenten->HasOutline(), kFalse); // weight -1
    // The style name depends on the kind: a new record has kind 0 and answers Generic, whatever
    // style is stored.
    EXPECT_EQ(kenten->GetFontStyleFor(), ZelString("Generic"));

    ruby->SetRubyString(WideString(ZelString("ふりがな")));
    ruby->SetFontStyle(ZelString("W3"));
    kenten->SetFontStyle(ZelString("Bold"));
    const Bytes rubyForm = Write(ruby, kRubySettingsImpl);
    const Bytes kentenForm = Write(kenten, kKentenSettingsImpl);
    auto other = NewStyle<IRubySettings>();
    ASSERT_TRUE(Read(other, kRubySettingsImpl, rubyForm));
    EXPECT_EQ(other->GetRubyString(), WideString(ZelString("ふりがな")));
    EXPECT_EQ(other->GetFontStyle(), ZelString("W3"));
    InterfacePtr<IKentenSettings> otherKenten(other, IKentenSettings::kDefaultIID);
    ASSERT_TRUE(Read(otherKenten, kKentenSettingsImpl, kentenForm));
    // The stored style was read back, but kind 0 still hides it. Only after the kind becomes 11
    // does the getter answer Bold, which shows that the string survived the round trip.
    EXPECT_EQ(otherKenten->GetFontStyleFor(), ZelString("Generic"));
    otherKenten->SetKind(11);
    EXPECT_EQ(otherKenten->GetFontStyleFor(), ZelString("Bold"));

    // A short record fails its read and leaves the defaults.
    other->SetPointSize(12);
    // Forty bytes hold just the first five reals of the block, so the read runs out of data at
    // xOffset.
    EXPECT_FALSE(Read(other, kRubySettingsImpl, Bytes(rubyForm.begin(), rubyForm.begin() + 40)));
    // The 12 set just before and the string from the earlier successful read must both be gone. A
    // failed read therefore resets the object; it neither keeps the old state nor leaves a partly
    // read one.
    EXPECT_EQ(other->GetPointSize(), -1.0);
    EXPECT_EQ(other->GetRubyString(), WideString());
}

// The count stored beside the design values is clamped to 0-5 on reading,
// as SetDesignValues cuts what it is given.
TEST_F(RunStyleSettings, DesignValueCountsStayWithinFive)
{
    auto ruby = NewStyle<IRubySettings>();
    const int32_t seven[] = {1, 2, 3, 4, 5, 6, 7};
    // A count over the limit keeps the first five values, and a negative one is taken as none.
    ruby->SetDesignValues(seven, 7);
    EXPECT_EQ(ruby->GetDesignValueCount(), 5);
    ruby->SetDesignValues(seven, -1);
    EXPECT_EQ(ruby->GetDesignValueCount(), 0);

    const Bytes form = Write(ruby, kRubySettingsImpl);
    // The first element names std::pair so that the type of the list can be deduced; the other
    // braces convert to it.
    for (const auto& [stored, read] : {std::pair{9, 5}, {-3, 0}, {4, 4}}) {
        SCOPED_TRACE(stored);
        Bytes damaged = form;
        // Used only to encode the count: bytes 92-95 are copied over those of a valid record, so
        // -3 goes in as FD FF FF FF and everything else stays as written.
        Golden count(128);
        count.I32(92, stored);
        std::copy(count.bytes.begin() + 92, count.bytes.begin() + 96, damaged.begin() + 92);
        auto other = NewStyle<IRubySettings>();
        // An out-of-range count does not fail the read; it is corrected and the record is
        // accepted.
        ASSERT_TRUE(Read(other, kRubySettingsImpl, damaged));
        EXPECT_EQ(other->GetDesignValueCount(), read);
    }
}

TEST_F(RunStyleSettings, KentenKindsAndCharacters)
{
    auto kenten = NewStyle<IKentenSettings>();
    struct Case {
        int kind;
        uint8_t keptKind;
        int16_t code;
    };
    // Kinds 1-10 give 0x30 + kind - 1, so 3 gives 0x32. Kind 12 is above the custom kind 11 and is
    // kept as 10, not as 11, and so gives 0x39. Kind 0 has no character.
    const Case cases[] = {{1, 1, 0x30}, {3, 3, 0x32}, {10, 10, 0x39}, {12, 10, 0x39}, {11, 11, 0x25CF}, {0, 0, 0}};
    // The custom character is set once and stays stored through the loop. Only kind 11 answers
    // with it, which shows that the other kinds ignore it.
    kenten->SetCharacter(0x25CF);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        kenten->SetKind(uint8_t(c.kind));
        EXPECT_EQ(kenten->GetKind(), c.keptKind);
        EXPECT_EQ(kenten->GetCharacterCode(), c.code);
    }
    // The font stays set when the kind changes to 3 below, so the invalid UID found there means
    // that a built-in kind does not fall back on the run style's own font.
    kenten->SetFont(UID(44));
    kenten->SetKind(11);
    EXPECT_EQ(kenten->GetFontFor(), UID(44));
    // The built-in marks' family is not installed here: no font, with or
    // without a document behind the run style.
    kenten->SetKind(3);
    EXPECT_EQ(kenten->GetFontFor(), kInvalidUID);
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    InterfacePtr<IRunStyle> run(kenten, IRunStyle::kDefaultIID);
    run->SetDataBase(document.GetDataBase());
    EXPECT_EQ(kenten->GetFontFor(), kInvalidUID);
}

// With the built-in marks' family installed and the font folders rescanned,
// every kind but the custom one gives the run's document its KentenGeneric
// family (added to the document's list once); the custom kind keeps its own
// font, and a run style without a document still has none.
TEST_F(RunStyleSettings, KentenFontOnceTheGenericFamilyIsInstalled)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(gTestFontHome.Ok());
    InterfacePtr<IFontMgr> fonts(m_host.HostObject(), IFontMgr::kDefaultIID);
    ASSERT_TRUE(fonts);
    // Remembers the font list state before the installation, to be compared after the rescan. The
    // call also makes fontconfig look at the still empty folder.
    const int32_t before = fonts->GetFontListState(1);
    // The rest of the test depends on the family being absent at first; if it were already found,
    // the checks before and after the rescan would prove nothing.
    ASSERT_FALSE(fonts->FamilyExists("KentenGeneric", -1));
    auto kenten = NewStyle<IKentenSettings>();
    kenten->SetKind(3);
    EXPECT_EQ(kenten->GetFontFor(), kInvalidUID);

    // fontconfig sees a folder as changed only in a later second than its
    // last look (whole-second times): the font goes in once the clock has
    // moved on from the rescan above.
    const std::time_t looked = std::time(nullptr);
    while (std::time(nullptr) <= looked)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const fs::path installed = gTestFontHome.Fonts() / "KentenGeneric.ttf";
    // Removes the font when the test ends, also when an ASSERT returns early. It is set up before
    // the copy, so a copy that fails midway is cleaned up too.
    struct Uninstall {
        fs::path file;
        ~Uninstall() { fs::remove(file); }
    } uninstall{installed};
    fs::copy_file(KENTEN_FONT_FILE, installed, fs::copy_options::overwrite_existing);
    EXPECT_EQ(kenten->GetFontFor(), kInvalidUID) << "not seen before a rescan";
    // This call does the rescan, so it has to come before the FamilyExists check below.
    EXPECT_NE(fonts->GetFontListState(1), before);
    ASSERT_TRUE(fonts->FamilyExists("KentenGeneric", -1));
    EXPECT_EQ(kenten->GetFontFor(), kInvalidUID) << "no document behind the run style";

    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IFontFamilyList> families(db, InterfacePtr<IDocument>(document, IDocument::kDefaultIID)->GetDocWorkSpace(),
                                           IFontFamilyList::kDefaultIID);
    ASSERT_TRUE(families);
    EXPECT_EQ(families->GetFontFamilyUID("KentenGeneric", 0), kInvalidUID) << "the document does not name it yet";
    // Counted before the first font lookup with a database, which is the one that adds the family.
    const int32_t count = families->CountFamilies();
    InterfacePtr<IRunStyle> run(kenten, IRunStyle::kDefaultIID);
    run->SetDataBase(db);
    // A font of its own is set so that the loop shows kinds 0-10 passing it over and the last
    // check shows kind 11 using it.
    kenten->SetFont(UID(44));
    for (int kind = 0; kind <= 10; ++kind) {
        SCOPED_TRACE(kind);
        kenten->SetKind(uint8_t(kind));
        const UID family = kenten->GetFontFor();
        ASSERT_NE(family, kInvalidUID);
        EXPECT_EQ(family, families->GetFontFamilyUID("KentenGeneric", 0));
        // The first pass adds the family and the ten later ones must find that same entry, so the
        // count stays one above the start.
        EXPECT_EQ(families->CountFamilies(), count + 1) << "added once";
        EXPECT_TRUE(InterfacePtr<IFontFamily>(db, family, IFontFamily::kDefaultIID)->IsInstalled());
    }
    kenten->SetKind(11);
    EXPECT_EQ(kenten->GetFontFor(), UID(44));
}

TEST_F(RunStyleSettings, TableQueriesGoThroughTheRunStylesDatabase)
{
    auto style = NewStyle<IAsianComposeSettings>();
    EXPECT_EQ(style->QueryKinsokuTable(), nullptr); // invalid UID: no database needed
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IDocument> doc(db, db->GetRootUID(), IDocument::kDefaultIID);
    InterfacePtr<IKinsokuTableList> kinsoku(db, doc->GetDocWorkSpace(), IKinsokuTableList::kDefaultIID);
    InterfacePtr<ITsumeTableList> tsume(db, doc->GetDocWorkSpace(), ITsumeTableList::kDefaultIID);
    InterfacePtr<IMojikumiTableList> mojikumi(db, doc->GetDocWorkSpace(), IMojikumiTableList::kDefaultIID);
    ASSERT_TRUE(kinsoku && tsume && mojikumi);
    // Each setting now holds a valid UID, so the null result that follows comes from the missing
    // database and not from an unset table.
    style->SetKinsokuTable(kinsoku->GetDefault());
    style->SetTsumeTable(tsume->GetDefault());
    style->SetMojikumiTable(mojikumi->GetDefault());
    // No database on the run style yet: nothing to find the tables in.
    EXPECT_EQ(style->QueryKinsokuTable(), nullptr);
    InterfacePtr<IRunStyle> run(style, IRunStyle::kDefaultIID);
    run->SetDataBase(db);
    InterfacePtr<IKinsokuTable> k(style->QueryKinsokuTable());
    InterfacePtr<ITsumeTable> t(style->QueryTsumeTable());
    InterfacePtr<IMojikumiTable> m(style->QueryMojikumiTable());
    EXPECT_TRUE(k && t && m);
}

TEST_F(RunStyleSettings, WarichuAutoAlignmentFollowsTheParagraph)
{
    struct Case {
        int32_t stored, paragraph, lastLine, resolved;
    };
    // In a justified paragraph, alignment 3, auto gives 4 plus the last line's alignment: 0, 1 and
    // 2 become 4, 5 and 6. In other paragraphs auto takes the paragraph's own alignment, and a
    // stored value other than 7 is returned unchanged.
    const Case cases[] = {{7, 3, 1, 5}, {7, 2, 1, 2}, {0, 3, 1, 0}, {7, 3, 0, 4}, {7, 3, 2, 6}, {7, 0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.paragraph << " " << c.lastLine);
        auto warichu = NewStyle<IWarichuSettings>();
        // The paragraph's alignment is read from the same run style, so both values must be set on
        // this object before the warichu alignment is asked for.
        InterfacePtr<ICompositionStyle> paragraph(warichu, ICompositionStyle::kDefaultIID);
        paragraph->SetAlignment(c.paragraph);
        paragraph->SetLastLineAlignment(c.lastLine);
        warichu->SetAlignment(c.stored);
        EXPECT_EQ(warichu->GetAlignment(), c.resolved);
        // Depends on the stored value alone: 7 counts as not explicit even where it resolves to a
        // definite alignment.
        EXPECT_EQ(warichu->IsAlignmentExplicit(), c.stored != 7 ? kTrue : kFalse);
    }
}

// Each kind of character meets its own switch: a switch turned off zeroes
// that kind alone, the punctuation kinds follow the special value, and
// what is not East Asian never takes a value.
TEST(RunStyleClassRules, CharactersMeetTheSwitchOfTheirKind)
{
    constexpr uint32_t kDefaults = 0x00019FD0; // switches 6-12 on
    struct Case {
        char32_t ch;
        uint32_t flags;
        double special;
        bool enabled;
        double value; // class value 2
    };
    // The two rules are checked separately because they can differ: U+FF01 has no switch, so it is
    // not enabled, yet its value is the class value 2. Brackets and other punctuation ignore the
    // flags and are enabled by a special value other than 0, hence the rows with flags 0.
    const Case cases[] = {
        {U'A', kDefaults, 3, false, 0.0},                       // not East Asian
        {U'\u2018', kDefaults, 3, false, 0.0},                  // ambiguous width quote
        {U'\uFF21', kDefaults, 3, true, 2.0},                   // full-width letter: switch 9
        {U'\uFF21', kDefaults & ~(1u << 9), 3, false, 0.0},
        {U'\uFF21', kDefaults & ~(1u << 10), 3, true, 2.0},     // another kind's switch
        {U'\uFF15', kDefaults & ~(1u << 10), 3, false, 0.0},    // full-width digit: switch 10
        {U'\u3042', kDefaults, 3, true, 2.0},                   // hiragana: switch 7
        {U'\u3042', kDefaults & ~(1u << 7), 3, false, 0.0},
        {U'\u30A2', kDefaults & ~(1u << 8), 3, false, 0.0},     // katakana: switch 8
        {U'\uFF71', kDefaults & ~(1u << 8), 3, false, 0.0},     // half-width katakana too
        {U'\u30A2', kDefaults & ~(1u << 12), 3, true, 2.0},
        {U'\u6F22', kDefaults & ~(1u << 12), 3, false, 0.0},    // kanji: switch 12
        {U'\u3005', kDefaults & ~(1u << 12), 3, false, 0.0},    // the kanji iteration mark with it
        {U'\uFF01', kDefaults, 3, false, 2.0},                  // East Asian, no kind: the class value
        {U'\u300C', 0, 3, true, 3.0},                           // opening bracket: special value
        {U'\u3002', 0, 3, true, 3.0},                           // period
        {U'\u3001', 0, 3, true, 3.0},                           // comma
        {U'\u30FB', 0, 3, true, 3.0},                           // middle dot
        {U'\uFF09', kDefaults, 0.0, false, 0.0},                // closing bracket, special value 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(c.ch) << " flags " << c.flags);
        const int32_t type = UnicodeClass::GetCharacterType(c.ch);
        EXPECT_EQ(ClassEnabled(type, c.flags, c.special), c.enabled);
        EXPECT_EQ(ClassValueFor(type, c.flags, 2.0, c.special), c.value);
    }
}

// The record asks the character itself: a new record has every switch on,
// class value 1.0 and special value 1.0.
TEST_F(RunStyleSettings, ClassQueriesReadTheCharacter)
{
    auto style = NewStyle<IAsianComposeSettings>();
    style->SetClassValue(2);
    style->SetSpecialClassValue(3);
    struct Case {
        uint16_t ch;
        bool16 enabled;
        double value;
    };
    const Case cases[] = {
        {u'a', kFalse, 0.0}, {0x3042, kTrue, 2.0}, {0x6F22, kTrue, 2.0}, {0x300C, kTrue, 3.0}, {0xFF01, kFalse, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << c.ch);
        EXPECT_EQ(style->IsClassEnabled(c.ch), c.enabled);
        EXPECT_EQ(style->GetClassValueFor(c.ch), c.value);
    }
    // With the special value at 0 the opening bracket is no longer enabled, although the class
    // value is still 2.
    style->SetSpecialClassValue(0);
    EXPECT_EQ(style->IsClassEnabled(0x300C), kFalse);
}

TEST_F(RunStyleSettings, ShataiSlantsAndCompresses)
{
    auto style = NewStyle<IAsianComposeSettings>();
    // 0 %: nothing touched, the adjustment not written.
    ZelMatrix m = ZelMatrix::Scaling(2, 3);
    // 99 is a marker no calculation here yields, so finding it afterwards proves that the
    // adjustment was not written.
    double adjustment = 99;
    // Switched on before the 0 % check, so the untouched adjustment is due to the percentage and
    // not to the switch. It stays on for the cases below.
    style->SetShataiAdjustTsume(kTrue);
    style->ApplyShatai(m, kFalse, &adjustment, 0, 0, nullptr);
    EXPECT_EQ(m, ZelMatrix::Scaling(2, 3));
    EXPECT_EQ(adjustment, 99);

    struct Case {
        bool vertical;
        double xScale, yScale;
        ZelMatrix shatai;
        double adjustment;
    };
    // At 20 % and angle 0 the matrix only scales y by 1 - 0.2 = 0.8. The adjustment is 0 in
    // horizontal text; in vertical text it is -0.2 times the y scale of 3, or -0.6.
    const Case cases[] = {
        {false, 2, 3, {1, 0, 0, 0.8, 0, 0}, 0.0},
        {true, 2, 3, {1, 0, 0, 0.8, 0, 0}, -0.2 * 3},
    };
    style->SetShataiPercentage(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertical);
        ZelMatrix t = ZelMatrix::Scaling(c.xScale, c.yScale), s;
        double adj = 99;
        style->ApplyShatai(t, c.vertical ? kTrue : kFalse, &adj, 0, 0, &s);
        EXPECT_NEAR(s.a, c.shatai.a, 1e-12);
        EXPECT_NEAR(s.b, c.shatai.b, 1e-12);
        EXPECT_NEAR(s.c, c.shatai.c, 1e-12);
        EXPECT_NEAR(s.d, c.shatai.d, 1e-12);
        EXPECT_NEAR(t.a, c.xScale, 1e-12);
        // The transform must include the compression: its y scale goes from 3 to 2.4 while x stays
        // at 2.
        EXPECT_NEAR(t.d, c.yScale * 0.8, 1e-12);
        EXPECT_NEAR(adj, c.adjustment, 1e-12);
    }
    // Without adjust-tsume the adjustment is 0.
    style->SetShataiAdjustTsume(kFalse);
    ZelMatrix t;
    double adj = 99;
    style->ApplyShatai(t, kTrue, &adj, 0, 0, nullptr);
    // Unlike at 0 %, the adjustment is written here: the marker 99 is replaced by 0, even in
    // vertical text.
    EXPECT_EQ(adj, 0.0);
}

} // namespace
} // namespace orientyl::test
