// The conversion options service, the map from format kind to the holder of
// its options, and the text export options record.
//
// Traps:
// - Nothing here reports failure: a missing map, holder or record ends the
//   operation and the caller's list keeps what it had. Making a holder that
//   the host cannot make leaves the host's error code as it was, so an
//   import never fails because its options have nowhere to go.
// - The map's stored count is only believed as far as the stream holds
//   pairs: a negative count or one the stream runs out under fails the
//   read and leaves the map empty.
#include "Plug-ins/Filters/Dialquen/DialquenIDs.h"

#include "Platform/Orvelle/GroupPreference.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHostCommands.h"
#include "Platform/Public/IScripting.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace dialquen {

// Kinds 7 and 8 share one class, so a record made for one also fits the other. An unknown kind
// gives the invalid class, which MakeHolder refuses; options of such a kind are then dropped
// without an error.
ClassID HolderClassForKind(int32_t kind)
{
    switch (kind) {
    case 7:
    case 8: return kWordOptionsHolderBoss;
    case 9: return kTextImportOptionsHolderBoss;
    case 10: return kExcelOptionsHolderBoss;
    case 0x103: return kTextExportOptionsHolderBoss;
    default: return kInvalidClass;
    }
}

// The extension must match exactly, in lower case and without a dot: "doc" gives 1000, while "DOC"
// and ".doc" give 0. Zero means that the format has no options dialog.
int32_t ImportDialogForExtension(const char* extension)
{
    static const struct {
        const char* extension;
        int32_t dialog;
    } kDialogs[] = {{"txt", 2200}, {"doc", 1000}, {"rtf", 3000}, {"xls", 9200}};
    for (const auto& d : kDialogs)
        if (extension && std::strcmp(extension, d.extension) == 0)
            return d.dialog;
    return 0;
}

// Plain text is the one export format with a dialog; null and other extensions give 0, which the
// export runner takes as nothing to ask.
int32_t ExportDialogForExtension(const char* extension)
{
    return extension && std::strcmp(extension, "txt") == 0 ? 3400 : 0;
}

