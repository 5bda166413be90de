// The attribute pick-up tool: the tool, its cursors and its creation
// tracker. A press with the empty tool picks up what lies under the mouse
// (a drag: what lies there at the release); a press with the loaded tool
// applies it to what lies under the press. Each drag is one command
// sequence, one undo step, put back whole when a step of it failed.
#include "Plug-ins/Layout/Colorsip/ColorsipIDs.h"
#include "Plug-ins/Layout/Colorsip/ColorsipTool.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IEventHandler.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IToolChangeSuite.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"

#include <algorithm>

namespace colorsip {

namespace {

// The plug-in's cursors.
enum : int32_t {
    kEmptyCursor = 128,       // a click picks up
    kLoadedCursor = 129,      // a click applies
    kLoadedTextCursor = 131,
    kEmptyPlusCursor = 132,   // with the single-colour flag
    kLoadedPlusCursor = 133,
    kLoadedTextPlusCursor = 134,
    kPickingCursor = 135,     // while a pick-up drag passes over an object
    kPickingPlusCursor = 136,
};

bool IsText(int32_t kind) { return kind == kColorsipText || kind == kColorsipTextOnPath; }

// The cursor of a pick-up drag over an object of the kind.
int32_t PickingCursor(int32_t kind, bool single)
{
    if (kind == kColorsipNothing)
        return single ? kEmptyPlusCursor : kEmptyCursor;
    if (IsText(kind))
        return single ? kLoadedTextPlusCursor : kLoadedTextCursor;
    return single ? kPickingPlusCursor : kPickingCursor;
}

class CColorsipTool final : public CTool {
public:
    explicit CColorsipTool(IZelUnknown* boss) : CTool(boss, 56, 1, 0) {}
    // A double-click on the tool's button.
    void DisplayOptions() override { OpenOptionsDialog(); }
};

// The pipette: empty while a click would pick up, filled while it would
// apply (with the I-beam over text), with a plus sign for single colours.
class CColorsipCursorProvider final : public CToolCursorProvider {
public:
    explicit CColorsipCursorProvider(IZelUnknown* boss) : CToolCursorProvider(boss) {}
    int32_t GetCursor(const ZelPoint& where, uint32_t modifiers, PluginID* plugin) override
    {
        const int32_t base = CToolCursorProvider::GetCursor(where, modifiers, plugin);
        if (base != kNoCursor)
            return base;
        if (plugin)
            *plugin = kColorsipPluginID;
        InterfacePtr<IColorsipSampleKind> pickup(QueryPickupSample());
        InterfacePtr<IColorsipTransfer> engine(QueryTransfer());
        const int32_t kind = pickup ? pickup->GetKind() : kColorsipNothing;
        const bool alt = (modifiers & kAltModifier) != 0, shift = (modifiers & kShiftModifier) != 0;
        const bool single = (engine && engine->GetShiftFlag() && kind != kColorsipNothing && !alt) || shift;
        if (kind == kColorsipNothing || alt)
            return single ? kEmptyPlusCursor : kEmptyCursor;
        int32_t cursor = single ? kLoadedPlusCursor : kLoadedCursor;
        Utils<IFrontDocUtils> utils;
        InterfacePtr<IZelUnknown> front(utils ? utils->QueryFrontView() : nullptr);
        InterfacePtr<ILayoutView> view(front, ILayoutView::kDefaultIID);
        InterfacePtr<IColorsipSampleKind> target(view && engine ? NewTargetSample() : nullptr);
        InterfacePtr<IColorsipSampleItem> point(target, IID_ICOLORSIPSAMPLEITEM);
        if (point) {
            point->SetPoint(view->GetPasteboardToDevice().Inverse().Transform(where));
            engine->Locate(target, view);
            if (IsText(target->GetKind()))
                cursor = single ? kLoadedTextPlusCursor : kLoadedTextCursor;
        }
        return cursor;
    }
};

class CColorsipTracker final : public CTracker {
public:
    explicit CColorsipTracker(IZelUnknown* boss) : CTracker(boss) {}
    ~CColorsipTracker() override { CloseSequence(true); }

protected:
    bool Pressed(const ZelEvent& e) override
    {
        InterfacePtr<IColorsipSampleKind> pickup(QueryPickupSample());
        InterfacePtr<IColorsipTransfer> engine(QueryTransfer());
        if (!pickup || !engine)
            return false;
        Utils<ICmdUtils> commands;
        m_sequence = commands ? commands->BeginCommandSequence() : nullptr;
        m_press = PasteboardPoint(e.where);
        if (e.modifiers & kAltModifier)
            engine->Clear(pickup);
        m_picking = pickup->GetKind() == kColorsipNothing;
        if (m_sequence)
            m_sequence->SetName(ZelString(m_picking ? "Pickup Attributes" : "Apply Attributes"));
        if (m_picking) {
            engine->SetShiftFlag((e.modifiers & kShiftModifier) ? 1 : 0);
            PickUpAt(m_press);
        }
        return true;
    }
    void Moved(const ZelEvent& e) override
    {
        if (m_picking)
            PickUpAt(PasteboardPoint(e.where));
    }
    void Released(const ZelEvent& e) override
    {
        InterfacePtr<IColorsipSampleKind> pickup(QueryPickupSample());
        InterfacePtr<IColorsipTransfer> engine(QueryTransfer());
        if (pickup && engine) {
            const int16_t saved = engine->GetShiftFlag();
            if (e.modifiers & kShiftModifier)
                engine->SetShiftFlag(1);
            if (m_picking) {
                if (pickup->GetKind() == kColorsipNothing)
                    PickUpAt(m_press);
                if (pickup->GetKind() != kColorsipNothing) {
                    InterfacePtr<IColorsipSampleItem> item(pickup, IID_ICOLORSIPSAMPLEITEM);
                    WatchDocument(item ? item->GetItem().GetDataBase() : nullptr);
                    engine->ApplyToSelection(pickup);
                }
            } else {
                ApplyAt(pickup, engine, m_press, PasteboardPoint(e.where));
            }
            engine->SetShiftFlag(saved);
            engine->ReleaseCaches();
        }
        CloseSequence(false);
        UpdateModalCursor(kNoCursor, kColorsipPluginID);
    }
    void Aborted() override
    {
        CloseSequence(true);
        if (InterfacePtr<IColorsipTransfer> engine(QueryTransfer()); engine)
            engine->ReleaseCaches();
    }

private:
    // The pick-up follows the mouse: the last object under it is the one
    // picked.
    void PickUpAt(const ZelPoint& p)
    {
        InterfacePtr<IColorsipSampleKind> pickup(QueryPickupSample());
        InterfacePtr<IColorsipTransfer> engine(QueryTransfer());
        InterfacePtr<IColorsipSampleItem> point(pickup, IID_ICOLORSIPSAMPLEITEM);
        InterfacePtr<IZelUnknown> view(QueryView());
        if (!engine || !point)
            return;
        engine->Clear(pickup);
        point->SetPoint(p);
        engine->Locate(pickup, view);
        UpdateModalCursor(PickingCursor(pickup->GetKind(), engine->GetShiftFlag() != 0), kColorsipPluginID);
    }
    // Applies the pick-up to what lies at the press point; nothing there
    // empties the tool. Over text the drag selects the range: from the
    // character pressed on to the one released on (a click selects none).
    void ApplyAt(IColorsipSampleKind* pickup, IColorsipTransfer* engine, const ZelPoint& p, const ZelPoint& release)
    {
        InterfacePtr<IColorsipSampleKind> target(NewTargetSample());
        InterfacePtr<IColorsipSampleItem> point(target, IID_ICOLORSIPSAMPLEITEM);
        InterfacePtr<IZelUnknown> view(QueryView());
        if (!point)
            return;
        point->SetPoint(p);
        engine->Locate(target, view);
        if (target->GetKind() == kColorsipText)
            if (InterfacePtr<IColorsipTextSample> text(target, IID_ICOLORSIPTEXTSAMPLE); text) {
                const int32_t i = text->GetRange().start;
                int32_t j = engine->TextIndexAt(point->GetItem(), release);
                if (j < 0)
                    j = i;
                text->SetRange(RangeData{std::min(i, j), std::max(i, j), 0});
            }
        if (target->GetKind() == kColorsipNothing)
            engine->Clear(pickup);
        else
            engine->Apply(pickup, target);
    }
    // Ends the drag's sequence as one step, or puts it back whole when a
    // step of it failed (the global error code set) or the drag was
    // aborted; the error is then cleared, since the drag is undone.
    void CloseSequence(bool abort)
    {
        ICommandSequence* sequence = m_sequence;
        m_sequence = nullptr;
        Utils<ICmdUtils> commands;
        if (!sequence || !commands)
            return;
        if (abort || ErrorUtils::ZelGetGlobalErrorCode() != 0) {
            commands->AbortCommandSequence(sequence);
            ErrorUtils::ZelSetGlobalErrorCode(0);
        } else {
            commands->EndCommandSequence(sequence);
        }
    }

