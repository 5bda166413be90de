// The lookups the palette's parts share and the operations its actions,
// buttons and drops run: each user action is one command sequence, ended
// when every command succeeded and aborted otherwise, so a failure leaves
// the document as it was.
#include "Plug-ins/Layout/Threadbeam/HyperlinksModel.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <cctype>

namespace threadbeam {

namespace {

constexpr ZelIID kActiveContextProtocol{0x122};

// Names in the host's order: letters alike whatever their case, then as stored.
bool NameBefore(const ZelString& a, const ZelString& b)
{
    const std::string& x = a.GetPlatformString();
    const std::string& y = b.GetPlatformString();
    // The cast matters: std::tolower is undefined for negative values other than EOF, and a plain
    // char above 127 may be negative.
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    if (std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                     [&](char p, char q) { return lower(p) < lower(q); }))
        return true;
    // The reverse comparison is needed before the bytes may decide. For a = "Beta" and b = "alpha"
    // the first test fails and this one succeeds, giving false; without it the byte order, where
    // 'B' comes before 'a', would wrongly put "Beta" first.
    if (std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end(),
                                     [&](char p, char q) { return lower(p) < lower(q); }))
        return false;
    // Reached only when the names differ in case at most. "URL" and "url" get here, and "URL" goes
    // first because 'U' has the lower code. Equal names give false, as a strict ordering for
    // std::stable_sort requires.
    return x < y;
}

// Zero means success throughout. A command that could not be created counts as failed with 1, so
// callers can pass the result of CreateCommand on and check a single value.
int32_t Process(ICommand* cmd) { return cmd ? CmdUtils::ProcessCommand(cmd) : 1; }


} // namespace

ZelString Translated(const char* key)
{
    ZelString text(key);
    text.Translate();
    return text;
}

// Without a front document the reference is empty; callers recognise this by its null database.
UIDRef FrontDocument()
{
    Utils<IFrontDocUtils> front;
    return front ? front->GetFrontDocumentRef() : UIDRef();
}

bool HasFrontView()
{
    Utils<IFrontDocUtils> front;
    InterfacePtr<IZelUnknown> view(front ? front->QueryFrontView() : nullptr);
    return view != nullptr;
}

InterfacePtr<IDocHyperlinkList> HyperlinksOf(IDataBase* db)
{
    // The hyperlink list hangs on the document's workspace, not on the document: the database's
    // root UID gives the IDocument, and that gives the workspace UID. A null database or a root
    // that is no document leads to a null result, which callers must test.
    InterfacePtr<IDocument> document(db ? InterfacePtr<IDocument>(db, db->GetRootUID(), IDocument::kDefaultIID)
                                        : InterfacePtr<IDocument>());
    return document ? InterfacePtr<IDocHyperlinkList>(db, document->GetDocWorkSpace(), IDocHyperlinkList::kDefaultIID)
                    : InterfacePtr<IDocHyperlinkList>();
}

InterfacePtr<IHyperlinkObject> Hyperlink(const UIDRef& ref)
{
    // Both halves of the reference are checked before any interface is asked for, so an empty
    // UIDRef or kInvalidUID can be passed in and simply yields null.
    return ref.GetDataBase() && ref.GetUID() != kInvalidUID ? InterfacePtr<IHyperlinkObject>(ref, IHyperlinkObject::kDefaultIID)
                                                            : InterfacePtr<IHyperlinkObject>();
}

bool IsOptionAltKeyPressed()
{
    Utils<IKeyboardState> keys;
    return keys && keys->IsOptionAltPressed();
}

// The raw pointer carries a reference that the caller has to release, which is why callers put it
// straight into an InterfacePtr. It is null when there is no palette. The call is more than a
// lookup, since it also makes the list update its rows.
IControlView* QueryPalettePanel()
{
    Utils<IPaletteUtils> palettes;
    IControlView* palette = palettes ? palettes->QueryPalette(kHyperlinkPaletteWidgetID) : nullptr;
    // Its rows are the front document's before anyone reads them.
    if (InterfacePtr<IObserver> list{ListBoxOf(palette), kWidgetObserverIID})
        list->Update(kInvalidClass, nullptr, kActiveContextProtocol, nullptr);
    return palette;
}

IControlView* ListBoxOf(IControlView* palette) { return vistrel::FindWidgetBelow(palette, kHyperlinkListWidgetID); }

IDataBase* ShownDataBase(IControlView* palette)
{
    // The palette keeps a reference into the document its rows were filled from. Rows contribute
    // only their UIDs, so this database is what makes those UIDs meaningful.
    InterfacePtr<IUIDData> shown(palette, IUIDData::kDefaultIID);
    return shown ? shown->GetRef().GetDataBase() : nullptr;
}