namespace {

// ---- list values ----------------------------------------------------------------

// The text of the preference at a position, empty when it holds none.
std::string Text(const orvelle::OVPreference* p)
{
    const orvelle::Value* value = p ? p->GetValue() : nullptr;
    // The kind is compared before the cast below, so a preference holding a boolean reads as empty
    // text instead of being taken for a string.
    if (!value || value->KindName() != "ValueString")
        return std::string();
    return static_cast<const orvelle::ValueString*>(value)->GetString().Text();
}

// Ignores null, so callers can pass the result of a list lookup straight in.
void SetText(orvelle::OVPreference* p, const char* text)
{
    if (p)
        p->SetValue(orvelle::ValueString(orvelle::OVString(text)));
}

// Here the list itself may be null, as when a record is asked to write without one.
void SetListText(orvelle::OVPreferenceList* list, int32_t index, const char* text)
{
    SetText(list ? list->GetNthPreference(index) : nullptr, text);
}

// A boolean preference: false (and the field left) when it holds none.
bool GetBoolean(const orvelle::OVPreference* p, int32_t& field)
{
    const orvelle::Value* value = p ? p->GetValue() : nullptr;
    if (!value || value->KindName() != "ValueBool16")
        return false;
    // Stored as exactly 1 or 0, the form the records stream and compare.
    field = static_cast<const orvelle::ValueBool16*>(value)->Get() ? 1 : 0;
    return true;
}

// Ignores null like SetText; a list without the position simply goes without the value.
void SetBoolean(orvelle::OVPreference* p, bool on)
{
    if (p)
        p->SetValue(orvelle::ValueBool16(on ? kTrue : kFalse));
}

// Marks a record or map changed inside a change of its database.
void DirtyIn(IDataBase* db, IZelUnknown* boss, IZelUnknown* implementation)
{
    // The change is marked with or without a database, but the transaction needs one. Begin and
    // End test the same pointer, so they stay paired.
    if (db)
        db->BeginTransaction("Conversion Options");
    ::Dirty(boss, implementation, kInvalidImpl, kTrue);
    if (db)
        db->EndTransaction();
}

// ---- widgets ------------------------------------------------------------------------

// A widget of the dialog by ID; null when the dialog has none (the views
// leave some of a record's widgets out).
IControlView* FindWidget(IZelUnknown* dialog, WidgetID widget)
{
    // A dialog without panel data is treated like one without the widget, so the helpers below
    // have a single case to handle.
    InterfacePtr<IPanelControlData> panel(dialog, IPanelControlData::kDefaultIID);
    return panel ? panel->FindWidget(widget) : nullptr;
}

void SetChecked(IZelUnknown* dialog, WidgetID box, bool on)
{
    // A missing widget leaves the pointer null and the call does nothing, which lets a record list
    // boxes that its view lacks.
    InterfacePtr<ITriStateControlData> data(FindWidget(dialog, box), ITriStateControlData::kDefaultIID);
    if (data)
        data->SetState(on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, kFalse);
}

// The box's state into the field; a missing box leaves the field.
void GetChecked(IZelUnknown* dialog, WidgetID box, int32_t& field)
{
    InterfacePtr<ITriStateControlData> data(FindWidget(dialog, box), ITriStateControlData::kDefaultIID);
    if (data)
        field = data->IsSelected() ? 1 : 0;
}

// n is the position in the list, which the records use directly as the option's value.
void SelectItem(IZelUnknown* dialog, WidgetID list, int32_t n)
{
    InterfacePtr<IDropDownListController> data(FindWidget(dialog, list), IDropDownListController::kDefaultIID);
    if (data)
        data->Select(n, kFalse);
}

// The chosen item into the field; a missing list leaves the field.
void GetSelectedItem(IZelUnknown* dialog, WidgetID list, int32_t& field)
{
    InterfacePtr<IDropDownListController> data(FindWidget(dialog, list), IDropDownListController::kDefaultIID);
    // A negative position means that nothing is chosen; the field then keeps its value instead of
    // taking the negative one.
    if (data && data->GetSelected() >= 0)
        field = data->GetSelected();
}

// ---- holders ----------------------------------------------------------------------

// A new object of the class in the database, through the host's new-object
// command; the invalid UID when none could be made (the host's error code
// is left as it was).
UID MakeHolder(IDataBase* db, ClassID cls, bool undoable)
{
    // Refused before any command is made, so an unknown kind costs nothing and touches no error
    // state.
    if (!db || cls == kInvalidClass)
        return kInvalidUID;
    // Declared ahead of the command so that it is destroyed after it, and covers the command's
    // whole life.
    GlobalErrorStatePreserver keep;
    InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewUIDCmdBoss));
    InterfacePtr<INewUIDCmdData> data(make, INewUIDCmdData::kDefaultIID);
    if (!make || !data)
        return kInvalidUID;
    // Holders in the session workspace are made with this on; holders for a target object are made
    // with the command's own setting.
    if (undoable)
        make->SetUndoability(ICommand::kAutoUndo);
    // The command has to be told the database and class before it is processed.
    data->Set(db, cls);
    if (CmdUtils::ProcessCommand(make) != 0)
        return kInvalidUID;
    // The processed command lists the object it made; the first item is the new holder. An empty
    // list counts as failure.
    const UIDList* items = make->GetItemList();
    return items && !items->IsEmpty() ? (*items)[0] : kInvalidUID;
}

void DeleteHolder(IDataBase* db, UID holder)
{
    // A failed deletion is not reported either: the caller clears its entry in the map regardless.
    GlobalErrorStatePreserver keep;
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (!remove)
        return;
    remove->SetItemList(UIDList(db, {holder}));
    CmdUtils::ProcessCommand(remove);
}

UID HolderOf(IConversionOptionsMap* map, int32_t kind)
{
    // Starts out invalid, so the answer is defined even if the map leaves it untouched.
    UID holder = kInvalidUID;
    map->GetHolder(&holder, kind);
    return holder;
}

// ---- the map ------------------------------------------------------------------------

class CConversionOptionsMap : public CZelImplementation<IConversionOptionsMap> {
public:
    explicit CConversionOptionsMap(IZelUnknown* boss) : CZelImplementation(boss) {}

