// The sample object: one holds what the tool picked up, others are made for
// one locate or apply step. Also the session's pick-up sample, made when
// the session starts and let go before it ends, and the observer that
// empties it when the document it came from closes.
#include "Plug-ins/Layout/Colorsip/ColorsipIDs.h"
#include "Plug-ins/Layout/Colorsip/ColorsipTool.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"

#include <algorithm>
#include <vector>

namespace colorsip {

namespace {

// Holds the data of a pick-up or a target in small stores and looks after the session's single
// pick-up sample. CColorsipStartup creates that sample, QueryPickupSample hands out counted
// references to it, and WatchDocument attaches its observer to a document. When such a document
// closes, Update forgets it and, if the sample came from there, has the transfer engine clear the
// sample. At shutdown the observer must be detached before the sample is released. The other
// functions find the engine and the groups on the tool, or make a fresh sample for a target.
class CColorsipSampleKind final : public CZelImplementation<IColorsipSampleKind> {
public:
    explicit CColorsipSampleKind(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetKind(int32_t kind) override { m_kind = kind; }
    int32_t GetKind() override { return m_kind; }
    void SetWarningCode(int32_t code) override { m_warning = code; }
    int32_t GetWarningCode() override { return m_warning; }

private:
    int32_t m_kind = kColorsipNothing;
    int32_t m_warning = kColorsipNoWarning;
};

class CColorsipApplyScope final : public CZelImplementation<IColorsipApplyScope> {
public:
    explicit CColorsipApplyScope(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetScope(int32_t scope) override { m_scope = scope; }
    int32_t GetScope() override { return m_scope; }

private:
    int32_t m_scope = kColorsipCurrentOnly;
};

class CColorsipSampleItem final : public CZelImplementation<IColorsipSampleItem> {
public:
    explicit CColorsipSampleItem(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetItem(const UIDRef& item) override { m_item = item; }
    UIDRef GetItem() override { return m_item; }
    // Only the reference is reset; the point keeps its last value.
    void ClearItem() override { m_item = UIDRef(); }
    void SetPoint(const ZelPoint& p) override { m_point = p; }
    ZelPoint GetPoint() override { return m_point; }

private:
    UIDRef m_item;
    ZelPoint m_point{0, 0};
};

class CColorsipTextSample final : public CZelImplementation<IColorsipTextSample> {
public:
    explicit CColorsipTextSample(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Lean is kept only while start and end are equal. A range that holds text gets 0, and because
    // both edit methods store their result through here, the rule holds after edits too.
    void SetRange(const RangeData& range) override
    {
        m_range = range;
        if (m_range.start != m_range.end)
            m_range.lean = 0;
    }
    RangeData GetRange() override { return m_range; }
    void TextInserted(int32_t position, int32_t count) override
    {
        // Text after the end leaves the range alone, but text exactly at the end is taken in: with
        // 5 to 10, three characters at 10 give 5 to 13, and at 11 change nothing.
        if (count == 0 || position > m_range.end)
            return;
        RangeData next = m_range;
        // Text at the start pushes the whole range along: three characters at 5 turn 5 to 10 into
        // 8 to 13, while at 7 they give 5 to 13. An empty range moves behind the new text and
        // stays empty.
        if (next.start >= position)
            next.start += count;
        next.end += count;
        SetRange(next);
    }
    void TextDeleted(int32_t position, int32_t count) override
    {
        if (count == 0)
            return;
        RangeData next = m_range;
        // Each end moves back by the deleted characters that lay before it, at most count.
        // Deleting 5 at position 8 from 10 to 20 gives dS = min(2, 5) = 2 and dE = min(12, 5) = 5,
        // so the range becomes 8 to 15. An end at or before the position gives 0 or less and
        // stays.
        const int32_t dS = std::min(next.start - position, count), dE = std::min(next.end - position, count);
        if (dS > 0)
            next.start -= dS;
        if (dE > 0)
            next.end -= dE;
        // No story is kept, so there is no length to clamp to: only at 0.
        next.start = std::max(next.start, 0);
        next.end = std::max(next.end, next.start);
        if (!(next == m_range))
            SetRange(next);
    }
    // Returns the sample's own list, so callers fill or change it in place, and the pointer is
    // good only while the sample lives.
    AttributeBossList* GetCharacterAttributes() override { return &m_characters; }
    AttributeBossList* GetParagraphAttributes() override { return &m_paragraphs; }
    void SetStyles(UID character, UID paragraph) override
    {
        m_characterStyle = character;
        m_paragraphStyle = paragraph;
    }
    UID GetCharacterStyle() override { return m_characterStyle; }
    UID GetParagraphStyle() override { return m_paragraphStyle; }

private:
    RangeData m_range{-1, -1, 0};
    AttributeBossList m_characters, m_paragraphs;
    UID m_characterStyle = kInvalidUID, m_paragraphStyle = kInvalidUID;
};

class CColorsipCellStrokes final : public CZelImplementation<IColorsipCellStrokes> {
public:
    explicit CColorsipCellStrokes(IZelUnknown* boss) : CZelImplementation(boss)
    {
        // Edge i starts with mask 1, 2, 4 or 8, so a record never set still says which edge it is.
        // A setter replaces the whole record, and the mask the caller passes comes with it.
        const uint32_t masks[4] = {1, 2, 4, 8};
        for (int i = 0; i < 4; ++i)
            m_edges[i].edges = masks[i];
    }
    void SetEdge0(const gridmere::CellStrokeInfo& r) override { m_edges[0] = r; }
    void SetEdge2(const gridmere::CellStrokeInfo& r) override { m_edges[2] = r; }
    void SetEdge1(const gridmere::CellStrokeInfo& r) override { m_edges[1] = r; }
    void SetEdge3(const gridmere::CellStrokeInfo& r) override { m_edges[3] = r; }
    void GetEdge0(gridmere::CellStrokeInfo& out) override { out = m_edges[0]; }
    void GetEdge2(gridmere::CellStrokeInfo& out) override { out = m_edges[2]; }
    void GetEdge1(gridmere::CellStrokeInfo& out) override { out = m_edges[1]; }
    void GetEdge3(gridmere::CellStrokeInfo& out) override { out = m_edges[3]; }
    void SetFillColour(UID colour) override { m_fillColour = colour; }
    void SetFillTint(double tint) override { m_fillTint = tint; }
    void SetFillOverprint(int16_t overprint) override { m_fillOverprint = overprint; }
    UID GetFillColour() override { return m_fillColour; }
    double GetFillTint() override { return m_fillTint; }
    int16_t GetFillOverprint() override { return m_fillOverprint; }

private:
    gridmere::CellStrokeInfo m_edges[4];
    UID m_fillColour = kInvalidUID;
    double m_fillTint = 100.0;
    int16_t m_fillOverprint = 0;
};

// Empties the tool when the document its sample came from closes. It sits
// on the pick-up sample, which lives for the session, and is attached to
// each document a pick-up comes from.
class CColorsipDocumentObserver final : public CObserver {
public:
    explicit CColorsipDocumentObserver(IZelUnknown* boss) : CObserver(boss, IID_ICOLORSIPDOCUMENTOBSERVER) {}
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void*) override
    {
        // Everything but the close of a document is ignored. The protocol is the one Watch
        // attaches with.
        if (protocol != IDocument::kDefaultIID || change != kCloseDocCmdBoss || !subject)
            return;
        IDataBase* closing = ::GetDataBase(subject);
        // Detaching and forgetting come before the sample is looked at, since a closing document
        // has to leave the list even when a later pick-up came from elsewhere. A pointer left in
        // m_watched would be followed by DetachAll after the database had closed.
        subject->DetachObserver(this, IDocument::kDefaultIID, IID_ICOLORSIPDOCUMENTOBSERVER);
        std::erase(m_watched, closing);
        InterfacePtr<IColorsipSampleItem> item(this, IID_ICOLORSIPSAMPLEITEM);
        InterfacePtr<IColorsipSampleKind> sample(this, IID_ICOLORSIPSAMPLEKIND);
        // A document that gave only an earlier pick-up ends here, and the present sample stays.
        if (!item || !closing || item->GetItem().GetDataBase() != closing)
            return;
        if (InterfacePtr<IColorsipTransfer> engine(QueryTransfer()); engine)
            engine->Clear(sample);
    }
    void Watch(IDataBase* db)
    {
        InterfacePtr<ISubject> subject(db, db ? db->GetRootUID() : kInvalidUID, ISubject::kDefaultIID);
        // Picking up twice from one document must not attach twice, which would also put its
        // database in m_watched twice.
        if (!subject || subject->IsAttached(this, IDocument::kDefaultIID, IID_ICOLORSIPDOCUMENTOBSERVER))
            return;
        subject->AttachObserver(this, IDocument::kDefaultIID, IID_ICOLORSIPDOCUMENTOBSERVER);
        m_watched.push_back(db);
    }
    // Before the sample goes: the documents still open forget the observer.
    void DetachAll()
    {
        // Uses the root's subject, the same one Watch attached to. The list is cleared only after
        // the loop, as it is being walked.
        for (IDataBase* db : m_watched)
            if (InterfacePtr<ISubject> subject(db, db->GetRootUID(), ISubject::kDefaultIID); subject)
                subject->DetachObserver(this, IDocument::kDefaultIID, IID_ICOLORSIPDOCUMENTOBSERVER);
        m_watched.clear();
    }

private:
    std::vector<IDataBase*> m_watched; // documents attached to and not closed yet
};

// The result carries no reference, because the local pointer lets go on return; the caller must
// hold the sample while using it. The cast relies on this interface ID being implemented by
// CColorsipDocumentObserver.
CColorsipDocumentObserver* ObserverOf(IColorsipSampleKind* sample)
{
    InterfacePtr<IObserver> observer(sample, IID_ICOLORSIPDOCUMENTOBSERVER);
    return static_cast<CColorsipDocumentObserver*>(observer.get());
}

// The session's one pick-up sample.
IColorsipSampleKind* gPickupSample = nullptr;

// Makes the pick-up sample when the session stands and lets it go before
// the session ends.
class CColorsipStartup final : public CZelImplementation<IStartupShutdown> {
public:
    explicit CColorsipStartup(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Startup() override
    {
        if (gPickupSample)
            return;
        // The global owns the reference that CreateObject returns, and Shutdown gives it back. The
        // test above keeps a second Startup from overwriting it.
        gPickupSample = static_cast<IColorsipSampleKind*>(CreateObject(kColorsipSampleBoss, IID_ICOLORSIPSAMPLEKIND));
        if (gPickupSample)
            gPickupSample->SetKind(kColorsipNothing);
    }
    void Shutdown() override
    {
        if (!gPickupSample)
            return;
        // The observer is part of the sample, so it is detached first; otherwise open documents
        // could go on notifying an object that the release had destroyed.
        if (CColorsipDocumentObserver* observer = ObserverOf(gPickupSample))
            observer->DetachAll();
        gPickupSample->Release();
        // From here on QueryPickupSample returns null, not a released object.
        gPickupSample = nullptr;
    }
};

} // namespace

// The caller gets a reference of its own and must release it, as the InterfacePtr in WatchDocument
// does. Null before Startup and after Shutdown.
IColorsipSampleKind* QueryPickupSample()
{
    if (gPickupSample)
        gPickupSample->AddRef();
    return gPickupSample;
}

// Makes a new sample on each call, owned by the caller and separate from the pick-up sample. Its
// kind is kColorsipNothing until the caller sets it.
IColorsipSampleKind* NewTargetSample()
{
    return static_cast<IColorsipSampleKind*>(CreateObject(kColorsipSampleBoss, IID_ICOLORSIPSAMPLEKIND));
}

// The engine is an interface of the tool, and QueryInterface counts a reference for the caller, so
// the result outlives the local tool pointer. Null when there is no tool manager or no tool.
IColorsipTransfer* QueryTransfer()
{
    InterfacePtr<IToolManager> tools(CTool::ApplicationManager());
    InterfacePtr<ITool> tool(tools ? tools->QueryTool(kColorsipToolBoss) : nullptr);
    return tool ? static_cast<IColorsipTransfer*>(tool->QueryInterface(IID_ICOLORSIPTRANSFER)) : nullptr;
}

// The interface ID picks the group, so one function serves them all. The result is the tool's live
// group, not a copy, which is why the dialog takes its values with CopyFrom; the caller releases
// it.
IColorsipGroupPrefs* QueryToolGroup(ZelIID group)
{
    InterfacePtr<IToolManager> tools(CTool::ApplicationManager());
    InterfacePtr<ITool> tool(tools ? tools->QueryTool(kColorsipToolBoss) : nullptr);
    return tool ? static_cast<IColorsipGroupPrefs*>(tool->QueryInterface(group)) : nullptr;
}

void WatchDocument(IDataBase* db)
{
    // Holds the sample while the bare observer pointer is in use. With no pick-up sample nothing
    // is attached.
    InterfacePtr<IColorsipSampleKind> sample(QueryPickupSample());
    if (CColorsipDocumentObserver* observer = sample ? ObserverOf(sample) : nullptr)
        observer->Watch(db);
}

} // namespace colorsip

ZEL_DECLARE_INTERFACE_TYPE(IObserver, IID_ICOLORSIPDOCUMENTOBSERVER)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipSampleKind, kColorsipSampleKindImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipApplyScope, kColorsipApplyScopeImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipSampleItem, kColorsipSampleItemImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipTextSample, kColorsipTextSampleImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipCellStrokes, kColorsipCellStrokesImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipStartup, kColorsipStartupImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipDocumentObserver, kColorsipDocumentObserverImpl)