int32_t GetSelectedHyperlinks(UIDList* out, IControlView* palette)
{
    IDataBase* db = ShownDataBase(palette);
    *out = UIDList(db);
    IControlView* list = ListBoxOf(palette);
    InterfacePtr<IListBoxController> controller(list, IListBoxController::kDefaultIID);
    InterfacePtr<IPanelControlData> rows(list, IPanelControlData::kDefaultIID);
    // The list is already empty at this point, so a closed palette, or one showing no document,
    // gives 0 and leaves nothing from an earlier call in out.
    if (!db || !controller || !rows)
        return 0;
    std::vector<int32_t> selected;
    controller->GetSelectedRows(selected);
    for (int32_t i : selected)
        if (InterfacePtr<IUIDData> data{rows->GetWidget(i), IUIDData::kDefaultIID})
            out->Append(data->GetRef().GetUID());
    // Counts the hyperlinks collected, not the rows selected: a row whose widget has no IUIDData
    // is passed over, so three selected rows can return 2.
    return out->Length();
}

InterfacePtr<IHyperlinkSelectionSuite> SelectionSuite()
{
    Utils<ISelectionUtils> selections;
    InterfacePtr<IZelUnknown> abstract(selections ? selections->QueryActiveSelection() : nullptr);
    InterfacePtr<IAbstractSelection> active(abstract, IAbstractSelection::kDefaultIID);
    if (!active)
        return {};
    std::vector<IZelUnknown*> suites = active->QueryConcreteSuites(IHyperlinkSelectionSuite::kDefaultIID);
    InterfacePtr<IHyperlinkSelectionSuite> first;
    // Each pointer in the vector comes with its own reference. The first is handed to the
    // InterfacePtr and the others are released here; leaving the loop early would leak them.
    for (IZelUnknown* suite : suites) {
        if (!first)
            first = InterfacePtr<IHyperlinkSelectionSuite>(static_cast<IHyperlinkSelectionSuite*>(suite));
        else
            suite->Release();
    }
    return first;
}

void GetSelectionHyperlinks(UIDList* out)
{
    *out = UIDList();
    // No active selection, or one without a hyperlink suite, leaves the empty list set above, so
    // the caller sees a length of 0.
    if (InterfacePtr<IHyperlinkSelectionSuite> suite{SelectionSuite()})
        suite->GetHyperlinks(out);
}

bool SelectionCanBeSource()
{
    InterfacePtr<IHyperlinkSelectionSuite> suite(SelectionSuite());
    return suite && suite->CanCreateSource();
}

bool SelectionCanBeAnchor()
{
    InterfacePtr<IHyperlinkSelectionSuite> suite(SelectionSuite());
    return suite && suite->CanCreateTextAnchor();
}

int32_t GetSortMode()
{
    Utils<IFrontDocUtils> front;
    InterfacePtr<IHyperlinkSortPref> pref(
        front ? static_cast<IHyperlinkSortPref*>(front->QuerySessionWorkspace(IID_IHYPERLINKSORTPREF)) : nullptr);
    // Without the session preference the order falls back to kSortReversed, the one mode that
    // reads no names or icons.
    return pref ? pref->Get() : kSortReversed;
}

int32_t SetSortMode(int32_t mode)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetHyperlinkSortCmdBoss));
    if (InterfacePtr<IIntData> value{cmd, IIntData::kDefaultIID})
        value->Set(mode);
    return Process(cmd);
}

std::vector<UID> CollectSortedHyperlinks(int32_t mode, IDataBase* db)
{
    std::vector<UID> uids;
    InterfacePtr<IDocHyperlinkList> links(HyperlinksOf(db));
    if (!links)
        return uids;
    const int32_t count = links->GetHyperlinkCount();
    if (mode == kSortReversed) {
        // Lists the hyperlinks from last to first, so a document holding A, B, C gives C, B, A.
        // With a count of 0 the loop starts at -1 and does not run.
        for (int32_t i = count - 1; i >= 0; --i) {
            UID uid;
            links->GetNthHyperlink(&uid, i);
            uids.push_back(uid);
        }
        return uids;
    }
    if (mode != kSortByName && mode != kSortByIcon) {
        (void)SetSortMode(kSortReversed);
        return uids;
    }
    struct Entry {
        int32_t icon;
        ZelString name;
        UID uid;
    };
    std::vector<Entry> entries;
    for (int32_t i = 0; i < count; ++i) {
        UID uid;
        links->GetNthHyperlink(&uid, i);
        InterfacePtr<IHyperlinkObject> link(Hyperlink(UIDRef(db, uid)));
        // Hidden hyperlinks are left out only when sorting by name; the icon order keeps them. A
        // UID that yields no object is skipped in both.
        if (!link || (mode == kSortByName && link->IsHidden()))
            continue;
        // The icon stays 0 unless sorting by icon. In name order all entries therefore tie on it,
        // and the shared comparison below goes on to the names.
        Entry e{0, {}, uid};
        link->GetName(&e.name);
        if (mode == kSortByIcon) {
            int32_t plugin = 0;
            link->GetIcon(&e.icon, &plugin);
        }
        entries.push_back(std::move(e));
    }
    // Icon first, then name: entries (2, "a"), (1, "c"), (1, "B") come out as "B", "c", "a". The
    // stable sort keeps entries with the same icon and an identical name in document order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.icon != b.icon ? a.icon < b.icon : NameBefore(a.name, b.name);
    });
    for (const Entry& e : entries)
        uids.push_back(e.uid);
    return uids;
}