    // Kind -1 names the default slot, kept apart from the pairs. Other kinds replace their holder
    // or add a pair, so a kind set twice keeps one entry. Setting 7 to A and then to B leaves one
    // pair, 7 with B.
    void SetHolder(const UID& holder, int32_t kind) override
    {
        if (kind == -1) {
            m_default = holder;
        } else {
            const auto at = std::find(m_kinds.begin(), m_kinds.end(), kind);
            if (at == m_kinds.end()) {
                m_kinds.push_back(kind);
                m_holders.push_back(holder);
            } else {
                // The position found among the kinds is also the holder's position, because the
                // two vectors run in parallel.
                m_holders[size_t(at - m_kinds.begin())] = holder;
            }
        }
        // Marked in the database last given to SetDataBase, so callers set that first.
        MarkChanged(m_db);
    }
    UID* GetHolder(UID* out, int32_t kind) override
    {
        // An unknown kind answers the invalid UID, the same as a slot that was cleared.
        UID found = kInvalidUID;
        if (kind == -1) {
            found = m_default;
        } else {
            const auto at = std::find(m_kinds.begin(), m_kinds.end(), kind);
            if (at != m_kinds.end())
                found = m_holders[size_t(at - m_kinds.begin())];
        }
        if (out)
            *out = found;
        // The pointer comes back as given, so a null argument returns null.
        return out;
    }
    void SetDataBase(IDataBase* db) override { m_db = db; }
    void MarkChanged(IDataBase* db) override { DirtyIn(db, Boss(), this); }

    // The stream holds the default holder, the count of pairs, then kind and holder for each pair.
    // Writing and reading must keep this order, or stored maps can no longer be read.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        if (!s->IsReading()) {
            s->XferReference(m_default);
            int32_t count = int32_t(m_kinds.size());
            s->XferInt32(count);
            for (size_t i = 0; i < m_kinds.size(); ++i) {
                s->XferInt32(m_kinds[i]);
                s->XferReference(m_holders[i]);
            }
            return;
        }
        // Emptied before anything is read, so a failed read cannot leave old holders behind.
        m_default = kInvalidUID;
        m_kinds.clear();
        m_holders.clear();
        UID defaultHolder = kInvalidUID;
        int32_t count = 0;
        s->XferReference(defaultHolder);
        s->XferInt32(count);
        // Pairs gather in locals and reach the members only when the whole map was read, so no
        // half-read map is kept.
        std::vector<int32_t> kinds;
        std::vector<UID> holders;
        bool good = s->GetStreamState() == kStreamStateGood && count >= 0;
        // The state is checked after each pair, so the loop ends with the stream and not with the
        // count. With a count of 1000 and data for two pairs, the third turn clears good and the
        // loop stops.
        for (int32_t i = 0; good && i < count; ++i) {
            int32_t kind = 0;
            UID holder = kInvalidUID;
            s->XferInt32(kind);
            s->XferReference(holder);
            good = s->GetStreamState() == kStreamStateGood;
            // The vectors grow pair by pair; no room is set aside by the count, which is unproven
            // until the pairs are there.
            kinds.push_back(kind);
            holders.push_back(holder);
        }
        // Also tells the stream, for a negative count would otherwise leave its state good.
        if (!good) {
            s->SetFailed();
            return;
        }
        m_default = defaultHolder;
        m_kinds = std::move(kinds);
        m_holders = std::move(holders);
    }

private:
    UID m_default = kInvalidUID;
    // Entry i here belongs to entry i of m_holders; anything that adds or removes must change
    // both.
    std::vector<int32_t> m_kinds;
    std::vector<UID> m_holders;
    // Not streamed and not owned: it must be set again after the map is loaded for its changes to
    // fall inside a transaction.
    IDataBase* m_db = nullptr;
};

// ---- records --------------------------------------------------------------------------

// What every kind's record shares: the dialog's outcome, the database it
// marks itself changed in.
class COptionsRecord : public CZelImplementation<IConversionOptionsData> {
public:
    explicit COptionsRecord(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetCancelled(bool16 cancelled) override { m_cancelled = cancelled; }
    bool16 WasCancelled() override { return m_cancelled; }
    void SetDataBase(IDataBase* db) override { m_db = db; }
    void MarkChanged(IDataBase* db) override { DirtyIn(db, Boss(), this); }

protected:
    // Set by whoever obtains the record, before a call that changes it; while null, changes are
    // marked without a transaction.
    IDataBase* m_db = nullptr;

private:
    // Lives as long as the object and is not streamed. It is false until a dialog reports an
    // outcome.
    bool16 m_cancelled = kFalse;
};

// The text export options: the encoding (0 the platform's default, 1
// Unicode) and the platform (0 Macintosh, 1 PC), at list positions 0 and 1.
class CTextExportOptions final : public COptionsRecord {
public:
    explicit CTextExportOptions(IZelUnknown* boss) : COptionsRecord(boss) {}

