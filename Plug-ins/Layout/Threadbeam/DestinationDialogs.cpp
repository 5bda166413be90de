// The destination dialogs: New Hyperlink Destination makes one destination
// of the document, Hyperlink Destination Options shows the document's
// destinations one at a time and lets the user edit (Edit, then the
// fields), retype (another type chosen while editing) or delete them. Both
// are selectable dialogs over the same panels, one a kind of destination:
// the panel shown reads and writes the destination. A URL is stored and
// shown here, never opened.
#include "Plug-ins/Layout/Threadbeam/HyperlinksModel.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IIndexHyperlinks.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/CDialogController.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace threadbeam {

namespace {

// The Zoom Setting entries, in their order: the zoom kind each writes, and
// whether it writes the factor 0 (the reader's zoom) instead of the view's.
struct ZoomEntry {
    const char* key;
    int32_t kind;
    bool inherit;
};
constexpr std::array<ZoomEntry, 7> kZoomEntries{{{"Fixed", 0, false},
                                                 {"Fit View", 4, false},
                                                 {"Fit in Window", 1, false},
                                                 {"Fit Width", 2, false},
                                                 {"Fit Height", 3, false},
                                                 {"Fit Visible", 6, false},
                                                 {"Inherit Zoom", 0, true}}};
constexpr double kZoomEpsilon = 1e-8;

// What a page destination stores: the page, the zoom kind and factor.
struct PageSetting {
    UID page = kInvalidUID;
    int32_t zoomKind = 0;
    double zoomFactor = 0.0;
};

// The entry that shows a stored zoom; -1 for a kind no entry shows.
int32_t ZoomEntryOf(int32_t kind, double factor)
{
    if (kind == 0)
        return std::fabs(factor) < kZoomEpsilon ? 6 : 0;
    for (size_t i = 0; i < kZoomEntries.size(); ++i)
        if (kZoomEntries[i].kind == kind && !kZoomEntries[i].inherit)
            return int32_t(i);
    return -1;
}

InterfacePtr<IApplication> Application()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return InterfacePtr<IApplication>(session ? session->QueryApplication() : nullptr);
}

UIDRef RootOf(IDataBase* db) { return db ? UIDRef(db, db->GetRootUID()) : UIDRef(); }

// The front layout view, or null.
InterfacePtr<ILayoutView> FrontLayoutView()
{
    Utils<IFrontDocUtils> front;
    InterfacePtr<IZelUnknown> view(front ? front->QueryFrontView() : nullptr);
    return InterfacePtr<ILayoutView>(view, ILayoutView::kDefaultIID);
}

bool SameText(const ZelString& a, const ZelString& b) { return WideString(a) == WideString(b); }

// The dialog a panel sits in: its nearest parent with a panel switcher.
IControlView* DialogOf(IZelUnknown* panel)
{
    InterfacePtr<IControlView> view(panel, IControlView::kDefaultIID);
    for (IControlView* at = view ? view->GetParentWidget() : nullptr; at; at = at->GetParentWidget())
        if (InterfacePtr<ISelectableDialogSwitcher> switcher{at, ISelectableDialogSwitcher::kDefaultIID})
            return at;
    return nullptr;
}

int32_t DialogMode(IZelUnknown* dialog)
{
    InterfacePtr<IIntData> mode(dialog, IID_IHYPERLINKDIALOGMODE);
    return mode ? mode->Get() : 0;
}

// The reference the dialog works on: the document (new mode) or the
// destination shown (edit mode, null when there is none).
UIDRef DialogReference(IZelUnknown* dialog)
{
    InterfacePtr<IUIDData> ref(dialog, IUIDData::kDefaultIID);
    return ref ? ref->GetRef() : UIDRef();
}
void SetDialogReference(IZelUnknown* dialog, const UIDRef& to)
{
    if (InterfacePtr<IUIDData> ref{dialog, IUIDData::kDefaultIID})
        ref->Set(to);
}

UIDList EditedDestinations(IZelUnknown* dialog)
{
    InterfacePtr<IUIDListData> edited(dialog, IID_IEDITEDDESTINATIONS);
    return edited ? edited->GetRef() : UIDList();
}
bool IsEdited(IZelUnknown* dialog, UID uid)
{
    const UIDList edited = EditedDestinations(dialog);
    return uid != kInvalidUID && std::find(edited.UIDs().begin(), edited.UIDs().end(), uid) != edited.UIDs().end();
}

// A destination's kind as the class that stands for it; kInvalidClass when
// the reference names none.
ClassID DestinationClass(const UIDRef& dest)
{
    InterfacePtr<IHyperlinkDestObject> face(dest.GetUID() != kInvalidUID ? InterfacePtr<IHyperlinkDestObject>(dest, IHyperlinkDestObject::kDefaultIID)
                                                                         : InterfacePtr<IHyperlinkDestObject>());
    return face ? face->GetDestinationClass() : kInvalidClass;
}
ZelString DestinationName(const UIDRef& dest)
{
    ZelString name;
    InterfacePtr<IHyperlinkDestObject> face(dest.GetUID() != kInvalidUID ? InterfacePtr<IHyperlinkDestObject>(dest, IHyperlinkDestObject::kDefaultIID)
                                                                         : InterfacePtr<IHyperlinkDestObject>());
    if (face)
        face->GetName(&name);
    return name;
}

