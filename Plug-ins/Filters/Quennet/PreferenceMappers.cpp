// The view settings of a publication into the document's preferences: each
// step on its own, so a setting the host refuses leaves only that one.
#include "Plug-ins/Filters/Quennet/PreferenceMappers.h"

#include "Plug-ins/Filters/Quennet/DriverSet.h"
#include "Plug-ins/Filters/Quennet/ElementValues.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBaselineGridPrefs.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/ILayoutAdjustmentPrefs.h"
#include "Platform/Public/InterfacePtr.h"

#include <string>

namespace quennet {

namespace {

// One of the document's preferences, one reference; null without a
// document (or a host).
template <class Prefs>
Prefs* QueryDocumentPrefs(IDataBase* db)
{
    // A null database is never dereferenced: it is paired with kInvalidUID.
    InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, IDocument::kDefaultIID);
    if (!document)
        return nullptr;
    // The static_cast is unchecked, so Prefs::kDefaultIID must be the ID of the very interface
    // Prefs names. Callers put the result in an InterfacePtr, which takes over the reference.
    return static_cast<Prefs*>(QueryPreferences(Prefs::kDefaultIID, kDocumentPreferences, document.get()));
}

IBaselineGridPrefs* QueryBaselineGrid(IDataBase* db) { return QueryDocumentPrefs<IBaselineGridPrefs>(db); }

// The snap zone layout adjustment takes, in points.
constexpr double kMaxSnapZone = 12;

// Runs the command; a failure is the host's refusal of that one setting.
void Process(ICommand* cmd)
{
    // Clears the global error code so that one refused setting does not stay behind as an error
    // for the steps that follow.
    if (cmd && Utils<ICmdUtils>()->ProcessCommand(cmd) != 0)
        ErrorUtils::ZelSetGlobalErrorCode(0);
}

} // namespace

void BLGridSettingsMapper::Map(IDataBase* db, UIDRef* document, int32_t pass)
{
    (void)document;
    const orvelle::Element* element = GetElement();
    if (pass != 1 || !element || GetDriver().IsPlacing())
        return;
    InterfacePtr<IBaselineGridPrefs> grid(QueryBaselineGrid(db));
    if (!grid)
        return; // no document (or no host) to take the grid
    InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kBaselineGridCmdBoss));
    InterfacePtr<IBaselineGridCmdData> data(cmd, IBaselineGridCmdData::kDefaultIID);
    // Testing the data also covers a command that could not be created, since the data is queried
    // from it.
    if (!data)
        return;
    // The command takes the whole grid at once, so each value the publication lacks is filled from
    // the current one. An element with only GetDivision thus changes the step and leaves start and
    // view limit alone; colour and relative-to are passed back as they were.
    data->Set(UIDRef(db, db->GetRootUID()), grid->GetColor(), ReadReal(element, "GetDivision", grid->GetDivision()),
              ReadReal(element, "GetStart", grid->GetStart()), ReadReal(element, "GetViewLimit", grid->GetViewLimit()),
              grid->GetRelativeTo());
    Process(cmd);
}

void LayoutPrefsMapper::Map(IDataBase* db, UIDRef* document, int32_t pass)
{
    (void)document;
    const orvelle::Element* element = GetElement();
    if (pass != 1 || !element || GetDriver().IsPlacing())
        return;
    InterfacePtr<ILayoutAdjustmentPrefs> layout(QueryDocumentPrefs<ILayoutAdjustmentPrefs>(db));
    if (!layout)
        return;
    InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kLayoutAdjustmentCmdBoss));
    InterfacePtr<ILayoutAdjustmentCmdData> data(cmd, ILayoutAdjustmentCmdData::kDefaultIID);
    if (!data)
        return;
    // Tells a missing setting from one that is false: missing keeps the document's current flag,
    // false switches it off. ReadBool alone takes no current value to fall back on.
    const auto flag = [element](const char* getter, bool16 current) {
        return PeekValue(element, getter) ? (ReadBool(element, getter) ? kTrue : kFalse) : current;
    };
    double zone = layout->GetSnapZone();
    if (PeekValue(element, "GetSnapToZone"))
        zone = ReadReal(element, "GetSnapToZone", zone);
    // A zone of 18 becomes 12, while 12 plus a rounding error below 1e-8 passes unchanged. The
    // limit also applies to the document's own zone when the publication gives none.
    if (zone > kMaxSnapZone + 1e-8)
        zone = kMaxSnapZone;
    data->Set(UIDRef(db, db->GetRootUID()), flag("GetAdjustLayoutForDocuments", layout->GetEnabled()),
              flag("GetAllowResizingOfGraphics", layout->GetAllowGraphicsResize()),
              flag("GetAllowRulerGuidesToMove", layout->GetAllowRulerGuidesMove()),
              flag("GetIgnoreLayerLocks", layout->GetIgnoreLocks()),
              flag("GetKeepMarginGuideAlignment", layout->GetKeepMarginAlignment()),
              flag("GetIgnoreRulerGuideAlignments", layout->GetIgnoreRulerGuideAlignments()), zone);
    Process(cmd);
}

// Tests db up front, unlike the other two mappers, because the layer part asks it for the root UID
// without first having found a document.
void ViewSettingsMapper::Map(IDataBase* db, UIDRef* document, int32_t pass)
{
    (void)document;
    const orvelle::Element* element = GetElement();
    if (pass != 1 || !element || !db || GetDriver().IsPlacing())
        return;
    // Set directly on the preferences, with no command. A publication without the setting leaves
    // the grid's visibility as it is.
    if (PeekValue(element, "GetShowBaselineGrid"))
        if (InterfacePtr<IBaselineGridPrefs> grid{QueryBaselineGrid(db)})
            grid->SetShown(ReadBool(element, "GetShowBaselineGrid") ? kTrue : kFalse);
    // This step can only show the layer: a false or missing setting does not hide it.
    if (!ReadBool(element, "GetDisplayNonPrintingItems"))
        return;
    InterfacePtr<ILayerList> layers(db, db->GetRootUID(), ILayerList::kDefaultIID);
    // Stops at the first layer with the exact name, so a second one of the same name is not
    // touched. A null layer list ends the loop at once.
    for (int32_t i = 0; layers && i < layers->CountLayers(); ++i) {
        InterfacePtr<IDocumentLayer> layer(db, layers->GetNthLayer(i), IDocumentLayer::kDefaultIID);
        ZelString name;
        if (layer)
            layer->GetName(&name);
        if (!layer || std::string(name.GrabCString()) != kNonPrintingLayerName)
            continue;
        // Already visible, so no command is issued.
        if (layer->IsVisible())
            return;
        InterfacePtr<ICommand> show(Utils<ICmdUtils>()->CreateCommand(kShowLayerCmdBoss));
        InterfacePtr<IBoolData> flag(show, IBoolData::kDefaultIID);
        // This must come before show is used below: without a command there is no flag either.
        if (!flag)
            return;
        flag->Set(kTrue);
        show->SetItemList(UIDList(db, {layers->GetNthLayer(i)}));
        Process(show);
        return;
    }
}

} // namespace quennet