    // The dialog always opens at the record's own values; the list is not read.
    void ToDialog(IZelUnknown* dialog, orvelle::OVPreferenceList*) override
    {
        if (!dialog)
            return;
        SelectItem(dialog, kEncodingList, m_encoding);
        SelectItem(dialog, kPlatformList, m_platform);
    }
    // With a null dialog the widgets are skipped and the fields go to the list as they are, which
    // is how WriteToList uses it.
    void FromDialog(IZelUnknown* dialog, orvelle::OVPreferenceList* list) override
    {
        if (dialog) {
            // The chosen position is the value itself, so the order of items in the dialog's lists
            // must match the numbers 0 and 1 used here.
            GetSelectedItem(dialog, kEncodingList, m_encoding);
            GetSelectedItem(dialog, kPlatformList, m_platform);
        }
        SetListText(list, 0, m_encoding == 1 ? "Unicode" : "Default");
        SetListText(list, 1, m_platform != 0 ? "PC" : "Macintosh");
    }
    void ReadFromList(orvelle::OVPreferenceList* list) override
    {
        // A missing position or one without text gives an empty string, which matches neither
        // name, so the field keeps its value. The names must stay the same as those FromDialog
        // writes.
        const std::string encoding = Text(list ? list->GetNthPreference(0) : nullptr);
        if (encoding == "Default")
            m_encoding = 0;
        else if (encoding == "Unicode")
            m_encoding = 1;
        const std::string platform = Text(list ? list->GetNthPreference(1) : nullptr);
        if (platform == "PC")
            m_platform = 1;
        else if (platform == "Macintosh")
            m_platform = 0;
        MarkChanged(m_db);
    }
    void WriteToList(orvelle::OVPreferenceList* list, bool16) override { FromDialog(nullptr, list); }

    void SetScriptProperty(int32_t propertyID, ScriptData* data) override
    {
        ScriptID code = 0;
        // A nonzero answer from GetEnum is an error; the record stays unchanged and unmarked.
        if (!data || data->GetEnum(&code) != 0)
            return;
        if (ScriptID(propertyID) == FourCC("Tchs"))
            m_encoding = code == FourCC("Juni") ? 1 : code == FourCC("Tdft") ? 0 : -1;
        else if (ScriptID(propertyID) == FourCC("Tplf"))
            m_platform = code == FourCC("Wndz") ? 1 : code == FourCC("MAcs") ? 0 : -1;
        else
            return;
        // An unknown property has returned by now, so a script call for another record's property
        // does not mark this one changed.
        MarkChanged(m_db);
    }
    void GetScriptProperty(int32_t propertyID, ScriptData* data) override
    {
        if (!data)
            return;
        // A property this record does not know leaves data as it came.
        if (ScriptID(propertyID) == FourCC("Tchs"))
            *data = ScriptData::Enum(m_encoding == 1 ? FourCC("Juni") : FourCC("Tdft"));
        else if (ScriptID(propertyID) == FourCC("Tplf"))
            *data = ScriptData::Enum(m_platform == 1 ? FourCC("Wndz") : FourCC("MAcs"));
    }

    // The same calls read or write depending on the stream, so the order of the two fields is the
    // stored format.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferInt32(m_encoding);
        s->XferInt32(m_platform);
    }

private:
    static constexpr WidgetID kEncodingList{0x12338};
    static constexpr WidgetID kPlatformList{0x12335};

    // A new record therefore reads as "Default" and "PC".
    int32_t m_encoding = 0;
    int32_t m_platform = 1;
};

// The word processor and rich text options: five inclusions (group 0:
// table of contents text, index text, hyperlink formatting, table contents,
// footnotes and endnotes), the spacing conversion and the page breaks
// (group 1). All 1 when made.
class CWordOptions final : public COptionsRecord {
public:
    // The order is fixed from several sides: ReadWrite streams the fields in it, and the first
    // five match both the check boxes in kBoxes and the positions in group 0 of the list.
    // kFieldCount is the size of the array and also means no field.
    enum Field : size_t { kTOC, kIndex, kHyperlinks, kTables, kFootnotes, kSpacing, kPageBreaks, kFieldCount };

    explicit CWordOptions(IZelUnknown* boss) : COptionsRecord(boss) { m_fields.fill(1); }

