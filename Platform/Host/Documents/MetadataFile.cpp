// Metadata files: RDF/XML read with expat into a small element tree, then
// the properties of every rdf:Description taken into their fields; written
// as one rdf:Description. The common text properties use the Dublin Core
// elements (title, creator, description, subject, rights), so other readers
// find them; the rest use the host's own namespace.
//
// Refused: a document type declaration (and so every entity declaration),
// an entity declaration, input past the bound, elements nested deeper than
// kMaxDepth, and bytes that are no well-formed XML or hold no rdf:RDF.
#include "Platform/Host/Documents/MetadataFile.h"

#include "Platform/Public/IZelStream.h"

#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>

namespace host {

namespace {

constexpr std::string_view kRDF = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kDC = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kXML = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kOwn = "http://ns.veltrane.org/metadata/1.0/";
// Besides bounding the tree, this bounds the recursion in FragmentWriter and in the destruction of
// nested elements, which go one call deeper for each level.
constexpr int kMaxDepth = 64;

// A name is matched by namespace and local part only. The prefix is a file's free choice and is
// kept just so that an additional property can be written again in a familiar form.
struct Name {
    std::string space, local, prefix;
    bool Is(std::string_view s, std::string_view l) const { return space == s && local == l; }
};

struct Attribute {
    Name name;
    std::string value;
};

struct Element {
    Name name;
    std::vector<Attribute> attributes;
    // Children are held by pointer so that their addresses stay the same when the vector grows.
    // Parse::open and the lists from Items keep raw pointers to them.
    std::vector<std::unique_ptr<Element>> children;
    // Holds all text directly inside the element, joined across its children and including any
    // line breaks and indentation between them.
    std::string text;

    const std::string* Attr(std::string_view space, std::string_view local) const
    {
        for (const Attribute& a : attributes)
            if (a.name.Is(space, local))
                return &a.value;
        return nullptr;
    }
};

// expat's names in triplet form: "uri local prefix", "uri local" or "local".
Name SplitName(const char* raw)
{
    Name n;
    std::string s(raw);
    // The separator is the one given to XML_ParserCreateNS. U+0001 is no legal XML character, so
    // it can't be part of a name or namespace. The dc:title element arrives as the Dublin Core
    // URI, title and dc; without a prefix the third part is missing.
    const size_t first = s.find('\x01');
    if (first == std::string::npos) {
        n.local = s;
        return n;
    }
    n.space = s.substr(0, first);
    const size_t second = s.find('\x01', first + 1);
    n.local = s.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos)
        n.prefix = s.substr(second + 1);
    return n;
}

// The state behind expat's callbacks. root owns the tree, and open is the path from the root to
// the element being read, so its last entry is where text and children go.
struct Parse {
    XML_Parser parser = nullptr;
    std::unique_ptr<Element> root;
    std::vector<Element*> open;
    std::string refused;

