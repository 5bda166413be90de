// Stored composite fonts of format 2.1 converted to 4.1, with the CJK
// plug-in's code conversion loaded: the provider's answers, a table of
// records (the classes' range edges, damaged records refused), and a
// document whose composite fonts a file holds in 2.1, opened and read back
// through the model. The 2.1 bytes are written here from the stored layout:
// integers little-endian, a boolean one byte, a real eight, a string its
// uint32 byte length and its UTF-8 bytes, a reference its uint32 UID.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IConversionProvider.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Mosaicor/MosaicorIDs.h"
#include "Required/Mosaicor/model/CodeRanges.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace mosaicor::test {
namespace {

using Bytes = std::vector<uint8_t>;

// ---- the fixture writer: stored layouts, byte by byte ----------------------

struct Writer {
    // Bytes go on at the end, so the order of calls is the stored layout. Every method returns the
    // writer, so a whole record can be written as one chain.
    Bytes b;
    // Taking int32_t lets codes such as 0x889f and counts such as -1 come in without a cast. The
    // low 16 bits are kept: 0x889f becomes 9f 88, and -1 becomes ff ff.
    Writer& I16(int32_t v)
    {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(uint32_t(v) >> 8));
        return *this;
    }
    Writer& U32(uint32_t v)
    {
        // Low byte first: 0x01020304 is written as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Writer& Bool(bool v)
    {
        b.push_back(v ? 1 : 0);
        return *this;
    }
    Writer& Real(double v)
    {
        uint8_t raw[8];
        // Copies the machine's own representation of the double, so the bytes match the stored
        // layout on a little-endian machine with eight-byte IEEE reals.
        std::memcpy(raw, &v, 8);
        b.insert(b.end(), raw, raw + 8);
        return *this;
    }
    Writer& Str(const std::string& s)
    {
        // The length counts bytes, not characters: "Kana" gives 04 00 00 00 and four bytes, a name
        // of two kana gives 6 and six bytes.
        U32(uint32_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Stands for "the list's own size". It lies outside int16, so a test can still pass -1 or 40
    // as a deliberately false count.
    static constexpr int32_t kOwnCount = INT32_MIN;
    Writer& Ranges(const RangeList& ranges, int32_t count = kOwnCount)
    {
        // The count and the ranges that follow are independent here: a count of 40 with one range
        // writes 40 and then just ten bytes, which is how the damaged records are made.
        I16(count == kOwnCount ? int32_t(ranges.size()) : count);
        for (const CompositeFontRange& r : ranges)
            I16(r.first).I16(r.last).I16(r.target).U32(uint32_t(r.flag));
        return *this;
    }
};

// What both formats keep of a font. The reserved text and flag B have no field because Font41
// writes them as fixed values.
struct Font {
    uint32_t basedOn = 0;
    std::string name, style, postScriptName, fileName;
    bool flagA = false;
    std::vector<std::string> users;
    std::vector<uint32_t> components;
};
// The same struct serves both formats. Its ranges are Shift-JIS codes when Component21 writes them
// and Unicode when Component41 does; the switches have no field.
struct Component {
    std::string name;
    uint32_t font = 0;
    std::string style;
    double size = 100, baseline = 0, horizontal = 100, vertical = 100;
    bool primary = true;
    RangeList ranges;
};

// The fields up to the primary flag are laid out alike in 2.1 and 4.1, so both component writers
// share them. The result is the caller's own writer, which must still exist when the chain goes
// on.
Writer& Head(Writer& w, const Component& c)
{
    return w.Str(c.name).U32(c.font).Str(c.style).Real(c.size).Real(c.baseline).Real(c.horizontal).Real(c.vertical).Bool(
        c.primary);
}
Bytes Font21(const Font& f)
{
    Writer w;
    w.U32(f.basedOn).Str(f.name).Str(f.style).Str(f.postScriptName).Str(f.fileName).Bool(f.flagA);
    w.I16(int32_t(f.users.size())).I16(int32_t(f.components.size()));
    for (const std::string& u : f.users)
        w.Str(u);
    for (uint32_t c : f.components)
        w.U32(c);
    return w.b;
}
// Six bytes longer than Font21 for the same font: the empty reserved text after the style (a
// four-byte length of 0) and flag B as int16 1 after flag A.
Bytes Font41(const Font& f)
{
    Writer w;
    w.U32(f.basedOn).Str(f.name).Str(f.style).Str("").Str(f.postScriptName).Str(f.fileName).Bool(f.flagA).I16(1);
    w.I16(int32_t(f.users.size())).I16(int32_t(f.components.size()));
    for (const std::string& u : f.users)
        w.Str(u);
    for (uint32_t c : f.components)
        w.U32(c);
    return w.b;
}
// A count other than kOwnCount goes into the record as it is, whatever number of ranges follows.
Bytes Component21(const Component& c, int32_t count = Writer::kOwnCount)
{
    Writer w;
    return Head(w, c).Ranges(c.ranges, count).b;
}
// Four int16 zeros close the record: the switches, which the provider writes as off.
Bytes Component41(const Component& c)
{
    Writer w;
    return Head(w, c).Ranges(c.ranges).I16(0).I16(0).I16(0).I16(0).b;
}

// ---- reading the 4.1 layout back (the document's saved file) ---------------

struct Reader {
    // A reference, not a copy: the bytes have to outlive the reader.
    const Bytes& b;
    size_t at = 0;
    uint32_t U32()
    {
        uint32_t v = 0;
        // at() throws std::out_of_range past the end, so a record that is too short stops the test
        // here instead of giving a made-up number.
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(b.at(at++)) << (8 * i);
        return v;
    }
    int16_t I16()
    {
        // The shift binds tighter than the OR, so 9f 88 gives 0x889f. As int16_t that is negative,
        // which is why codes are cast back to uint16_t by the caller.
        const int16_t v = int16_t(b.at(at) | b.at(at + 1) << 8);
        at += 2;
        return v;
    }
    std::string Str()
    {
        // U32 has already moved past the length field, so the text starts at the current position.
        const uint32_t n = U32();
        std::string s(b.begin() + long(at), b.begin() + long(at + n));
        at += n;
        return s;
    }
    double Real()
    {
        double v;
        std::memcpy(&v, &b.at(at), 8);
        at += 8;
        return v;
    }
};

// Reads in the order Font41 writes. The reserved text and flag B are read to step over them and
// then dropped, which leaves what Font21 needs to write the font again.
Font ReadFont41(const Bytes& b)
{
    Reader r{b};
    Font f;
    f.basedOn = r.U32();
    f.name = r.Str();
    f.style = r.Str();
    r.Str(); // reserved
    f.postScriptName = r.Str();
    f.fileName = r.Str();
    f.flagA = b.at(r.at++) != 0;
    r.I16(); // flag B
    // Declarators in one declaration are initialised from left to right, so the user count is read
    // before the component count, as stored.
    const int16_t users = r.I16(), components = r.I16();
    for (int16_t i = 0; i < users; ++i)
        f.users.push_back(r.Str());
    for (int16_t i = 0; i < components; ++i)
        f.components.push_back(r.U32());
    return f;
}
// Stops after the last range: the four switches behind it are not looked at. A test that cares
// about them compares the whole record with Component41.
Component ReadComponent41(const Bytes& b)
{
    Reader r{b};
    Component c;
    c.name = r.Str();
    c.font = r.U32();
    c.style = r.Str();
    c.size = r.Real();
    c.baseline = r.Real();
    c.horizontal = r.Real();
    c.vertical = r.Real();
    c.primary = b.at(r.at++) != 0;
    const int16_t count = r.I16();
    for (int16_t i = 0; i < count; ++i) {
        // Each code passes through uint16_t, otherwise one from 0x8000 up would come back
        // negative.
        const uint16_t first = uint16_t(r.I16()), last = uint16_t(r.I16()), target = uint16_t(r.I16());
        c.ranges.push_back({first, last, target, int32_t(r.U32())});
    }
    return c;
}

// Puts ranges into a form that reads well when a comparison fails: first, last, target in hex and
// the flag in decimal, as in "3041-3045>3041/1", with a space between entries. An empty list gives
// an empty string.
std::string Text(const RangeList& ranges)
{
    std::string out;
    // The longest entry is a space, 15 characters of codes and signs, and a flag of up to 11
    // characters: 27 and the closing zero, well within 40.
    char buffer[40];
    for (const CompositeFontRange& r : ranges) {
        std::snprintf(buffer, sizeof buffer, "%s%04X-%04X>%04X/%d", out.empty() ? "" : " ", unsigned(r.first),
                      unsigned(r.last), unsigned(r.target), int(r.flag));
        out += buffer;
    }
    return out;
}

// The Unicode ranges expected for a predefined class. The name must be one of the predefined ones,
// since its index goes straight into the table.
RangeList Predefined(const char* name)
{
    RangeList ranges;
    const PredefinedClass& p = PredefinedClasses()[size_t(PredefinedClassIndex(name))];
    // The target is the range's own first code, so each code maps to itself, as with the
    // provider's AddIdentityRange.
    for (const CompositeFontRange& r : p.ranges)
        MergeRange(ranges, {r.first, r.last, r.first, p.flag});
    return ranges;
}

// Gives each test its own started host, with the file handler and the conversion provider ready
// for use.
class StoredFormat21 : public ::testing::Test {
protected:
    StoredFormat21()
    {
        // Set before StartUp, so that start-up already works in the temporary folder.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        // The composite-font folder is this run's own: the start-up service empties it.
        setenv("VELTRANE_APP_FOLDER", m_folder.Path().c_str(), 1);
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        // The provider refuses a user's class that has ranges when ICharCodeUtils is not there, so
        // the module under test is not loaded alone.
        for (const char* module : {MOSAICOR_MODULE, ORIENTYL_MODULE}) {
            const host::LoadResult r = m_host.LoadPlugIn(module);
            EXPECT_TRUE(r.ok) << r.error;
        }
        EXPECT_EQ(m_host.StartUp(), "");
        m_handler = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        // The cast relies on the interface ID asked for being that of IConversionProvider; the two
        // must be changed together.
        m_provider = InterfacePtr<IConversionProvider>(static_cast<IConversionProvider*>(
            CreateObject(kCompositeFontConversionBoss, IConversionProvider::kDefaultIID)));
    }
    ~StoredFormat21() override
    {
        // Both interfaces are let go before the host shuts down. Left to the member destructors,
        // they would be released only after this body, when the host is already down.
        m_provider = {};
        m_handler = {};
        m_host.ShutDown();
        // The variables belong to the process, so a later test would otherwise see the path of a
        // folder that is gone.
        unsetenv("VELTRANE_WORKSPACE");
        unsetenv("VELTRANE_APP_FOLDER");
    }
    // The provider's output for one stored record; false when it fails.
    bool Convert(ImplementationID impl, const Bytes& in, Bytes& out, int32_t n = 0)
    {
        // Callers reuse one buffer for several records, and the checks for "nothing written" need
        // it empty at the start.
        out.clear();
        host::MemoryStream input{std::span<const uint8_t>(in)}, output(&out);
        // Starts as an invalid ID, so a provider that leaves the answer unset is noticed.
        ImplementationID answered = kInvalidImpl;
        m_provider->ConvertImplementationData(&answered, impl, nullptr, n, int32_t(in.size()), &input, &output, nullptr);
        EXPECT_EQ(answered, impl) << "the implementation it was given";
        // The provider's method returns nothing; a record it cannot convert shows only in the
        // state of the output stream.
        return output.GetStreamState() == kStreamStateGood;
    }

    // Declared first and so destroyed last: the folder outlives the host and the interfaces.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_handler;
    InterfacePtr<IConversionProvider> m_provider;
};

TEST_F(StoredFormat21, TheProviderOffersOneStepForFontsAndComponents)
{
    // Fatal, as the lines below call through the pointer.
    ASSERT_TRUE(m_provider);
    EXPECT_EQ(m_provider->CountConversions(), 1);
    VersionID from{}, to{};
    m_provider->GetNthConversion(0, &from, &to);
    EXPECT_EQ(from, (VersionID{kMosaicorPlugInID, 2, 1}));
    EXPECT_EQ(to, (VersionID{kMosaicorPlugInID, 4, 1}));
    // There is one step, numbered 0. The version 9.9 is a marker: if it is still there afterwards,
    // asking for step 1 changed neither argument.
    VersionID untouched{kMosaicorPlugInID, 9, 9};
    m_provider->GetNthConversion(1, &untouched, &untouched);
    EXPECT_EQ(untouched, (VersionID{kMosaicorPlugInID, 9, 9}));
    EXPECT_TRUE(m_provider->ShouldConvertImplementation(kCompositeFontDataImpl, nullptr, 0));
    EXPECT_TRUE(m_provider->ShouldConvertImplementation(kCompositeFontComponentImpl, nullptr, 0));
    EXPECT_FALSE(m_provider->ShouldConvertImplementation(kCompositeFontListImpl, nullptr, 0));
    EXPECT_FALSE(m_provider->ShouldConvertImplementation(kCompositeFontDataImpl, nullptr, 1));
    // Classes keep their IDs; what gets converted is the data of the two implementations.
    EXPECT_EQ(m_provider->ShouldConvertClass(kCompositeFontBoss, nullptr, 0), IConversionProvider::kNoConversion);

    // A font: an empty reserved text and flag B 1 come in; the rest moves.
    const Font font{7, "Mincho Mix", "Bold", "QTC-PS", "Mincho Mix.cft", true, {"Page 1", "Page 2"}, {11, 12, 13}};
    Bytes out;
    // The four texts, the references and the two counts all differ from one another, so a swapped
    // or dropped field changes the bytes compared below.
    ASSERT_TRUE(Convert(kCompositeFontDataImpl, Font21(font), out));
    EXPECT_EQ(out, Font41(font));

    // Other implementations, other steps and empty records pass unchanged
    // (nothing is written for them).
    const Bytes record = Font21(font);
    EXPECT_TRUE(Convert(kCompositeFontListImpl, record, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(Convert(kCompositeFontDataImpl, record, out, 1));
    EXPECT_TRUE(out.empty());
    // A length of 0 leaves through the provider's early return, before the scratch component is
    // asked for.
    EXPECT_TRUE(Convert(kCompositeFontComponentImpl, {}, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(StoredFormat21, ComponentsGetUnicodeRanges)
{
    // The rows cover the provider's three ways: Kanji, which takes all codes; the other predefined
    // classes, whose stored ranges are read but replaced by the table's; and a user's class, whose
    // ranges go through the code conversion.
    const struct Case {
        const char* what;
        const char* name;
        RangeList old;     // in Shift-JIS codes
        std::string ranges; // 4.1, in Unicode
    } cases[] = {
        {"Kanji covers every code", "Kanji", {{0x889f, 0x9872, 0x889f, 1}}, "0000-FFFF>0000/1"},
        {"Kana gets its four ranges", "Kana", {{0x41, 0x42, 0x41, -1}}, Text(Predefined("Kana"))},
        {"Numbers", "Numbers", {}, "0030-0039>0030/-1"},
        {"Alphabetic", "Alphabetic", {{0x8140, 0x8140, 0x8140, 1}}, Text(Predefined("Alphabetic"))},
        {"a run of kana merges", "Marks", {{0x829f, 0x82a3, 0x829f, 1}}, "3041-3045>3041/1"},
        {"scattered kanji stay apart", "Marks", {{0x889f, 0x88a0, 0x889f, 1}}, "4E9C-4E9C>4E9C/1 5516-5516>5516/1"},
        {"roman codes of a user's class map to themselves", "Marks", {{0x41, 0x43, 0x41, -1}}, "0041-0043>0041/0"},
        {"two old ranges meeting in Unicode join", "Marks", {{0x82a0, 0x82a0, 0x82a0, 1}, {0x829f, 0x829f, 0x829f, 1}},
         "3041-3042>3041/1"},
        {"the user-defined row", "Marks", {{0xf040, 0xf0fc, 0, -1}, {0x829f, 0x829f, 0x829f, 1}}, "E040-E0FC>E040/-1"},
        {"a translated class name is a user's class", "\xe3\x81\x8b\xe3\x81\xaa", {{0x829f, 0x82a0, 0x829f, 1}},
         "3041-3042>3041/1"},
        {"a lead byte without its trail is no character", "Marks", {{0x8120, 0x8120, 0x8120, 1}, {0x82a0, 0x82a0, 0x82a0, 1}},
         "3042-3042>3042/1"},
        {"an empty user's class", "Marks", {}, ""},
    };
    // Some rows traced: 0x829f to 0x82a3 are five kana in sequence, 3041 to 3045, and stay one
    // range. 0x889f and 0x88a0 are neighbours in Shift-JIS but become 4E9C and 5516, so they
    // split. 0x82a0 listed before 0x829f gives 3042 and 3041, which join as 3041-3042.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fields ahead of the ranges are set away from their defaults, so one that is lost in
        // conversion cannot pass unnoticed.
        Component old{c.name, 21, "W3", 90, -5, 110, 95, false, c.old};
        Bytes out;
        ASSERT_TRUE(Convert(kCompositeFontComponentImpl, Component21(old), out));
        const Component now = ReadComponent41(out);
        EXPECT_EQ(Text(now.ranges), c.ranges);
        // The new ranges, already checked as text, are put into the old component, so the byte
        // comparison covers the rest: the fields before them, the count and the four zero
        // switches.
        old.ranges = now.ranges;
        EXPECT_EQ(out, Component41(old)) << "the other fields as they were, the switches off";
    }
    // Kanji's old ranges are not read: a count no data follow is no fault.
    Component kanji;
    kanji.name = "Kanji";
    Bytes out;
    // 3000 ranges would take 30000 bytes and none follow. The record still converts because the
    // Kanji branch does not get as far as the count.
    EXPECT_TRUE(Convert(kCompositeFontComponentImpl, Component21(kanji, 3000), out));
}

TEST_F(StoredFormat21, DamagedRecordsFailTheConversion)
{
    const Component marks{"Marks", 21, "W3", 100, 0, 100, 100, true, {{0x829f, 0x82a3, 0x829f, 1}}};
    Bytes cutString = Component21(marks);
    cutString.resize(10); // inside the style's bytes
    Bytes cutRange = Component21(marks);
    // The single range needs ten bytes and nine are left, so the provider's size check refuses it
    // before reading.
    cutRange.pop_back();
    Font font{0, "F", "", "", "", false, {"a"}, {3}};
    Bytes manyUsers = Font21(font);
    // Counted from the end: the component reference takes 4 bytes, the user "a" 5, the two counts
    // 4. With 0x7f there are 127 users and one component, which need at least 512 bytes where 9
    // follow.
    manyUsers[manyUsers.size() - 4 - 5 - 4] = 0x7f; // the user count's low byte
    Bytes cutFont = Font21(font);
    // Seven bytes remain after the counts, while one name and one reference need at least eight.
    cutFont.resize(cutFont.size() - 2); // inside the component reference
    const struct Case {
        const char* what;
        ImplementationID impl;
        Bytes bytes;
    } cases[] = {
        {"more ranges than data", kCompositeFontComponentImpl, Component21(marks, 40)},
        {"a negative range count", kCompositeFontComponentImpl, Component21(marks, -1)},
        {"a range cut short", kCompositeFontComponentImpl, cutRange},
        {"a string longer than the data", kCompositeFontComponentImpl, cutString},
        {"ranges covering more codes than there are", kCompositeFontComponentImpl,
         Component21({"Marks", 0, "", 100, 0, 100, 100, true, {{0, 0xffff, 0, 0}, {0x41, 0x41, 0x41, 0}}})},
        {"more users than data", kCompositeFontDataImpl, manyUsers},
        {"a font cut short", kCompositeFontDataImpl, cutFont},
    };
    // The row with too many codes is complete as bytes and fails on content: 0 to 0xffff is 65536
    // codes, and 0x41 listed again makes 65537. The row with a count of 40 asks for 400 bytes and
    // has 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes out;
        EXPECT_FALSE(Convert(c.impl, c.bytes, out));
    }
}

// ---- a document whose file holds its composite fonts in 2.1 ----------------

uint32_t GetU32(const Bytes& b, size_t at)
{
    // Each byte is widened to uint32_t before the shift; shifted as an int, a top byte from 0x80
    // up would run into the sign bit.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// Overwrites four bytes that must exist already; the vector does not grow.
void PutU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The empty braces are the end-of-stream iterator. A file that cannot be opened gives an empty
    // vector, not an error.
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}
void WriteFile(const std::string& path, const Bytes& b)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The saved file as format 2.1 wrote it: every composite font and component
// record in the 2.1 layout (components listed in `old` with those Shift-JIS
// ranges and range count, kOwnCount: their own), the plug-in's sections
// labelled 2.1. Records: class, block length, block of sections
// (implementation, length, bytes); the schema table after them.
Bytes AsWrittenAt21(const Bytes& file, const std::map<uint32_t, std::pair<RangeList, int32_t>>& old)
{
    // The first 128 bytes are the header. Two of its fields are used here: the byte length of the
    // records at 24 and the number of schema entries at 20.
    Bytes out(file.begin(), file.begin() + 128);
    const uint32_t recordBytes = GetU32(file, 24);
    // A record does not carry its UID; the position gives it, starting from 1. So every record
    // must be counted, whatever its class.
    uint32_t uid = 1;
    // Steps by the lengths in the file that was read, since the rewritten blocks have other
    // lengths.
    for (size_t at = 128; at < 128 + recordBytes; at += 8 + GetU32(file, at + 4), ++uid) {
        Bytes block;
        const size_t end = at + 8 + GetU32(file, at + 4);
        for (size_t s = at + 8; s + 8 <= end; s += 8 + GetU32(file, s + 4)) {
            const uint32_t impl = GetU32(file, s);
            Bytes data(file.begin() + long(s + 8), file.begin() + long(s + 8 + GetU32(file, s + 4)));
            if (impl == kCompositeFontDataImpl.Get()) {
                data = Font21(ReadFont41(data));
            } else if (impl == kCompositeFontComponentImpl.Get()) {
                Component c = ReadComponent41(data);
                int32_t count = Writer::kOwnCount;
                // A component not listed keeps the ranges it was saved with, now taken as
                // Shift-JIS codes. That does no harm for a predefined class, whose stored ranges
                // the provider replaces.
                if (auto it = old.find(uid); it != old.end())
                    std::tie(c.ranges, count) = it->second;
                data = Component21(c, count);
            }
            Writer w;
            // The length is taken after the rewrite: a font section is 6 bytes shorter than in
            // 4.1, a component section with the same ranges 8.
            w.U32(impl).U32(uint32_t(data.size()));
            block.insert(block.end(), w.b.begin(), w.b.end());
            block.insert(block.end(), data.begin(), data.end());
        }
        Writer w;
        w.U32(GetU32(file, at)).U32(uint32_t(block.size()));
        out.insert(out.end(), w.b.begin(), w.b.end());
        out.insert(out.end(), block.begin(), block.end());
    }
    // Has to come before the table is appended, while what lies behind the header is still just
    // the records.
    PutU32(out, 24, uint32_t(out.size() - 128));
    const size_t table = out.size();
    out.insert(out.end(), file.begin() + long(128 + recordBytes), file.end());
    // A table entry has 12 bytes, with the plug-in ID at 4 and the version at 8: major number in
    // the low half, minor in the high half. Entries of other plug-ins keep their version.
    for (uint32_t i = 0; i < GetU32(file, 20); ++i)
        if (GetU32(out, table + 12 * i + 4) == kMosaicorPlugInID.Get())
            PutU32(out, table + 12 * i + 8, uint32_t(2) | uint32_t(1) << 16);
    return out;
}

TEST_F(StoredFormat21, ADocumentOfFormat21OpensWithUnicodeRanges)
{
    UIDRef document;
    ASSERT_EQ(m_handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    const UID workspace = InterfacePtr<IDocument>(document, IDocument::kDefaultIID)->GetDocWorkSpace();
    const UID family =
        InterfacePtr<IFontFamilyList>(db, workspace, IFontFamilyList::kDefaultIID)->GetFontFamilyUID(ZelString("Noto Sans CJK JP"), 1);
    const UID fontUID = db->NewUID(kCompositeFontBoss);
    std::vector<UID> parts;
    {
        InterfacePtr<ICompositeFontData> font(db, fontUID, ICompositeFontData::kDefaultIID);
        font->SetName(ZelString("Mincho Mix"));
        font->SetPostScriptName(ZelString("MinchoMix"));
        font->SetFileName(ZelString("Mincho Mix.cft"));
        font->SetFlagA(1);
        // The user's class comes last, at index 3, and so is asked first when a component is
        // looked up by code.
        for (const char* cls : {"Kanji", "Kana", "Alphabetic", "Marks"}) {
            InterfacePtr<ICompositeFontComponent> c(font->AddNewComponent());
            c->SetName(ZelString(cls));
            c->SetFontUID(family);
            c->SetStyleName(ZelString("Regular"));
            // Set to something other than zero, so that the zeros expected after opening can only
            // come from the conversion.
            c->SetSwitches(1);
            // Any range will do here. AsWrittenAt21 replaces it in three of the components, and
            // for Alphabetic the class table does so in the conversion.
            c->AddIdentityRange(0x30, 0x31, 1);
            parts.push_back(::GetUID(c.get()));
        }
        InterfacePtr<ICompositeFontComponent> marks(font->QueryComponent(3));
        marks->SetSize(90);
        marks->SetBaseline(-5);
        InterfacePtr<ICompositeFontList>(db, workspace, ICompositeFontList::kDefaultIID)->AddStyle(fontUID);
    }
    const std::string saved = m_folder.Path() + "/fonts.doc";
    ASSERT_TRUE(db->SaveAs(SysFile(saved)));
    ASSERT_EQ(m_handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);

    // Expected as "0041-0042>0041/0 3041-3045>3041/1": sorted by code although kana comes first
    // here, and the flag -1 of the roman range turned into 0.
    const RangeList kanaRun{{0x829f, 0x82a3, 0x829f, 1}, {0x41, 0x42, 0x41, -1}};
    const std::string old = m_folder.Path() + "/fonts-2.1.doc";
    WriteFile(old, AsWrittenAt21(ReadFile(saved), {{parts[0].Get(), {{{0x889f, 0x889f, 0x889f, 1}}, Writer::kOwnCount}},
                                                   {parts[1].Get(), {{{0x41, 0x41, 0x41, 1}}, Writer::kOwnCount}},
                                                   {parts[3].Get(), {kanaRun, Writer::kOwnCount}}}));
    ASSERT_EQ(m_handler->Open(SysFile(old), &document), 0) << ErrorUtils::ZelGetGlobalErrorString().GetPlatformString();
    db = document.GetDataBase();
    EXPECT_TRUE(InterfacePtr<IDocument>(document, IDocument::kDefaultIID)->IsConverted());
    auto* stored = host::DataBase::FromValue32(db->GetValue32());
    ASSERT_TRUE(stored);
    // Asks for the version of the stored section itself, which the file labelled 2.1.
    EXPECT_EQ(stored->SectionVersion(parts[3], kCompositeFontComponentImpl), (VersionID{kMosaicorPlugInID, 4, 1}));
    {
        InterfacePtr<ICompositeFontData> font(db, fontUID, ICompositeFontData::kDefaultIID);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetName().GetPlatformString(), "Mincho Mix");
        EXPECT_EQ(font->GetPostScriptName().GetPlatformString(), "MinchoMix");
        EXPECT_EQ(font->GetFileName().GetPlatformString(), "Mincho Mix.cft");
        EXPECT_EQ(font->GetFlagA(), 1);
        EXPECT_EQ(font->GetFlagB(), 1);
        ASSERT_EQ(font->CountComponents(), 4);
        const struct {
            const char* name;
            std::string ranges;
        } expected[] = {
            {"Kanji", "0000-FFFF>0000/1"},
            {"Kana", Text(Predefined("Kana"))},
            {"Alphabetic", Text(Predefined("Alphabetic"))},
            {"Marks", "0041-0042>0041/0 3041-3045>3041/1"},
        };
        for (int32_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(expected[i].name);
            InterfacePtr<ICompositeFontComponent> c(font->QueryComponent(i));
            ASSERT_TRUE(c);
            // Conversion changes the data of the objects and not their identity, so the references
            // inside the font still hold.
            EXPECT_EQ(::GetUID(c.get()), parts[size_t(i)]);
            EXPECT_EQ(c->GetName().GetPlatformString(), expected[i].name);
            EXPECT_EQ(c->GetFontUID(), family);
            EXPECT_EQ(c->GetStyleName().GetPlatformString(), "Regular");
            EXPECT_EQ(Text(c->GetRanges()), expected[i].ranges);
            EXPECT_EQ(c->GetSwitches(), (CompositeFontSwitches{0, 0, 0, 0})) << "format 2.1 had no switches";
        }
        InterfacePtr<ICompositeFontComponent> marks(font->QueryComponent(3));
        EXPECT_EQ(marks->GetSize(), 90);
        EXPECT_EQ(marks->GetBaseline(), -5);
        int32_t target = 0;
        InterfacePtr<ICompositeFontComponent> kana(font->FindComponentForCode(0x3043, &target));
        ASSERT_TRUE(kana);
        EXPECT_EQ(::GetUID(kana.get()), parts[3]) << "the user's class, asked before Kana";
    }
    ASSERT_EQ(m_handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);

    // A component whose range count reaches past its data refuses the open,
    // naming the object.
    const std::string damaged = m_folder.Path() + "/fonts-damaged.doc";
    // Made from the 4.1 file again, which the first opening did not touch. The count says 40
    // ranges, 400 bytes, and 20 bytes follow.
    WriteFile(damaged, AsWrittenAt21(ReadFile(saved), {{parts[3].Get(), {kanaRun, 40}}}));
    EXPECT_EQ(m_handler->Open(SysFile(damaged), &document), 1);
    const std::string error = ErrorUtils::ZelGetGlobalErrorString().GetPlatformString();
    EXPECT_NE(error.find("object " + std::to_string(parts[3].Get()) + ": the data of implementation " +
                         std::to_string(kCompositeFontComponentImpl.Get()) + " cannot be converted from format 2.1"),
              std::string::npos)
        << error;
    // The refused open leaves a global error behind; it is cleared so that it does not reach
    // shut-down or the next test.
    ErrorUtils::ZelSetGlobalErrorCode(0);
}

} // namespace
} // namespace mosaicor::test