    void ToDialog(IZelUnknown* dialog, orvelle::OVPreferenceList* list) override
    {
        if (!dialog)
            return;
        // The list's values are taken into the fields first, so that the widgets below show them.
        // Without a list the dialog shows what the record already holds.
        if (list)
            ReadFromList(list);
        for (size_t i = 0; i < kBoxes.size(); ++i)
            SetChecked(dialog, kBoxes[i], m_fields[i] != 0);
        // The two radios are set as opposites, so one of them is on whatever the field holds.
        SetChecked(dialog, kTrackingWidget, m_fields[kSpacing] == 1);
        SetChecked(dialog, kScalingWidget, m_fields[kSpacing] != 1);
        InterfacePtr<IClusterPanelData> breaks(FindWidget(dialog, kPageBreaksCluster), IClusterPanelData::kDefaultIID);
        // Page break is the choice for 1 and also for a number outside 0 to 2.
        if (breaks)
            breaks->SetSelectedWidget(m_fields[kPageBreaks] == 2   ? kColumnBreakWidget
                                      : m_fields[kPageBreaks] == 0 ? kNoBreakWidget
                                                                   : kPageBreakWidget);
    }
    void FromDialog(IZelUnknown* dialog, orvelle::OVPreferenceList* list) override
    {
        // Widgets a view lacks leave their fields alone, so options the user could not see keep
        // the values they had.
        if (dialog) {
            for (size_t i = 0; i < kBoxes.size(); ++i)
                GetChecked(dialog, kBoxes[i], m_fields[i]);
            InterfacePtr<IClusterPanelData> breaks(FindWidget(dialog, kPageBreaksCluster),
                                                   IClusterPanelData::kDefaultIID);
            // Widget 0 stands for a missing cluster; when the choice is none of the three below,
            // the field stays as it was.
            const WidgetID chosen = breaks ? breaks->GetSelectedWidget() : WidgetID(0);
            if (chosen == kNoBreakWidget)
                m_fields[kPageBreaks] = 0;
            else if (chosen == kPageBreakWidget)
                m_fields[kPageBreaks] = 1;
            else if (chosen == kColumnBreakWidget)
                m_fields[kPageBreaks] = 2;
        }
        // Position i in group 0 is field i, so the loop relies on the enum beginning with the five
        // inclusions.
        for (int32_t i = 0; i < 5; ++i)
            SetBoolean(orvelle::GetConstituent(list, 0, i), m_fields[size_t(i)] != 0);
        SetText(orvelle::GetConstituent(list, 1, 0), m_fields[kSpacing] != 0 ? "Tracking" : "Horizontal Scaling");
        SetText(orvelle::GetConstituent(list, 1, 1), m_fields[kPageBreaks] == 2   ? "Column Break"
                                                     : m_fields[kPageBreaks] == 0 ? "No Break"
                                                                                  : "Page Breaks");
    }
    void ReadFromList(orvelle::OVPreferenceList* list) override
    {
        // A position that is missing or holds no boolean leaves its inclusion unchanged.
        for (int32_t i = 0; i < 5; ++i)
            GetBoolean(orvelle::GetConstituent(list, 0, i), m_fields[size_t(i)]);
        // Stricter than the inclusions: a spacing preference that is there sets the field even
        // when its text is unknown or empty, giving 1 for tracking. A missing one leaves the
        // field.
        if (const orvelle::OVPreference* spacing = orvelle::GetConstituent(list, 1, 0))
            m_fields[kSpacing] = Text(spacing) == "Horizontal Scaling" ? 0 : 1;
        if (const orvelle::OVPreference* breaks = orvelle::GetConstituent(list, 1, 1)) {
            const std::string text = Text(breaks);
            // The same rule with three outcomes; text that is neither "Column Break" nor "No
            // Break" gives 1, a page break.
            m_fields[kPageBreaks] = text == "Column Break" ? 2 : text == "No Break" ? 0 : 1;
        }
        MarkChanged(m_db);
    }
    void WriteToList(orvelle::OVPreferenceList* list, bool16) override
    {
        // Fills groups 0 and 1 from the fields, with no dialog to read.
        FromDialog(nullptr, list);
        // Double-byte names when the host's default script is Japanese.
        if (list && list->GetNumberOfPreferences() >= 3)
            SetBoolean(list->GetNthPreference(2), ZelString().GetScript() == ZelString::kJapaneseScript);
    }