    void Refuse(const char* why)
    {
        // Only the first reason is kept. expat can still make a callback or two after a stop, and
        // those must not replace the reason that caused it.
        if (refused.empty())
            refused = why;
        // XML_FALSE makes the stop final, so XML_Parse returns an error. ParseMetadataFile
        // therefore looks at refused before it looks at expat's own error.
        XML_StopParser(parser, XML_FALSE);
    }
    static void Start(void* user, const char* name, const char** attrs)
    {
        auto* p = static_cast<Parse*>(user);
        // The root sees a size of 0, so elements at levels 1 to 64 are accepted and one at level
        // 65 is refused.
        if (int(p->open.size()) >= kMaxDepth)
            return p->Refuse("elements nested too deep");
        auto e = std::make_unique<Element>();
        e->name = SplitName(name);
        // expat passes names and values in turn, ended by a null pointer, hence the step of two.
        for (int i = 0; attrs[i]; i += 2)
            e->attributes.push_back({SplitName(attrs[i]), attrs[i + 1]});
        // The plain pointer is taken before the element is moved into its owner, since e is null
        // afterwards and open still needs the address.
        Element* raw = e.get();
        if (p->open.empty()) {
            p->root = std::move(e);
        } else {
            p->open.back()->children.push_back(std::move(e));
        }
        p->open.push_back(raw);
    }
    static void End(void* user, const char*)
    {
        auto* p = static_cast<Parse*>(user);
        // After a refusal in Start, expat may still report the end of an empty element that was
        // never pushed. The path can then be one short, which does no harm as the tree is thrown
        // away.
        if (!p->open.empty())
            p->open.pop_back();
    }
    static void Text(void* user, const char* s, int len)
    {
        auto* p = static_cast<Parse*>(user);
        // expat may deliver one run of text in several pieces, for example around a line break or
        // a character reference, so each piece is appended and not assigned.
        if (!p->open.empty())
            p->open.back()->text.append(s, size_t(len));
    }
    static void Doctype(void* user, const char*, const char*, const char*, int)
    {
        static_cast<Parse*>(user)->Refuse("a document type declaration");
    }
    static void Entity(void* user, const char*, int, const char*, int, const char*, const char*, const char*,
                       const char*)
    {
        static_cast<Parse*>(user)->Refuse("an entity declaration");
    }
};

std::string Trimmed(const std::string& s)
{
    // For two spaces, then ab, then a line break, b is 2 and the last kept position is 3, which
    // gives a length of 2. Text of white space alone has no first position and returns empty.
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The items of an rdf:Alt, rdf:Seq or rdf:Bag value, or the element's own
// text as one item.
std::vector<const Element*> Items(const Element& property)
{
    // The pointers lead into the tree and live only as long as it does. A property without a
    // container gives an empty list, and AltText and ListTexts then turn to the property's own
    // text.
    std::vector<const Element*> items;
    for (const auto& c : property.children)
        if (c->name.space == kRDF && (c->name.local == "Alt" || c->name.local == "Seq" || c->name.local == "Bag"))
            for (const auto& li : c->children)
                if (li->name.Is(kRDF, "li"))
                    items.push_back(li.get());
    return items;
}

// A language alternative's text: the default language's, else the first.
std::string AltText(const Element& property)
{
    const std::vector<const Element*> items = Items(property);
    // Plain text is trimmed because it may carry the file's indentation. The text of an rdf:li is
    // returned as written, so spaces that belong to a value survive.
    if (items.empty())
        return Trimmed(property.text);
    for (const Element* li : items)
        if (const std::string* lang = li->Attr(kXML, "lang"); lang && *lang == "x-default")
            return li->text;
    return items.front()->text;
}

std::vector<std::string> ListTexts(const Element& property)
{
    std::vector<std::string> out;
    const std::vector<const Element*> items = Items(property);
    if (items.empty()) {
        // Blank plain text adds no item, so an empty subject element gives no keywords, not one
        // empty keyword.
        if (std::string t = Trimmed(property.text); !t.empty())
            out.push_back(t);
        return out;
    }
    for (const Element* li : items)
        out.push_back(li->text);
    return out;
}

// A struct's fields: the children of an rdf:li of parse type Resource, or
// of the rdf:Description inside it, or its attributes.
std::map<std::string, std::string> StructFields(const Element& li)
{
    std::map<std::string, std::string> fields;
    const Element* holder = &li;
    for (const auto& c : li.children)
        if (c->name.Is(kRDF, "Description"))
            holder = c.get();
    // Attributes are read first and child elements second into the same map, so a field given both
    // ways takes the child's text. The namespace test also leaves out rdf:parseType on the item
    // itself.
    for (const Attribute& a : holder->attributes)
        if (a.name.space == kOwn)
            fields[a.name.local] = a.value;
    for (const auto& c : holder->children)
        if (c->name.space == kOwn)
            fields[c->name.local] = c->text;
    return fields;
}

// ---- writing ---------------------------------------------------------------

// Valid UTF-8 with XML's characters only: other control characters are
// left out and broken sequences become U+FFFD.
std::string XMLText(const std::string& s, bool attribute)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"':
                // A quote would end an attribute value, as the writers here put those in double
                // quotes; in element text it can stand as it is.
                out += attribute ? "&quot;" : "\"";
                break;
            case '\t':
            case '\n':
            case '\r':
                // A parser turns a plain tab or line break in an attribute value into a space.
                // Written as character references, they come back unchanged.
                if (attribute)
                    out += c == '\t' ? "&#9;" : c == '\n' ? "&#10;" : "&#13;";
                else
                    out += char(c);
                break;
            default:
                if (c >= 0x20 && c != 0x7f)
                    out += char(c);
            }
            continue;
        }
        const int length = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
        // The end of the string is checked before any following byte is read, so a sequence cut
        // off at the end counts as broken.
        bool ok = length > 0 && i + size_t(length) <= s.size();
        // The lead byte gives its low bits and each following byte six more. For the bytes C3 A9
        // that is 3, then 3 shifted by 6 plus 0x29, which makes 0xE9.
        uint32_t code = length == 4 ? c & 0x07u : length == 3 ? c & 0x0fu : c & 0x1fu;
        for (int k = 1; ok && k < length; ++k) {
            const auto n = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = (n & 0xc0) == 0x80;
            code = (code << 6) | (n & 0x3fu);
        }
        // Rejects code points that have a shorter form, surrogates, two code points XML doesn't
        // allow, and values past Unicode's end. The bytes E0 80 AF give 0x2F, which is below 0x800
        // and so is refused.
        ok = ok && !(length == 3 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff) || code == 0xfffe || code == 0xffff)) &&
             !(length == 4 && (code < 0x10000 || code > 0x10ffff));
        if (ok) {
            out.append(s, i, size_t(length));
            i += size_t(length);
        } else {
            out += "\xef\xbf\xbd";
            // Moves on by one byte only, so that a good character after a broken lead byte isn't
            // lost: C3 followed by the letter A gives U+FFFD and then A.
            ++i;
        }
    }
    return out;
}

