// The story builder: every delivery of the tag parser becomes text at a
// running position, paragraphs, and runs of styles and attributes that are
// applied to the story paragraph by paragraph. Styles and colours that the
// file defines are collected into its tables and resolved into the
// document's on first use. One builder serves one import; the whole import
// undoes as one step because every change goes through the story target
// with its undo record collected.
#pragma once

#include "Plug-ins/Filters/Bracketin/TTStoryTarget.h"
#include "Plug-ins/Filters/TaggedText/TTFormat.h"
#include "Plug-ins/Filters/TaggedText/TTHandlerTable.h"
#include "Plug-ins/Filters/TaggedText/TTLineDriver.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bracketin {

using namespace taggedtext;

// A run of Part of the story: a start, a length, and how it applies.
struct TTRun {
    int32_t start = 0;
    int32_t length = 0;
    virtual ~TTRun() = default;
    virtual void Apply(TTStoryTarget& story) = 0;
};

struct TTAttrRun final : TTRun {
    int32_t level = 3; // 2 paragraph, 3 character
    bool disabled = false;
    std::string name;
    ClassID attributeClass;
    TTAttributeRef attribute;
    void Apply(TTStoryTarget& story) override;
};

struct TTStyleRun final : TTRun {
    bool character = false;
    std::string name;
    UID style = kInvalidUID;
    void Apply(TTStoryTarget& story) override;
};

class TTStoryBuilder final : public TTDeliverySink {
public:
    TTStoryBuilder(TTStoryTarget& story, const TTHandlerTable& handlers, TTErrorList& errors, UID rootParagraphStyle,
                   UID rootCharacterStyle);
    ~TTStoryBuilder() override;

    // One import of a whole file: the frame carriage return, the lines
    // through the tokenizer, the last paragraph. The reading loop's result.
    [[nodiscard]] int Import(std::span<const uint8_t> file, TTConverterHolder& converters,
                             const TTLineDriver::Cancelled& cancelled = {});

    int Deliver(const TTDelivery& delivery) override;
    // Whether the last import's 10 was the user's cancel (the text read so
    // far stays) rather than the file stopping the parse (a failure).
    bool Cancelled() const { return m_cancelled; }

    int32_t TextPosition() const { return m_position; }
    double FileVersion() const { return m_version; }
    int32_t FeatureSet() const { return m_featureSet; }
    TTStyleTable& ParagraphStyles() { return m_paraStyles; }
    TTStyleTable& CharacterStyles() { return m_charStyles; }
    TTColorTable& Colors() { return m_colors; }

private:
    int InsertText(const std::u16string& text);
    // Every insertion of the builder: the ended paragraph's runs are applied
    // once the text after it is in (or first, when the text goes inside it).
    int32_t StoryInsert(int32_t index, std::u16string_view text);
    int EndParagraph();
    void ApplyPendingParagraph();
    int ApplyParagraphStyle(const std::string& name);
    int ApplyCharacterStyle(const std::string& name);
    // A run of the named style of the table at the text position (the root
    // style for an empty or unknown name, the latter reported); null when
    // the report stopped.
    std::unique_ptr<TTStyleRun> NewStyleRun(TTStyleTable& table, const std::string& name, int& answer);
    void CloseCharacterRuns();
    int CharacterAttribute(const std::string& name, const std::string& value, bool asDefault = false);
    int ParagraphAttribute(const std::string& name, const std::string& value);
    // A run of the attribute read from the value, open from the text
    // position (level 2 paragraph, 3 character); null when the report of a
    // bad value stopped.
    TTAttrRun* OpenAttributeRun(int32_t level, const std::string& name, ClassID cls, const std::string& value,
                                int& answer);
    TTAttributeRef CreateAttribute(ClassID cls, const std::string& value, int32_t& error);
    int ParagraphDefaults();
    int CharacterDefaults(bool applying, const std::string* name);
    int ResolveStyles(TTStyleTable& table);
    int DefineStyle(bool paragraph, const TTDelivery& d);
    std::vector<TTAttributeRef> ReadDefinitionBody(std::span<const TTTagNode> chain, std::string& basedOn,
                                                   std::string& next, std::string* shortcut, int32_t& error,
                                                   int& answer);
    int DefineColorTable(std::span<const TTTagNode> chain);
    void SetVersion(const std::string& value);
    void SetFeatureSet(const std::string& value);
    bool ParagraphOpen() const { return Set().runs != nullptr; }
    int TableStart(const TTDelivery& d);
    int RowStart(const TTDelivery& d);
    int ColumnStart(const TTDelivery& d);
    int CellStart(const TTDelivery& d);
    int TableEnd();
    int IndexEntry(const TTDelivery& d);
    int HyperlinkDestination(const TTDelivery& d);
    int Hyperlink(const TTDelivery& d);
    void CreateHyperlinkSources();
    void CreateHyperlinks();
    int DefineKinsokuStyle(const TTDelivery& d);
    int DefineMojikumiStyle(const TTDelivery& d);
    int DefineCompositeFont(const TTDelivery& d);
    // The document name of a table or font the file defines: the name, or
    // the name with "-n" when the document had one and the file's wins; an
    // empty name when nothing is to be created.
    std::string NameToCreate(TTCJKResources::Kind kind, const std::string& name, bool& create);
    // Creates the table the file defines when NameToCreate says so, and
    // fills it; the definition records the table and its document name.
    void CreateCJKTable(TTCJKResources::Kind kind, TTDefinitionHead& def,
                        const std::function<void(TTCJKResources&, UID)>& fill);
    // The document keeps no such tables or fonts (their plug-in is missing)
    // or could not make one: the definition is skipped, and said so.
    int ReportSkipped(TTCJKResources::Kind kind, const std::string& name);
    void MoveToCellText();
    // The grid the current table is to grow to (at least its own), cut to
    // what the file's budget of cells leaves; the budget message once per
    // table when it cuts. With no table yet: the grid of a new one, rows
    // or columns 0 when none fits.
    void FitToCellBudget(int32_t& rows, int32_t& columns);
    // Message 106 once per table: asked beyond the largest table.
    void ReportClamp(int64_t rows, int64_t columns, int32_t keptRows, int32_t keptColumns);
    // Reads a table tag's nested attribute tags; null when there are none
    // or the user stopped at message 47.
    std::unique_ptr<std::vector<TTAttributeRef>> TableAttributes(const TTDelivery& d);