    void SetScriptProperty(int32_t propertyID, ScriptData* data) override
    {
        if (!data)
            return;
        const ScriptID property = ScriptID(propertyID);
        if (property == FourCC("wPAG")) {
            ScriptID code = 0;
            if (data->GetEnum(&code) != 0)
                return;
            // Codes other than the two named ones mean no break.
            m_fields[kPageBreaks] = code == FourCC("SPgB") ? 1 : code == FourCC("SClB") ? 2 : 0;
        } else if (const Field field = BooleanField(property); field != kFieldCount) {
            bool16 on = kFalse;
            if (data->GetBoolean(&on) != 0)
                return;
            // Scripts reach three of the inclusions this way: the table of contents, the index and
            // the footnotes. The hyperlink, table and spacing fields have no property here.
            m_fields[field] = on ? 1 : 0;
        } else {
            return;
        }
        MarkChanged(m_db);
    }
    void GetScriptProperty(int32_t propertyID, ScriptData* data) override
    {
        if (!data)
            return;
        const ScriptID property = ScriptID(propertyID);
        // Mirrors SetScriptProperty, so a value set by a script reads back as the same code.
        if (property == FourCC("wPAG"))
            *data = ScriptData::Enum(m_fields[kPageBreaks] == 1   ? FourCC("SPgB")
                                     : m_fields[kPageBreaks] == 2 ? FourCC("SClB")
                                                                  : FourCC("none"));
        else if (const Field field = BooleanField(property); field != kFieldCount)
            *data = ScriptData::Boolean(m_fields[field] != 0 ? kTrue : kFalse);
    }

    // Seven 32-bit numbers in the order of Field; a field inserted in the middle would shift the
    // values of stored records.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        for (int32_t& field : m_fields)
            s->XferInt32(field);
    }

private:
    // The inclusions' check boxes in field order (the hyperlink and table
    // boxes are in no view) and the spacing radios (in no view either).
    static constexpr std::array<WidgetID, 5> kBoxes{WidgetID(0x12301), WidgetID(0x12302), WidgetID(0x12309),
                                                    WidgetID(0x12307), WidgetID(0x1230a)};
    static constexpr WidgetID kTrackingWidget{0x12303};
    static constexpr WidgetID kScalingWidget{0x12304};

    // Gives kFieldCount for a property that is not one of the booleans; callers must test for it
    // before using the answer as an index.
    static Field BooleanField(ScriptID property)
    {
        return property == FourCC("wTOC")   ? kTOC
               : property == FourCC("wENT") ? kIndex
               : property == FourCC("wFOO") ? kFootnotes
                                            : kFieldCount;
    }

    // Indexed by Field; the constructor replaces the zeros with 1.
    std::array<int32_t, kFieldCount> m_fields{};
};

// ---- the dialogs' controller ------------------------------------------------------------

// Sets the widgets from the dialog's record when it opens; OK and Cancel
// give the record the outcome, which the options runner reads.
class COptionsDialogController final : public vistrel::CDialogController {
public:
    explicit COptionsDialogController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        CDialogController::InitializeFields();
        // The record sits on the same object as this controller. The null list makes it show its
        // own fields, which include list values that an earlier ToDialog took in.
        if (InterfacePtr<IConversionOptionsData> record{this, IConversionOptionsData::kDefaultIID})
            record->ToDialog(Boss(), nullptr);
    }
    // OK writes just the outcome; the runner collects the widgets' values itself with FromDialog
    // after the dialog has closed.
    void ApplyFields(WidgetID) override { SetOutcome(kFalse); }
    void UserCancelled(WidgetID) override { SetOutcome(kTrue); }

private:
    void SetOutcome(bool16 cancelled)
    {
        if (InterfacePtr<IConversionOptionsData> record{this, IConversionOptionsData::kDefaultIID})
            record->SetCancelled(cancelled);
    }
};

// ---- the service ------------------------------------------------------------------------

class CConversionOptions final : public CZelImplementation<IConversionOptions> {
public:
    explicit CConversionOptions(IZelUnknown* boss) : CZelImplementation(boss) {}