// Writes an element read from a file again, its namespaces declared on the
// outermost one (prefixes renamed where one prefix meant two namespaces).
class FragmentWriter {
public:
    std::string Write(const Element& e)
    {
        // All names are gathered before anything is written, because the outermost start tag must
        // declare the namespaces that are used deeper inside.
        Collect(e);
        std::string body;
        Emit(e, body, true);
        return body;
    }

private:
    void Collect(const Element& e)
    {
        Use(e.name);
        for (const Attribute& a : e.attributes)
            Use(a.name);
        for (const auto& c : e.children)
            Collect(*c);
    }
    void Use(const Name& n)
    {
        // A namespace keeps the first prefix it was given. Names without a namespace need none,
        // and the xml prefix is built into XML and needs no declaration.
        if (n.space.empty() || n.space == kXML || m_prefixes.count(n.space))
            return;
        std::string prefix = n.prefix.empty() ? "ns" : n.prefix;
        // If two namespaces both use the prefix a, the second becomes a1. Namespaces without a
        // prefix become ns, ns1 and so on. The names xml and xmlns are reserved and are numbered
        // as well.
        for (int k = 1; m_taken.count(prefix) || prefix == "xml" || prefix == "xmlns"; ++k)
            prefix = (n.prefix.empty() ? "ns" : n.prefix) + std::to_string(k);
        m_taken.insert({prefix, n.space});
        m_prefixes[n.space] = prefix;
    }
    std::string QName(const Name& n) const
    {
        if (n.space.empty())
            return n.local;
        if (n.space == kXML)
            return "xml:" + n.local;
        // Collect has seen every name that Emit writes, so the lookup finds an entry; at would
        // throw for a name that was skipped.
        return m_prefixes.at(n.space) + ":" + n.local;
    }
    void Emit(const Element& e, std::string& out, bool outermost) const
    {
        out += "<" + QName(e.name);
        // No default namespace is ever declared, so an unprefixed name stays without a namespace.
        // As the fragment declares all it uses, it can be placed inside any other element.
        if (outermost)
            for (const auto& [space, prefix] : m_prefixes)
                out += " xmlns:" + prefix + "=\"" + XMLText(space, true) + "\"";
        for (const Attribute& a : e.attributes)
            out += " " + QName(a.name) + "=\"" + XMLText(a.value, true) + "\"";
        if (e.children.empty() && e.text.empty()) {
            out += "/>";
            return;
        }
        out += ">";
        if (e.children.empty())
            out += XMLText(e.text, false);
        for (const auto& c : e.children)
            Emit(*c, out, false);
        out += "</" + QName(e.name) + ">";
    }

