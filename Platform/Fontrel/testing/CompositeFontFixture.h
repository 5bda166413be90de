// Test support: the bytes of a composite-font file as the composite-font
// writer lays them out (a "typ1" container with "CID " and "name" tables, or
// the bare resource with CR LF line ends), built from a few fields, so that
// tests of the font engine and of the host's fonts have technology-4 fonts
// without the plug-in that writes them.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace fontrel::testing {

struct FixtureComponent {
    std::string fontName; // with its character-map suffix, as written
    std::string matrix = "1 0 0 1 0 0";
    std::vector<std::string> ranges; // "<0041> <005a> <0041> ", components after the first
};

struct FixtureFont {
    std::string postScriptName = "QTC-Fixture";
    std::string displayName = "Fixture";
    std::string styleName;
    std::vector<FixtureComponent> components;
};

inline std::string ResourceText(const FixtureFont& f, const std::string& end)
{
    std::string t;
    auto line = [&](const std::string& s) { t += s + end; };
    line("%!PS-" "Adobe-3.0 Resource-Font"); // the conventions' version 3.0 header line
    line("%QVOResourceSubCategory: RearrangedFont");
    line("%%DocumentNeededResources: ProcSet CIDInit");
    for (const FixtureComponent& c : f.components)
        line("%%+ Font " + c.fontName);
    line("%%IncludeResource: ProcSet CIDInit");
    for (const FixtureComponent& c : f.components)
        line("%%IncludeResource: font " + c.fontName);
    line("%%BeginResource: Font " + f.postScriptName);
    line("%%Version: 1");
    line("/CIDInit /ProcSet findresource begin");
    line("%QVOStartRearrangedFont");
    line("/" + f.postScriptName);
    line("[");
    for (const FixtureComponent& c : f.components)
        line("/" + c.fontName);
    line("] beginrearrangedfont");
    for (size_t i = 1; i < f.components.size(); ++i) {
        line(std::to_string(i) + " beginusematrix [" + f.components[i].matrix + "] endusematrix");
        line(std::to_string(i) + " usefont");
        line(std::to_string(f.components[i].ranges.size()) + " beginbfrange");
        for (const std::string& r : f.components[i].ranges)
            line(r);
        line("endbfrange");
    }
    line("endrearrangedfont");
    line("end");
    line("%%EndResource");
    line("%%EOF");
    return t;
}

inline void Be(std::string& out, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out += char((v >> (8 * i)) & 0xff);
}

// The container: header, four directory entries, "CID " at 76, then
// "CFMA", "RLBL" (empty here) and "name".
inline std::string ContainerBytes(const FixtureFont& f)
{
    const std::string text = ResourceText(f, "\r");
    std::string cid;
    Be(cid, 0x00010000, 4), Be(cid, 1, 2), Be(cid, 0, 2), Be(cid, uint32_t(text.size()), 4), Be(cid, 0, 4), Be(cid, 0, 4), Be(cid, 0, 2);
    cid += text;
    std::string cfma;
    Be(cfma, 0x00010000, 4), Be(cfma, 0, 2), Be(cfma, uint32_t(f.components.size()), 4);
    for (size_t i = 0; i < f.components.size() * 4; ++i)
        Be(cfma, 0, 2);
    std::string rlbl;
    Be(rlbl, 0x00010000, 4), Be(rlbl, 0, 4), Be(rlbl, 0, 2), Be(rlbl, 12, 2);
    const std::string texts[4] = {f.postScriptName, f.styleName, f.postScriptName, f.displayName};
    const int ids[4] = {1, 2, 6, 1}, encodings[4] = {0, 1, 0, 1};
    std::string name;
    Be(name, 0, 2), Be(name, 4, 2), Be(name, 54, 2);
    uint32_t offset = 0;
    for (int i = 0; i < 4; ++i) {
        Be(name, 1, 2), Be(name, uint32_t(encodings[i]), 2), Be(name, encodings[i] ? 11 : 0, 2), Be(name, uint32_t(ids[i]), 2);
        Be(name, uint32_t(texts[i].size()), 2), Be(name, offset, 2);
        offset += uint32_t(texts[i].size());
    }
    for (const std::string& s : texts)
        name += s;
    std::string out = "typ1";
    Be(out, 4, 2), Be(out, 128, 2), Be(out, 3, 2), Be(out, 112, 2);
    const uint32_t cidAt = 76, cfmaAt = cidAt + uint32_t(cid.size()), rlblAt = cfmaAt + uint32_t(cfma.size()),
                   nameAt = rlblAt + uint32_t(rlbl.size());
    auto entry = [&](const char* tag, uint32_t at, size_t length) {
        out += tag;
        Be(out, 0x51544346, 4), Be(out, at, 4), Be(out, uint32_t(length), 4);
    };
    entry("CFMA", cfmaAt, cfma.size());
    entry("CID ", cidAt, cid.size());
    entry("RLBL", rlblAt, rlbl.size());
    entry("name", nameAt, name.size());
    return out + cid + cfma + rlbl + name;
}

inline std::string BareBytes(const FixtureFont& f) { return ResourceText(f, "\r\n"); }

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A composite font of a Japanese base and a roman face for A-Z and a-z.
inline FixtureFont JapaneseWithRoman(const std::string& postScriptName, const std::string& displayName)
{
    FixtureFont f;
    f.postScriptName = postScriptName;
    f.displayName = displayName;
    f.components = {{"NotoSansCJKjp-Regular-UniJIS-UCS2-H", "1 0 0 1 0 0", {}},
                    {"DejaVuSans-UniJIS-UCS2-H", "0.5 0 0 0.5 0 -0.1", {"<0041> <005a> <0041> ", "<0061> <007a> <0061> "}}};
    return f;
}

} // namespace fontrel::testing
