// The story builder against a recording story: files in, the story's text
// with its paragraph and character styles and attributes out, as a dump of
// one line per paragraph, and the problems reported.
#include "Plug-ins/Filters/Bracketin/TTStoryBuilder.h"
#include "Plug-ins/Filters/Bracketin/TTFixtures.h"

#include "Platform/Public/WideString.h"

#include <gtest/gtest.h>

#include <map>

namespace bracketin {
namespace {

struct FakeAttribute : taggedtext::TTAttribute {
    FakeAttribute(ClassID c, std::string v) : cls(c), value(std::move(v)) {}
    ClassID Class() const override { return cls; }
    ClassID cls;
    std::string value;
};

// A table that logs what is asked of it.
class LoggingTable : public TTTableTarget {
public:
    // The story keeps one anchor character per row at the table's index.
    LoggingTable(std::vector<std::string>& log, TTStoryTarget& story, int32_t anchor, int32_t rows, int32_t columns)
        : m_log(log), m_story(story), m_anchor(anchor), m_rows(rows), m_columns(columns)
    {
        // The row anchors go into the story at once, so text offsets after a table shift by its
        // row count. A 999-row table at 0 therefore puts the next table at index 999.
        m_story.InsertText(anchor, std::u16string(size_t(rows), u'\u0016'), false);
    }
    int32_t RowCount() override { return m_rows; }
    int32_t ColumnCount() override { return m_columns; }
    // New anchors go in behind the existing ones, which keeps the rows' characters in one block
    // from m_anchor. The insertion point needs the old m_rows, so the count is raised afterwards.
    // The height is cut to a whole number for the log.
    void AppendRows(int32_t n, double h) override
    {
        m_story.InsertText(m_anchor + m_rows, std::u16string(size_t(n), u'\u0016'), false);
        m_rows += n;
        m_log.push_back("rows +" + std::to_string(n) + " h" + std::to_string(int(h)));
    }
    // Columns have no character in the story, so only the count changes and no offset moves.
    void AppendColumns(int32_t n, double w) override
    {
        m_columns += n;
        m_log.push_back("columns +" + std::to_string(n) + " w" + std::to_string(int(w)));
    }
    // Answers with a one-by-one area whatever has been merged, so larger areas in the log come
    // from the builder's own spans. Bottom and right are exclusive: the cell at row 0, column 0
    // prints as 0,0-1,1.
    GridArea CellArea(const GridAddress& at) override { return GridArea(at, GridSpan(1, 1)); }
    void Merge(const GridArea& a) override { m_log.push_back("merge " + Area(a)); }
    void ApplyTableAttributes(const std::vector<TTAttributeRef>& l) override { m_log.push_back("table " + List(l)); }
    void ApplyRowAttributes(int32_t row, const std::vector<TTAttributeRef>& l) override
    {
        m_log.push_back("row " + std::to_string(row) + " " + List(l));
    }
    void ApplyColumnAttributes(int32_t col, const std::vector<TTAttributeRef>& l) override
    {
        m_log.push_back("column " + std::to_string(col) + " " + List(l));
    }
    void ApplyCellAttributes(const GridArea& a, const std::vector<TTAttributeRef>& l) override
    {
        m_log.push_back("cell " + Area(a) + " " + List(l));
    }
    // Gives the first position after the row anchors, the same one for any cell. The log line
    // shows when the builder asks for it: expected logs have it for cells that receive text, not
    // for empty ones.
    int32_t CellTextIndex(const GridArea& a) override
    {
        m_log.push_back("text of " + Area(a));
        return m_anchor + m_rows;
    }

private:
    static std::string Area(const GridArea& a)
    {
        return std::to_string(a.topRow) + "," + std::to_string(a.leftCol) + "-" + std::to_string(a.bottomRow) + "," +
               std::to_string(a.rightCol);
    }
    static std::string List(const std::vector<TTAttributeRef>& l);
    std::vector<std::string>& m_log;
    TTStoryTarget& m_story;
    int32_t m_anchor, m_rows, m_columns;
};

std::string U8(const std::u16string& s) { return zeltext::UTF16ToUTF8(s); }

// Joins the levels with slashes and puts a sort string in parentheses, so Fruit sorted as F above
// Apples reads Fruit(F)/Apples. A topic without levels reads as a dash, which keeps it visible in
// a log line.
std::string TopicText(const TTIndexTopic& t)
{
    std::string out;
    for (const auto& l : t.levels)
        out += (out.empty() ? "" : "/") + U8(l.display) + (l.sort.empty() ? "" : "(" + U8(l.sort) + ")");
    return out.empty() ? "-" : out;
}

// The document's index and hyperlinks as a log.
class LoggingLinks : public TTDocumentLinks {
public:
    void AddPageReference(const TTIndexTopic& t, int32_t range, UID style, UID nextUse, int32_t n, int32_t at) override
    {
        log.push_back("page " + TopicText(t) + " range " + std::to_string(range) + " style " +
                      std::to_string(style.Get()) + " next " + std::to_string(nextUse.Get()) + " n " + std::to_string(n) +
                      " at " + std::to_string(at));
    }
    void AddCrossReference(const TTIndexTopic& t, int32_t type, const std::u16string& custom,
                           const TTIndexTopic& referenced) override
    {
        log.push_back("xref " + TopicText(t) + " type " + std::to_string(type) + " '" + U8(custom) + "' to " +
                      TopicText(referenced));
    }
    // The number is added to the name asked for, not to the previous try, so a second clash gives
    // "Taken 2" and not "Taken 1 1". The names looked at are those of destinations; sources and
    // hyperlinks are not entered in the map.
    std::u16string UniqueHyperlinkName(const std::u16string& name) override
    {
        std::u16string n = name;
        for (int k = 1; names.count(n); ++k)
            n = name + u" " + zeltext::UTF8ToUTF16(std::to_string(k));
        return n;
    }
    UID NewPageDestination(const std::u16string& name, int32_t page, int32_t zoom, double factor) override
    {
        // The fake document has three pages. A page outside them returns before the log line and
        // before Made, so it uses up no UID: after P9 fails, the next destination still gets 502.
        if (page < 1 || page > 3)
            return kInvalidUID;
        log.push_back("page destination " + U8(name) + " " + std::to_string(page) + " zoom " + std::to_string(zoom) +
                      " " + std::to_string(int(factor)));
        return Made(name);
    }
    UID NewURLDestination(const std::u16string& name, const std::string& url) override
    {
        log.push_back("url destination " + U8(name) + " " + url);
        return Made(name);
    }
    UID NewTextDestination(const std::u16string& name, int32_t index) override
    {
        // The anchor is a real character in the story, so positions behind it move up by one. The
        // hyperlink test counts on this for its second source.
        story->InsertText(index, u"#", true); // the anchor's character
        log.push_back("text destination " + U8(name) + " at " + std::to_string(index));
        return Made(name);
    }
    void HideDestination(UID d) override { log.push_back("hide " + std::to_string(d.Get())); }
    UID FindDestination(const std::u16string& name) override
    {
        auto it = names.find(name);
        return it == names.end() ? kInvalidUID : it->second;
    }
    UID NewHyperlinkSource(const std::u16string& name, int32_t first, int32_t last) override
    {
        log.push_back("source " + U8(name) + " " + std::to_string(first) + "-" + std::to_string(last));
        // Takes a number from the same counter as the destinations but enters no name, so a source
        // cannot make a destination name count as taken.
        return UID(next++);
    }
    void NewHyperlink(UID source, const std::u16string& name, UID destination, const TTHyperlinkAppearance& a) override
    {
        std::string colour;
        // The colour parts come last in the line and their number is free; a hyperlink without a
        // colour ends at its style, as in "s0".
        for (double c : a.borderColor)
            colour += " " + std::to_string(int(c));
        log.push_back("hyperlink " + U8(name) + " source " + std::to_string(source.Get()) + " to " +
                      std::to_string(destination.Get()) + " h" + std::to_string(a.hidden) + " v" + std::to_string(a.visible) +
                      " w" + std::to_string(a.width) + " hl" + std::to_string(a.highlight) + " s" + std::to_string(a.style) +
                      colour);
    }
    // Gives the next number and files it under the name. A name already present would be pointed
    // at the new UID, so callers are expected to pass one from UniqueHyperlinkName.
    UID Made(const std::u16string& name)
    {
        UID uid(next++);
        names[name] = uid;
        return uid;
    }
    std::vector<std::string> log;
    // One destination exists from the start, so a file that defines Taken as well meets a clash
    // and is given "Taken 1".
    std::map<std::u16string, UID> names{{u"Taken", UID(900)}};
    // The fakes number from different starting points: the story from 100, links from 500, CJK
    // resources from 600. A UID in an expected string thus tells which fake handed it out.
    uint32_t next = 500;
    // Null until RecordingStory::Links() sets it, so NewTextDestination needs the object to have
    // been obtained through that call.
    TTStoryTarget* story = nullptr;
};

class LoggingCJK : public TTCJKResources {
public:
    // The kind is used directly as an index into names, which has three places. In the tests
    // kinsoku sets are 0, mojikumi tables 1 and composite fonts 2.
    UID Find(Kind kind, const std::string& name) override
    {
        auto it = names[kind].find(name);
        return it == names[kind].end() ? kInvalidUID : it->second;
    }
    UID Default(Kind kind) override { return UID(700 + kind); }
    UID Create(Kind kind, const std::string& name) override
    {
        UID uid(next++);
        names[kind][name] = uid;
        log.push_back("create " + std::to_string(kind) + " " + name);
        return uid;
    }
    // The four sets are divided by bars and empty ones still show, so "ab|x||" means the first two
    // are filled and the last two are empty.
    void SetKinsoku(UID, const std::u16string (&sets)[4]) override
    {
        log.push_back("kinsoku " + U8(sets[0]) + "|" + U8(sets[1]) + "|" + U8(sets[2]) + "|" + U8(sets[3]));
    }
    void SetMojikumiCell(UID, int32_t kind, int32_t first, int32_t second, const MojikumiAki& c) override
    {
        // Counted before the default check, so the test can tell that the whole grid was written
        // although the log names just the cells that differ from a default MojikumiAki.
        ++cells;
        if (c == MojikumiAki())
            return;
        char b[96];
        std::snprintf(b, sizeof b, "cell %d (%d,%d) %g %g %g %d %d", kind, first, second, c.minimum, c.optimum,
                      c.maximum, c.priority, c.shrinkList);
        log.push_back(b);
    }
    // The UID is made from the length of the name: Mincho has six letters and gives 806, Times has
    // five and gives 805. Two families of equal length would get the same UID, so a test that
    // tells families apart needs names of different lengths.
    UID FontFamily(const std::string& name) override { return UID(name.empty() ? 0 : 800 + uint32_t(name.size())); }
    void SetCompositeFont(UID font, const std::vector<TTCompositeFontEntry>& entries) override
    {
        for (size_t i = 0; i < entries.size(); ++i) {
            const TTCompositeFontEntry& e = entries[i];
            // Unfilled entries are left out but the others keep their index, which is why Greek is
            // logged as entry 6 straight after entry 1. An entry with a family and no name still
            // counts as filled.
            if (e.family == kInvalidUID && e.name.empty())
                continue;
            char b[160];
            std::snprintf(b, sizeof b, "entry %zu %s family %u %s %g %g %g %g %s", i, e.name.c_str(), e.family.Get(),
                          e.style.c_str(), e.size, e.baselineShift, e.horizontalScale, e.verticalScale,
                          U8(e.characters).c_str());
            log.push_back(b);
        }
    }
    std::map<std::string, UID> names[3];
    std::vector<std::string> log;
    uint32_t next = 600;
    int cells = 0;
};

// A story of characters, each with its paragraph style, character style and
// attributes (class -> value), and a document of styles and swatches.
class RecordingStory : public TTStoryTarget {
public:
    // One UTF-16 unit of the story with its formatting. A style of 0 means that none was applied,
    // which differs from having a root style applied.
    struct Char {
        char16_t c;
        uint32_t paraStyle = 0, charStyle = 0;
        // Ordered by class number, so the attributes in a dump come in a fixed order whatever
        // order they were applied in.
        std::map<uint32_t, std::string> attrs;
    };
    std::vector<Char> text;
    int undoRecords = 0;
    // UIDs 1 and 2 are also what the tests pass to the builder as its root styles, so the two
    // places must agree.
    std::map<std::string, UID> styles{{"[No paragraph style]", UID(1)}, {"[No character style]", UID(2)}};
    // A second map from UID to the name shown in dumps, with short names for the roots. A style
    // present in styles but not here would be dumped as a question mark.
    std::map<uint32_t, std::string> styleNames{{1, "root"}, {2, "croot"}};
    std::map<std::string, UID> swatches{{"Black", UID(10)}, {"Red", UID(12)}};
    // What to do when a resource of the file already exists in the document. The kinsoku test
    // shows both values in use: 0 keeps the document's K1, 1 creates the file's under a numbered
    // name such as K1-1.
    int16_t policy = 0;
    int32_t featureSet = 256;
    // Styles, colours, tints and gradients share this counter, so the UIDs in an expected dump
    // also show the order of creation.
    uint32_t next = 100;
    bool cjkStrand = false;