    std::map<std::string, std::string> m_prefixes; // namespace to prefix
    std::map<std::string, std::string> m_taken;    // prefix to namespace
};

// Where each additional property read so far lies among the extras.
using ExtraIndex = std::map<std::pair<std::string, std::string>, size_t>;

// Takes one property (an element of an rdf:Description) into the values.
void TakeProperty(const Element& p, MetadataValues& v, ExtraIndex& index)
{
    const Name& n = p.name;
    if (n.space == kDC && n.local == "title")
        v.title = ZelString(AltText(p));
    else if (n.space == kDC && n.local == "description")
        v.description = ZelString(AltText(p));
    else if (n.space == kDC && n.local == "rights")
        v.notice = ZelString(AltText(p));
    else if (n.space == kDC && n.local == "creator") {
        // Several creators become one author: the items A and B give the text A; B.
        // WriteMetadataFile puts that out as a single item, which reads back as the same text.
        std::string joined;
        for (const std::string& s : ListTexts(p))
            joined += (joined.empty() ? "" : "; ") + s;
        v.author = ZelString(joined);
    } else if (n.space == kDC && n.local == "subject") {
        // Cleared first, so that a second subject element replaces the first one's keywords, in
        // line with the single fields, where the last value wins.
        v.keywords.clear();
        for (const std::string& s : ListTexts(p))
            v.keywords.emplace_back(s);
    } else if (n.space == kOwn && (n.local == "CreateDate" || n.local == "ModifyDate")) {
        (n.local == "CreateDate" ? v.creationDate : v.modificationDate) =
            ParseMetadataDateTime(Trimmed(p.text)).value_or(metadata::DateTime{});
    } else if (n.space == kOwn && n.local == "CreatorTool")
        v.creatorTool.name = ZelString(p.text);
    else if (n.space == kOwn && n.local == "BaseURL")
        v.baseURL = ZelString(p.text);
    else if (n.space == kOwn && n.local == "Nickname")
        v.nickname = ZelString(p.text);
    else if (n.space == kOwn && n.local == "WebStatement")
        v.ownerURL = ZelString(p.text);
    else if (n.space == kOwn && n.local == "Marked") {
        const std::string t = Trimmed(p.text);
        v.copyrighted = t == "True" ? IRightsMetadata::kCopyrighted
                        : t == "False" ? IRightsMetadata::kPublicDomain
                                       : IRightsMetadata::kUnknown;
    } else if (n.space == kOwn && n.local == "Jobs") {
        v.jobs.clear();
        // Only items of a container make jobs; plain text in the element gives none. A field that
        // the item lacks becomes an empty string through the map's operator.
        for (const Element* li : Items(p)) {
            std::map<std::string, std::string> f = StructFields(*li);
            v.jobs.push_back({ZelString(f["name"]), ZelString(f["id"])});
        }
    } else {
        // Anything not matched above ends here, including other elements of the two known
        // namespaces. It is kept as XML text, because the element tree goes away when parsing
        // ends.
        MetadataValues::Extra extra{n.space, n.local, FragmentWriter().Write(p)};
        // The index offered is the place the new extra would take. If the name is already known,
        // at holds its old place and the extra there is replaced, so each name appears once and
        // keeps its position.
        const auto [at, added] = index.try_emplace({n.space, n.local}, v.extras.size());
        if (added)
            v.extras.push_back(std::move(extra));
        else
            v.extras[at->second] = std::move(extra);
    }
}