    // Answers kFalse only when the user cancels. A format without a dialog, or a dialog without a
    // record, answers kTrue so that the export goes on.
    bool16 RunExportOptionsDialog(orvelle::OVWriter* writer, orvelle::OVPreferenceList* list) override
    {
        const std::unique_ptr<orvelle::Format> format = writer ? writer->GetFormat() : nullptr;
        const int32_t resource = format ? ExportDialogForExtension(format->GetFormatString()) : 0;
        // Getting past this also proves that writer is not null, since a resource is found only
        // through its format.
        if (resource == 0)
            return kTrue;
        const int32_t kind = writer->GetWriterID();
        // The stored options go into the list before the dialog opens, so the list has usable
        // values even if no record is found below.
        if (list && list->GetNumberOfPreferences() > 0)
            LoadOptions(kind, &list);
        InterfacePtr<IDialog> dialog = NewDialog(resource);
        InterfacePtr<IConversionOptionsData> record(dialog, IConversionOptionsData::kDefaultIID);
        if (!record)
            return kTrue;
        // The dialog opens at its own defaults, not at the stored options.
        record->SetDataBase(m_targetDB);
        record->ToDialog(dialog, nullptr);
        // Either sign of refusal counts: a closing widget other than OK, or an outcome of
        // cancelled in the record.
        if (dialog->Open() != kOKButtonWidgetID || record->WasCancelled())
            return kFalse;
        // The list carries the values between two objects: FromDialog writes them from the
        // dialog's record, then StoreOptions reads them into the session's record. The order
        // matters, for storing first would save the old values.
        record->FromDialog(dialog, list);
        StoreOptions(kind, list);
        return kTrue;
    }
    // Unlike the export runner, answers kFalse for a format without a dialog as well as on cancel.
    bool16 RunImportOptionsDialog(orvelle::OVReader* reader, orvelle::OVPreferenceList* list) override
    {
        bool16 found = kFalse;
        const std::unique_ptr<orvelle::Format> format = reader ? reader->GetFormat(found) : nullptr;
        // The reader must both return a format and say that it found one.
        const int32_t resource = format && found ? ImportDialogForExtension(format->GetFormatString()) : 0;
        if (resource == 0)
            return kFalse;
        const int32_t kind = reader->GetReaderID();
        InterfacePtr<IDialog> dialog = NewDialog(resource);
        InterfacePtr<IConversionOptionsData> record(dialog, IConversionOptionsData::kDefaultIID);
        if (!record) {
            // A format whose dialog is not built goes on with the stored
            // options, as its dialog confirmed unchanged would.
            LoadOptions(kind, &list);
            return kTrue;
        }
        // Set before ToDialog, which reads the list into the record and marks it changed in this
        // database.
        record->SetDataBase(m_targetDB);
        // Stored options go to the list, and ToDialog takes them from there, so an import dialog
        // opens at the last confirmed choices.
        LoadOptions(kind, &list);
        record->ToDialog(dialog, list);
        if (dialog->Open() != kOKButtonWidgetID || record->WasCancelled())
            return kFalse;
        record->FromDialog(dialog, list);
        StoreOptions(kind, list);
        return kTrue;
    }
    void SetTargetDataBase(IDataBase* db) override { m_targetDB = db; }

    // Named from the session's side: storing means that its record reads the list. Without a
    // record nothing is kept.
    void StoreOptions(int32_t kind, orvelle::OVPreferenceList* list) override
    {
        if (InterfacePtr<IConversionOptionsData> record = WorkspaceRecord(kind))
            record->ReadFromList(list);
    }
    // The reverse way, from the session's record into the caller's list; the list keeps its
    // contents when there is no record.
    void LoadOptions(int32_t kind, orvelle::OVPreferenceList** list) override
    {
        if (InterfacePtr<IConversionOptionsData> record = WorkspaceRecord(kind))
            record->WriteToList(list ? *list : nullptr, kFalse);
    }
    // The reference passes to the caller, who must release it.
    IConversionOptionsData* QueryStoredOptions(int32_t kind) override { return WorkspaceRecord(kind).forget(); }

