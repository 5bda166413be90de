// Writes the resource description of the handler plug-in from the handler
// table, so that the implementation list and the classes the handlers are
// added to are never kept by hand beside the table.
#include "Plug-ins/Filters/Bracketon/TagHandlerRows.h"
#include "Plug-ins/Filters/TaggedText/TTErrorList.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

// The special-glyph handler goes to its class through the add-in table, the
// others through the class table.
constexpr uint32_t kSpecialGlyphHandler = 0x93bc;

void Hex(std::ostream& out, uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    out << text;
}

// A string of the description: quotes, backslashes and line feeds escaped.
void Quoted(std::ostream& out, const char* text)
{
    out << '"';
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\')
            out << '\\' << *c;
        else if (*c == '\n')
            out << "\\n";
        else
            out << *c;
    }
    out << '"';
}

// The import messages' English table, through the locale index 1020: the
// keys whose English text differs from them. The other languages have no
// texts here, so every language shows the English one or the key.
void DescribeMessages(std::ostream& out)
{
    out << "\n# The import messages (504) through the locale index 503/1020: the English table.\n"
           "LocaleIndex 1020 { 504 [ {0xfffe 254 1021} ] }\n"
           "StringTable 1021 { 254 0 [\n";
    for (const taggedtext::TTMessage& m : taggedtext::Messages())
        if (m.english) {
            out << "    {";
            Quoted(out, m.key);
            out << " ";
            Quoted(out, m.english);
            out << "}   # " << m.code << "\n";
        }
    out << "] }\n";
}

void Describe(std::ostream& out)
{
    using bracketon::HandlerRows;
    out << "# Resources of the tagged-text attribute handlers (plug-in 0x9301), written from the handler table.\n"
           "# Fields of PluginVersion: reserved, plug-in ID, version, host version, data format version, feature sets.\n"
           "PluginVersion 1 { 0 0x9301  1 0  2 0  1 0  [0xfffe] }\n\n"
           "# The implementation list (518): every handler.\n"
           "ImplementationIDList 518 { 0x103 [";
    const char* separator = "";
    for (const auto& row : HandlerRows()) {
        out << separator;
        Hex(out, row.implementation);
        separator = " ";
    }
    out << "] }\n\n# The class table (528): the service class of the host's marker and provider of no service, then\n"
           "# each handler added to its attribute class.\nClassAndAddInTable 528 { [\n"
           "    {1 0x9306 0 [ {0x2205 0x72f} {0x124 0x1d7} ]}\n";
    for (const auto& row : HandlerRows()) {
        if (row.attachedClass == 0 || row.implementation == kSpecialGlyphHandler)
            continue;
        out << "    {2 ";
        Hex(out, row.attachedClass);
        out << " 0 [ {0x9301 ";
        Hex(out, row.implementation);
        out << "} ]}   # " << row.longTag << "\n";
    }
    out << "] }\n\n# The add-in table (517).\n";
    for (const auto& row : HandlerRows())
        if (row.implementation == kSpecialGlyphHandler) {
            out << "AddInTable 517 { ";
            Hex(out, row.attachedClass);
            out << " 0 [ {0x9301 ";
            Hex(out, row.implementation);
            out << "} ] }   # " << row.longTag << "\n";
        }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: BracketonDescription <description to write>\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    Describe(out);
    DescribeMessages(out);
    out.close();
    if (!out) {
        std::cerr << "BracketonDescription: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