// Searches depth first. Called with depth 2 it looks at the root, its children and its
// grandchildren, so rdf:RDF may sit inside up to two wrapping elements.
const Element* FindRDF(const Element& e, int depth)
{
    if (e.name.Is(kRDF, "RDF"))
        return &e;
    if (depth == 0)
        return nullptr;
    for (const auto& c : e.children)
        if (const Element* r = FindRDF(*c, depth - 1))
            return r;
    return nullptr;
}

// Works in both directions by way of a ZelString: when writing, the text goes in through z; when
// reading, z is overwritten and its content is taken back.
void XferText(IZelStream* s, std::string& text)
{
    ZelString z(text);
    s->XferString(z);
    text = z.GetPlatformString();
}

void XferDate(IZelStream* s, metadata::DateTime& d)
{
    // The stream moves signed 16-bit numbers while the fields are unsigned. Casting there and back
    // keeps all 16 bits, so even a value above 32767 returns unchanged.
    for (uint16_t* f : {&d.year, &d.month, &d.day, &d.hour, &d.minute, &d.second}) {
        auto v = int16_t(*f);
        s->XferInt16(v);
        *f = uint16_t(v);
    }
}

template <class T, class F>
void XferList(IZelStream* s, std::vector<T>& list, F each)
{
    // When writing, n is the number of items; when reading, XferInt32 replaces it with the stored
    // count. A negative count runs the loop zero times and leaves the list empty.
    auto n = int32_t(list.size());
    s->XferInt32(n);
    if (s->IsReading()) {
        list.clear();
        // A damaged count stops at the stream's end: each item reads at
        // least its text's count.
        for (int32_t i = 0; i < n && s->GetStreamState() == kStreamStateGood; ++i) {
            T item{};
            each(item);
            list.push_back(std::move(item));
        }
    } else {
        for (T& item : list)
            each(item);
    }
}

} // namespace

// The order of these calls is the stored layout, for reading and writing alike. No field is
// tagged, so a field moved, added or removed here would make documents already stored read
// wrongly.
void MetadataValues::ReadWrite(IZelStream* s)
{
    for (ZelString* t : {&title, &author, &description})
        s->XferString(*t);
    XferList(s, keywords, [&](ZelString& k) { s->XferString(k); });
    XferDate(s, creationDate);
    XferDate(s, modificationDate);
    for (ZelString* t : {&creatorTool.name, &baseURL, &nickname})
        s->XferString(*t);
    s->XferInt32(copyrighted);
    s->XferString(notice);
    s->XferString(ownerURL);
    XferList(s, jobs, [&](IVeltraneBasicJobMetaData::Job& j) {
        s->XferString(j.name);
        s->XferString(j.id);
    });
    XferList(s, extras, [&](Extra& e) {
        XferText(s, e.space);
        XferText(s, e.name);
        XferText(s, e.xml);
    });
}

