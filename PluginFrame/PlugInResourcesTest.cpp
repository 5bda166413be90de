// Every resource kind: written from a description, compared byte for byte,
// read back and written again; damaged and truncated resources fail cleanly.
#include "Platform/Public/PlugInResources.h"
#include "PluginFrame/ResourceTool/Description.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    std::string digits;
    for (char c : hex)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return out;
}

std::string ToHex(const std::vector<uint8_t>& bytes)
{
    std::string s;
    char buf[4];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        s += buf;
    }
    return s;
}

struct KindCase {
    const char* description;
    const char* bytes; // hex, spaces for reading only
};

const KindCase kKindCases[] = {
    {"PluginVersion 1 { 0 0xb601 2 0 2 0 4 1 [0xfffe] }",
     "00000000 01b60000 02000000 00000000 02000000 00000000 04000000 01000000 01000000 feff"},
    {"ImplementationIDList 128 { 0x103 [0xb602 0xb603] }", "03010000 02000000 02b60000 03b60000"},
    {"520 1 { 0x101 [0x7e05] }", "01010000 01000000 057e0000"},
    {"ClassDescriptionTable 1 { 0xb605 0x1bed [ {0xb606 0xb608} ] }",
     "05b60000 ed1b0000 01000000 06b60000 08b60000"},
    {"AddInTable 1 { 0x21e 0 [] }", "1e020000 00000000 00000000"},
    {"ClassAndAddInTable 1 { [ {1 0x420d 0x130 [ {0x14f 0x4201} ]} {2 0x21e 0 []} ] }",
     "02000000 0100 0d420000 30010000 01000000 4f010000 01420000 0200 1e020000 00000000 00000000"},
    {"ImplementationAliasTable 1 { [ {0xb6f0 0xb608} ] }", "01000000 f0b60000 08b60000"},
    {"SuiteExtensionTable 1 { 0xb605 [ {0xb627 0x10453} ] }", "05b60000 01000000 27b60000 53040100"},
    {"LocaleIndex 1 { 504 [ {0xfffe 254 1} {0x101 5 15} ] }",
     "f8010000 02000000 feff fe00 01000000 0101 0500 0f000000"},
    {"StringTable 3 { 3 0 [ {\"Hello\" \"Grüß\"} ] }",
     "03000000 00000000 01000000 01000000 0500 48656c6c6f 01000000 0400 4772fcdf"},
    {"StringTable 5 { 5 0 [ {\"a\" \"あ\"} ] }", "05000000 00000000 01000000 01000000 0100 61 01000000 0200 82a0"},
    {"StringTable 1 { 1 312 [] }", "01000000 38010000 00000000"},
    {"FormatVersion 1 { 1 0 -1 4 1 }", "01000000 0000 ffffffff 04000000 01000000"},
    {"Schema 1 { 0 0 0xb608 4 1 [ {0x08 1 2} {0x09 2 72.0} {0x4004 3 [0 0 0 0]}"
     " {0xc001 4 0x07 0 [ {0x15 5 5} {0xc001 6 0x02 0 [ {0x04 7 2} ]} ]} ] }",
     "00000000 0000 08b60000 04000000 01000000 0400"
     " 0800 0100 02000000"
     " 0900 0200 0000000000005240"
     " 0440 0300 0400 00000000"
     " 01c0 0400 0700 00000000 0200"
     "   1500 0500 0500"
     "   01c0 0600 0200 0000 0100"
     "     0400 0700 02"},
    {"SchemaHistory 1 { [] }", "0000"},
    {"SchemaHistory 1 { [ {4 0 0x4201 4 1 [ {0x05 1 -1} {0x8001 2 0} ]} ] }",
     "0100 04000000 00000000 01420000 04000000 01000000 0200 0500 0100 ffff 0180 0200 0000"},
    {"SchemaReferenceList 1 { [] }", "0000"},
    {"SchemaReferenceList 2 { [ {2 0 0xb608 4 1} {7 0x10 0x9d01 0 307 0x20 4 1} ] }",
     "0200 0200 00000000 08b60000 04000000 01000000"
     " 0700 10000000 019d0000 00000000 33010000 20000000 04000000 01000000"},
    {"FormatConversionList 1 { [ {0 0 307} {0x9d00 2 1} ] }",
     "0200 00000000 00000000 33010000 009d0000 02000000 01000000"},
    {"ViewResource 1 { u32 0x7e10 u16 0x3333 u32 0x0603 str \"Key\" }",
     "107e0000 3333 03060000 01000000 0300 4b6579"},
    {"PanelDefinition 1 { 0x105 1 1 1100 0x7e20 2 0x7e20 \"Layers_WinMenu\" \"Main:&Type\" 1.5 }",
     "05010000 0100 01000000 4c04 207e0000 02000000 207e0000"
     " 01000000 0e00 4c61796572735f57696e4d656e75 01000000 0a00 4d61696e3a2654797065 000000000000f83f"},
    {"OrderedPanelList 1 { [0x7e20 0x7e21] }", "02000000 207e0000 217e0000"},
    {"ToolDefinition 1 { 0x7e30 0x810 0 3 1 0 0x7e31 200 0x7e01 }",
     "307e0000 10080000 00000000 03000000 01000000 00000000 317e0000 c800 017e0000"},
    {"MenuDefinition 1 { [ {0x7e40 \"Main:&Type:-\" 2.0 1} ] }",
     "01000000 407e0000 01000000 0c00 4d61696e3a26547970653a2d 0000000000000040 0100"},
    {"ActionDefinition 1 { [ {0x7e50 0x7e51 \"dynamic\" \"KBSCE Palette Menus\" 0 0x81 0 1} ] }",
     "01000000 507e0000 517e0000 01000000 0700 64796e616d6963"
     " 01000000 1300 4b42534345205061 6c65747465204d65 6e7573 0000 81000000 00000000 0100"},
    {"TipTable 1 { [ {0x7e60 \"Tip\"} ] }", "01000000 607e0000 01000000 0300 546970"},
    {"PanelViewTable 1 { [ {0x7e20 1100 0x7e01} ] }", "01000000 207e0000 4c040000 017e0000"},
    {"PluginDependencyList 1 { 0xfffe [ {0xb601 \"Gridmere\" 2 0} ] }",
     "feff 01000000 01b60000 01000000 0800 477269646d657265 02000000 00000000"},
    {"PluginIdentity 1 { 0x7e01 0x7e70 \"Greeter\" 1 }", "017e0000 707e0000 01000000 0700 47726565746572 01000000"},
    {"ErrorStringTable 1 { [ {0x1c02 \"Unable to read JPEG.\"} ] }",
     "0100 021c0000 14 556e61626c6520746f2072656164204a5045472e"},
    {"301 1 { u8 1 i32 -2 f64 0.5 str8 \"ab\" }", "01 feffffff 000000000000e03f 02 6162"},
};

