// What the story builder needs of the story it fills and of the document
// around it: text edits that hand their undo records to the import's
// compound undo (or drop them), styles and attribute lists applied over
// ranges of the paragraph and character strands, attribute objects made
// from value text through the attribute tag handlers, and the document's
// styles and swatches. The plug-in stands it over the host's text model;
// tests stand it over a recording story.
#pragma once

#include "Plug-ins/Filters/TaggedText/TTColorTable.h"
#include "Plug-ins/Filters/TaggedText/TTStyleTable.h"

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IIndexHyperlinks.h"
#include "Platform/Public/MojikumiAki.h"

#include <memory>
#include <string_view>
#include <vector>

namespace bracketin {

using taggedtext::TTAttributeRef;

// The table being built: its grid and attribute operations, made inside
// the import's command sequence. Destroying it finishes the table.
class TTTableTarget {
public:
    virtual ~TTTableTarget() = default;
    virtual int32_t RowCount() = 0;
    virtual int32_t ColumnCount() = 0;
    // At the end of the table.
    virtual void AppendRows(int32_t count, double height) = 0;
    virtual void AppendColumns(int32_t count, double width) = 0;
    // The area of the cell that holds the position.
    virtual GridArea CellArea(const GridAddress& at) = 0;
    // Merges the cells of the area where the grid allows it.
    virtual void Merge(const GridArea& area) = 0;
    virtual void ApplyTableAttributes(const std::vector<TTAttributeRef>& list) = 0;
    virtual void ApplyRowAttributes(int32_t row, const std::vector<TTAttributeRef>& list) = 0;
    virtual void ApplyColumnAttributes(int32_t column, const std::vector<TTAttributeRef>& list) = 0;
    virtual void ApplyCellAttributes(const GridArea& area, const std::vector<TTAttributeRef>& list) = 0;
    // The story index at which the text of the cell of that area begins.
    virtual int32_t CellTextIndex(const GridArea& area) = 0;
};

// An index topic: up to four levels, each a display and a sort string.
struct TTIndexTopic {
    struct Level {
        std::u16string display;
        std::u16string sort;
        bool operator==(const Level&) const = default;
    };
    std::vector<Level> levels; // at most four
    bool operator==(const TTIndexTopic&) const = default;
};

// The border of a hyperlink as the host keeps it.
using TTHyperlinkAppearance = HyperlinkAppearance;

// The document's index and hyperlinks, each change made inside the
// import's command sequence.
class TTDocumentLinks {
public:
    virtual ~TTDocumentLinks() = default;
    // The topic (made when missing) and a page reference to it anchored at
    // the marker character at markerIndex.
    virtual void AddPageReference(const TTIndexTopic& topic, int32_t rangeType, UID pageNumberStyle,
                                  UID nextUseStyle, int32_t count, int32_t markerIndex) = 0;
    // The topic (made when missing) and, when the referenced topic exists,
    // a cross-reference to it.
    virtual void AddCrossReference(const TTIndexTopic& topic, int32_t type, const std::u16string& customText,
                                   const TTIndexTopic& referenced) = 0;
    // A name no destination or source of the document has yet.
    virtual std::u16string UniqueHyperlinkName(const std::u16string& name) = 0;
    // kInvalidUID when the page does not exist.
    virtual UID NewPageDestination(const std::u16string& name, int32_t page, int32_t zoomType, double zoomFactor) = 0;
    virtual UID NewURLDestination(const std::u16string& name, const std::string& url) = 0;
    // A text anchor at the story index; it takes one character there.
    virtual UID NewTextDestination(const std::u16string& name, int32_t index) = 0;
    virtual void HideDestination(UID destination) = 0;
    // The last destination of that name; kInvalidUID when none.
    virtual UID FindDestination(const std::u16string& name) = 0;
    // A text source over [first, last] of the story.
    virtual UID NewHyperlinkSource(const std::u16string& name, int32_t first, int32_t last) = 0;
    virtual void NewHyperlink(UID source, const std::u16string& name, UID destination,
                              const TTHyperlinkAppearance& appearance) = 0;
    // At the end of the import, once all its text is in.
    virtual void Finish() {}
};

// One entry of a composite font: a standard character class (index 0 to 5)
// or a custom set (6 on, with a name and its characters).
struct TTCompositeFontEntry {
    UID family = kInvalidUID;
    std::string style;
    double size = 100;
    double baselineShift = 0;
    double horizontalScale = 100;
    double verticalScale = 100;
    std::string name;        // custom sets
    std::u16string characters;
};

// The document's kinsoku and mojikumi tables and composite fonts (the CJK
// and composite-font plug-ins' lists and commands).
class TTCJKResources {
public:
    virtual ~TTCJKResources() = default;
    enum Kind { kKinsoku, kMojikumi, kCompositeFont };
    // kInvalidUID when the document has none of that name.
    virtual UID Find(Kind kind, const std::string& name) = 0;
    virtual UID Default(Kind kind) = 0;
    // Creates an empty table (a composite font starting from the default
    // one) under the name; its UID, kInvalidUID when the command failed.
    virtual UID Create(Kind kind, const std::string& name) = 0;
    // Clears the kinsoku table and sets the strings that are not empty
    // (not to begin a line, not to end one, to hang, not to separate).
    virtual void SetKinsoku(UID table, const std::u16string (&sets)[4]) = 0;
    // kind 0 the first, 1 the second cell of the class pair.
    virtual void SetMojikumiCell(UID table, int32_t kind, int32_t first, int32_t second, const MojikumiAki& cell) = 0;
    // The family of that name in the document, added when missing.
    virtual UID FontFamily(const std::string& name) = 0;
    // Sets the entries of a new composite font, then runs the placeholder
    // command (and waits for the font manager as the host needs).
    virtual void SetCompositeFont(UID font, const std::vector<TTCompositeFontEntry>& entries) = 0;
};

// The colour host is a virtual base, so that a target over the host takes
// the one colour host of a database (TTHostColors).
class TTStoryTarget : public taggedtext::TTStyleHost, public virtual taggedtext::TTColorHost {
public:
    // Inserts at index; the number of characters the story grew by. With
    // collect false the undo record is dropped (the frame of the import).
    virtual int32_t InsertText(int32_t index, std::u16string_view text, bool collect) = 0;
    virtual void DeleteText(int32_t index, int32_t count, bool collect) = 0;
    virtual int32_t TextLength() = 0;
    // The paragraph that holds index: its first index and its last (the
    // carriage return); false outside the story.
    virtual bool ParagraphOf(int32_t index, int32_t& first, int32_t& last) = 0;
    virtual void ApplyStyle(bool paragraph, int32_t start, int32_t length, UID style) = 0;
    // override: the override operation (the start of an import, a
    // paragraph's attributes carried to the next), else the runs' one.
    virtual void ApplyAttributes(bool paragraph, int32_t start, int32_t length,
                                 const std::vector<TTAttributeRef>& attributes, bool override) = 0;