// The panel's widget ID each kind of destination is shown in.
WidgetID PanelOfClass(ClassID kind)
{
    if (kind == kPageDestinationClass)
        return kPageDestinationPanelWidgetID;
    if (kind == kURLDestinationClass)
        return kURLDestinationPanelWidgetID;
    if (kind == kTextAnchorDestinationClass)
        return kTextDestinationPanelWidgetID;
    return WidgetID(0);
}

// Runs a command over the item list; its error code (the failure when it
// cannot be made). Done, `made` is the first item of its list.
int32_t RunCommand(ICommand* cmd, const UIDList& items, UIDRef* made = nullptr)
{
    if (!cmd)
        return IErrorUtils::kFailure;
    cmd->SetItemList(items);
    const int32_t result = CmdUtils::ProcessCommand(cmd);
    if (made)
        *made = result == 0 && cmd->GetItemList()->Length() > 0 ? cmd->GetItemList()->GetRef(0) : UIDRef();
    return result;
}

// Every panel controller of a dialog, in the switcher's order.
std::vector<InterfacePtr<IDialogController>> PanelControllers(IZelUnknown* dialog)
{
    std::vector<InterfacePtr<IDialogController>> controllers;
    InterfacePtr<ISelectableDialogSwitcher> switcher(dialog, ISelectableDialogSwitcher::kDefaultIID);
    for (int32_t i = 0; switcher && i < switcher->CountPanels(); ++i)
        if (InterfacePtr<IDialogController> c{switcher->GetNthPanel(i), IDialogController::kDefaultIID})
            controllers.push_back(std::move(c));
    return controllers;
}

// The base of the destination-type panels: the name field, the checks of
// every kind, and what OK does: a new destination (new mode), the edited
// one changed when it is of the panel's kind, else replaced by one of the
// panel's kind that the old one's hyperlinks then point to.
class CDestinationPanelController : public vistrel::CDialogController {
public:
    CDestinationPanelController(IZelUnknown* boss, ClassID kind, WidgetID panel, WidgetID nameField)
        : CDialogController(boss), m_kind(kind), m_panel(panel), m_nameField(nameField)
    {
    }

    void InitializeFields() override
    {
        if (!MayEditDestination(false))
            return SetPanelFieldsEnabled(false);
        SetPanelFieldsEnabled(true);
        InitDestinationNameField();
        InitKindFields();
        if (!MayEditDestination(true))
            SetPanelFieldsEnabled(false);
    }

    WidgetID ValidateFields() override
    {
        if (!IsShownPanel() || !MayEditDestination(true))
            return WidgetID(0);
        const char* key = ValidateDestinationName(Name());
        if (key) {
            (void)vistrel::CAlert::ErrorAlert(Translated(key));
            InitDestinationNameField();
            return m_nameField;
        }
        return ValidateKindFields();
    }

    void ApplyFields(WidgetID) override
    {
        IZelUnknown* dialog = Dialog();
        if (!dialog || !IsShownPanel() || !MayEditDestination(true))
            return;
        const UIDRef ref = DialogReference(dialog);
        if (DialogMode(dialog) == kNewDestinationMode) {
            CmdUtils::SequenceContext sequence(Translated("New Hyperlink Destination"));
            UIDRef made;
            if (CreateDestination(RootOf(ref.GetDataBase()), &made) != 0)
                return sequence.Abort();
            (void)sequence.End();
        } else if (DestinationClass(ref) == m_kind) {
            (void)ModifyDestination(ref);
        } else {
            (void)RetypeDestination(ref);
        }
    }

protected:
    IZelUnknown* Dialog() { return DialogOf(this); }
    // The document the panel works in.
    UIDRef Document() { return RootOf(DialogReference(Dialog()).GetDataBase()); }
    bool NewMode() { return DialogMode(Dialog()) == kNewDestinationMode; }
    // The destination the panel shows in edit mode (null in new mode).
    UIDRef Shown()
    {
        IZelUnknown* dialog = Dialog();
        return dialog && DialogMode(dialog) == kEditDestinationsMode ? DialogReference(dialog) : UIDRef();
    }

    ZelString Name()
    {
        ZelString name = GetTextControlData(m_nameField);
        name.StripWhiteSpace(2);
        const std::u16string text = WideString(name).Get();
        if (text.size() > size_t(kMaxHyperlinkNameLength))
            name = WideString(text.substr(0, size_t(kMaxHyperlinkNameLength))).ToZelString();
        return name;
    }
    // A name proposed from the pattern, made one no destination has yet.
    ZelString UniqueName(const ZelString& proposed)
    {
        WideString name(proposed);
        if (InterfacePtr<IDocHyperlinkList> links{HyperlinksOf(Document().GetDataBase())})
            links->GetUniqueSourceName(&name, 0);
        return name.ToZelString();
    }
    void InitDestinationNameField()
    {
        ZelString name;
        if (NewMode())
            name = ProposedName();
        else
            name = DestinationName(Shown());
        SetTextControlData(m_nameField, name);
    }

