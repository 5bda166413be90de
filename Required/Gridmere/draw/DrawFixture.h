// The ground of the drawing tests: a story in a text frame holding a table
// made by New Table, composed by the story's composer, its frames drawn
// through a host graphics port over Blitwell's recording port (or over a
// cairo image for goldens).
#pragma once

#include "Platform/Blitwell/testing/RecordedCalls.h"
#include "Platform/Host/Images/GraphicsPort.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/GraphicsData.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/draw/StrokeGeometry.h"
#include "Required/Gridmere/attributes/CellStrokeInfo.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/draw/ITableFrameDrawer.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace gridmere::testing {

// The host's port with a recording port under it, at a device resolution.
class Recorder {
public:
    explicit Recorder(double ppi = 72, int32_t size = 800)
        : m_recording(BlitwellNewRecordingPort(size, size)), m_port(m_recording, size, size)
    {
        m_port.SetResolution(ppi);
    }
    ~Recorder() { BlitwellObjectRelease(m_recording); }
    // Copying is off because the destructor releases m_recording: a copy would hold the same
    // object and release it a second time.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    host::GraphicsPort& Port() { return m_port; }
    std::vector<std::string> Lines() const { return blitwell_testing::CallLines(m_recording); }
    // The lines that begin with one of the names.
    std::vector<std::string> Named(const std::vector<std::string>& names) const
    {
        // A line matches when it is the bare name or the name followed by a space, so "LineTo"
        // takes "LineTo 5 5" but not "LineToward 5 5". The recorded order is kept.
        std::vector<std::string> out;
        for (const std::string& l : Lines())
            for (const std::string& name : names)
                if (l == name || l.compare(0, name.size() + 1, name + " ") == 0) {
                    out.push_back(l);
                    // One match is enough: a line that fits two of the names is still listed once.
                    break;
                }
        return out;
    }

private:
    // Declared before m_port, because members are initialised in declaration order and m_port is
    // built over this object.
    BlitwellObject m_recording;
    host::GraphicsPort m_port;
};

// Ends each entry with a newline, so that a failed string comparison shows which line differs; no
// entries give an empty string.
inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    return s;
}

class DrawFixture : public StoryFixture {
protected:
    explicit DrawFixture(std::vector<GridmereTestHost::Part> parts = {}) : StoryFixture(std::move(parts)) {}

    // A table of rows x columns at index 10, rows of a fixed height, in the
    // story's text frames (one frame of one column unless the test made
    // others first), composed.
    UIDRef Table(int32_t rows, int32_t columns, double height = 20, double width = 60)
    {
        // Makes a frame only when m_db has none, so a test that wants several frames or columns
        // creates them before it calls Table. The default frame is 40 wider than the table: three
        // columns of 60 give 220.
        if (m_db->UIDsOfClass(kTextFrameBoss).empty())
            host::NewTextFrame(m_db, m_story, {0, 0, columns * width + 40, 2000}, 1, 0.0);
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kNewTableCmdBoss));
        InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
            ->Set(m_db, m_story, 10, rows, columns, height, width, kTextCellStoryThreadBoss);
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which does not
        // compile in a function that returns a UIDRef.
        EXPECT_EQ(m_cmds->ProcessCommand(cmd), 0);
        const UIDRef table = cmd->GetItemList()->GetRef(0);
        AttributeBossList fixed;
        // Zero keeps the rows from growing with their text, and it has to be applied before
        // Compose lays the rows out.
        ApplyNewTableAttr<ITableAttrInt32>(fixed, kRowAutoGrowAttrBoss, 0);
        Attributes(table)->ApplyRowAttributes({0, rows}, &fixed, nullptr);
        Compose();
        return table;
    }
    // Text, Cells and Strokes change the table without composing, so a test whose frames must
    // follow such a change calls this before Frames or DrawFrame.
    void Compose()
    {
        InterfacePtr<IFrameList> story(m_db, m_story, IFrameList::kDefaultIID);
        story->Recompose();
    }
    static InterfacePtr<ITableAttributes> Attributes(const UIDRef& table)
    {
        return InterfacePtr<ITableAttributes>(table, ITableAttributes::kDefaultIID);
    }
    static void Text(const UIDRef& table, const GridAddress& at, const char16_t* chars)
    {
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        InterfacePtr<ITableCellText> cells(InterfacePtr<IZelUnknown>(grid->QueryTextCellStore()),
                                           ITableCellText::kDefaultIID);
        // A failing ASSERT leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(cells);
        ASSERT_EQ(cells->SetCellText(at, WideString(chars), 1), 0);
    }
    // Value comes first so that a caller names it alone, as in Cells<ITableAttrInt32>(table, area,
    // cls, 0), while T is deduced from the argument.
    template <class Value, class T>
    static void Cells(const UIDRef& table, const GridArea& area, ClassID cls, T value)
    {
        AttributeBossList list;
        ApplyNewTableAttr<Value>(list, cls, value);
        Attributes(table)->ApplyCellAttributes(area, &list, nullptr);
    }
    static void Strokes(const UIDRef& table, const GridArea& area, uint32_t edges, double weight, int32_t type,
                        UID color = kInvalidUID)
    {
        CellStrokeInfo stroke;
        stroke.edges = edges;
        stroke.valueMask = CellStrokeInfo::kWeight | CellStrokeInfo::kStrokeType;
        // The colour's mask bit is set only when a colour is passed; without the bit the
        // kInvalidUID stored below is not marked as a value to apply.
        if (color != kInvalidUID)
            stroke.valueMask |= CellStrokeInfo::kColor;
        stroke.weight = weight;
        stroke.strokeType = type;
        stroke.color = color;
        Attributes(table)->ApplyCellStrokes(area, stroke, nullptr);
    }
    // The table's frames in row order.
    std::vector<UID> Frames(const UIDRef& table)
    {
        std::vector<UID> out;
        InterfacePtr<ITableFrameList> frames(table, ITableFrameList::kDefaultIID);
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        // Steps from frame to frame, not from row to row: if the frame of row 0 shows rows 0 to 2,
        // its bottomRow is 3 and the next lookup is for row 3.
        for (int32_t row = 0; row < grid->GetRowCount();) {
            const UID frame = frames->GetFrameForRow(row);
            InterfacePtr<ITableLayout> layout(m_db, frame, ITableLayout::kDefaultIID);
            if (!layout)
                break;
            out.push_back(frame);
            const GridArea area = layout->GetGridArea();
            // A frame whose area does not reach past the row would leave row unchanged and the
            // loop without an end.
            if (area.bottomRow <= row)
                break;
            row = area.bottomRow;
        }
        return out;
    }
    void DrawFrame(UID frame, IGraphicsPort* port, int32_t flags = 0, const ZelRect* clip = nullptr)
    {
        // Takes the port's matrix as it is at this moment, so a test sets its transform on the
        // port before calling DrawFrame.
        GraphicsData gd(port, port->GetMatrix());
        InterfacePtr<ITableFrameDrawer> drawer(m_db, frame, ITableFrameDrawer::kDefaultIID);
        ASSERT_TRUE(drawer);
        drawer->Draw(&gd, flags, clip);
    }

    Utils<ICmdUtils> m_cmds;
};

} // namespace gridmere::testing
