// Test support: IniTeX given a paragraph of WordParagraph as boxes (one per
// word piece), interword glue, discretionaries at the hyphenation points and
// the paragraph's fill, breaking it with its own line-breaking; the break
// positions it chose, in the paragraph's characters. Each piece's box is as
// high as its index, so the box dump of the broken lines names the pieces
// each line ends with.
#pragma once

#include "Required/Linwright/strategies/testing/FitFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace linwright::testing {

struct TexSettings {
    double measure = 220;
    double stretch = 1.0, shrink = 0.25; // shares of a blank
    int hyphenPenalty = 50;
};

// The pieces of the paragraph: their widths and where a line ending with
// each would break (the blank after a word included).
struct TexPiece {
    double width = 0;
    int32_t breakAt = 0;
    bool hyphen = false; // a hyphenation point follows
};

inline std::vector<TexPiece> TexPieces(const WordParagraph& p)
{
    std::vector<TexPiece> pieces;
    const std::u16string& t = p.text;
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && t[i] == u' ')
            ++i;
        if (i >= t.size())
            break;
        TexPiece piece;
        while (i < t.size() && t[i] != u' ') {
            piece.width += WordParagraph::WidthOf(t[i]);
            ++i;
            if (std::binary_search(p.points.begin(), p.points.end(), int32_t(i)) && i < t.size() && t[i] != u' ')
                break;
        }
        size_t end = i;
        piece.hyphen = end < t.size() && t[end] != u' ';
        while (end < t.size() && t[end] == u' ')
            ++end;
        piece.breakAt = int32_t(piece.hyphen ? i : end);
        pieces.push_back(piece);
    }
    return pieces;
}

// The paragraph in TeX's terms, set into box 1; with show, its dump to the log.
inline std::string TexParagraph(const WordParagraph& p, const TexSettings& s, bool show)
{
    const std::vector<TexPiece> pieces = TexPieces(p);
    std::ostringstream out;
    out.precision(10);
    out << "\\hsize=" << s.measure << "pt\\hyphenpenalty=" << s.hyphenPenalty << "\n\\setbox1\\vbox{\\noindent";
    for (size_t k = 0; k < pieces.size(); ++k) {
        out << "\\hbox to" << pieces[k].width << "pt{\\vrule height" << (k + 1) << "pt width0pt\\hss}";
        if (pieces[k].hyphen)
            out << "\\discretionary{\\hbox to" << WordParagraph::kHyphen << "pt{}}{}{}";
        else if (k + 1 < pieces.size())
            out << "\\hskip" << WordParagraph::kBlank << "pt plus" << WordParagraph::kBlank * s.stretch
                << "pt minus" << WordParagraph::kBlank * s.shrink << "pt";
        out << (k % 8 == 7 ? "\n" : "");
    }
    out << "\\par}\n";
    if (show)
        out << "\\showbox1\n";
    return out.str();
}

inline std::string TexPreamble()
{
    return "\\catcode`\\{=1 \\catcode`\\}=2 \\parindent=0pt \\parfillskip=0pt plus1fil \\pretolerance=-1 "
           "\\tolerance=10000 \\linepenalty=10 \\adjdemerits=0 \\doublehyphendemerits=0 \\finalhyphendemerits=0 "
           "\\hbadness=10000 \\vbadness=10000 \\showboxdepth=4 \\showboxbreadth=1000000 \\errorcontextlines=0\n";
}

// Runs tex -ini on source in folder (named job); false when it did not run.
inline bool RunTex(const std::string& folder, const std::string& job, const std::string& source)
{
    {
        std::ofstream f(folder + "/" + job + ".tex");
        f << source << "\\end\n";
    }
    const std::string command =
        "cd '" + folder + "' && tex -ini -interaction=batchmode './" + job + ".tex' > /dev/null 2>&1";
    return std::system(command.c_str()) == 0 || std::ifstream(folder + "/" + job + ".log").good();
}

// The break positions TeX chose for the paragraph; empty when tex did not
// run.
inline std::vector<int32_t> TexBreaks(const std::string& folder, const WordParagraph& p, const TexSettings& s)
{
    if (!RunTex(folder, "breaks", TexPreamble() + TexParagraph(p, s, true)))
        return {};
    const std::vector<TexPiece> pieces = TexPieces(p);
    std::ifstream log(folder + "/breaks.log");
    std::string line;
    std::vector<int32_t> breaks;
    int last = -1;
    while (std::getline(log, line)) {
        if (line.rfind(".\\hbox(", 0) == 0) {
            if (last > 0)
                breaks.push_back(pieces[size_t(last - 1)].breakAt);
            last = 0;
        } else if (line.rfind("..\\hbox(", 0) == 0 && last >= 0) {
            const int id = std::atoi(line.c_str() + 8);
            if (id > 0 && size_t(id) <= pieces.size())
                last = id;
        }
    }
    if (last > 0)
        breaks.push_back(pieces[size_t(last - 1)].breakAt);
    return breaks;
}

} // namespace linwright::testing