    virtual ZelString ProposedName() = 0;
    virtual std::vector<WidgetID> PanelFields() = 0;
    virtual void InitKindFields() = 0;
    virtual WidgetID ValidateKindFields() { return WidgetID(0); }
    // The command that makes a destination of the panel's kind from the
    // fields, with the name; its error code.
    virtual int32_t CreateDestination(const UIDRef& document, UIDRef* made) = 0;
    virtual int32_t ModifyDestination(const UIDRef& dest) = 0;

    void SetPanelFieldsEnabled(bool on)
    {
        for (WidgetID id : PanelFields())
            if (IControlView* w = Widget(id))
                w->Enable(on ? kTrue : kFalse);
    }

private:
    bool IsShownPanel()
    {
        InterfacePtr<ISelectableDialogSwitcher> switcher(Dialog(), ISelectableDialogSwitcher::kDefaultIID);
        return switcher && switcher->GetShownPanel() == m_panel;
    }
    // Whether the panel may work on the dialog's reference: in edit mode a
    // destination there, and (requireEdited) one the user opened with Edit
    // when the dialog keeps such a list.
    bool MayEditDestination(bool requireEdited)
    {
        IZelUnknown* dialog = Dialog();
        if (!dialog)
            return false;
        const UIDRef ref = DialogReference(dialog);
        if (requireEdited && InterfacePtr<IUIDListData>(dialog, IID_IEDITEDDESTINATIONS) && !IsEdited(dialog, ref.GetUID()))
            return false;
        return !(DialogMode(dialog) == kEditDestinationsMode && ref.GetUID() == kInvalidUID);
    }
    // The key of what is wrong with the name, or null: an empty name, or
    // one another named destination has (the edited one may keep its own).
    const char* ValidateDestinationName(const ZelString& name)
    {
        if (name.IsEmpty())
            return "EmptyDestinationName";
        const UIDRef doc = Document();
        const UID exclude = NewMode() ? kInvalidUID : Shown().GetUID();
        InterfacePtr<IDocHyperlinkList> links(HyperlinksOf(doc.GetDataBase()));
        for (int32_t i = 0; links && i < links->GetDestinationCount(); ++i) {
            UID uid;
            links->GetNthDestination(&uid, i);
            InterfacePtr<IHyperlinkDestObject> dest(UIDRef(doc.GetDataBase(), uid), IHyperlinkDestObject::kDefaultIID);
            if (!dest || dest->IsUnnamed() || uid == exclude)
                continue;
            ZelString other;
            dest->GetName(&other);
            if (SameText(other, name))
                return "DuplicateDestination";
        }
        return nullptr;
    }
    // A destination of this panel's kind in place of the old one, in one
    // step: made and its hyperlinks pointed to it first, the old one
    // deleted last, so a failure loses nothing.
    int32_t RetypeDestination(const UIDRef& old)
    {
        IDataBase* db = old.GetDataBase();
        InterfacePtr<IDocHyperlinkList> links(HyperlinksOf(db));
        InterfacePtr<IDocHyperlinks> model(links, IDocHyperlinks::kDefaultIID);
        if (!model)
            return IErrorUtils::kFailure;
        const UIDList pointing(db, model->HyperlinksTo(old.GetUID()));
        CmdUtils::SequenceContext sequence(Translated("Hyperlink Destination Options"));
        UIDRef made;
        int32_t result = CreateDestination(RootOf(db), &made);
        if (result == 0 && made.GetUID() == kInvalidUID)
            result = IErrorUtils::kFailure;
        if (result == 0 && pointing.Length() > 0) {
            InterfacePtr<ICommand> repoint(CmdUtils::CreateCommand(kChangeHyperlinksCmdBoss));
            if (InterfacePtr<IHyperlinkCmdData> data{repoint, IHyperlinkCmdData::kDefaultIID})
                data->SetDestination(made);
            result = RunCommand(repoint, pointing);
        }
        if (result == 0)
            result = RunCommand(InterfacePtr<ICommand>(CmdUtils::CreateCommand(kDeleteDestinationsCmdBoss)),
                                UIDList(db, {old.GetUID()}));
        if (result != 0) {
            sequence.Abort();
            return result;
        }
        (void)sequence.End();
        // The dialog goes on with the destination that took the old one's place.
        IZelUnknown* dialog = Dialog();
        SetDialogReference(dialog, made);
        if (InterfacePtr<IUIDListData> edited{dialog, IID_IEDITEDDESTINATIONS}) {
            UIDList list = edited->GetRef();
            std::vector<UID> uids = list.UIDs();
            std::replace(uids.begin(), uids.end(), old.GetUID(), made.GetUID());
            edited->Set(UIDList(db, std::move(uids)));
        }
        return 0;
    }