    void LoadTargetOptions(const UIDRef& target, int32_t kind, orvelle::OVPreferenceList* list) override
    {
        IDataBase* db = target.GetDataBase();
        InterfacePtr<IConversionOptionsMap> map = TargetMap(target);
        if (!map)
            return;
        // A target object keeps one set of options, in the default slot, and the holder's class
        // tells which kind they belong to.
        const UID holder = HolderOf(map, -1);
        InterfacePtr<IConversionOptionsData> record(
            static_cast<IConversionOptionsData*>(InstantiateOrNil(db, holder, IConversionOptionsData::kDefaultIID)));
        if (!record)
            return;
        // Classes are compared, not kinds. Options stored for kind 7 also load for kind 8, since
        // both use the Word holder, but kind 9 finds another class and discards the holder.
        if (db->GetClass(holder) == HolderClassForKind(kind)) {
            record->WriteToList(list, kTrue);
            return;
        }
        // Let go of the record before its object is deleted from the database.
        record = {};
        DeleteHolder(db, holder);
        // The map needs its database before the slot is cleared, because SetHolder marks the
        // change there.
        map->SetDataBase(db);
        map->SetHolder(kInvalidUID, -1);
    }
    void StoreTargetOptions(UIDRef target, orvelle::OVPreferenceList* list) override
    {
        IDataBase* db = target.GetDataBase();
        InterfacePtr<IConversionOptionsMap> map = TargetMap(target);
        if (!map)
            return;
        UID holder = HolderOf(map, -1);
        const bool made = holder == kInvalidUID;
        // The kind is not passed in: it is the one last used through the session's record, so a
        // store or load of options has to come first. With m_kind still 0 no holder is made and
        // the list is not stored.
        if (made)
            holder = MakeHolder(db, HolderClassForKind(m_kind), false);
        InterfacePtr<IConversionOptionsData> record(
            static_cast<IConversionOptionsData*>(InstantiateOrNil(db, holder, IConversionOptionsData::kDefaultIID)));
        if (!record)
            return;
        // ReadFromList marks the record changed, so it has to know its database by then.
        record->SetDataBase(db);
        record->ReadFromList(list);
        // An existing holder is already in the map; a new one is entered only after its record has
        // taken the options.
        if (made) {
            map->SetDataBase(db);
            map->SetHolder(holder, -1);
        }
    }

private:
    // The map of an object options can be kept with; null for the invalid
    // reference and for objects that keep none.
    static InterfacePtr<IConversionOptionsMap> TargetMap(const UIDRef& target)
    {
        // Checked here so that callers may use the target's database without a test of their own
        // once they have a map.
        if (!target.GetDataBase() || target.GetUID() == kInvalidUID)
            return {};
        return InterfacePtr<IConversionOptionsMap>(target, IConversionOptionsMap::kDefaultIID);
    }
    static InterfacePtr<IDialog> NewDialog(int32_t resource)
    {
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        // Each step may come up null, without a session or an application for example; the result
        // is then a null dialog, which the runners handle as one without a record.
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        return InterfacePtr<IDialog>(
            dialogs ? dialogs->CreateNewDialog(RsrcSpec{0, kDialquenPluginID, 501, uint32_t(resource)},
                                               IDialogMgr::kModal)
                    : nullptr);
    }

    // The session's record of the kind, its holder made on first need.
    InterfacePtr<IConversionOptionsData> WorkspaceRecord(int32_t kind)
    {
        // Noted before anything can fail, since StoreTargetOptions uses it to pick the class of a
        // new holder.
        m_kind = kind;
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        IDataBase* db = session ? session->GetWorkspaceDataBase() : nullptr;
        InterfacePtr<IConversionOptionsMap> map(
            session ? static_cast<IConversionOptionsMap*>(session->QueryWorkspace(IConversionOptionsMap::kDefaultIID))
                    : nullptr);
        if (!db || !map)
            return {};
        // Done on each call because the map does not stream its database.
        map->SetDataBase(db);
        UID holder = HolderOf(map, kind);
        // A holder the workspace no longer has is made anew, or the kind
        // could never keep options again.
        if (holder == kInvalidUID || db->GetClass(holder) == kInvalidClass) {
            holder = MakeHolder(db, HolderClassForKind(kind), true);
            if (holder == kInvalidUID)
                return {};
            if (InterfacePtr<IConversionOptionsData> made{static_cast<IConversionOptionsData*>(
                    db->Instantiate(holder, IConversionOptionsData::kDefaultIID))})
                made->SetDataBase(db);
            // Entered under its own kind, not the default slot, so each kind keeps separate
            // options even where two share a class.
            map->SetHolder(holder, kind);
        }
        InterfacePtr<IConversionOptionsData> record(
            static_cast<IConversionOptionsData*>(InstantiateOrNil(db, holder, IConversionOptionsData::kDefaultIID)));
        // An existing record may have come from the stream, which does not restore its database.
        if (record)
            record->SetDataBase(db);
        return record;
    }

    // Given to the records of the dialogs; the session's records use the workspace database
    // instead.
    IDataBase* m_targetDB = nullptr;
    // The kind last asked of WorkspaceRecord; 0 until then, which has no holder class.
    int32_t m_kind = 0;
};

} // namespace
} // namespace dialquen

// The three persistent registrations are the classes with a ReadWrite; the service and the
// controller keep nothing in a stream. The controller is registered under two IDs because the Word
// and text export dialogs share its code.
ZEL_REGISTER_IMPLEMENTATION(dialquen::CConversionOptions, dialquen::kConversionOptionsImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(dialquen::CConversionOptionsMap, dialquen::kConversionOptionsMapImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(dialquen::CTextExportOptions, dialquen::kTextExportOptionsImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(dialquen::CWordOptions, dialquen::kWordOptionsImpl)
ZEL_REGISTER_IMPLEMENTATION(dialquen::COptionsDialogController, dialquen::kWordOptionsDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(dialquen::COptionsDialogController, dialquen::kTextExportDialogControllerImpl)