TEST(PlugInResources, EveryKindHasItsExactBytesAndReadsBack)
{
    for (const auto& c : kKindCases) {
        SCOPED_TRACE(c.description);
        std::vector<win32::ResourceEntry> entries;
        ASSERT_EQ(zelres::CompileDescription(c.description, "case", ".", entries), "");
        ASSERT_EQ(entries.size(), 1u);
        const auto& e = entries[0];
        EXPECT_EQ(ToHex(e.data), ToHex(FromHex(c.bytes)));

        zelres::Decoded d = zelres::Decode(e.type, e.data);
        ASSERT_TRUE(d.ok) << d.error;
        std::vector<uint8_t> again;
        ASSERT_EQ(zelres::Encode(d.content, again), "");
        EXPECT_EQ(again, e.data);

        // Raw kinds take whatever bytes they are given; every other kind must
        // end exactly at its last field.
        if (std::holds_alternative<zelres::RawResource>(d.content))
            continue;
        for (size_t n = 0; n < e.data.size(); ++n) {
            std::vector<uint8_t> cut(e.data.begin(), e.data.begin() + static_cast<ptrdiff_t>(n));
            EXPECT_FALSE(zelres::Decode(e.type, cut).ok) << "cut to " << n << " bytes";
        }
        std::vector<uint8_t> longer = e.data;
        longer.push_back(0);
        zelres::Decoded extra = zelres::Decode(e.type, longer);
        EXPECT_FALSE(extra.ok);
        EXPECT_NE(extra.error.find("1 bytes left"), std::string::npos) << extra.error;
    }
}