    ClassID m_kind;
    WidgetID m_panel;
    WidgetID m_nameField;
};

// A page of the document, with the zoom it is shown at.
class CPageDestinationController final : public CDestinationPanelController {
public:
    explicit CPageDestinationController(IZelUnknown* boss)
        : CDestinationPanelController(boss, kPageDestinationClass, kPageDestinationPanelWidgetID,
                                      kPageDestinationNameWidgetID)
    {
    }

private:
    std::vector<WidgetID> PanelFields() override
    {
        return {kPageDestinationNameWidgetID, kDestinationNameLabelWidgetID, kPageFieldWidgetID,
                kPageLabelWidgetID, kZoomDropDownWidgetID, kZoomLabelWidgetID};
    }
    InterfacePtr<IPageList> Pages()
    {
        const UIDRef doc = Document();
        return doc.GetDataBase() ? InterfacePtr<IPageList>(doc, IPageList::kDefaultIID) : InterfacePtr<IPageList>();
    }
    ZelString PageName(UID page)
    {
        InterfacePtr<IPageList> pages(Pages());
        ZelString text;
        if (pages)
            (void)pages->GetPageString(page, &text);
        return text;
    }
    // The first page of the front view's spread when the front view shows
    // this document, else the document's first page.
    UID ProposedPage()
    {
        InterfacePtr<IPageList> pages(Pages());
        if (!pages || pages->GetPageCount() == 0)
            return kInvalidUID;
        InterfacePtr<ILayoutView> view(FrontLayoutView());
        IDataBase* db = Document().GetDataBase();
        if (view && view->GetDataBase() == db)
            for (int32_t i = 0; i < pages->GetPageCount(); ++i)
                if (InterfacePtr<IHierarchy> page{db, pages->GetNthPageUID(i), IHierarchy::kDefaultIID};
                    page && page->GetSpreadUID() == view->GetSpread())
                    return pages->GetNthPageUID(i);
        return pages->GetNthPageUID(0);
    }
    ZelString ProposedName() override
    {
        ZelString name = Translated("Page ^1");
        WideString text(name);
        const std::u16string page = WideString(PageName(ProposedPage())).Get();
        std::u16string pattern = text.Get();
        if (const size_t at = pattern.find(u"^1"); at != std::u16string::npos)
            pattern.replace(at, 2, page);
        name = WideString(pattern).ToZelString();
        name.StripWhiteSpace(1);
        return UniqueName(name);
    }
    void InitKindFields() override
    {
        InterfacePtr<IHyperlinkPageDestData> shown(
            NewMode() || Shown().GetUID() == kInvalidUID ? InterfacePtr<IHyperlinkPageDestData>()
                                                         : InterfacePtr<IHyperlinkPageDestData>(Shown(), IHyperlinkPageDestData::kDefaultIID));
        InterfacePtr<IPageList> pages(Pages());
        UID page = NewMode() ? ProposedPage() : shown ? shown->GetPageUID() : kInvalidUID;
        if ((!pages || pages->GetPageIndex(page) < 0) && pages && pages->GetPageCount() > 0)
            page = pages->GetNthPageUID(0);
        SetTextControlData(kPageFieldWidgetID, PageName(page));
        const int32_t entry = shown && shown->GetPageUID() != kInvalidUID
                                  ? ZoomEntryOf(shown->GetZoomKind(), shown->GetZoomFactor())
                                  : 0;
        if (entry >= 0)
            SelectDropDownItem(kZoomDropDownWidgetID, entry);
    }
    // The page the field names, by its page name; kInvalidUID for none.
    UID ChosenPage()
    {
        InterfacePtr<IPageList> pages(Pages());
        ZelString typed = GetTextControlData(kPageFieldWidgetID);
        typed.StripWhiteSpace(2);
        for (int32_t i = 0; pages && i < pages->GetPageCount(); ++i)
            if (SameText(PageName(pages->GetNthPageUID(i)), typed))
                return pages->GetNthPageUID(i);
        return kInvalidUID;
    }
    WidgetID ValidateKindFields() override
    {
        if (ChosenPage() != kInvalidUID)
            return WidgetID(0);
        (void)vistrel::CAlert::ErrorAlert(Translated("NoSuchPage"));
        InitKindFields();
        return kPageFieldWidgetID;
    }
    // The zoom kind and factor of the chosen entry: "Inherit Zoom" writes the
    // factor 0, every other the front view's zoom (1 without a view).
    PageSetting ReadZoomSetting()
    {
        const int32_t entry = std::max(GetSelectedDropDownItem(kZoomDropDownWidgetID), int32_t(0));
        const ZoomEntry& zoom = kZoomEntries[size_t(std::min(entry, int32_t(kZoomEntries.size()) - 1))];
        InterfacePtr<ILayoutView> view(FrontLayoutView());
        return PageSetting{ChosenPage(), zoom.kind, zoom.inherit ? 0.0 : view ? view->GetZoom() : 1.0};
    }
    void Fill(ICommand* cmd, const ZelString& name)
    {
        const PageSetting view = ReadZoomSetting();
        if (InterfacePtr<IHyperlinkNameData> data{cmd, IHyperlinkNameData::kDefaultIID})
            data->Set(name);
        if (InterfacePtr<IUIDData> page{cmd, IUIDData::kDefaultIID})
            page->Set(UIDRef(Document().GetDataBase(), view.page));
        if (InterfacePtr<IIntData> kind{cmd, IIntData::kDefaultIID})
            kind->Set(view.zoomKind);
        if (InterfacePtr<IRealData> factor{cmd, IRealData::kDefaultIID})
            factor->Set(view.zoomFactor);
    }
    int32_t CreateDestination(const UIDRef& document, UIDRef* made) override
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageDestinationCmdBoss));
        if (cmd)
            Fill(cmd, Name());
        InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
        return RunCommand(cmd, UIDList(document.GetDataBase(), {doc ? doc->GetDocWorkSpace() : kInvalidUID}), made);
    }
    int32_t ModifyDestination(const UIDRef& dest) override
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangePageDestinationCmdBoss));
        if (cmd)
            Fill(cmd, Name());
        return RunCommand(cmd, UIDList(dest.GetDataBase(), {dest.GetUID()}));
    }
};