int32_t DeleteSelectedHyperlinks(bool confirm, IControlView* palette)
{
    UIDList selected;
    if (GetSelectedHyperlinks(&selected, palette) == 0)
        return 0;
    // Only the first button, "Yes", goes on. "No" and "Cancel" both return 0, as does an empty
    // selection, so a result of 0 does not prove that something was deleted.
    if (confirm && vistrel::CAlert::ModalAlert(ZelString("Do you really want to delete the selected hyperlinks?"), ZelString("Yes"),
                                      ZelString("No"), ZelString("Cancel"), 1, 2) != 1)
        return 0;
    IDataBase* db = selected.GetDataBase();
    CmdUtils::SequenceContext sequence(Translated("Delete Hyperlink"));
    // The sources have to be noted before the first command runs, because they can only be reached
    // through the hyperlinks it deletes. A hyperlink without a source adds nothing.
    UIDList sources(db);
    for (UID uid : selected.UIDs())
        if (InterfacePtr<IHyperlinkObject> link{Hyperlink(UIDRef(db, uid))}; link && link->GetSourceUID() != kInvalidUID)
            sources.Append(link->GetSourceUID());
    InterfacePtr<ICommand> drop(CmdUtils::CreateCommand(kDeleteHyperlinksCmdBoss));
    if (drop)
        drop->SetItemList(selected);
    int32_t result = Process(drop);
    // Sources go only after their hyperlinks are gone, and the second command is skipped when none
    // were noted. If it fails, result becomes nonzero and the sequence is aborted, which brings
    // the hyperlinks back as well.
    if (result == 0 && sources.Length() > 0) {
        InterfacePtr<ICommand> dropSources(CmdUtils::CreateCommand(kDeleteSourcesCmdBoss));
        if (dropSources)
            dropSources->SetItemList(sources);
        result = Process(dropSources);
    }
    if (result == 0)
        (void)sequence.End();
    else
        sequence.Abort();
    return result;
}

bool CanResetSourceTo(const UIDRef& hyperlink)
{
    InterfacePtr<IHyperlinkSelectionSuite> suite(SelectionSuite());
    InterfacePtr<IHyperlinkObject> link(Hyperlink(hyperlink));
    // The suite judges the hyperlink's present source, and the reference pairs that source's UID
    // with the hyperlink's database, since a source UID alone does not say which document it is
    // in.
    return suite && link && suite->CanReplaceSource(UIDRef(hyperlink.GetDataBase(), link->GetSourceUID()));
}

void ResetHyperlinkSource(const UIDRef& hyperlink)
{
    InterfacePtr<IHyperlinkSelectionSuite> suite(SelectionSuite());
    InterfacePtr<IHyperlinkObject> link(Hyperlink(hyperlink));
    if (!suite || !link)
        return;
    IDataBase* db = hyperlink.GetDataBase();
    const UIDRef oldSource(db, link->GetSourceUID());
    if (suite->CanReplaceSource(oldSource)) {
        ZelString name;
        if (InterfacePtr<IHyperlinkSourceObject> source{oldSource, IHyperlinkSourceObject::kDefaultIID})
            source->GetName(&name);
        UID updated = kInvalidUID;
        suite->UpdateSource(&updated, oldSource, WideString(name));
    }
    if (!suite->CanCreateSource())
        return;
    CmdUtils::SequenceContext sequence(Translated("Reset hyperlink source to selection"));
    // The new source is named after the hyperlink, not after the old source.
    ZelString name;
    link->GetName(&name);
    // The new source is made inside the sequence, so an abort takes it away.
    InterfacePtr<ICommand> change(CmdUtils::CreateCommand(kChangeHyperlinksCmdBoss));
    UID made = kInvalidUID;
    suite->CreateSource(&made, WideString(name));
    // CreateSource reports through its first argument, so a UID that is still kInvalidUID is the
    // sign of failure. That is why made is set before the call.
    if (made == kInvalidUID || !change)
        return sequence.Abort();
    // The command takes the hyperlink to change as its item and the new source through its
    // IUIDData.
    change->SetItemList(UIDList(db, {hyperlink.GetUID()}));
    if (InterfacePtr<IUIDData> to{change, IUIDData::kDefaultIID})
        to->Set(UIDRef(db, made));
    if (Process(change) != 0)
        return sequence.Abort();
    // Without an old source there is nothing to delete: the new one stays.
    if (oldSource.GetUID() != kInvalidUID) {
        // The old source is deleted only after the hyperlink points to the new one, so the
        // hyperlink is not left referring to a deleted source in between.
        InterfacePtr<ICommand> drop(CmdUtils::CreateCommand(kDeleteSourcesCmdBoss));
        if (drop)
            drop->SetItemList(UIDList(db, {oldSource.GetUID()}));
        if (Process(drop) != 0)
            return sequence.Abort();
    }
    (void)sequence.End();
}

