// A table of the table plug-in anchored in a host story, as the story
// builder fills it: made at a text index as the table's anchor character
// and one row character per further row (those of rows added later once
// the table is done: it is destroyed), grown at its end, its attributes
// and merges through the table's command facade. Each cell's text is a
// thread of the story kept under the table (the dictionary) and the cell's
// GridID (the key), made after the story's other threads when the cell's
// text is first asked for; merging cells moves the covered cells' text, as
// further paragraphs, into the merged cell.
#pragma once

#include "Plug-ins/Filters/Bracketin/TTStoryTarget.h"

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/TextUndo.h"

#include <functional>

class ITextModel;

namespace gridmere {
class IGridmere;
class ITableCommands;
} // namespace gridmere

namespace bracketin {

// The story's table anchor and row characters.
inline constexpr char16_t kTableAnchorCharacter = 0x16;
inline constexpr char16_t kTableRowCharacter = 0x17;

// The host attribute objects of a list, in order.
AttributeBossList HostAttributeList(const std::vector<TTAttributeRef>& attributes);

class TTHostTable final : public TTTableTarget {
public:
    // Hands an edit's undo record to the import's compound undo.
    using Collector = std::function<void(std::unique_ptr<UndoInfo>)>;

    // A new table of rows x columns of text cells at index of the story;
    // null when the table plug-in is missing or the table could not be made
    // (nothing is left behind in the story then).
    static std::unique_ptr<TTHostTable> New(IDataBase* db, UID story, int32_t index, int32_t rows, int32_t columns,
                                            double rowHeight, double columnWidth, Collector collect);
    ~TTHostTable() override;

    UIDRef Table() const { return m_table; }

    int32_t RowCount() override;
    int32_t ColumnCount() override;
    void AppendRows(int32_t count, double height) override;
    void AppendColumns(int32_t count, double width) override;
    GridArea CellArea(const GridAddress& at) override;
    void Merge(const GridArea& area) override;
    void ApplyTableAttributes(const std::vector<TTAttributeRef>& list) override;
    void ApplyRowAttributes(int32_t row, const std::vector<TTAttributeRef>& list) override;
    void ApplyColumnAttributes(int32_t column, const std::vector<TTAttributeRef>& list) override;
    void ApplyCellAttributes(const GridArea& area, const std::vector<TTAttributeRef>& list) override;
    int32_t CellTextIndex(const GridArea& area) override;

private:
    TTHostTable(UIDRef table, InterfacePtr<ITextModel> model, int32_t anchor, Collector collect);
    bool Sized(int32_t rows, int32_t columns, double rowHeight, double columnWidth);
    // A facade call's code; a refusal clears the host's error code, so the
    // import's next command still runs.
    static void Done(int32_t code);
    // The cell thread's range; false when the cell has none.
    bool CellThread(const GridAddress& anchor, RangeData& range);

    UIDRef m_table;
    InterfacePtr<ITextModel> m_model;
    InterfacePtr<gridmere::IGridmere> m_grid;
    InterfacePtr<gridmere::ITableCommands> m_commands;
    int32_t m_anchor;
    int32_t m_rowsInStory = 0;
    Collector m_collect;
};

} // namespace bracketin