// A URL, stored and shown: nothing here opens it.
class CURLDestinationController final : public CDestinationPanelController {
public:
    explicit CURLDestinationController(IZelUnknown* boss)
        : CDestinationPanelController(boss, kURLDestinationClass, kURLDestinationPanelWidgetID,
                                      kURLDestinationNameWidgetID)
    {
    }

private:
    std::vector<WidgetID> PanelFields() override
    {
        return {kURLDestinationNameWidgetID, kDestinationNameLabelWidgetID, kURLFieldWidgetID, kURLLabelWidgetID};
    }
    ZelString ProposedName() override
    {
        WideString proposed;
        if (InterfacePtr<IHyperlinkSelectionSuite> suite{SelectionSuite()}; suite && suite->CanCreateTextAnchor())
            suite->ProposeAnchorName(&proposed, 1);
        return UniqueName(proposed.IsEmpty() ? ZelString("URL") : proposed.ToZelString());
    }
    void InitKindFields() override
    {
        ZelString url = Translated("DefaultURL");
        if (InterfacePtr<IHyperlinkDestObject> shown{NewMode() || Shown().GetUID() == kInvalidUID
                                                         ? InterfacePtr<IHyperlinkDestObject>()
                                                         : InterfacePtr<IHyperlinkDestObject>(Shown(), IHyperlinkDestObject::kDefaultIID)};
            shown && shown->GetDestinationClass() == kURLDestinationClass)
            shown->GetDescription(&url);
        SetTextControlData(kURLFieldWidgetID, url);
    }
    ZelString URL()
    {
        ZelString url = GetTextControlData(kURLFieldWidgetID);
        url.StripWhiteSpace(2);
        return url;
    }
    WidgetID ValidateKindFields() override
    {
        if (!URL().IsEmpty())
            return WidgetID(0);
        (void)vistrel::CAlert::ErrorAlert(Translated("EmptyURL"));
        InitKindFields();
        return kURLFieldWidgetID;
    }
    void Fill(ICommand* cmd)
    {
        if (InterfacePtr<IHyperlinkNameData> data{cmd, IHyperlinkNameData::kDefaultIID})
            data->Set(Name());
        if (InterfacePtr<IStringData> url{cmd, IStringData::kDefaultIID})
            url->Set(URL());
    }
    int32_t CreateDestination(const UIDRef& document, UIDRef* made) override
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewURLDestinationCmdBoss));
        if (cmd)
            Fill(cmd);
        InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
        return RunCommand(cmd, UIDList(document.GetDataBase(), {doc ? doc->GetDocWorkSpace() : kInvalidUID}), made);
    }
    int32_t ModifyDestination(const UIDRef& dest) override
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeURLDestinationCmdBoss));
        if (cmd)
            Fill(cmd);
        return RunCommand(cmd, UIDList(dest.GetDataBase(), {dest.GetUID()}));
    }
};

// Whether the selection can take a text anchor (a caret or a range in text).
bool SelectionAllowsTextAnchor()
{
    InterfacePtr<IHyperlinkSelectionSuite> suite(SelectionSuite());
    return suite && suite->CanCreateTextAnchor();
}