    // An attribute of the class read from value text through its handler:
    // the handler's status (0 read, 1 not converted, 2 out of range, 3
    // empty). Null when the class cannot be made.
    virtual TTAttributeRef CreateAttribute(ClassID cls, const std::string& valueText, int32_t& status) = 0;
    // A colour attribute (value interface 0x1b01, or 0xb61c for table
    // classes) holding the swatch.
    virtual TTAttributeRef CreateColorAttribute(ClassID cls, UID swatch) = 0;
    // The font attribute 0x1b2b holding the family of that name (added to
    // the document when missing); null when the document can give none.
    virtual TTAttributeRef CreateFontAttribute(const std::string& family) = 0;
    // A new attribute of the class holding its default value.
    virtual TTAttributeRef DefaultAttribute(ClassID cls) = 0;
    // Adds the CJK strand when the story lacks it (before ruby applies).
    virtual void EnsureCJKStrand() = 0;
    // The New Table command at the story index (text cells); null when it
    // made no table.
    virtual std::unique_ptr<TTTableTarget> NewTable(int32_t index, int32_t rows, int32_t columns, double rowHeight,
                                                    double columnWidth) = 0;
    // The document's CJK tables and composite fonts; null when it has none.
    virtual TTCJKResources* CJK() = 0;
    // The document's index and hyperlinks; null when the document has none.
    virtual TTDocumentLinks* Links() = 0;
    // The host's feature set: 256 Roman, 257 Japanese.
    virtual int32_t HostFeatureSet() = 0;
};

} // namespace bracketin