    ICommandSequence* m_sequence = nullptr;
    ZelPoint m_press{0, 0};
    bool m_picking = false;
};

// Choosing the tool in the toolbox always empties it: the host tells the
// selections' tool-change suites which tool came into use.
class CColorsipToolChangeSuite final : public CToolChangeSuite {
public:
    explicit CColorsipToolChangeSuite(IZelUnknown* boss) : CToolChangeSuite(boss) {}
    void ToolChanged(ITool* tool) override
    {
        InterfacePtr<IToolManager> tools(CTool::ApplicationManager());
        InterfacePtr<ITool> ours(tools ? tools->QueryTool(kColorsipToolBoss) : nullptr);
        if (!tool || tool != ours.get())
            return;
        InterfacePtr<IColorsipTransfer> engine(ours, IID_ICOLORSIPTRANSFER);
        InterfacePtr<IColorsipSampleKind> pickup(QueryPickupSample());
        if (engine && pickup)
            engine->Clear(pickup);
    }
};

class CColorsipTrackerRegister final : public CZelImplementation<ITrackerRegister> {
public:
    explicit CColorsipTrackerRegister(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RegisterTrackers(ITrackerRegistry* r) override
    {
        r->AddTracker(kColorsipToolBoss, kToolTrackerKind, kColorsipTrackerBoss);
    }
};

} // namespace

} // namespace colorsip

ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipTool, kColorsipToolImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipCursorProvider, kColorsipCursorProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipTracker, kColorsipTrackerImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipTrackerRegister, kColorsipTrackerRegisterImpl)
ZEL_REGISTER_IMPLEMENTATION(colorsip::CColorsipToolChangeSuite, kColorsipToolChangeSuiteImpl)