    // Inserted characters start without style or attributes and take nothing from their
    // neighbours, so formatting in a dump was applied by an explicit call. The index must lie
    // between 0 and the text length, as the iterator arithmetic is unchecked. The result counts
    // UTF-16 units.
    int32_t InsertText(int32_t index, std::u16string_view t, bool collect) override
    {
        std::vector<Char> chars;
        for (char16_t c : t)
            chars.push_back(Char{c, 0, 0, {}});
        text.insert(text.begin() + index, chars.begin(), chars.end());
        undoRecords += collect;
        return int32_t(t.size());
    }
    // The range must lie wholly inside the text; unlike ApplyStyle and ApplyAttributes, it is not
    // clipped here.
    void DeleteText(int32_t index, int32_t count, bool collect) override
    {
        text.erase(text.begin() + index, text.begin() + index + count);
        undoRecords += collect;
    }
    int32_t TextLength() override { return int32_t(text.size()); }
    // Finds the paragraph around an index, with both ends inclusive. In "ab\rcd" index 2, the
    // carriage return, gives 0 to 2 and index 3 gives 3 to 4. An index outside the text returns
    // false and leaves first and last as they were.
    bool ParagraphOf(int32_t index, int32_t& first, int32_t& last) override
    {
        if (index < 0 || index >= int32_t(text.size()))
            return false;
        first = index;
        // Looks at the character before first, not at first itself; otherwise an index on a
        // carriage return would be taken as the start of the next paragraph.
        while (first > 0 && text[size_t(first - 1)].c != u'\r')
            --first;
        last = index;
        // Stops on the carriage return, which thus belongs to the paragraph it ends, or on the
        // last character of a story that ends without one.
        while (last + 1 < int32_t(text.size()) && text[size_t(last)].c != u'\r')
            ++last;
        return true;
    }
    // Sets the style on length characters from start and stops quietly at the end of the text. The
    // paragraph style is stored per character here, while Dump reads it from a paragraph's first
    // one.
    void ApplyStyle(bool paragraph, int32_t start, int32_t length, UID style) override
    {
        for (int32_t i = start; i < start + length && i < int32_t(text.size()); ++i)
            (paragraph ? text[size_t(i)].paraStyle : text[size_t(i)].charStyle) = style.Get();
        ++undoRecords;
    }
    // Overwrites the value of each class in the list and leaves other classes alone, so a second
    // call adds to the first. There is no way to take an attribute off again.
    void ApplyAttributes(bool, int32_t start, int32_t length, const std::vector<TTAttributeRef>& list, bool) override
    {
        for (int32_t i = start; i < start + length && i < int32_t(text.size()); ++i)
            for (const auto& a : list)
                text[size_t(i)].attrs[a->Class().Get()] = static_cast<const FakeAttribute&>(*a).value;
        ++undoRecords;
    }
    TTAttributeRef CreateAttribute(ClassID cls, const std::string& v, int32_t& status) override
    {
        // The value "bad" plays the part of one the host cannot read: the status is set, yet an
        // attribute with the default value still comes back. The test for it expects both the
        // message 51 and the default in the text.
        status = v == "bad" ? 1 : 0;
        return std::make_shared<FakeAttribute>(cls, status ? "default" : v);
    }
    TTAttributeRef CreateColorAttribute(ClassID cls, UID swatch) override
    {
        return std::make_shared<FakeAttribute>(cls, "swatch " + std::to_string(swatch.Get()));
    }
    TTAttributeRef CreateFontAttribute(const std::string& family) override
    {
        // Uses the class that AddHandlers registers for cFont, so a font made here and one from a
        // tag land in the same place in the dump.
        return std::make_shared<FakeAttribute>(ClassID(0x1b2b), family);
    }
    TTAttributeRef DefaultAttribute(ClassID cls) override { return std::make_shared<FakeAttribute>(cls, "default"); }
    void EnsureCJKStrand() override { cjkStrand = true; }
    std::unique_ptr<TTTableTarget> NewTable(int32_t index, int32_t rows, int32_t columns, double h, double w) override
    {
        // Logged before the refusal below, so the log shows a request for a table even when none
        // is made.
        tableLog.push_back("new at " + std::to_string(index) + " " + std::to_string(rows) + "x" +
                           std::to_string(columns) + " h" + std::to_string(int(h)) + " w" + std::to_string(int(w)));
        if (refuseTables)
            return nullptr;
        // The table keeps references to this story and its log, so the story has to outlive it.
        return std::make_unique<LoggingTable>(tableLog, *this, index, rows, columns);
    }
    std::vector<std::string> tableLog;
    bool refuseTables = false;
    LoggingCJK cjk;
    TTCJKResources* CJK() override { return &cjk; }
    LoggingLinks links;
    TTDocumentLinks* Links() override
    {
        // Set again at each call, so the pointer names the story that was asked.
        links.story = this;
        return &links;
    }
    int32_t HostFeatureSet() override { return featureSet; }