// A text anchor at the text insertion point: made there, or, with "Set to
// current text insertion point" checked, an existing one moved there.
class CTextDestinationController final : public CDestinationPanelController {
public:
    explicit CTextDestinationController(IZelUnknown* boss)
        : CDestinationPanelController(boss, kTextAnchorDestinationClass, kTextDestinationPanelWidgetID,
                                      kTextDestinationNameWidgetID)
    {
    }

private:
    std::vector<WidgetID> PanelFields() override
    {
        return {kTextDestinationNameWidgetID, kDestinationNameLabelWidgetID, kInsertionPointBoxWidgetID};
    }
    ZelString ProposedName() override
    {
        WideString proposed;
        if (InterfacePtr<IHyperlinkSelectionSuite> suite{SelectionSuite()}; suite && suite->CanCreateTextAnchor())
            suite->ProposeAnchorName(&proposed, 1);
        return UniqueName(proposed.IsEmpty() ? Translated("Text Anchor") : proposed.ToZelString());
    }
    bool ShowsTextAnchor() { return !NewMode() && DestinationClass(Shown()) == kTextAnchorDestinationClass; }
    // The box moves an existing anchor: only for one, and only while the
    // selection could take it.
    void InitKindFields() override
    {
        const bool allowed = SelectionAllowsTextAnchor();
        SetTriStateControlData(kInsertionPointBoxWidgetID, !NewMode() && allowed ? kTrue : kFalse);
        if (IControlView* box = Widget(kInsertionPointBoxWidgetID))
            box->Enable(ShowsTextAnchor() && allowed ? kTrue : kFalse);
    }
    // A new anchor (or one in another kind's place) needs an insertion point.
    WidgetID ValidateKindFields() override
    {
        if (ShowsTextAnchor() || SelectionAllowsTextAnchor())
            return WidgetID(0);
        (void)vistrel::CAlert::ErrorAlert(Translated("NoTextInsertionPoint"));
        return kTextDestinationNameWidgetID;
    }
    int32_t CreateDestination(const UIDRef& document, UIDRef* made) override
    {
        InterfacePtr<IHyperlinkSelectionSuite> suite(SelectionSuite());
        UID uid = kInvalidUID;
        if (suite && suite->CanCreateTextAnchor())
            suite->CreateTextAnchor(&uid, WideString(Name()));
        *made = UIDRef(document.GetDataBase(), uid);
        return uid == kInvalidUID ? IErrorUtils::kFailure : 0;
    }
    int32_t ModifyDestination(const UIDRef& dest) override
    {
        InterfacePtr<IHyperlinkSelectionSuite> suite(SelectionSuite());
        if (IsTriStateSelected(kInsertionPointBoxWidgetID) && suite && suite->CanMoveTextAnchor(dest)) {
            UID moved = kInvalidUID;
            suite->MoveTextAnchor(&moved, dest, WideString(Name()));
            return moved == kInvalidUID ? IErrorUtils::kFailure : 0;
        }
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kRenameDestinationCmdBoss));
        if (InterfacePtr<IHyperlinkNameData> name{cmd, IHyperlinkNameData::kDefaultIID})
            name->Set(Name());
        return RunCommand(cmd, UIDList(dest.GetDataBase(), {dest.GetUID()}));
    }
};

template <int32_t PanelRsrc>
class CDestinationPanelCreator final : public vistrel::CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    int32_t GetPanelRsrcID() override { return PanelRsrc; }
};
using CPageDestinationCreator = CDestinationPanelCreator<4000>;
using CURLDestinationCreator = CDestinationPanelCreator<4200>;
using CTextDestinationCreator = CDestinationPanelCreator<4100>;

// The options dialog's own controller: OK marks the dialog applied, so its
// opener ends the one step the dialog's changes form (Cancel aborts it).
class CDestinationOptionsDialogController final : public vistrel::CDialogController {
public:
    using CDialogController::CDialogController;
    void ApplyFields(WidgetID) override
    {
        if (InterfacePtr<IBoolData> applied{this, IBoolData::kDefaultIID})
            applied->Set(kTrue);
    }
};

// The options dialog's observer: Edit opens the shown destination for
// editing, Delete deletes the chosen one, and choosing another destination
// first applies the edited one's fields (staying on it when they are
// wrong), then shows the chosen one in the panel of its kind.
class CDestinationOptionsDialogObserver final : public vistrel::CDialogObserver {
public:
    explicit CDestinationOptionsDialogObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kEditDestinationButtonWidgetID, kButtonPressProtocol);
        AttachToWidget(kDeleteDestinationButtonWidgetID, kButtonPressProtocol);
        AttachToWidget(kDestinationDropDownWidgetID, IDropDownListController::kDefaultIID);
        ShowDestinationPanel();
        UpdateEditButtons();
    }
    void AutoDetach() override
    {
        DetachFromWidget(kEditDestinationButtonWidgetID, kButtonPressProtocol);
        DetachFromWidget(kDeleteDestinationButtonWidgetID, kButtonPressProtocol);
        DetachFromWidget(kDestinationDropDownWidgetID, IDropDownListController::kDefaultIID);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        if (m_busy)
            return;
        const WidgetID from = WidgetIDOf(subject);
        if (protocol == kButtonPressProtocol && from == kEditDestinationButtonWidgetID)
            Edit();
        else if (protocol == kButtonPressProtocol && from == kDeleteDestinationButtonWidgetID)
            Delete();
        else if (protocol == IDropDownListController::kDefaultIID && from == kDestinationDropDownWidgetID)
            ShowChosenDestination();
    }