TEST(PlugInResources, DamagedContentGivesTheReasonAndOffset)
{
    struct Case {
        uint32_t type;
        const char* bytes;
        const char* says;
    } cases[] = {
        {zelres::kTipTable, "01000000 607e0000 02000000 0300 546970", "marker 2 instead of 1 at byte 12"},
        {zelres::kTipTable, "01000000 607e0000 01000000 0900 546970", "string of 9 bytes runs past the end"},
        {zelres::kOrderedPanelList, "ffffffff 207e0000", "ends 4 bytes early at byte 8"},
        {zelres::kSchema, "00000000 0000 08b60000 04000000 01000000 0100 0b00 0100 00", "unknown schema field type 11"},
        {zelres::kSchema, "00000000 0000 08b60000 04000000 01000000 0100 01c0 0100 0300 0000 0000",
         "unknown schema count type 3"},
        {zelres::kSchemaReferenceList, "0100 0300 00000000", "unknown schema reference kind 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        zelres::Decoded d = zelres::Decode(c.type, FromHex(c.bytes));
        EXPECT_FALSE(d.ok);
        EXPECT_NE(d.error.find(c.says), std::string::npos) << d.error;
    }
}

TEST(PlugInResources, SchemaNestingHasACeiling)
{
    // Variable arrays nested one deeper than allowed, each with one element.
    std::vector<uint8_t> bytes = FromHex("00000000 0000 08b60000 04000000 01000000 0100");
    for (unsigned i = 0; i <= zelres::kMaxSchemaNesting; ++i) {
        auto field = FromHex("01c0 0100 0200 0000 0100");
        bytes.insert(bytes.end(), field.begin(), field.end());
    }
    auto leaf = FromHex("0400 0200 00");
    bytes.insert(bytes.end(), leaf.begin(), leaf.end());
    zelres::Decoded d = zelres::Decode(zelres::kSchema, bytes);
    EXPECT_FALSE(d.ok);
    EXPECT_NE(d.error.find("nest too deep"), std::string::npos) << d.error;
}

TEST(PlugInResources, DescriptionErrorsNameTheLine)
{
    struct Case {
        std::string description;
        const char* says;
    } cases[] = {
        {"Bogus 1 { }", "case:1: unknown resource kind 'Bogus'"},
        {"TipTable 0 { [] }", "case:1: expected a resource name from 1 to 65535"},
        {"TipTable 1 { [] }\nTipTable 1 { [] }", "case:2: resource 510/1 given twice"},
        {"OrderedPanelList 1 {\n [0x1ffffffff] }", "case:2: 0x1ffffffff is out of range"},
        {"OrderedPanelList 1 { [1 2 }", "expected a number, found '}'"},
        {"TipTable 1 { [ {1 \"open } ] }", "case:1: string not closed"},
        {"StringTable 3 { 3 0 [ {\"k\" \"あ\"} ] }", "outside code page 1252"},
        {"Schema 1 { 0 0 1 4 1 [ {0x0b 1 0} ] }", "unknown schema field type 11"},
        {"SchemaReferenceList 1 { [ {9 1 2 3 4} ] }", "unknown schema reference kind 9"},
        {"ClassDescriptionTable 1 { 1 0 [ 2 3 ] }", "expected '{', found '2'"},
        {"ErrorStringTable 1 { [ {1 \"" + std::string(256, 'x') + "\"} ] }", "too long"},
        {"301 1 { file \"no-such-file.bin\" }", "cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        std::vector<win32::ResourceEntry> entries;
        const std::string error = zelres::CompileDescription(c.description, "case", ".", entries);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(entries.empty());
    }
}

TEST(PlugInResources, SectionRoundTripsAndRejectsDamage)
{
    std::vector<win32::ResourceEntry> entries = {{119, 1, 1033, {1, 2, 3}}, {504, 7, 1033, {}}};
    const std::vector<uint8_t> section = win32::BuildResourceSection(entries);
    std::vector<win32::ResourceEntry> back;
    ASSERT_EQ(win32::ParseResourceSection(section, back), "");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].data, entries[0].data);
    EXPECT_EQ(back[1].name, 7u);
    EXPECT_TRUE(back[1].data.empty());

    for (size_t n = 0; n < section.size(); ++n) {
        std::vector<uint8_t> cut(section.begin(), section.begin() + static_cast<ptrdiff_t>(n));
        EXPECT_NE(win32::ParseResourceSection(cut, back), "") << "cut to " << n;
        EXPECT_TRUE(back.empty());
    }
    std::vector<win32::ResourceEntry> twice = {{119, 1, 1033, {}}, {119, 1, 1033, {}}};
    EXPECT_NE(win32::ParseResourceSection(win32::BuildResourceSection(twice), back).find("occurs twice"),
              std::string::npos);
}

} // namespace
