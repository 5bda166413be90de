// Test support: hb-shape (HarfBuzz's command-line shaper) as the oracle of
// the layout engine's and the shapers' glyphs: the same text, face and
// features, its JSON read back as ShapedGlyph records (font units, clusters
// counted in UTF-16 units as ours are, advances along the line).
#pragma once

#include "Platform/Fontrel/Layout.h"
#include "Platform/Public/testing/PeerCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace fontrel::testing {

// What the layout engine promises: HarfBuzz's own defaults all off, so the
// oracle is told to turn them off too before a case's features.
inline constexpr const char* kHbDefaultsOff =
    "-abvm,-blwm,-ccmp,-locl,-mark,-mkmk,-rlig,-calt,-clig,-curs,-dist,-kern,-liga,-rclt,-vert,-ltra,-ltrm,-rand,"
    "-frac,-numr,-dnom,-trak";

// features: hb-shape's --features text ("" for its own defaults).
inline std::vector<ShapedGlyph> HbShape(const std::string& file, int index, std::u16string_view text,
                                        const std::string& features, bool vertical)
{
    std::ostringstream unicodes;
    std::vector<uint32_t> unitOfCharacter;
    for (size_t i = 0; i < text.size(); ++i) {
        unitOfCharacter.push_back(uint32_t(i));
        char32_t c = text[i];
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xd800) << 10) + (text[++i] - 0xdc00);
        unicodes << (unitOfCharacter.size() > 1 ? "," : "") << "U+" << std::hex << uint32_t(c);
    }
    const std::string command = "hb-shape --font-file='" + file + "' --face-index=" + std::to_string(index) +
                                " --no-glyph-names --output-format=json --cluster-level=1" +
                                (vertical ? " --direction=ttb" : " --direction=ltr") + " --features='" + features +
                                "' --unicodes=" + unicodes.str();
    const std::string out = testing_peer::RunPeer(command).output;
    std::vector<ShapedGlyph> glyphs;
    for (size_t at = out.find("{\"g\":"); at != std::string::npos; at = out.find("{\"g\":", at + 1)) {
        unsigned glyph = 0, character = 0;
        int dx = 0, dy = 0, ax = 0, ay = 0;
        if (std::sscanf(out.c_str() + at, "{\"g\":%u,\"cl\":%u,\"dx\":%d,\"dy\":%d,\"ax\":%d,\"ay\":%d}", &glyph,
                        &character, &dx, &dy, &ax, &ay) != 6)
            break;
        ShapedGlyph g;
        g.glyph = glyph;
        g.cluster = character < unitOfCharacter.size() ? unitOfCharacter[character] : 0xffffffffu;
        g.xOffset = dx;
        g.yOffset = dy;
        g.advance = vertical ? -ay : ax;
        glyphs.push_back(g);
    }
    EXPECT_FALSE(glyphs.empty()) << command << "\n" << out;
    return glyphs;
}

} // namespace fontrel::testing