UID NewURLDestination(IDataBase* db, const ZelString& name, const ZelString& url)
{
    InterfacePtr<IDocument> doc(db ? InterfacePtr<IDocument>(UIDRef(db, db->GetRootUID()), IDocument::kDefaultIID)
                                   : InterfacePtr<IDocument>());
    // A missing document gives a null command too, so the one test below covers both cases and doc
    // can be used after it.
    InterfacePtr<ICommand> make(doc ? CmdUtils::CreateCommand(kNewURLDestinationCmdBoss) : nullptr);
    if (!make)
        return kInvalidUID;
    // The item list serves both ways: it goes in holding the workspace that is to own the
    // destination, and after processing its first entry is read as the new destination's UID.
    make->SetItemList(UIDList(db, {doc->GetDocWorkSpace()}));
    if (InterfacePtr<IHyperlinkNameData> data{make, IHyperlinkNameData::kDefaultIID})
        data->Set(name);
    if (InterfacePtr<IStringData> address{make, IStringData::kDefaultIID})
        address->Set(url);
    if (Process(make) != 0 || make->GetItemList()->Length() == 0)
        return kInvalidUID;
    return (*make->GetItemList())[0];
}

void NewHyperlinkFromURL()
{
    const UIDRef document = FrontDocument();
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IDocHyperlinkList> links(HyperlinksOf(db));
    InterfacePtr<IHyperlinkSelectionSuite> suite(SelectionSuite());
    // All conditions are checked before the sequence opens, so an unsuitable selection returns
    // without anything to abort. A null database ends here too, because HyperlinksOf then returns
    // null.
    if (!links || !suite || !suite->CanCreateTextAnchor() || !suite->CanCreateSource())
        return;
    // The name proposed from the selection is used four times: as the destination's name and its
    // address, and as the starting point for the source's and the hyperlink's names.
    WideString url;
    suite->ProposeAnchorName(&url, 0);
    CmdUtils::SequenceContext sequence(Translated("Create hyperlink to selected URL"));
    // An existing destination of that name is reused.
    UID dest = kInvalidUID;
    // Ends at the first match, since dest is part of the loop condition. Names are compared
    // exactly, so a difference in case alone leads to a new destination.
    for (int32_t i = 0; i < links->GetDestinationCount() && dest == kInvalidUID; ++i) {
        UID uid;
        links->GetNthDestination(&uid, i);
        ZelString name;
        if (InterfacePtr<IHyperlinkDestObject> d{UIDRef(db, uid), IHyperlinkDestObject::kDefaultIID}) {
            d->GetName(&name);
            if (WideString(name) == url)
                dest = uid;
        }
    }
    // The assignment inside the condition runs only if the search found nothing, and the sequence
    // is aborted only if creating the destination then fails too.
    if (dest == kInvalidUID && (dest = NewURLDestination(db, url.ToZelString(), url.ToZelString())) == kInvalidUID)
        return sequence.Abort();
    WideString sourceName = url;
    // The source and the hyperlink each get a unique name, so linking the same URL twice shares
    // one destination but still makes two separately named hyperlinks.
    links->GetUniqueSourceName(&sourceName, 0);
    UID source = kInvalidUID;
    suite->CreateSource(&source, sourceName);
    if (source == kInvalidUID)
        return sequence.Abort();
    WideString linkName = url;
    links->GetUniqueHyperlinkName(&linkName, 0);
    InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kNewHyperlinkCmdBoss));
    InterfacePtr<IHyperlinkCmdData> data(create, IHyperlinkCmdData::kDefaultIID);
    if (!create || !data)
        return sequence.Abort();
    data->SetDestinationAndName(UIDRef(db, dest), linkName);
    create->SetTargetDataBase(db);
    // The source travels as the command's item, while the destination and the name go through
    // IHyperlinkCmdData. Both ends must exist by now, which is why this command comes last.
    create->SetItemList(UIDList(db, {source}));
    if (Process(create) != 0)
        return sequence.Abort();
    (void)sequence.End();
}

} // namespace threadbeam
