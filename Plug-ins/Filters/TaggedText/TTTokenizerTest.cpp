// The lexer as tables: a line in, the deliveries and the reported errors
// out. The sink answers an unknown tag as the story builder does, asking for
// it as text, so the re-delivered characters show in the tables.
#include "Plug-ins/Filters/TaggedText/TTTokenizer.h"

#include "Platform/Public/WideString.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace taggedtext {
namespace {

std::string Show(const std::u16string& text)
{
    std::string out;
    for (char c : zeltext::UTF16ToUTF8(text)) {
        if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string Hex(int32_t code)
{
    char b[16];
    std::snprintf(b, sizeof b, "%#05x", unsigned(code));
    return b;
}

class RecordingSink : public TTDeliverySink {
public:
    int Deliver(const TTDelivery& d) override
    {
        std::string line;
        if (d.code == kTTText) {
            line = "text '" + Show(*d.second) + "'";
        } else {
            line = Hex(d.code) + " " + (d.first ? "'" + Show(*d.first) + "'" : "-");
            if (d.second)
                line += " '" + Show(*d.second) + "'";
            if (!d.chain.empty()) {
                line += " [";
                for (size_t i = 0; i < d.chain.size(); ++i) {
                    const TTTagNode& n = d.chain[i];
                    line += (i ? ", " : "") + Show(n.name) + "=" + (n.value ? "'" + Show(*n.value) + "'" : "-") + "/" +
                            Hex(n.code);
                }
                line += "]";
            }
        }
        lines.push_back(line);
        return d.code == kTTUnknownTag ? kTTInsertAsText : 1;
    }
    std::vector<std::string> lines;
};

void AddHandlers(TTHandlerTable& table)
{
    table.Add({0, ClassID(0x1b03), ZelIID(0x1b06), u"cSize", u"cs", kTTHandlerTextAttribute});
    table.Add({0, ClassID(0x1b01), ZelIID(0x1b01), u"cColor", u"cc", kTTHandlerTextAttribute});
    table.Add({1, ClassID(0x1b26), ZelIID(0x1b06), u"pSpaceBefore", u"psb", kTTHandlerTextAttribute});
    table.Add({0, ClassID(0xb63d), ZelIID(0x1b01), u"tCellFillColor", u"tcfc", kTTHandlerCell});
    table.Add({0, ClassID(0xb60c), ZelIID(0xb614), u"tRowAttrHeight", u"trah", kTTHandlerRow});
    table.Add({0, ClassID(0xb60d), ZelIID(0xb614), u"tColAttrWidth", u"tcaw", kTTHandlerColumn});
    table.Add({0, ClassID(0xb662), ZelIID(0xb614), u"tBeforeSpace", u"tbs", kTTHandlerTable});
}

struct LexCase {
    const char* line; // UTF-8; the carriage return is the line's own
    std::vector<std::string> deliveries;
    std::vector<std::string> errors; // "code 'last text'"
    int result = kTTOK;
};

void RunCase(const LexCase& c)
{
    SCOPED_TRACE(c.line);
    TTHandlerTable handlers;
    AddHandlers(handlers);
    TTErrorList errors;
    errors.SetLine(7);
    RecordingSink sink;
    TTTokenizer tokenizer(sink, &handlers, errors);
    std::u16string line = zeltext::UTF8ToUTF16(c.line);
    EXPECT_EQ(tokenizer.ParseWholeLine(line), c.result);
    EXPECT_EQ(sink.lines, c.deliveries);
    std::vector<std::string> got;
    for (const TTErrorEntry& e : errors.Entries()) {
        EXPECT_EQ(e.line, 7);
        got.push_back(std::to_string(e.code) + " '" + Show(e.text) + "'");
    }
    EXPECT_EQ(got, c.errors);
}

TEST(TTTokenizer, TextAndEscapes)
{
    const LexCase cases[] = {
        {"plain text\r", {"text 'plain text\\r'"}, {}},
        {"\\<\r", {"text '<\\r'"}, {}},
        {"a\\\\b\r", {"text 'a\\b\\r'"}, {}},
        {"\\x\r", {"text 'x\\r'"}, {"5 'x'"}},
        {"a>b\r", {"text 'a>b\\r'"}, {"6 'a>'"}},
        {"a\\>b\r", {"text 'a>b\\r'"}, {}},
        // U+00C4 escapes like the backslash, in text too.
        {"\xc3\x84<x\r", {"text '<x\\r'"}, {}},
        {"caf\\\xc3\x84\r", {"text 'caf\xc3\x84\\r'"}, {}},
        // An escape that ends a last line without its line end is kept.
        {"end\\", {"text 'end\\'"}, {"5 'end\\'"}},
        // The story gets the eight characters; the ">" is still a stray one.
        {"\\<0x00E9>\r", {"text '<0x00E9>\\r'"}, {"6 '<0x00E9>'"}},
    };
    for (const LexCase& c : cases)
        RunCase(c);
}

TEST(TTTokenizer, TagsAndTheirDeliveries)
{
    const LexCase cases[] = {
        {"<ParaStyle:Body>text\r", {"0x007 'Body'", "text 'text\\r'"}, {}},
        {"<pstyle:Body>\r", {"0x007 'Body'", "text '\\r'"}, {}},
        {"<parastyle:Body>\r", {"0x171 'parastyle' 'Body'", "text '<parastyle:Body>'", "text '\\r'"}, {}},
        {"<DefineParaStyle:Body=<Nextstyle:Body><BasedOn:Normal>>\r",
         {"0x003 'Body' [Nextstyle='Body'/0x013, BasedOn='Normal'/0x014]", "text '\\r'"},
         {}},
        {"<ColorTable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\r",
         {"0x101 '' [Black='COLOR:CMYK:Process:0,0,0,1'/0x103]", "text '\\r'"},
         {}},
        {"<A:1<B:2>mid<C:3>>\r", {"0x171 'A' '1'", "text '<A:1<B:2>mid<C:3>>'", "text '\\r'"}, {}},
        {"<dks:Strict=<BeforeTable:x>>\r", {"0x107 'Strict' [BeforeTable='x'/0x10f]", "text '\\r'"}, {}},
        {"<DefineMojikumiStyle:M1=<MojikumiElement:1>>\r", {"0x108 'M1' [MojikumiElement='1'/0x19f]", "text '\\r'"}, {}},
        // A defining tag without a value is an unknown tag.
        {"<DefineParaStyle>\r", {"0x171 'DefineParaStyle'", "text '<DefineParaStyle>'", "text '\\r'"}, {}},
        // "=" followed by more than blanks keeps the value whole.
        {"<dps:A=B>\r", {"0x003 'A=B'", "text '\\r'"}, {}},
        {"<dps:A=  >\r", {"0x003 'A'", "text '\\r'"}, {}},
        {"<dps:A\\=<cSize:3>>\r", {"0x003 'A\\=' [cSize='3'/0x012]", "text '\\r'"}, {}},
        // Attribute tags by kind and level, names trimmed.
        {"< cSize :12>\r", {"0x012 ' cSize ' '12'", "text '\\r'"}, {}},
        {"<psb:6><cs:>\r", {"0x031 'psb' '6'", "0x012 'cs' ''", "text '\\r'"}, {}},
        {"<tcfc:Red><trah:10><tcaw:5><tbs:1>\r",
         {"0x39f 'tcfc' 'Red'", "0x35f 'trah' '10'", "0x37f 'tcaw' '5'", "0x33f 'tbs' '1'", "text '\\r'"},
         {}},
        // Escapes stay in the value; the name is matched without them.
        {"<cc:a\\:b\\>>\r", {"0x012 'cc' 'a\\:b\\>'", "text '\\r'"}, {}},
        {"<c\\Size:1>\r", {"0x012 'c\\Size' '1'", "text '\\r'"}, {}},
        {"<>\r", {"0x171 ''", "text '<>'", "text '\\r'"}, {}},
        {"<<x>\r", {"0x171 'x'", "text '<<x>'", "text '\\r'"}, {}},
        {"<TableStart:2,3:0:0<tCellFillColor:Red>>\r",
         {"0x27f '2,3:0:0' [tCellFillColor='Red'/0x39f]", "text '\\r'"},
         {}},
        {"<DefineTOCStyle:T=<x>>\r", {"0x171 'DefineTOCStyle' 'T='", "text '<DefineTOCStyle:T=<x>>'", "text '\\r'"}, {}},
    };
    for (const LexCase& c : cases)
        RunCase(c);
}

TEST(TTTokenizer, BrokenTags)
{
    const LexCase cases[] = {
        {"<ParaStyle:Bo\r", {"text 'ParaStyle:Bo\\r'"}, {"2 'ParaStyle:Bo\\r'"}},
        {"dy>\r", {"text 'dy>\\r'"}, {"6 'dy>'"}},
        {"<cColor:Red\r", {"text 'cColor:Red\\r'"}, {"2 'cColor:Red\\r'"}},
        // The fourth "<" is refused but opens a further third-level fragment:
        // the tag closes at the third ">", the last is a stray one.
        {"<a<b<c<d>>>>\r",
         {"0x171 'a'", "text '<a<b<c<d>>>'", "text '>\\r'"},
         {"3 'c'", "6 '>'"}},
        // Only the last fragment of an unclosed tag reaches the story.
        {"<A:1<B:2>tail\r", {"text 'B:2tail\\r'"}, {"2 'B:2tail\\r'"}},
        // The error keeps the last 20 characters.
        {"<abcdefghijklmnopqrstuvwxyz\r", {"text 'abcdefghijklmnopqrstuvwxyz\\r'"}, {"2 'hijklmnopqrstuvwxyz\\r'"}},
        // An escape at the very end of a last line without a line end, inside
        // a tag, stops the import.
        {"<cc:Red\\", {"text 'cc:Red\\'"}, {"2 'cc:Red\\'"}, kTTStopped},
    };
    for (const LexCase& c : cases)
        RunCase(c);
}

TEST(TTTokenizer, LongTagIsReadWhole)
{
    std::string value(1000, 'v');
    std::string line = "<cColor:" + value + ">\r";
    LexCase c{line.c_str(), {"0x012 'cColor' '" + value + "'", "text '\\r'"}, {}};
    RunCase(c);
}

TEST(TTTokenizer, SplitAndFind)
{
    TTSplit s = SplitAtSeparator(u"a\\:b\\\\:c", u':');
    EXPECT_EQ(s.name, u"a:b\\");
    EXPECT_EQ(s.count, 4);
    EXPECT_EQ(s.index, 6);
    TTSplit none = SplitAtSeparator(u"ab\\:", u':');
    EXPECT_EQ(none.count, -1);
    EXPECT_EQ(none.index, -1);
    EXPECT_EQ(FindUnescaped(u"a\\=b=c", u'='), 4u);
    EXPECT_EQ(FindUnescaped(u"abc", u'='), 3u);
}

} // namespace
} // namespace taggedtext
