// The placement-information writer: the client protocol's
// XmlWriter compiled in, with the file's layout rules.
//
// Safe form: the file is well-formed UTF-8 whatever the texts hold. The
// asset reference, the revision and the frame IDs are all converted from the
// host's code page to UTF-8 (not only the reference); a
// lone surrogate becomes U+FFFD; control characters (U+0000-U+001F, U+007F-
// U+009F) and the non-characters U+FFFE, U+FFFF are dropped, except tab, CR
// and LF, which are written as character references so that a reader's
// attribute normalisation keeps them.
#include "Plug-ins/Workflow/Workflow/PubInfo.h"

#include "Platform/Win32/CodePages.h"
#include "Workgroup/Kestrum/xml/XmlWriter.h"

#include <cstdio>
#include <sstream>

namespace workflow {

namespace {

// The writer with attributes whose values are already escaped.
class PubInfoXmlWriter : public kestrum::XmlWriter {
public:
    using XmlWriter::XmlWriter;
    void WriteEscapedAttribute(std::string_view name, const std::string& escaped)
    {
        if (name.empty() || !m_startTagOpen)
            return;
        m_out << ' ' << name << "=\"" << escaped << '"';
    }
};

} // namespace

std::string PubInfoText(const ZelString& text)
{
    std::u16string wide;
    if (!win32::FromCodePage(win32::CP_ACP, text.GetPlatformString(), wide))
        (void)win32::FromCodePage(1252, text.GetPlatformString(), wide); // every byte is a character there
    return PubInfoText(wide);
}

std::string PubInfoText(const std::u16string& wide)
{
    std::string out;
    char buffer[4];
    auto put = [&](uint32_t cp) {
        int n = 0;
        if (cp < 0x80)
            buffer[n++] = char(cp);
        else if (cp < 0x800)
            buffer[n++] = char(0xC0 | cp >> 6), buffer[n++] = char(0x80 | (cp & 0x3F));
        else if (cp < 0x10000)
            buffer[n++] = char(0xE0 | cp >> 12), buffer[n++] = char(0x80 | (cp >> 6 & 0x3F)),
            buffer[n++] = char(0x80 | (cp & 0x3F));
        else
            buffer[n++] = char(0xF0 | cp >> 18), buffer[n++] = char(0x80 | (cp >> 12 & 0x3F)),
            buffer[n++] = char(0x80 | (cp >> 6 & 0x3F)), buffer[n++] = char(0x80 | (cp & 0x3F));
        out.append(buffer, size_t(n));
    };
    for (size_t i = 0; i < wide.size(); ++i) {
        uint32_t cp = wide[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            cp = 0x10000 + (cp - 0xD800) * 0x400 + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        switch (cp) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        case '\t': out += "&#9;"; continue;
        case '\n': out += "&#10;"; continue;
        case '\r': out += "&#13;"; continue;
        default: break;
        }
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xFFFE || cp == 0xFFFF)
            continue;
        put(cp);
    }
    return out;
}

std::string PubInfoNumber(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

std::string WritePubInfo(const PubInfoModel& model)
{
    std::ostringstream text;
    PubInfoXmlWriter w(text, true, true);
    auto num = [&](const char* name, double v) { w.WriteEscapedAttribute(name, PubInfoNumber(v)); };
    w.WriteDeclaration();
    w.StartElement("PubInfo");
    w.WriteEscapedAttribute("pubRevision", "1");
    w.StartElement("Geometry");
    w.StartElement("Spreads");
    for (const PubInfoSpread& s : model.spreads) {
        w.StartElement("Spread");
        w.WriteEscapedAttribute("label", s.label);
        num("w", s.width);
        num("h", s.height);
        w.StartElement("Pages");
        for (const PubInfoPage& p : s.pages) {
            w.StartElement("Page");
            num("x", p.x);
            num("y", p.y);
            num("w", p.width);
            num("h", p.height);
            w.EndElement("Page");
        }
        w.EndElement("Pages");
        w.StartElement("Frames");
        for (const PubInfoFrame& f : s.frames) {
            w.StartElement("Frame");
            w.WriteEscapedAttribute("id", f.id);
            num("x", f.x);
            num("y", f.y);
            num("w", f.width);
            num("h", f.height);
            w.EndElement("Frame");
        }
        w.EndElement("Frames");
        w.EndElement("Spread");
    }
    w.EndElement("Spreads");
    w.EndElement("Geometry");
    w.StartElement("Usage");
    w.StartElement("Placements");
    for (const PubInfoPlacement& p : model.placements) {
        w.StartElement("Placement");
        w.WriteEscapedAttribute("assetRef", p.assetRef);
        w.WriteEscapedAttribute("assetRevision", p.assetRevision);
        w.WriteEscapedAttribute("isDummy", p.isDummy ? "1" : "0");
        w.StartElement("FrameRefs");
        for (const std::string& ref : p.frameRefs) {
            w.StartElement("FrameRef");
            w.WriteEscapedAttribute("frameId", ref);
            w.EndElement("FrameRef");
        }
        w.EndElement("FrameRefs");
        w.EndElement("Placement");
    }
    w.EndElement("Placements");
    w.EndElement("Usage");
    w.EndElement("PubInfo");
    w.NewLine(); // the file ends with one CR LF
    return text.str();
}

} // namespace workflow