    // The paragraph flag is ignored: both sorts of style share one name map, so a test must not
    // give a paragraph and a character style the same name.
    UID FindStyle(bool, const std::string& name) override
    {
        auto it = styles.find(name);
        return it == styles.end() ? kInvalidUID : it->second;
    }
    // Records the name alone. The attributes in the definition are dropped, so a paragraph in Body
    // shows "Body:" but not Body's indent.
    UID CreateHostStyle(bool, TTStyleDefinition&, const std::string& name) override
    {
        UID uid(next++);
        styles[name] = uid;
        styleNames[uid.Get()] = name;
        return uid;
    }
    void ReadHostStyle(bool, TTStyleDefinition&, UID) override {}
    void SetNextStyle(UID, UID) override {}
    int16_t ConflictPolicy() override { return policy; }

    UID FindSwatch(const std::string& name) override
    {
        auto it = swatches.find(name);
        return it == swatches.end() ? kInvalidUID : it->second;
    }
    // The UID of Black, which is how a colour tag with an unknown name ends up as "swatch 10" in
    // the dump.
    UID DefaultSwatch(ClassID) override { return UID(10); }
    UID CreateColor(const std::string& name, int32_t, int32_t, const std::vector<double>&) override
    {
        UID uid(next++);
        // A colour without a name gets its UID but no entry, so a later search by name cannot find
        // it.
        if (!name.empty())
            swatches[name] = uid;
        return uid;
    }
    std::vector<std::pair<UID, double>> TintsOf(UID) override { return {}; }
    UID CreateTint(UID, double) override { return UID(next++); }
    UID PrepareStopColor(UID c) override { return c; }
    UID CreateGradient(const std::string&, int32_t, const std::vector<UID>&, const std::vector<double>&,
                       const std::vector<double>&) override
    {
        return UID(next++);
    }
    void DeleteColors(const std::vector<UID>&) override {}