private:
    InterfacePtr<IDropDownListController> List()
    {
        return InterfacePtr<IDropDownListController>(FindWidget(kDestinationDropDownWidgetID),
                                                     IDropDownListController::kDefaultIID);
    }
    UIDList Choices()
    {
        InterfacePtr<IUIDListData> choices(this, IID_IDESTINATIONCHOICES);
        return choices ? choices->GetRef() : UIDList();
    }
    UID ChoiceAt(int32_t index)
    {
        const UIDList choices = Choices();
        return index >= 0 && index < choices.Length() ? choices[index] : kInvalidUID;
    }
    void SetEdited(std::vector<UID> uids)
    {
        if (InterfacePtr<IUIDListData> edited{this, IID_IEDITEDDESTINATIONS})
            edited->Set(UIDList(DialogReference(this).GetDataBase() ? DialogReference(this).GetDataBase() : m_db,
                                std::move(uids)));
    }

    void Edit()
    {
        const UID shown = DialogReference(this).GetUID();
        if (shown == kInvalidUID || IsEdited(this, shown))
            return;
        std::vector<UID> uids = EditedDestinations(this).UIDs();
        uids.push_back(shown);
        SetEdited(std::move(uids));
        ShowDestinationPanel();
        UpdateEditButtons();
    }

    void Delete()
    {
        IControlView* button = FindWidget(kDeleteDestinationButtonWidgetID);
        InterfacePtr<IDropDownListController> list(List());
        if (!button || !button->IsEnabled() || !list)
            return;
        int32_t index = list->GetSelected();
        const UIDRef ref = DialogReference(this);
        const UID chosen = ChoiceAt(index);
        if (chosen == kInvalidUID)
            return;
        m_busy = true;
        (void)RunCommand(InterfacePtr<ICommand>(CmdUtils::CreateCommand(kDeleteDestinationsCmdBoss)),
                         UIDList(ref.GetDataBase(), {chosen}));
        RefillDestinationList();
        std::vector<UID> uids = EditedDestinations(this).UIDs();
        uids.erase(std::remove(uids.begin(), uids.end(), chosen), uids.end());
        SetEdited(std::move(uids));
        if (index >= list->Count())
            --index;
        list->Select(std::max(index, int32_t(0)), kFalse);
        SetDialogReference(this, UIDRef(ref.GetDataBase(), ChoiceAt(list->GetSelected())));
        m_busy = false;
        ShowDestinationPanel();
        UpdateEditButtons();
    }

    void ShowChosenDestination()
    {
        InterfacePtr<IDropDownListController> list(List());
        if (!list)
            return;
        const UIDRef shown = DialogReference(this);
        UID stay = kInvalidUID;
        if (IsEdited(this, shown.GetUID()) && DestinationClass(shown) != kInvalidClass) {
            m_busy = true;
            const ZelString before = DestinationName(shown);
            std::vector<InterfacePtr<IDialogController>> panels = PanelControllers(this);
            bool valid = true;
            for (auto& c : panels)
                valid = valid && c->ValidateFields() == WidgetID(0);
            if (valid) {
                for (auto& c : panels)
                    c->ApplyFields(kDestinationDropDownWidgetID);
            } else {
                stay = shown.GetUID();
            }
            const UIDRef now = DialogReference(this);
            const UID chosen = ChoiceAt(list->GetSelected());
            if (now.GetUID() != shown.GetUID() || !SameText(DestinationName(now), before)) {
                RefillDestinationList();
                if (stay == kInvalidUID && chosen == shown.GetUID())
                    stay = now.GetUID();
            }
            if (stay == kInvalidUID)
                stay = chosen;
            m_busy = false;
        } else {
            stay = ChoiceAt(list->GetSelected());
        }
        const UIDList choiceList = Choices();
        const std::vector<UID>& choices = choiceList.UIDs();
        const auto at = std::find(choices.begin(), choices.end(), stay);
        const int32_t index = stay != kInvalidUID && at != choices.end() ? int32_t(at - choices.begin()) : 0;
        m_busy = true;
        if (list->GetSelected() != index)
            list->Select(index, kFalse);
        m_busy = false;
        SetDialogReference(this, UIDRef(shown.GetDataBase() ? shown.GetDataBase() : m_db, ChoiceAt(index)));
        ShowDestinationPanel();
        UpdateEditButtons();
    }

    // Every panel shows the dialog's destination again; the one of its kind
    // is shown.
    void ShowDestinationPanel()
    {
        if (!m_db)
            m_db = DialogReference(this).GetDataBase();
        for (auto& c : PanelControllers(this))
            c->InitializeFields();
        const WidgetID panel = PanelOfClass(DestinationClass(DialogReference(this)));
        InterfacePtr<ISelectableDialogSwitcher> switcher(this, ISelectableDialogSwitcher::kDefaultIID);
        if (switcher && panel.Get() != 0)
            (void)switcher->SwitchToPanel(panel);
    }

    // Browsing: Edit and Delete while there is a destination, the type list
    // off; editing: the type list and Delete on, Edit off.
    void UpdateEditButtons()
    {
        const bool editing = IsEdited(this, DialogReference(this).GetUID());
        const bool any = ChoiceAt(0) != kInvalidUID;
        auto enable = [&](WidgetID id, bool on) {
            if (IControlView* w = FindWidget(id))
                w->Enable(on ? kTrue : kFalse);
        };
        enable(kDestinationTypeListWidgetID, editing);
        enable(kDestinationTypeLabelWidgetID, editing);
        enable(kEditDestinationButtonWidgetID, !editing && any);
        enable(kDeleteDestinationButtonWidgetID, editing || any);
    }

    void RefillDestinationList() { FillOptionsDestinations(this, m_db); }

    bool m_busy = false;
    IDataBase* m_db = nullptr;
};

