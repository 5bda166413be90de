// What a text cell answers the host's text engine (9 small faces over the
// content's layout data, holding nothing of their own): its parcel list,
// its story text and the damage its story reports; and the cell parcels the
// list hands out, each bound to the content and an index: their bounds and
// matrices, ink with the overset marker, and invalidation mapped into the
// table frame.
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/celltext/CellParcel.h"
#include "Required/Gridmere/celltext/CellTextIDs.h"
#include "Required/Gridmere/celltext/ITextCellContent.h"
#include "Required/Gridmere/celltext/ITextCellLayoutData.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableLayoutInvalidation.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

namespace gridmere {

namespace {

// Looks up a sibling interface on the object that the given face belongs to. The result may be
// empty, so callers test it before use.
InterfacePtr<ITextCellContent> ContentOf(const IZelUnknown* face)
{
    return InterfacePtr<ITextCellContent>(face, ITextCellContent::kDefaultIID);
}

InterfacePtr<ITextCellLayoutData> DataOf(const IZelUnknown* face)
{
    return InterfacePtr<ITextCellLayoutData>(face, ITextCellLayoutData::kDefaultIID);
}

// The story text of the cell: its thread in the story of its table.
class CTextCellStoryText final : public CZelImplementation<ITextStoryThread> {
public:
    // Keeps no state of its own: each answer is looked up again through the content, so it follows
    // the cell when its grid ID or its table changes.
    explicit CTextCellStoryText(IZelUnknown* boss) : CZelImplementation(boss) {}
    IParcelList* QueryParcelList() override
    {
        return static_cast<IParcelList*>(QueryInterface(IParcelList::kDefaultIID));
    }
    // The table's UID and, from GetDictKey, the cell's grid ID together form the key under which
    // Lookup finds this cell's thread in the story.
    UID GetDictUID() override
    {
        InterfacePtr<ITextCellContent> content = ContentOf(this);
        return content ? content->GetGridmere().GetUID() : kInvalidUID;
    }
    int32_t GetDictKey() override
    {
        InterfacePtr<ITextCellContent> content = ContentOf(this);
        return content ? content->GetGridID() : kInvalidGridID;
    }
    // Without a thread this answers start -1 with a span of 0, while GetTextStart2 answers -1 for
    // both. A caller that adds up spans can use this one without testing the start.
    int32_t GetTextStart(int32_t* span) override
    {
        int32_t start = -1, length = 0;
        if (!Lookup(&start, &length)) {
            start = -1;
            length = 0;
        }
        if (span)
            *span = length;
        return start;
    }
    // The end is one past the thread's last position: a thread that starts at 120 with a length of
    // 30 ends at 150.
    int32_t GetTextEnd(int32_t* span) override
    {
        int32_t start = -1, length = -1;
        Lookup(&start, &length);
        if (span)
            *span = length;
        return start + length;
    }
    int32_t GetTextStart2(int32_t* span) override
    {
        int32_t start = -1, length = -1;
        Lookup(&start, &length);
        if (span)
            *span = length;
        return start;
    }
    // The model comes with a reference that the caller must release; Lookup hands it to an
    // InterfacePtr for that. The cell has no model of its own, so the indexes it reports are
    // positions in the whole table story.
    ITextModel* QueryTextModel() override
    {
        InterfacePtr<ITextCellContent> content = ContentOf(this);
        InterfacePtr<ITableStoryLink> link(content ? content->GetGridmere() : UIDRef(), ITableStoryLink::kDefaultIID);
        return link ? link->QueryStoryTextModel() : nullptr;
    }

private:
    // The story's thread lookup; start and span left as they were when it
    // finds none.
    bool Lookup(int32_t* start, int32_t* span)
    {
        InterfacePtr<ITextModel> story(QueryTextModel());
        RangeData r;
        if (!story || !story->GetThreadRange(GetDictUID(), GetDictKey(), &r))
            return false;
        *start = r.start;
        *span = r.Length();
        return true;
    }
};

// Damage of the cell's text reported by its story (its looks changed: an
// attribute or a style it is set in): the rows of the cell are laid out
// again, which composes the cell's text in its parcel. Damage the row's own layout
// reports while it composes the cell is that composing's, not new.
class CTextCellDamageForwarder final : public CZelImplementation<IThreadTextDamage> {
public:
    // The position argument is ignored: whatever part of the text was damaged, the whole area of
    // the cell is invalidated.
    explicit CTextCellDamageForwarder(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Damage(int32_t) override
    {
        InterfacePtr<ITextCellContent> content = ContentOf(this);
        if (!content || content->GetWasContentDamaged())
            return;
        // Laid out afresh, not only drawn: the text may need another height.
        InterfacePtr<IGridmere> grid(content->GetGridmere(), IGridmere::kDefaultIID);
        // The layout interface sits on the same object as the grid, so one test further down
        // covers both lookups.
        InterfacePtr<ITableLayoutInvalidation> layout(grid, ITableLayoutInvalidation::kDefaultIID);
        if (grid && layout)
            layout->Invalidate(grid->GetCellArea(content->GetGridAddress()), kRelayoutAndRedraw,
                               UndoerRequest::kNotRequired);
    }
};

class CTextCellParcelList final : public CZelImplementation<IParcelList> {
public:
    // A parcel's index here is its record index in the layout data. Each method asks for the data
    // again and falls back to a neutral answer (0, an empty rect, a default matrix, kInvalidUID)
    // when there is none.
    explicit CTextCellParcelList(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The two halves come from different faces: the database from the content, the story UID from
    // the layout data. Either may be missing alone, so a caller can get a database with
    // kInvalidUID.
    UIDRef GetStoryRef() override
    {
        InterfacePtr<ITextCellContent> content = ContentOf(this);
        InterfacePtr<ITextCellLayoutData> data = DataOf(this);
        UID story = kInvalidUID;
        if (data)
            data->GetStoryUID(&story);
        return UIDRef(content ? content->GetGridmere().GetDataBase() : nullptr, story);
    }
    int32_t GetParcelCount() override
    {
        InterfacePtr<ITextCellLayoutData> data = DataOf(this);
        return data ? data->GetParcelCount() : 0;
    }
    // Makes a new parcel object on each call, so two calls for one index give two objects bound to
    // the same record. The caller owns the returned reference.
    IParcel* QueryParcel(int32_t index) override
    {
        InterfacePtr<ITextCellLayoutData> data = DataOf(this);
        if (!data || index < 0 || index >= data->GetParcelCount())
            return nullptr;
        InterfacePtr<ICellParcelBinding> parcel(CreateObjectTyped<ICellParcelBinding>(kCellParcelBoss));
        if (!parcel)
            return nullptr;
        // The object is created unbound, with no data and index -1, so it must be bound before it
        // is handed out. The binding keeps the index as given: inserting or removing a parcel
        // later does not renumber parcels already handed out.
        parcel->Bind(data, index);
        return static_cast<IParcel*>(parcel->QueryInterface(IParcel::kDefaultIID));
    }
    // A cell's parcels are numbered alike in the list, the frame and the chain, so these four
    // conversions return their argument, without a range check.
    int32_t ToFrameIndex(int32_t index) override { return index; }
    int32_t FromFrameIndex(int32_t index) override { return index; }
    int32_t ToChainIndex(int32_t index) override { return index; }
    int32_t FromChainIndex(int32_t index) override { return index; }
    ZelRect GetParcelBounds(int32_t index) override
    {
        InterfacePtr<ITextCellLayoutData> data = DataOf(this);
        return data ? data->GetBounds(index) : ZelRect{0, 0, 0, 0};
    }
    bool16 IsRotated() override { return kFalse; }
    // With IsRotated false, the bounds are given out unchanged here too; the parcel's place in the
    // frame is in GetParcelMatrix.
    ZelRect GetParcelBoundsInFrame(int32_t index) override { return GetParcelBounds(index); }
    ZelMatrix GetContentMatrix(int32_t index) override
    {
        InterfacePtr<ITextCellLayoutData> data = DataOf(this);
        return data ? data->GetContentMatrix(index) : ZelMatrix();
    }
    UID GetFrameUID(int32_t index) override
    {
        InterfacePtr<ITextCellLayoutData> data = DataOf(this);
        return data ? data->GetFrameUID(index) : kInvalidUID;
    }
    // Goes through GetFrameUID and not the stored UID, so a parcel in a row that is still new
    // counts as being in no frame.
    IZelUnknown* QueryFrame(int32_t index) override
    {
        InterfacePtr<ITextCellContent> content = ContentOf(this);
        return content ? InstantiateOrNil(content->GetGridmere().GetDataBase(), GetFrameUID(index), ZelIID(0x201))
                       : nullptr;
    }
    // Returned by value: the layout data hands out a pointer into its record vector, which
    // InsertParcel and RemoveParcel can move. An index without a record gives the default matrix.
    ZelMatrix GetParcelMatrix(int32_t index) override
    {
        InterfacePtr<ITextCellLayoutData> data = DataOf(this);
        const ZelMatrix* m = data ? data->GetParcelMatrix(index) : nullptr;
        return m ? *m : ZelMatrix();
    }
    bool16 GetAcceptingInvals(int32_t index) override
    {
        InterfacePtr<ITextCellContent> content = ContentOf(this);
        return content ? content->GetParcelAcceptingInvals(index) : kFalse;
    }
    bool16 NeedsComposing(int32_t index) override
    {
        InterfacePtr<ITextCellLayoutData> data = DataOf(this);
        return data ? data->GetNeedsComposing(index) : kFalse;
    }
    // Scans from the front, so the lowest index wins: with parcels 0 and 1 both flagged the answer
    // is 0. No layout data and nothing flagged both give -1.
    int32_t FirstParcelNeedingComposing() override
    {
        InterfacePtr<ITextCellLayoutData> data = DataOf(this);
        for (int32_t i = 0; data && i < data->GetParcelCount(); ++i)
            if (data->GetNeedsComposing(i))
                return i;
        return -1;
    }
    // Composes one parcel and then, for the last parcel only, brings the stored overset state up
    // to date. With two parcels, index 0 is composed and the method returns, because text left
    // over there can still run on into parcel 1.
    void UpdateOverset(int32_t index) override
    {
        InterfacePtr<IParcelModel> engine(this, IParcelModel::kDefaultIID);
        InterfacePtr<ITextCellLayoutData> data = DataOf(this);
        if (!engine || !data)
            return;
        engine->ComposeParcel(index);
        if (index + 1 != data->GetParcelCount() || !GetAcceptingInvals(index))
            return;
        // The text is overset when something is left uncomposed and it does not begin at the
        // position the engine reports as expected. First 40 with expected 55 is overset; first 55
        // with expected 55 is not, nor is first -1.
        int32_t expected = -1;
        const int32_t first = engine->GetFirstUncomposed(&expected);
        const bool overset = first != -1 && first != expected;
        if (overset == bool(data->GetOverset()))
            return;
        // The overset mark comes or goes: its corner of the parcel is drawn again.
        InterfacePtr<IParcel> parcel(QueryParcel(index));
        if (InterfacePtr<IParcelInvalidate> inval{parcel, IParcelInvalidate::kDefaultIID}) {
            // The rect is in composition coordinates, where the turned bounds begin at the origin,
            // and it stretches from there to the end point. The mark ends at the end point, so it
            // is covered. The parcel's Invalidate expects these coordinates and maps them to the
            // frame.
            ZelRect r = data->GetContentMatrix(index).TransformRect(data->GetBounds(index));
            const ZelPoint end = data->GetEndPoint(index);
            r.right = end.x;
            r.bottom = end.y;
            inval->Invalidate(r);
        }
        // Stored only after the comparison above: set earlier, the old and new states would match
        // and the mark would not be redrawn.
        data->SetOverset(overset ? kTrue : kFalse);
    }
    // Answers with the parcel's pasteboard tracking flag; ink and bounds are not compared here.
    bool16 HasContentOutside(int32_t index) override
    {
        InterfacePtr<ITextCellLayoutData> data = DataOf(this);
        return data ? data->GetTrackPasteboard(index) : kFalse;
    }
    ZelRect GetComposedBounds(int32_t index) override
    {
        InterfacePtr<IParcelModel> engine(this, IParcelModel::kDefaultIID);
        return engine ? engine->GetComposedBounds(index) : ZelRect{0, 0, 0, 0};
    }
};

// ---- the cell parcel -------------------------------------------------------

class CCellParcelBinding final : public CZelImplementation<ICellParcelBinding> {
public:
    explicit CCellParcelBinding(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Gives back the reference taken by Bind. A parcel that was never bound holds none.
    ~CCellParcelBinding() override
    {
        if (m_data)
            m_data->Release();
    }
    // The pointer is borrowed: no reference is added, and it holds only as long as this binding
    // keeps its data.
    ITextCellLayoutData* GetLayoutData() override { return m_data; }
    int32_t GetIndex() override { return m_index; }
    // The new data is referenced before the old is released, so that binding again to the same
    // object cannot drop its last reference in between. Binding null lets go of the data.
    void Bind(ITextCellLayoutData* data, int32_t index) override
    {
        if (data)
            data->AddRef();
        if (m_data)
            m_data->Release();
        m_data = data;
        m_index = index;
    }

private:
    ITextCellLayoutData* m_data = nullptr;
    int32_t m_index = -1;
};

// The faces of a parcel read the binding each time (it is set after the
// object is made).
template <class Interface>
class CCellParcelFace : public CZelImplementation<Interface> {
public:
    explicit CCellParcelFace(IZelUnknown* boss) : CZelImplementation<Interface>(boss) {}

protected:
    // Null until the parcel is bound, so each face tests it. The pointer carries no reference of
    // its own; the binding on the same parcel object keeps the data alive.
    ITextCellLayoutData* Data() const
    {
        InterfacePtr<ICellParcelBinding> b(this, ICellParcelBinding::kDefaultIID);
        return b ? b->GetLayoutData() : nullptr;
    }
    // Before binding this is -1, an index for which the layout data has no record and answers with
    // its defaults.
    int32_t Index() const
    {
        InterfacePtr<ICellParcelBinding> b(this, ICellParcelBinding::kDefaultIID);
        return b ? b->GetIndex() : -1;
    }
    // The content's face (the layout data's boss) under iid.
    template <class I>
    InterfacePtr<I> Content() const
    {
        // The layout data and the content share one object, so this reaches the parcel list, the
        // text engine and the content itself from the parcel.
        return InterfacePtr<I>(Data(), I::kDefaultIID);
    }
};

class CCellParcel final : public CCellParcelFace<IParcel> {
public:
    explicit CCellParcel(IZelUnknown* boss) : CCellParcelFace(boss) {}
    IParcelList* QueryParcelList() override
    {
        InterfacePtr<IParcelList> list = Content<IParcelList>();
        // The local pointer releases its reference on return, so one more is added for the caller,
        // as QueryInterface would do.
        if (list)
            list->AddRef();
        return list.get();
    }
    int32_t GetIndex() override { return Index(); }
    ZelRect GetBounds() override { return Data() ? Data()->GetBounds(Index()) : ZelRect{0, 0, 0, 0}; }
    bool16 IsValid() override { return kTrue; }
    ZelRect GetBoundsInFrame() override { return GetBounds(); }
    ZelMatrix GetContentMatrix() override { return Data() ? Data()->GetContentMatrix(Index()) : ZelMatrix(); }
    UID GetFrameUID() override { return Data() ? Data()->GetFrameUID(Index()) : kInvalidUID; }
    IZelUnknown* QueryFrame() override
    {
        // Asks the list because instantiating the frame takes the database, which the list gets
        // from the content.
        InterfacePtr<IParcelList> list = Content<IParcelList>();
        return list ? list->QueryFrame(Index()) : nullptr;
    }
    ZelMatrix GetParcelMatrix() override
    {
        const ZelMatrix* m = Data() ? Data()->GetParcelMatrix(Index()) : nullptr;
        return m ? *m : ZelMatrix();
    }
    bool16 GetAcceptingInvals() override
    {
        InterfacePtr<ITextCellContent> content = Content<ITextCellContent>();
        return content ? content->GetParcelAcceptingInvals(Index()) : kFalse;
    }
    bool16 HasContentOutside() override { return Data() ? Data()->GetTrackPasteboard(Index()) : kFalse; }
};

// The overset mark: a square of 4 around the point 4 left of and above the
// parcel's end point, in composition coordinates, widened by its line.
ZelRect OversetMark(ITextCellLayoutData* data, int32_t index)
{
    const ZelPoint end = data->GetEndPoint(index);
    const double x = double(end.x) - 4, y = double(end.y) - 4;
    // Half the side is 2 and the line adds another 2. For an end point of (100, 50) the centre is
    // (96, 46) and the rect runs from (92, 42) to (100, 50), touching the end point.
    const ZelRect mark{x - 2 - 2, y - 2 - 2, x + 2 + 2, y + 2 + 2};
    // The inverse content matrix takes the mark from composition coordinates to the parcel's own,
    // so that it can be joined with the ink rect.
    return data->GetContentMatrix(index).Inverse().TransformRect(mark);
}

class CCellParcelInk final : public CCellParcelFace<IParcelInk> {
public:
    explicit CCellParcelInk(IZelUnknown* boss) : CCellParcelFace(boss) {}
    // Measures once and then answers from the layout data until Invalidate clears the rect.
    // Without layout data the output is left untouched.
    void GetInkBounds(ZelRect* out) override
    {
        ITextCellLayoutData* data = Data();
        const int32_t i = Index();
        if (!data || !out)
            return;
        if (!data->HasInkRect(i)) {
            InterfacePtr<IParcelModel> engine = Content<IParcelModel>();
            ZelRect ink{0, 0, 0, 0};
            std::vector<int32_t> lines;
            if (engine) {
                engine->GetInkBounds(i, &ink, &lines);
                // Only the last parcel can carry the mark, and its ink has to include it, or the
                // mark could be cut off when the parcel is redrawn.
                if (i + 1 == data->GetParcelCount() && engine->GetFirstUncomposed(nullptr) != -1)
                    ink = RectUnion(ink, OversetMark(data, i));
            }
            // An empty result passes null with a count of 0, which records a list that is empty; a
            // count of -1 would mean no list. The array is handed over to SetEntries and must not
            // be deleted here.
            auto* entries = lines.empty() ? nullptr : new TextCellParcelEntry[lines.size()];
            for (size_t k = 0; k < lines.size(); ++k)
                entries[k] = {lines[k], kInvalidUID};
            data->SetEntries(i, int32_t(lines.size()), entries);
            // Also stored when there was no engine, as an empty rect, so later calls get that rect
            // until Invalidate is called.
            data->SetInkRect(i, &ink);
        }
        *out = data->GetInkRect(i);
    }
    // Drops the line entries and the ink rect together, since GetInkBounds makes them in one pass.
    // Nothing is redrawn from here.
    void Invalidate() override
    {
        if (ITextCellLayoutData* data = Data()) {
            data->SetEntries(Index(), -1, nullptr);
            data->ClearInkRect(Index());
        }
    }
    void Draw(GraphicsData* gd, int32_t) override
    {
        // The lines go through the engine under the parcel's content
        // matrix; the overset mark waits for the table drawing.
        InterfacePtr<IParcelModel> engine = Content<IParcelModel>();
        if (engine && gd)
            engine->DrawParcel(Index(), gd->GetGraphicsPort());
    }
    void Visit(void* argument, IZelUnknown* visitor, int32_t flags) override
    {
        // Bit 2 of the flags ends the visit before the engine is asked: flags of 3 stop here,
        // flags of 1 pass through.
        if (flags & 2)
            return;
        if (InterfacePtr<IParcelModel> engine = Content<IParcelModel>())
            engine->VisitParcel(argument, visitor, flags, Index());
    }
};

class CCellParcelInval final : public CCellParcelFace<IParcelInvalidate> {
public:
    explicit CCellParcelInval(IZelUnknown* boss) : CCellParcelFace(boss) {}
    bool16 IsInvalidationSuspended() override { return kFalse; }
    // Takes a rect in composition coordinates and passes it on to the frame that holds the parcel.
    // A parcel in no frame has nowhere to send it, so the call does nothing.
    void Invalidate(const ZelRect& r) override
    {
        ITextCellLayoutData* data = Data();
        InterfacePtr<IParcelList> list = Content<IParcelList>();
        InterfacePtr<IZelUnknown> frame(list ? list->QueryFrame(Index()) : nullptr);
        InterfacePtr<IParcelInvalidate> target(frame, IParcelInvalidate::kDefaultIID);
        if (!data || !target)
            return;
        // Matrices apply from left to right: composition to parcel coordinates first, then parcel
        // to frame. GetParcelMatrix gives null for an index without a record, so it is read only
        // after the frame was found; such an index has no frame UID.
        const ZelMatrix toFrame = data->GetContentMatrix(Index()).Inverse() * *data->GetParcelMatrix(Index());
        target->Invalidate(toFrame.TransformRect(r));
    }
};

} // namespace

// Registered with the plain macro, not the persistent one of the layout data: none of these
// classes has a ReadWrite, and what they report is stored by the layout data.
ZEL_REGISTER_IMPLEMENTATION(CTextCellStoryText, kTextCellStoryTextImpl)
ZEL_REGISTER_IMPLEMENTATION(CTextCellDamageForwarder, kTextCellDamageForwarderImpl)
ZEL_REGISTER_IMPLEMENTATION(CTextCellParcelList, kTextCellParcelListImpl)
ZEL_REGISTER_IMPLEMENTATION(CCellParcelBinding, kCellParcelBindingImpl)
ZEL_REGISTER_IMPLEMENTATION(CCellParcel, kCellParcelImpl)
ZEL_REGISTER_IMPLEMENTATION(CCellParcelInk, kCellParcelInkImpl)
ZEL_REGISTER_IMPLEMENTATION(CCellParcelInval, kCellParcelInvalImpl)

} // namespace gridmere