    // One line per paragraph: its style, then each run of characters with
    // the same character style and attributes.
    std::vector<std::string> Dump() const
    {
        std::vector<std::string> lines;
        std::string line;
        // Points at the first character of the open run, whose formatting stands for the whole
        // run. The pointer stays valid because nothing changes the text during the pass.
        const Char* runHead = nullptr;
        std::string run;
        auto flush = [&] {
            if (!runHead)
                return;
            line += " [" + Describe(*runHead) + "]" + run;
            run.clear();
        };
        for (size_t i = 0; i < text.size(); ++i) {
            const Char& c = text[i];
            // An empty line marks the start of a paragraph, so the style printed is that of its
            // first character. The colon keeps the line from being empty from then on.
            if (line.empty())
                line = Name(c.paraStyle) + ":";
            // Values are compared, not the calls that set them, so two neighbouring stretches
            // given equal formatting separately appear as one run.
            if (!runHead || runHead->charStyle != c.charStyle || runHead->attrs != c.attrs) {
                flush();
                runHead = &c;
            }
            run += c.c == u'\r' ? std::string("\\r") : zeltext::UTF16ToUTF8(std::u16string(1, c.c));
            if (c.c == u'\r') {
                flush();
                // Without this the next paragraph could carry on the old run and flush would not
                // start a new bracket for it.
                runHead = nullptr;
                lines.push_back(line);
                line.clear();
            }
        }
        flush();
        if (!line.empty())
            lines.push_back(line);
        return lines;
    }
    std::string Name(uint32_t style) const
    {
        auto it = styleNames.find(style);
        return it == styleNames.end() ? "?" : it->second;
    }
    // A dash means that no character style was applied, while "croot" means that the root style
    // was, as happens after an empty CharStyle tag. Class numbers are in hexadecimal.
    std::string Describe(const Char& c) const
    {
        std::string d = c.charStyle ? Name(c.charStyle) : "-";
        for (auto& [cls, v] : c.attrs) {
            char b[16];
            std::snprintf(b, sizeof b, " %x=", cls);
            d += b + v;
        }
        return d;
    }
};

// Writes the attributes as class=value with spaces between them. An empty list gives an empty
// string, which is why one expected table line is "table " with nothing behind the space.
std::string LoggingTable::List(const std::vector<TTAttributeRef>& l)
{
    std::string out;
    for (const auto& a : l) {
        char b[16];
        std::snprintf(b, sizeof b, "%x=", a->Class().Get());
        out += (out.empty() ? "" : " ") + std::string(b) + static_cast<const FakeAttribute&>(*a).value;
    }
    return out;
}

// What most tests compare: the story's text, the codes of the reported problems in their order,
// and the builder's return value. Reported problems leave the result at 0, so the two are checked
// separately.
struct Imported {
    std::vector<std::string> dump;
    std::vector<int32_t> codes;
    int result;
};

// Registers the attribute tags used here, with long and short names. The class number is what the
// dumps print, so cSize with 14 appears as 1b03=14. Structural tags such as ParaStyle, TableStart
// or IndexEntry are understood without an entry.
void AddHandlers(TTHandlerTable& t)
{
    t.Add({0, ClassID(0x1b03), ZelIID(0x1b06), u"cSize", u"cs", kTTHandlerTextAttribute});
    t.Add({0, ClassID(0x1b2b), ZelIID(0x1b01), u"cFont", u"cf", kTTHandlerTextAttribute});
    t.Add({0, ClassID(0xb63d), ZelIID(0x1b01), u"tCellFillColor", u"tcfc", kTTHandlerCell});
    t.Add({0, ClassID(0xb60c), ZelIID(0xb614), u"tRowAttrHeight", u"trah", kTTHandlerRow});
    t.Add({0, ClassID(0xb60d), ZelIID(0xb614), u"tColAttrWidth", u"tcaw", kTTHandlerColumn});
    t.Add({0, ClassID(0xb662), ZelIID(0xb614), u"tBeforeSpace", u"tbs", kTTHandlerTable});
    t.Add({0, ClassID(0x1b01), ZelIID(0x1b01), u"cColor", u"cc", kTTHandlerTextAttribute});
    t.Add({0, ClassID(0x1b4b), ZelIID(0x1b06), u"cSkew", u"csk", kTTHandlerTextAttribute});
    t.Add({0, ClassID(0x422d), ZelIID(0x1b02), u"cRuby", u"cr", kTTHandlerTextAttribute});
    t.Add({1, ClassID(0x1b16), ZelIID(0x1b06), u"pLeftIndent", u"pli", kTTHandlerTextAttribute});
    t.Add({1, ClassID(0x1b1a), ZelIID(0x1b06), u"pAutoLeadPercent", u"palp", kTTHandlerTextAttribute});
    t.Add({1, ClassID(0x1b25), ZelIID(0x1b06), u"pHyphenationZone", u"phz", kTTHandlerTextAttribute});
    t.Add({1, ClassID(0x1b4d), ZelIID(0x1b06), u"pRuleAboveStroke", u"pras", kTTHandlerTextAttribute});
    t.Add({1, ClassID(0x1b54), ZelIID(0x1b06), u"pRuleBelowStroke", u"prbs", kTTHandlerTextAttribute});
}

// Runs one import with handlers, messages and converters of its own, so nothing but the story
// passes from one call to the next. The caller supplies the story when it wants to prepare it or
// to read its logs afterwards.
Imported Import(const std::string& file, RecordingStory& story, const TTLineDriver::Cancelled& cancelled = {})
{
    TTHandlerTable handlers;
    AddHandlers(handlers);
    TTErrorList errors;
    TTStoryBuilder builder(story, handlers, errors, UID(1), UID(2));
    TTConverterHolder converters;
    Imported r;
    r.result = builder.Import({reinterpret_cast<const uint8_t*>(file.data()), file.size()}, converters, cancelled);
    r.dump = story.Dump();
    for (const TTErrorEntry& e : errors.Entries())
        r.codes.push_back(e.code);
    return r;
}

// For tests that need no more than text and codes; the story is gone when this returns.
Imported Import(const std::string& file)
{
    RecordingStory story;
    return Import(file, story);
}

using Lines = std::vector<std::string>;
using Codes = std::vector<int32_t>;

TEST(TTStoryBuilder, ParagraphsAndTheirFrame)
{
    struct Case {
        std::string file;
        Lines dump;
        Codes codes;
    } cases[] = {
        {"<ASCII-WIN>\r\n", {}, {}},
        {"<ASCII-WIN>\r\nOne\r\nTwo\r\n", {"root: [-]One\\r", "root: [-]Two\\r"}, {}},
        // The last line without a line end: the frame's CR is no paragraph.
        {"<ASCII-WIN>\r\nOne\r\nTwo", {"root: [-]One\\r", "root: [-]Two"}, {}},
        // A style tag alone on the last line: one paragraph, a CR made for it.
        {"<ASCII-WIN>\r\n<DefineParaStyle:Body=<cSize:12>>\r\n<ParaStyle:Body>", {"Body: [-]\\r"}, {}},
        // Line ends after definitions at the head make no empty paragraphs.
        {"<ASCII-WIN>\r\n<DefineParaStyle:Body=<cSize:12>>\r\nText\r\n", {"root: [-]Text\\r"}, {}},
        {"<ASCII-WIN>\r\n<Unknown:1>abc\r\n", {"root: [-]<Unknown:1>abc\\r"}, {52}},
        // Text after an ignored tag is no unknown tag.
        {"<ASCII-WIN>\r\n<RowEnd:>abc\r\n", {"root: [-]abc\\r"}, {}},
        {"<ASCII-WIN>\r\n<ParaStyle:Nowhere>x\r\n", {"root: [-]x\\r"}, {31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Imported r = Import(c.file);
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.dump, c.dump);
        EXPECT_EQ(r.codes, c.codes);
    }
}

// A new character value closes the open run with code 24 and takes over, whereas a second
// paragraph value gives 23 and is dropped. Closing what is not open gives 28 or 27. The sign of
// the skew depends on the version tag: without it 10 is stored as -10, with version 2.0 it stays
// 10.
TEST(TTStoryBuilder, AttributesInText)
{
    struct Case {
        std::string line;
        Lines dump;
        Codes codes;
    } cases[] = {
        {"<cSize:14>a<cSize:18>b\r\n", {"root: [- 1b03=14]a [- 1b03=18]b\\r"}, {24}},
        {"<cSize:14>a<cSize:>b\r\n", {"root: [- 1b03=14]a [-]b\\r"}, {}},
        {"<cSize:>b\r\n", {"root: [-]b\\r"}, {28}},
        {"<pLeftIndent:>b\r\n", {"root: [-]b\\r"}, {27}},
        // The second value ends the first run and is dropped.
        {"<pLeftIndent:6>a<pLeftIndent:12>b\r\n", {"root: [- 1b16=6]a [-]b\\r"}, {23}},
        // A paragraph attribute over the whole last paragraph covers its end.
        {"x<pLeftIndent:6>abc\r\n", {"root: [-]x [- 1b16=6]abc\\r"}, {}},
        // A run that stops right before the paragraph end covers it; one of
        // no characters changes nothing.
        {"<cSize:14>ab<cSize:>\r\n", {"root: [- 1b03=14]ab\\r"}, {}},
        {"a<cSize:14><cSize:>\r\n", {"root: [-]a\\r"}, {}},
        {"<cSize:bad>a\r\n", {"root: [- 1b03=default]a\\r"}, {51}},
        {"<cSize>a\r\n", {"root: [-]a\\r"}, {28}},
        {"<cColor:Red>r<cColor:COLOR:RGB:Process:1,2,3>g<cColor:Nowhere>n\r\n",
         {"root: [- 1b01=swatch 12]r [- 1b01=swatch 100]g [- 1b01=swatch 10]n\\r"},
         {24, 24, 50}},
        {"<cSkew:10>s\r\n", {"root: [- 1b4b=-10]s\\r"}, {}},
        {"<Version:2.0><cSkew:10>s\r\n", {"root: [- 1b4b=10]s\\r"}, {}},
        {"<CharStyle:><cSize:9>a<CharStyle:>b\r\n", {"root: [croot 1b03=9]a [croot]b\\r"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The empty ParaStyle tag begins a paragraph in the root style, without which the
        // attribute tags in these cases would be refused.
        Imported r = Import("<ASCII-WIN>\r\n<ParaStyle:>" + c.line);
        EXPECT_EQ(r.dump, c.dump);
        EXPECT_EQ(r.codes, c.codes);
    }
    // Before any text has begun a paragraph, an attribute is refused.
    Imported before = Import("<ASCII-WIN>\r\n<DefineParaStyle:B=<cSize:1>><cSize:14>\r\nx");
    // Here the definition is the sole thing before the size tag, so no paragraph is open and the
    // tag is turned down with code 30.
    EXPECT_EQ(before.codes, Codes{30});
}

TEST(TTStoryBuilder, StyleDefinitionsAndTheColourTable)
{
    Imported r = Import(
        "<ASCII-WIN>\r\n"
        "<ColorTable:=<Blue:COLOR:CMYK:Process:1,0,0,0><Short:COLOR:CMYK:Process:0,0,1>>\r\n"
        "<ColorTable:=<Green:COLOR:RGB:Process:0,1,0>>\r\n"
        "<DefineParaStyle:Body=<Nextstyle:Body><BasedOn:Normal><pLeftIndent:6>>\r\n"
        "<DefineParaStyle:Body=<pLeftIndent:9>>\r\n"
        "<DefineParaStyle:P=<ParaStyle:X>>\r\n"
        "<ParaStyle:Body><cColor:Blue>b\r\n"
        "<ParaStyle:P>p\r\n");
    // 82 and its fallback (94) for Short; 54 for the second table; 45 the
    // redefinition; 53 and 47 for P; 37 Body's missing based-on, with 35.
    EXPECT_EQ(r.codes, (Codes{82, 94, 54, 45, 53, 47, 37, 35}));
    // Blue has UID 100, the first from the shared counter, so the colour table is turned into
    // swatches before the file's styles are created.
    EXPECT_EQ(r.dump, (Lines{"Body: [- 1b01=swatch 100]b\\r", "P: [-]p\\r"}));
}

TEST(TTStoryBuilder, FeatureSetDefaults)
{
    RecordingStory story; // a Roman host
    Imported r = Import("<ASCII-MAC>\r<FeatureSet:Marrowby-Japanese>\r<ParaStyle:>x\r", story);
    // Stops the test if there is no paragraph, since the next line reads the first one.
    ASSERT_EQ(r.dump.size(), 1u);
    EXPECT_EQ(r.dump[0], "root: [- 1b03=9.213 1b1a=1.75 1b25=28.346 1b2b=Tamsel Mincho Std 1b4d=0.709 1b54=0.709]x\\r");

    RecordingStory roman;
    // The first half treats the preset 256 as a Roman host, so the Roman file is tried against a
    // different feature set. In both halves the text receives default attributes that the file
    // does not name.
    roman.featureSet = 257;
    Imported mac = Import("<ASCII-MAC>\r<FeatureSet:Marrowby-Roman>\r<ParaStyle:><cSize:20>x\r", roman);
    EXPECT_EQ(mac.dump[0], "root: [- 1b03=20 1b1a=1.2 1b25=36.0 1b2b=Times 1b4d=1.0 1b54=1.0]x\\r")
        << "a size tag ends the default size run silently; a CR file's font is Times";
    EXPECT_TRUE(mac.codes.empty());
}

TEST(TTStoryBuilder, CancelKeepsTheTextSoFar)
{
    RecordingStory story;
    int lines = 0;
    // The callback answers yes at its third call, when two lines are already in the story. They
    // stay, and the result 10 tells a cancelled import from a finished one.
    Imported r = Import("<ASCII-WIN>\r\none\r\ntwo\r\nthree\r\n", story, [&](uint64_t) { return ++lines == 3; });
    EXPECT_EQ(r.result, 10);
    EXPECT_EQ(r.dump, (Lines{"root: [-]one\\r", "root: [-]two\\r"}));
}

// The cell limit is a million for the file. With 10000 rows there is room for 100 columns, so a
// span of 5000 adds 99 to the first. After a 999 by 1000 table 1000 cells remain, and the next
// table shrinks from two rows to one. Merges come in the log after the text of the cells, when the
// table ends. In a cell start of ",2" the empty place is passed over and 2 is the row span, giving
// 0,0-2,1.
TEST(TTStoryBuilder, Tables)
{
    struct Case {
        const char* line;
        std::vector<std::string> log;
        Codes codes;
    } cases[] = {
        // Three rows of three cells in a table made for two: one row grows it.
        {"<TableStart:2,3><RowStart:><CellStart:><CellStart:><CellStart:><RowStart:><CellStart:><CellStart:>"
         "<CellStart:><RowStart:><CellStart:><CellStart:><CellStart:><TableEnd:>",
         {"new at 0 2x3 h0 w144", "rows +1 h0"},
         {}},
        // A 2x2 span as the third cell of a 2x3 table: one column more, merged at the end.
        {"<TableStart:2,3><RowStart:><CellStart:><CellStart:><CellStart:2,2><TableEnd:>",
         {"new at 0 2x3 h0 w144", "columns +1 w144", "merge 0,2-2,4"},
         {}},
        // The last number of the table start counts as the columns; a span of rows.
        {"<TableStart:2,3,4><RowStart:><CellStart:,2><TableEnd:>", {"new at 0 2x4 h0 w144", "merge 0,0-2,1"}, {}},
        // Column starts count like cell starts until the next row start.
        {"<TableStart:1,1<tBeforeSpace:3>><ColStart:<tColAttrWidth:50>><RowStart:<tRowAttrHeight:20>>"
         "<CellStart:1,1<tCellFillColor:Red>>x<TableEnd:>",
         {"new at 0 1x1 h0 w144", "table b662=3", "column 0 b60d=50", "row 0 b60c=20", "cell 0,0-1,1 b63d=swatch 12",
          "text of 0,0-1,1"},
         {}},
        // Sizes and spans are bounded, and the file's cells too: the span's
        // columns give way to the ten thousand rows, each cut said once.
        {"<TableStart:99999999,0><RowStart:><CellStart:1,5000><TableEnd:>",
         {"new at 0 10000x1 h0 w144", "columns +99 w144", "merge 0,0-1,100"},
         {kTTTableClampMessage, kTTCellBudgetMessage}},
        // One cell start of the largest span: a million cells, not ten.
        {"<TableStart:1,1><RowStart:><CellStart:10000,1000><CellStart:5000,5000>x<TableEnd:>",
         {"new at 0 1x1 h0 w144", "columns +999 w144", "rows +999 h0", "text of 0,1-1,2", "merge 0,0-1000,1000",
          "merge 0,1-1000,1000"},
         {kTTCellBudgetMessage, kTTTableClampMessage}},
        // The budget is the file's: once spent, a further table is not made
        // and its text runs on in the paragraph; a new table reports anew.
        {"<TableStart:1000,1000><TableEnd:><TableStart:1,1><RowStart:><CellStart:>y<TableEnd:>",
         {"new at 0 1000x1000 h0 w144"},
         {kTTCellBudgetMessage}},
        {"<TableStart:999,1000><TableEnd:><TableStart:2,1000><RowStart:><RowStart:><RowStart:><TableEnd:>",
         {"new at 0 999x1000 h0 w144", "new at 999 1x1000 h0 w144"},
         {kTTCellBudgetMessage}},
        // Stray table tags: outside a table, and a second start inside one.
        {"<RowStart:><CellStart:><TableEnd:>x<TableStart:1,1><TableStart:5,5><TableEnd:>",
         {"new at 1 1x1 h0 w144"},
         {}},
        {"<TableStart:1,1<ParaStyle:X>><TableEnd:>", {"new at 0 1x1 h0 w144", "table "}, {53, 47}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new story for each case, as the table log and the anchors would otherwise run on from
        // the case before.
        RecordingStory story;
        Imported r = Import(std::string("<ASCII-WIN>\r\n<ParaStyle:>") + c.line + "\r\n", story);
        EXPECT_EQ(story.tableLog, c.log);
        EXPECT_EQ(r.codes, c.codes);
    }
    // A New Table that made none: the table's tags are stray.
    RecordingStory refusing;
    // The text of the refused table's cell must still arrive: b lands between a and c in the same
    // paragraph.
    refusing.refuseTables = true;
    Imported r = Import("<ASCII-WIN>\r\n<ParaStyle:>a<TableStart:1,1><RowStart:><CellStart:>b<TableEnd:>c\r\n", refusing);
    EXPECT_EQ(r.dump, (Lines{"root: [-]abc\\r"}));
}

// Range types are logged as numbers, and n is filled just for kForNextNPages: 3 pages give range 8
// and n 3. "at 2" is the position after the two characters ab. The custom text " see " loses its
// outer spaces. In the entry with a style, Em is 101 and Body 100 although the file defines Em
// first, so paragraph styles are created before character styles.
TEST(TTStoryBuilder, IndexEntries)
{
    struct Case {
        const char* line;
        std::vector<std::string> log;
    } cases[] = {
        {"ab<IndexEntry:=<IndexEntryType:IndexPageEntry><IndexEntryRangeType:kCurrentPage>"
         "<IndexEntryDisplayString:Apples>>c",
         {"page Apples range 1 style 0 next 0 n 0 at 2"}},
        {"<Idx:=<IdxEnType:IdxPgEn><IdxEnRngType:kForNextNPages><x:3><d:Fruit><IdxEnSortStr:F><d:Apples>>",
         {"page Fruit(F)/Apples range 8 style 0 next 0 n 3 at 0"}},
        {"<IndexEntry:=<IndexEntryType:IndexPageEntry><IndexEntryStyle:Em><IndexEntryRangeType:kToNextUseOfStyle>"
         "<s:Body><d:A>>",
         {"page A range 3 style 101 next 100 n 0 at 0"}},
        {"<IndexEntry:=<IndexEntryType:IndexXferEntry><r:Fruit, Apples><IndexXRefEntryType:kSeeAlso><d:Pomme>>",
         {"xref Pomme type 2 '' to Fruit/Apples"}},
        {"<IndexEntry:=<IndexEntryType:IndexXferEntry><r:A,,B><t:kCustomAfter><c: see > <d:X>>", {"xref X type 6 'see' to A,B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RecordingStory story;
        Import(std::string("<ASCII-WIN>\r\n<DefineCharStyle:Em=<cSize:1>>\r\n<DefineParaStyle:Body=<cSize:2>>\r\n"
                           "<ParaStyle:>") +
                   c.line + "\r\n",
               story);
        EXPECT_EQ(story.links.log, c.log);
    }
    RecordingStory story;
    Imported r = Import("<ASCII-WIN>\r\n<ParaStyle:>ab<IndexEntry:=<t:IndexPageEntry><r:kCurrentPage><d:A>>c\r\n", story);
    // The literal is split before c because c is a hexadecimal digit and would otherwise become
    // part of the escape. The three bytes are U+FEFF in UTF-8.
    EXPECT_EQ(r.dump, (Lines{"root: [-]ab\xef\xbb\xbf" "c\\r"})) << "one marker character at the text position";
}

// A comma separates levels and a space after it is dropped, but a doubled comma stands for one
// comma in the text and a comma at the very end is kept. Four levels are accepted; five give no
// topic at all, which prints as a dash just like empty text.
TEST(TTStoryBuilder, TopicLevels)
{
    struct Case {
        std::u16string text;
        const char* levels;
    } cases[] = {
        {u"Fruit, Apples", "Fruit/Apples"}, {u"A,,B", "A,B"},  {u"a, b, c, d, e", "-"}, {u"a, b, c, d", "a/b/c/d"},
        {u"a,b", "a/b"},                    {u"solo", "solo"}, {u"", "-"},              {u"end,", "end,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.text));
        EXPECT_EQ(TopicText(SplitTopicLevels(c.text)), c.levels);
    }
}

// L1 names Taken and is joined to 500, the file's own destination renamed "Taken 1", not to the
// document's 900. Evil, Ctl, P9 and Far leave no line in the log. The colour list stops at x, so
// 255 and 0 remain. L2 has made-up field names and still fills the same fields in the same order,
// while its unknown width, highlight and style words give 1, 0 and 0.
TEST(TTStoryBuilder, HyperlinksAndDestinations)
{
    RecordingStory story;
    Import("<ASCII-WIN>\r\n<ParaStyle:>"
           "<Hyperlink:=<HyperlinkName:L1><HyperlinkDest:Taken><HyperlinkLength:4><Hidden:0><BrdrVisible:1>"
           "<BrdrWidth:Thick><BrdrHilight:Outline><BrdrStyle:Dashed><BrdrColor:255,0,x,7>>link"
           "<HyperlinkDestDefn:=<HyperlinkDestName:Taken><HyperlinkDestUrl:https://example.com/a><Hidden:1>>"
           "<HyperlinkDestDefn:=<n:Evil><HyperlinkDestUrl:javascript:alert(1)>>"
           "<HyperlinkDestDefn:=<n:Ctl><HyperlinkDestUrl:http://a\x01b>>"
           "<HyperlinkDestDefn:=<n:P2><HplDestPage:2><HplDestPageZoomType:Fit View><HplDestPageZoomFactor:150>>"
           "<HyperlinkDestDefn:=<n:P9><HplDestPage:9>>"
           "<HyperlinkDestDefn:=<n:Far><HplDestIdx:99999>>"
           "<HyperlinkDestDefn:=<n:Here><HplDestIdx:1>>"
           "<Hyperlink:=<a:L2><b:Here><c:1000><d:0><e:0><f:Huge><g:Odd><h:Odd><i:>>ab"
           "<Hyperlink:=<a:Short><b:Here>>\r\n",
           story);
    // The anchor put in at index 1 moves "ab" from 4 to 5. The story then holds eight characters,
    // so L2's length of 1000 is cut to end at 7, the paragraph's carriage return. Short has just
    // two fields and makes neither source nor hyperlink.
    EXPECT_EQ(story.links.log,
              (std::vector<std::string>{
                  "url destination Taken 1 https://example.com/a", "hide 500", "page destination P2 2 zoom 4 150",
                  "text destination Here at 1",
                  // Clipped to the story: the frame's carriage return is gone by then.
                  "source L1 0-3", "source L2 5-7", "hyperlink L1 source 503 to 500 h0 v1 w3 hl3 s1 255 0",
                  "hyperlink L2 source 504 to 502 h0 v0 w1 hl0 s0"}));
}

// With policy 0 an existing K1 is left alone and nothing is logged; with policy 1 the lowest free
// number is added, so K1 and K1-1 lead to K1-2. In each case the file's own second K1 is refused
// with code 45.
TEST(TTStoryBuilder, KinsokuAndMojikumi)
{
    struct Case {
        int16_t policy;
        std::vector<std::string> existing;
        std::vector<std::string> log;
    } cases[] = {
        {0, {}, {"create 0 K1", "kinsoku ab|x||"}},
        {0, {"K1"}, {}},
        {1, {"K1"}, {"create 0 K1-1", "kinsoku ab|x||"}},
        {1, {"K1", "K1-1"}, {"create 0 K1-2", "kinsoku ab|x||"}},
    };
    for (const Case& c : cases) {
        RecordingStory story;
        story.policy = c.policy;
        // Places the names where Find looks for kinsoku sets, which is index 0, without passing
        // through Create and its log line.
        for (const std::string& n : c.existing)
            story.cjk.names[0][n] = UID(1);
        Imported r = Import("<ASCII-WIN>\r\n<dks:K1=<BeforeTable:a,b><AfterTable:x>>\r\n<dks:K1=<BeforeTable:q>>\r\n", story);
        EXPECT_EQ(story.cjk.log, c.log);
        EXPECT_EQ(r.codes, Codes{45}) << "the second definition of the file";
    }
    // As in topic levels, a doubled comma means the character itself; single commas just separate
    // and disappear.
    EXPECT_EQ(KinsokuCharacters(u"a,,b"), u"a,b");
    EXPECT_EQ(KinsokuCharacters(u"a\\,b,c"), u"bc") << "an escaped comma separates nothing";

    RecordingStory story;
    Import("<ASCII-WIN>\r\n<DefineMojikumiStyle:M=<MojikumiElement:1.0,0.5,2.0,0,1><MojikumiElement:3,4>"
           "<MojikumiElement:5,6,7,8,9,10>>\r\n",
           story);
    // Cell (0, 0): classes none: the first cell of (0, 0); (0, 1) and (0, 2)
    // with rows and columns exchanged. The second element keeps the
    // previous one's missing numbers.
    EXPECT_EQ(story.cjk.log, (std::vector<std::string>{"create 1 M", "cell 0 (0,0) 1 0.5 2 0 1", "cell 0 (1,0) 3 4 2 0 1",
                                                       "cell 0 (2,0) 5 6 7 8 10"}));
    EXPECT_EQ(story.cjk.cells, 676) << "the whole grid is stored";

    std::string many = "<ASCII-WIN>\r\n<DefineMojikumiStyle:Big=";
    // 700 elements are 24 more than the grid holds. They carry a non-default minimum, so each cell
    // that is filled leaves a line of its own.
    for (int i = 0; i < 700; ++i)
        many += "<melm:1>";
    RecordingStory big;
    Import(many + ">\r\n", big);
    // One line for the creation and one for each cell.
    EXPECT_EQ(big.cjk.log.size(), 1u + 676u) << "elements past the grid's 676 cells are ignored";
}

TEST(TTStoryBuilder, CompositeFonts)
{
    RecordingStory story;
    story.policy = 1;
    // The document already has a CF1, so with policy 1 the file's font becomes CF1-1.
    story.cjk.names[2]["CF1"] = UID(5);
    Imported r = Import("<ASCII-WIN>\r\n<DefineCompositeFont:CF1=<CFKanji:Mincho,Regular,90,0,100,100>"
                        "<CFKana:Mincho,Regular,100,0,100,100><Greek:Times,Roman,95,0,100,100,<0x03B1><0x03B2>>>\r\n"
                        "<ParaStyle:><cFont:CF1>x\r\n",
                        story);
    EXPECT_EQ(r.codes, Codes{100}) << "the kanji size corrected, reported once";
    // 806 and 805 are the UIDs that FontFamily makes from the names Mincho and Times. The
    // character codes 0x03B1 and 0x03B2 arrive as text, and entries without characters end in a
    // space.
    EXPECT_EQ(story.cjk.log, (std::vector<std::string>{
                                 "create 2 CF1-1", "entry 0  family 806 Regular 100 0 100 100 ",
                                 "entry 1  family 806 Regular 100 0 100 100 ",
                                 "entry 6 Greek family 805 Roman 95 0 100 100 \xce\xb1\xce\xb2"}));
    EXPECT_EQ(r.dump, (Lines{"root: [- 1b2b=CF1-1]x\\r"})) << "the file's name follows the font's document name";
}

// A byte sequence that is no text in a Shift-JIS or Big Five file becomes
// U+FFFD; the rest of its line and the line end stay, and each such line
// says so once.
TEST(TTStoryBuilder, BadBytesBecomeReplacementsAndEachLineSaysSo)
{
    // The first case has a lone lead byte before the line end, which must not swallow the carriage
    // return, and then two bad pairs in one line that give two replacements but one message. In
    // the Big Five case the good pair after a bad one is still read as a character.
    struct Case {
        std::string file;
        Lines dump;
    } cases[] = {
        {"<SJIS-WIN>\r\n<ParaStyle:>a\x81\r\nb\x85\x40<cSize:9>\x85\x40" "c\r\nd\r\n",
         {"root: [-]a\xef\xbf\xbd\\r", "root: [-]b\xef\xbf\xbd [- 1b03=9]\xef\xbf\xbd" "c\\r", "root: [- 1b03=9]d\\r"}},
        {"<BIG5-MAC>\r<ParaStyle:>a\xa3\xfe\xa4\xa4\rb\xa4\rc\r",
         {"root: [-]a\xef\xbf\xbd\xe4\xb8\xad\\r", "root: [-]b\xef\xbf\xbd\\r", "root: [-]c\\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RecordingStory story;
        TTHandlerTable handlers;
        AddHandlers(handlers);
        TTErrorList errors;
        // The builder is run directly because Import passes on the codes alone, and this test also
        // checks the line and text of each message.
        TTStoryBuilder builder(story, handlers, errors, UID(1), UID(2));
        TTConverterHolder converters;
        ASSERT_EQ(builder.Import({reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size()}, converters), 0);
        EXPECT_EQ(story.Dump(), c.dump);
        // The entries are read by index below, so a wrong count has to stop the test here.
        ASSERT_EQ(errors.Entries().size(), 2u) << "one message per line, not per byte";
        EXPECT_EQ(errors.Entries()[0].code, kTTBadBytesMessage);
        EXPECT_EQ(errors.Entries()[0].line, 2);
        EXPECT_EQ(errors.Entries()[1].line, 3);
        EXPECT_EQ(errors.Entries()[0].text.back(), u'\uFFFD') << "the text up to the first replacement";
    }
}

TEST(TTStoryBuilder, OneStoryFromEveryHeader)
{
    // The same body goes through each fixture header. Its bars come out as paragraph ends, and the
    // accented letter and the Chinese character make the result depend on how the bytes are
    // decoded. The escaped brackets must arrive as plain text and not as a tag.
    const std::u16string body = u"<DefineCharStyle:Em=<cSize:14>>|<ParaStyle:>Caf\u00e9 \u4e2d <CharStyle:Em>em<CharStyle:>|"
                                u"<cColor:Red>red\\<tag\\><cColor:>|end|";
    Lines first;
    for (const TTFixtureHeader& h : kTTFixtureHeaders) {
        SCOPED_TRACE(h.header);
        const std::string file = TaggedFile(h, body);
        Imported r = Import(file);
        EXPECT_EQ(r.result, 0);
        EXPECT_TRUE(r.codes.empty());
        // The first header's dump becomes the model for the others. That alone would not notice an
        // error common to them, so the model is compared with the written-out lines after the
        // loop.
        if (first.empty())
            first = r.dump;
        EXPECT_EQ(r.dump, first);
    }
    // The character style in force runs on until the next paragraph style
    // tag or the end, across the line ends; a run that stops right before a
    // paragraph end covers it.
    EXPECT_EQ(first, (Lines{"root: [-]Caf\xc3\xa9 \xe4\xb8\xad  [Em]em [croot]\\r",
                            "root: [croot 1b01=swatch 12]red<tag>\\r", "root: [croot]end\\r"}));
}

} // namespace
} // namespace bracketin