// A destination dialog of the class and view for the document (or, in edit
// mode, a destination of it), its panels added and the page panel shown.
InterfacePtr<IDialog> MakeDestinationDialog(uint32_t view, int32_t mode, const UIDRef& ref)
{
    InterfacePtr<IDialogMgr> dialogs(Application(), IDialogMgr::kDefaultIID);
    if (!dialogs || !ref.GetDataBase())
        return {};
    RsrcSpec resource;
    resource.plugin = kThreadbeamPluginID;
    resource.type = 501;
    resource.id = view;
    InterfacePtr<IDialog> dialog(dialogs->CreateNewDialog(resource, IDialogMgr::kModal));
    InterfacePtr<ISelectableDialogSwitcher> switcher(dialog, ISelectableDialogSwitcher::kDefaultIID);
    if (!dialog || !switcher)
        return {};
    if (InterfacePtr<IIntData> data{dialog, IID_IHYPERLINKDIALOGMODE})
        data->Set(mode);
    SetDialogReference(dialog, ref);
    RsrcSpec order;
    order.plugin = kThreadbeamPluginID;
    order.type = 505;
    order.id = kDestinationPanelOrder;
    switcher->AddPanels(kDestinationPanelsName, order, kDestinationPanelContainerWidgetID);
    switcher->SetPanelList(kDestinationTypeListWidgetID, kDestinationTypeTitleWidgetID);
    (void)switcher->SwitchToPanel(kPageDestinationPanelWidgetID);
    return dialog;
}

} // namespace

void FillOptionsDestinations(IZelUnknown* dialog, IDataBase* db)
{
    InterfacePtr<IPanelControlData> panel(dialog, IPanelControlData::kDefaultIID);
    InterfacePtr<IUIDListData> choices(dialog, IID_IDESTINATIONCHOICES);
    FillDestinationDropDown(panel ? panel->FindWidget(kDestinationDropDownWidgetID) : nullptr, choices, RootOf(db),
                            ActionID(0), UIDList(db), false, false);
}

void OpenNewDestinationDialog(const UIDRef& document)
{
    InterfacePtr<IDialog> dialog(MakeDestinationDialog(kNewDestinationDialogView, kNewDestinationMode, document));
    if (!dialog)
        return;
    // A text insertion point offers itself first.
    if (InterfacePtr<ISelectableDialogSwitcher> switcher{dialog, ISelectableDialogSwitcher::kDefaultIID};
        switcher && SelectionAllowsTextAnchor())
        (void)switcher->SwitchToPanel(kTextDestinationPanelWidgetID);
    (void)dialog->Open();
}

void OpenDestinationOptionsDialog(const UIDRef& document)
{
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IDialog> dialog(MakeDestinationDialog(kDestinationOptionsDialogView, kEditDestinationsMode, document));
    InterfacePtr<IBoolData> applied(dialog, IBoolData::kDefaultIID);
    if (!dialog || !applied)
        return;
    applied->Set(kFalse);
    if (InterfacePtr<IUIDListData> edited{dialog, IID_IEDITEDDESTINATIONS})
        edited->Set(UIDList(db));
    FillOptionsDestinations(dialog, db);
    InterfacePtr<IUIDListData> choices(dialog, IID_IDESTINATIONCHOICES);
    SetDialogReference(dialog, UIDRef(db, choices && choices->GetRef().Length() > 0 ? choices->GetRef()[0] : kInvalidUID));
    // Everything the dialog changes is one step: OK keeps it, Cancel (or a
    // field still wrong at OK) puts the document back as it was.
    CmdUtils::SequenceContext sequence(Translated("Hyperlink Destination Options"));
    (void)dialog->Open();
    if (applied->Get())
        (void)sequence.End();
    else
        sequence.Abort();
}

} // namespace threadbeam

ZEL_REGISTER_IMPLEMENTATION(threadbeam::CPageDestinationController, kPageDestinationControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CPageDestinationCreator, kPageDestinationCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CURLDestinationController, kURLDestinationControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CURLDestinationCreator, kURLDestinationCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CTextDestinationController, kTextDestinationControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CTextDestinationCreator, kTextDestinationCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CDestinationOptionsDialogController, kDestinationOptionsDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(threadbeam::CDestinationOptionsDialogObserver, kDestinationOptionsDialogObserverImpl)
ZEL_DECLARE_INTERFACE_TYPE(IUIDListData, IID_IEDITEDDESTINATIONS)