// What the document already has wins. The file supplies only single values that are unset here,
// and list entries that aren't present yet.
void MetadataValues::Append(const MetadataValues& file)
{
    for (auto [mine, theirs] : {std::pair{&title, &file.title}, {&author, &file.author},
                                {&description, &file.description}, {&creatorTool.name, &file.creatorTool.name},
                                {&baseURL, &file.baseURL}, {&nickname, &file.nickname}, {&notice, &file.notice},
                                {&ownerURL, &file.ownerURL}})
        if (mine->GetPlatformString().empty())
            *mine = *theirs;
    if (!creationDate.IsSet())
        creationDate = file.creationDate;
    if (!modificationDate.IsSet())
        modificationDate = file.modificationDate;
    // Unknown counts as not set, so a file can supply a status but can't overrule one already
    // chosen.
    if (copyrighted == IRightsMetadata::kUnknown)
        copyrighted = file.copyrighted;
    std::set<std::string> haveKeywords;
    for (const ZelString& k : keywords)
        haveKeywords.insert(k.GetPlatformString());
    // insert answers whether the keyword is new, which also drops repeats within the file: a, b
    // joined with b, c, c gives a, b, c. The existing order stays and new words go to the end.
    for (const ZelString& k : file.keywords)
        if (haveKeywords.insert(k.GetPlatformString()).second)
            keywords.push_back(k);
    std::set<std::pair<std::string, std::string>> haveJobs;
    for (const auto& j : jobs)
        haveJobs.insert({j.name.GetPlatformString(), j.id.GetPlatformString()});
    // A job is the same only if both name and id match, so two jobs that share a name but differ
    // in id are both kept.
    for (const auto& j : file.jobs)
        if (haveJobs.insert({j.name.GetPlatformString(), j.id.GetPlatformString()}).second)
            jobs.push_back(j);
    std::set<std::pair<std::string, std::string>> haveExtras;
    for (const Extra& e : extras)
        haveExtras.insert({e.space, e.name});
    // Extras are compared by namespace and name, not by content. If both sides have the property,
    // the document's XML stays, even where the file's value differs.
    for (const Extra& e : file.extras)
        if (haveExtras.insert({e.space, e.name}).second)
            extras.push_back(e);
}

std::optional<MetadataValues> ParseMetadataFile(std::string_view bytes, std::string* why)
{
    auto fail = [&](std::string reason) -> std::optional<MetadataValues> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    // Checked before the parser exists, and so before the size is narrowed to int for XML_Parse.
    if (int64_t(bytes.size()) > metadata::kMaxMetadataFileSize)
        return fail("larger than a metadata file may be");
    Parse p;
    // Declared after p, so the parser is freed first and the state its callbacks point to outlives
    // it. The wrapper also frees it on each early return below.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(XML_ParserCreateNS(nullptr, '\x01'),
                                                                                 XML_ParserFree);
    if (!parser)
        return fail("out of memory");
    p.parser = parser.get();
    // Makes expat add the prefix as a third part of each name; SplitName needs it to fill prefix,
    // and FragmentWriter to keep the file's prefixes.
    XML_SetReturnNSTriplet(p.parser, 1);
    XML_SetUserData(p.parser, &p);
    XML_SetElementHandler(p.parser, &Parse::Start, &Parse::End);
    XML_SetCharacterDataHandler(p.parser, &Parse::Text);
    XML_SetStartDoctypeDeclHandler(p.parser, &Parse::Doctype);
    XML_SetEntityDeclHandler(p.parser, &Parse::Entity);
    XML_SetParamEntityParsing(p.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    // The whole input goes in as one final piece, so a file that breaks off in the middle is an
    // error and doesn't give a partial result.
    const XML_Status status = XML_Parse(p.parser, bytes.data(), int(bytes.size()), XML_TRUE);
    // A refusal stops the parser and so fails the status too. Testing it first reports the actual
    // reason, not expat's general message about an aborted parse.
    if (!p.refused.empty())
        return fail(p.refused);
    if (status != XML_STATUS_OK)
        return fail(std::string("no well-formed XML: ") + XML_ErrorString(XML_GetErrorCode(p.parser)));
    const Element* rdf = p.root ? FindRDF(*p.root, 2) : nullptr;
    if (!rdf)
        return fail("no RDF metadata");
    MetadataValues v;
    // One index serves all the descriptions, so a property repeated in a second rdf:Description
    // replaces the first and isn't listed twice.
    ExtraIndex index;
    for (const auto& d : rdf->children) {
        if (!d->name.Is(kRDF, "Description"))
            continue;
        // RDF allows a simple property to be written as an attribute of the description. These are
        // read before the child elements, so an element of the same name wins.
        for (const Attribute& a : d->attributes) {
            if (a.name.space.empty() || a.name.space == kRDF || a.name.space == kXML)
                continue;
            // The attribute is dressed as an element with text and no children, so TakeProperty
            // handles both forms alike. An unknown one is therefore written back later as an
            // element.
            Element simple;
            simple.name = a.name;
            simple.text = a.value;
            TakeProperty(simple, v, index);
        }
        for (const auto& property : d->children)
            TakeProperty(*property, v, index);
    }
    return v;
}