    TTStoryTarget& m_story;
    const TTHandlerTable& m_handlers;
    TTErrorList& m_errors;
    TTLineEnd m_lineEnd = kTTLineEndCRLF;

    int32_t m_position = 0;
    TTTagCode m_lastTag = kTTNoTagYet;
    double m_version = 0.0;
    int32_t m_featureSet = -1;
    bool m_defaultsActive = false;
    bool m_cancelled = false;

    // The paragraph being built: its runs (owned) and what is open in it.
    // One set serves the running text, the other a table's cells, so the
    // paragraph around a table stays open while its cells are filled.
    struct ParagraphSet {
        std::unique_ptr<std::vector<std::unique_ptr<TTRun>>> runs;
        std::vector<TTAttrRun*> openCharacter;
        std::vector<TTAttrRun*> openParagraph;
        TTStyleRun* characterStyle = nullptr;
        TTStyleRun* paragraphStyle = nullptr;
        std::vector<TTAttrRun> thisParagraphAttrs;
        std::vector<TTAttrRun> previousParagraphAttrs;
    };
    ParagraphSet m_sets[2];

    // The paragraph that ended last, not yet applied. The host gives text
    // inserted at a run's end that run; were a paragraph's runs applied at
    // its end, the next paragraph's text would take its last character's
    // style and overrides, and so on to the story's end. Applied right
    // after the next insertion, the runs leave that text the state it was
    // inserted with: its own paragraph's.
    struct PendingParagraph {
        std::unique_ptr<std::vector<std::unique_ptr<TTRun>>> runs;
        std::vector<TTAttributeRef> carried; // the previous paragraph's paragraph attributes
        int32_t carriedStart = 0;
        int32_t carriedLength = 0;
        int32_t end = 0; // the text position when it ended
    };
    std::unique_ptr<PendingParagraph> m_pending;
    ParagraphSet& Set() { return m_sets[m_table ? 1 : 0]; }
    const ParagraphSet& Set() const { return m_sets[m_table ? 1 : 0]; }

    // The table being built (null outside one) and where in it.
    std::unique_ptr<TTTableTarget> m_table;
    int32_t m_tableAnchor = 0;
    int32_t m_row = 0;
    int32_t m_column = 0;
    std::vector<GridArea> m_merges;
    int64_t m_cellsOfEarlierTables = 0;
    bool m_budgetReported = false; // for the current table
    bool m_clampReported = false;

    struct PendingHyperlink {
        std::u16string name;
        std::u16string destination;
        UID source = kInvalidUID;
        TTHyperlinkAppearance appearance;
        int32_t start = 0;
        int32_t end = 0;
    };
    std::vector<PendingHyperlink> m_hyperlinks;

    struct KinsokuDefinition : TTDefinitionHead {
        std::u16string sets[4];
    };
    struct MojikumiDefinition : TTDefinitionHead {
        std::vector<MojikumiAki> cells; // 26 x 26, row-major
    };
    struct CompositeFontDefinition : TTDefinitionHead {
        std::string documentName;
        UID font = kInvalidUID;
        std::vector<TTCompositeFontEntry> entries;
    };
    std::vector<KinsokuDefinition> m_kinsoku;
    std::vector<MojikumiDefinition> m_mojikumi;
    std::vector<CompositeFontDefinition> m_compositeFonts;

    TTStyleTable m_paraStyles;
    TTStyleTable m_charStyles;
    TTColorTable m_colors;
};

// A cross-reference's topic text as levels: ", " separates them, ",," is a
// comma; five levels or more give a topic without levels.
TTIndexTopic SplitTopicLevels(std::u16string text);

// The kinsoku sub-tag's characters: each one right before an unescaped
// comma, and the last.
std::u16string KinsokuCharacters(std::u16string_view value);

} // namespace bracketin