std::optional<std::string> ReadMetadataFileBytes(const std::string& path, std::string* why)
{
    auto fail = [&](const char* reason) -> std::optional<std::string> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f)
        return fail("cannot be opened");
    struct stat st {};
    // The check is made on the open handle and not on the path, so it concerns the very file that
    // is read. A directory, which some systems let fopen open, ends here.
    if (fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode))
        return fail("no regular file");
    std::string bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
        // The size is measured as the bytes arrive, so a file that grows during the reading is
        // still held to the bound, and the string never exceeds it.
        if (int64_t(bytes.size() + n) > metadata::kMaxMetadataFileSize)
            return fail("larger than a metadata file may be");
        bytes.append(buffer, n);
    }
    // fread gives 0 both at the end and on an error; only this test tells them apart, so that a
    // half-read file isn't taken for a whole one.
    if (std::ferror(f.get()))
        return fail("cannot be read");
    return bytes;
}

std::string WriteMetadataFile(const MetadataValues& v, const MetadataWriteOptions& o)
{
    // Without indentation all three strings are empty and the description is one line. The line
    // breaks after the declaration and at the very end are written in either case.
    const std::string nl = o.indented ? "\n" : "", in1 = o.indented ? " " : "", in2 = o.indented ? "  " : "";
    std::string out;
    if (o.declaration)
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<rdf:RDF xmlns:rdf=\"" + std::string(kRDF) + "\">" + nl;
    out += in1 + "<rdf:Description rdf:about=\"\" xmlns:dc=\"" + std::string(kDC) + "\" xmlns:vmd=\"" +
           std::string(kOwn) + "\">" + nl;
    auto text = [&](const ZelString& z) { return XMLText(z.GetPlatformString(), false); };
    // An empty text writes no element at all, so reading the file back leaves the field empty. The
    // x-default language is the one AltText looks for first.
    auto alt = [&](const char* name, const ZelString& z) {
        if (!z.GetPlatformString().empty())
            out += in2 + "<dc:" + name + "><rdf:Alt><rdf:li xml:lang=\"x-default\">" + text(z) +
                   "</rdf:li></rdf:Alt></dc:" + name + ">" + nl;
    };
    auto simple = [&](const char* name, const std::string& s) {
        if (!s.empty())
            out += in2 + "<vmd:" + name + ">" + XMLText(s, false) + "</vmd:" + name + ">" + nl;
    };
    alt("title", v.title);
    if (!v.author.GetPlatformString().empty())
        out += in2 + "<dc:creator><rdf:Seq><rdf:li>" + text(v.author) + "</rdf:li></rdf:Seq></dc:creator>" + nl;
    alt("description", v.description);
    if (!v.keywords.empty()) {
        out += in2 + "<dc:subject><rdf:Bag>";
        for (const ZelString& k : v.keywords)
            out += "<rdf:li>" + text(k) + "</rdf:li>";
        out += "</rdf:Bag></dc:subject>" + nl;
    }
    alt("rights", v.notice);
    if (v.creationDate.IsSet())
        simple("CreateDate", FormatMetadataDateTime(v.creationDate));
    if (v.modificationDate.IsSet())
        simple("ModifyDate", FormatMetadataDateTime(v.modificationDate));
    simple("CreatorTool", v.creatorTool.name.GetPlatformString());
    simple("BaseURL", v.baseURL.GetPlatformString());
    simple("Nickname", v.nickname.GetPlatformString());
    // The unknown status has no text form and is left out. A reader then finds no mark and keeps
    // the field's starting value.
    if (v.copyrighted == IRightsMetadata::kCopyrighted || v.copyrighted == IRightsMetadata::kPublicDomain)
        simple("Marked", v.copyrighted == IRightsMetadata::kCopyrighted ? "True" : "False");
    simple("WebStatement", v.ownerURL.GetPlatformString());
    if (!v.jobs.empty()) {
        out += in2 + "<vmd:Jobs><rdf:Bag>";
        // With parseType Resource the fields may stand directly in the rdf:li, without an
        // rdf:Description between. StructFields reads them there, since it starts with the item
        // itself.
        for (const auto& j : v.jobs)
            out += "<rdf:li rdf:parseType=\"Resource\"><vmd:name>" + text(j.name) + "</vmd:name><vmd:id>" +
                   text(j.id) + "</vmd:id></rdf:li>";
        out += "</rdf:Bag></vmd:Jobs>" + nl;
    }
    if (o.extras)
        for (const MetadataValues::Extra& e : v.extras)
            out += in2 + e.xml + nl;
    out += in1 + "</rdf:Description>" + nl + "</rdf:RDF>\n";
    return out;
}

std::string FormatMetadataDateTime(const metadata::DateTime& d)
{
    char buffer[64];
    // Pads each part with zeros, which gives the fixed positions that ParseMetadataDateTime reads:
    // 5 March 2024, seven past nine, becomes 2024-03-05T09:07:00.
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02uT%02u:%02u:%02u", unsigned(d.year), unsigned(d.month),
                  unsigned(d.day), unsigned(d.hour), unsigned(d.minute), unsigned(d.second));
    return buffer;
}

std::optional<metadata::DateTime> ParseMetadataDateTime(std::string_view t)
{
    auto number = [&](size_t at, size_t digits, uint16_t* out) {
        // The length is tested before any digit is read, so a text that is cut short fails here.
        // The target is written only when all its digits were good.
        if (t.size() < at + digits)
            return false;
        unsigned v = 0;
        for (size_t i = at; i < at + digits; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return false;
            v = v * 10 + unsigned(t[i] - '0');
        }
        *out = uint16_t(v);
        return true;
    };
    metadata::DateTime d;
    if (!number(0, 4, &d.year) || d.year == 0)
        return std::nullopt;
    // A text may stop after the year or the month, and the missing parts count as the first: 2024
    // is read as 1 January 2024, and 2024-03 as 1 March.
    d.month = d.day = 1;
    if (t.size() > 4 && (t[4] != '-' || !number(5, 2, &d.month)))
        return std::nullopt;
    if (t.size() > 7 && (t[7] != '-' || !number(8, 2, &d.day)))
        return std::nullopt;
    // A time needs both hour and minute, so 2024-03-05T09 is refused. The length test stands
    // before t[13] is read, because the hour alone only proves 13 characters.
    if (t.size() > 10 && ((t[10] != 'T' && t[10] != ' ') || !number(11, 2, &d.hour) || t.size() < 16 ||
                          t[13] != ':' || !number(14, 2, &d.minute)))
        return std::nullopt;
    if (t.size() > 16 && t[16] == ':' && !number(17, 2, &d.second))
        return std::nullopt;
    // Two digits can hold up to 99, so the ranges are checked at the end for all parts together.
    // Second 60 is let through, as ISO 8601 allows it for a leap second.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour > 23 || d.minute > 59 || d.second > 60)
        return std::nullopt;
    return d;
}

} // namespace host
