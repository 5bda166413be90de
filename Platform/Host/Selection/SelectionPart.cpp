// The selection manager and the selections it switches between. Each
// concrete selection boss is made once and keeps its suites; its suite
// extensions are made bound to it when it is first used and told when it
// becomes and stops being the selection in force, when what is selected
// changes, and when attributes of what is selected change (the apply
// commands' notifications, protocol 0x803 for items and the defaults'
// protocol for workspaces).
#include "Platform/Host/Selection/SelectionPart.h"

#include "Platform/Host/Attributes/AttributesPart.h"
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Model/Guarded.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <memory>

namespace host {

namespace {

// Holds what is selected, either items or a text focus, and derives from it which selection class
// is in force. A change of selection goes through Switch, which ends the old selection, starts the
// new one, observes the subjects that now matter, gathers the extensions' messages and broadcasts
// them on the abstract selection. Changes from outside reach CSelectionObserver, which sorts them
// by protocol for the manager. The suite classes hold no selection of their own and ask the
// manager, found by Manager(), on each call. Selections are made on first request and kept until
// the manager goes.
constexpr ZelIID IID_ISELECTIONOBSERVER{0xfff7};

// May be null, so callers test it before use.
PlugInHost* Host() { return HostOf(Utils<ICmdUtils>()); }

// Null when there is no front document; Kind then falls back to the session's defaults.
IDataBase* FrontDocument()
{
    Utils<IFrontDocUtils> front;
    return front ? front->GetFrontDocumentRef().GetDataBase() : nullptr;
}

// The workspace whose defaults a defaults selection works on.
UIDRef DefaultsWorkspace(ClassID kind)
{
    // Without a front document the document defaults have no workspace, and the result is an empty
    // reference that callers have to test for.
    if (kind == kDocDefaultsSelectionBoss) {
        IDataBase* db = FrontDocument();
        InterfacePtr<IDocument> doc(db, db ? db->GetRootUID() : kInvalidUID, IDocument::kDefaultIID);
        return doc ? UIDRef(db, doc->GetDocWorkSpace()) : UIDRef();
    }
    Utils<IFrontDocUtils> front;
    InterfacePtr<IZelUnknown> root(front ? front->QuerySessionWorkspace(IID_IZELUNKNOWN) : nullptr);
    return GetUIDRef(root);
}

class CSelectionManager;
CSelectionManager* Manager();

// An extension bound to one selection boss. The pointer holds no counted reference: the object
// model makes the object and destroys it through impl, so impl must stay with it. suite is the
// interface that its messages are sent for.
struct Extension {
    ImplementationID impl;
    ZelIID suite;
    ISelectionExtension* object;
};

struct Selection {
    ClassID cls;
    InterfacePtr<IZelUnknown> boss;
    std::vector<Extension> extensions;
    // Keeps start and end in pairs: Start and End do nothing when the flag already says so.
    bool started = false;
};

// The extension classes the host reads for each selection class.
std::vector<ClassID> ExtensionClassesOf(ClassID cls)
{
    if (cls == kLayoutSelectionBoss)
        return {kLayoutSelectionExtensionClass};
    if (cls == kDocDefaultsSelectionBoss)
        return {kDocWorkspaceBoss};
    if (cls == kSessionDefaultsSelectionBoss)
        return {kSessionWorkspaceBoss};
    // These two list their extensions under their own class. Any class not named here, the
    // abstract selection among them, takes the abstract extensions.
    if (cls == kTableSelectionClass || cls == kTextSelectionBoss)
        return {cls};
    return {kAbstractSelectionExtensionClass};
}

class CSelectionManager : public CZelImplementation<ISelectionManager> {
public:
    explicit CSelectionManager(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CSelectionManager() override
    {
        // The boss is going: its observer is reached without a reference,
        // which would bring the boss back to life.
        for (auto& [subject, protocol] : m_subjects)
            if (subject && m_observer)
                subject->DetachObserver(m_observer, protocol, IID_ISELECTIONOBSERVER);
        m_subjects.clear();
        if (m_relay && m_relayObserver)
            m_relay->DetachObserver(m_relayObserver, IID_ISELECTIONMESSAGEPROTOCOL, IID_ISELECTIONOBSERVER);
        m_relay = InterfacePtr<ISubject>();
        // At shut-down the story may be gone: the focus is only let go.
        m_text = InterfacePtr<ITextFocus>();
        // Destroy also ends a selection that is still started, so its extensions hear of the end
        // before they go.
        for (auto& s : m_selections)
            Destroy(*s);
    }

    // The text selection is ended first because Kind prefers text to items; with a focus left, the
    // new items would not come into force. If the filters leave nothing, the defaults do.
    void SelectItems(const UIDList& items) override
    {
        EndText();
        m_items = Filtered(items);
        Switch();
    }
    void DeselectAll() override
    {
        EndText();
        m_items = UIDList();
        Switch();
    }

    // The range of the story becomes the text selection: a focus of its own
    // on the story, which follows the story's edits.
    bool SelectText(const UIDRef& story, const RangeData& range)
    {
        InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
        InterfacePtr<ITextFocusManager> foci(story, ITextFocusManager::kDefaultIID);
        // Checked before anything is given up, so a refused range leaves the current selection
        // alone. In a story of length 10, the range 10 to 10 is a caret at the end and is taken,
        // while 10 to 11 is refused.
        if (!model || !foci || range.start < 0 || range.end < range.start || range.end > model->TotalLength())
            return false;
        EndText();
        m_items = UIDList();
        m_text = InterfacePtr<ITextFocus>(foci->NewFocus(range));
        m_textStory = story;
        // The boss gets its focus before Switch, so that extensions told of the change there
        // already find the new one. m_text keeps the reference.
        SetTextSelectionFocus(Get(kTextSelectionBoss).boss, m_text.get());
        Switch();
        // Comes last, once m_textStory is set and the text selection is in force, as the message
        // names that story.
        ShowTextHighlight(range.start, range.end);
        return true;
    }
    // The caller gets a reference of its own and has to release it. The abstract selection is
    // started on demand and not by Switch, because it is never the one Kind names.
    IZelUnknown* QueryAbstractSelection() override
    {
        Selection& s = Get(kAbstractSelectionBoss);
        Start(s);
        if (s.boss)
            s.boss->AddRef();
        return s.boss.get();
    }
    IZelUnknown* QueryConcreteSelection() override
    {
        Selection& s = Get(Kind());
        // No selection has been in force yet: Switch starts the defaults or whatever Kind names.
        // The reference s stays good even if Switch makes more selections, as each one has its own
        // allocation.
        if (!m_current)
            Switch();
        if (s.boss)
            s.boss->AddRef();
        return s.boss.get();
    }
    UIDList GetSelectedItems() override { return m_items; }

    // The active selection as the selection utilities answer it: the
    // abstract selection, whose subject concrete selections broadcast their
    // internal messages on; the manager listens there for highlight messages.
    IZelUnknown* QueryActiveSelection()
    {
        IZelUnknown* abstract = QueryAbstractSelection();
        // Done once, since a relay already set means the observer is attached. If the subject
        // isn't there yet, the next call tries again. The observer is also kept as a plain pointer
        // for the destructor, which must not query this boss.
        if (!m_relay && abstract) {
            InterfacePtr<IObserver> observer(this, IID_ISELECTIONOBSERVER);
            m_relay = InterfacePtr<ISubject>(abstract, ISubject::kDefaultIID);
            if (m_relay && observer) {
                m_relay->AttachObserver(observer, IID_ISELECTIONMESSAGEPROTOCOL, IID_ISELECTIONOBSERVER);
                m_relayObserver = observer.get();
            }
        }
        return abstract;
    }
    // A concrete selection's internal message: a highlight message is shown
    // in the front view by the highlighter of the sender's class (the
    // highlighter reads what it paints from the message alone).
    void Relay(ClassID concrete, const void* changedBy)
    {
        const auto* message = static_cast<const InternalSelectionMessage*>(changedBy);
        // Other messages on the same protocol are left alone, and so are highlight messages
        // without data.
        if (!message || message->type != 1 || message->suite != IID_ISELECTIONHIGHLIGHTER || !message->data)
            return;
        Selection& s = Get(concrete);
        InterfacePtr<ISelectionHighlighter> highlighter(s.boss, ISelectionHighlighter::kDefaultIID);
        Utils<IFrontDocUtils> front;
        InterfacePtr<IZelUnknown> view(front ? front->QueryFrontView() : nullptr);
        if (highlighter && view)
            highlighter->HandleHighlightMessage(view, *static_cast<const SelectionHighlightMessage*>(message->data));
    }
    // A hooked view drew: each concrete selection with a highlighter paints
    // what it holds over the fresh picture.
    void DrawHighlights(GraphicsData* gd)
    {
        // Goes through the selections made so far, in force or not. A boss without a highlighter
        // is passed over.
        for (auto& s : m_selections)
            if (InterfacePtr<ISelectionHighlighter> highlighter{s->boss, ISelectionHighlighter::kDefaultIID})
                highlighter->DrawSelection(gd, 0);
    }

    // The concrete suites of the IID in the host's order: the selection in
    // force first, then the table selection once it was made (its cells
    // are selected beside what the others hold; its suites' tests say
    // whether it holds any).
    std::vector<IZelUnknown*> ConcreteSuites(ZelIID suite)
    {
        // Each pointer in the list carries the reference its query added, which the caller has to
        // release.
        std::vector<IZelUnknown*> out;
        IZelUnknown* inForce = Concrete();
        if (IZelUnknown* served = QueryInterfaceOrNil(inForce, suite))
            out.push_back(served);
        // Searches the list instead of calling Get, so that merely asking for suites doesn't make
        // a table selection. The comparison with inForce keeps one boss from being listed twice.
        for (auto& s : m_selections)
            if (s->cls == kTableSelectionClass && s->boss && s->boss.get() != inForce)
                if (IZelUnknown* served = QueryInterfaceOrNil(s->boss, suite))
                    out.push_back(served);
        return out;
    }

    // A kept selection that changed itself: its extensions hear of it, the
    // suites they mark (and those of the list given) go to the abstract
    // selection.
    void ConcreteChanged(IZelUnknown* boss, SelectionMessageList* list)
    {
        for (auto& s : m_selections) {
            if (s->boss.get() != boss)
                continue;
            SelectionMessageList own;
            // With a list from the caller, the extensions add to it and everything goes out in one
            // broadcast; without one, a local list serves. A boss that isn't one of the manager's
            // selections is ignored.
            SelectionMessageList& outgoing = list ? *list : own;
            for (const Extension& e : s->extensions)
                e.object->SelectionChanged({e.suite, kSelectionChangedMessage, nullptr}, &outgoing);
            Broadcast(outgoing);
            return;
        }
    }

    // The table selection, made on first request and kept with the other
    // selections (so it goes with the application, before the utilities).
    IZelUnknown* QueryTableSelection(ZelIID iid)
    {
        // Kind never names the table class, so making this selection leaves the one in force as it
        // was.
        Selection& s = Get(kTableSelectionClass);
        return s.boss ? s.boss->QueryInterface(iid) : nullptr;
    }

    // The selection in force.
    ClassID Kind()
    {
        // Worked out on each call and not stored. Text and items exclude each other, because
        // SelectItems ends the text and SelectText empties the items; with neither, the front
        // document decides whose defaults apply.
        if (m_text)
            return kTextSelectionBoss;
        if (!m_items.IsEmpty())
            return kLayoutSelectionBoss;
        return FrontDocument() ? kDocDefaultsSelectionBoss : kSessionDefaultsSelectionBoss;
    }
    // Makes the boss if need be but doesn't start it, unlike QueryConcreteSelection. The pointer
    // is borrowed from the manager, so callers don't release it.
    IZelUnknown* Concrete()
    {
        Selection& s = Get(Kind());
        return s.boss.get();
    }

    // A concrete selection's message on its way to the abstract selection.
    void Post(ZelIID suite, SelectionSuiteData* data)
    {
        // A message may come before anyone asked for the abstract selection, so it is started here
        // before its extensions get the message.
        Selection& abstract = Get(kAbstractSelectionBoss);
        Start(abstract);
        for (const Extension& e : abstract.extensions)
            e.object->ConcreteSelectionMessage({suite, kConcreteSelectionMessage, data});
    }

    // The attributes of the apply command changed: of the selected items, or
    // of the defaults in force.
    void AttributesChanged(ZelIID protocol, void* changedBy)
    {
        // The cast relies on the observed subjects sending the apply command along with these
        // protocols. A command without attribute data is ignored, as is any change before a
        // selection is in force.
        auto* cmd = static_cast<ICommand*>(changedBy);
        InterfacePtr<IApplyGraphicAttrCmdData> data(cmd, IApplyGraphicAttrCmdData::kDefaultIID);
        if (!data || !m_current)
            return;
        const ClassID kind = m_current->cls;
        ZelIID integrator = IDefaultsGraphicAttrSuite::kDefaultIID;
        if (protocol == IID_IPAGEITEMATTRPROTOCOL) {
            // A change of items matters only while items are selected and at least one of them is
            // in the command's list. A change of defaults is dropped while items are selected and
            // passed on for the other kinds.
            if (kind != kLayoutSelectionBoss || !Meets(*cmd->GetItemList()))
                return;
            integrator = IGraphicAttributeTarget::kDefaultIID;
        } else if (kind == kLayoutSelectionBoss) {
            return;
        }
        std::vector<ClassID> classes;
        const AttributeBossList& list = data->GetAttributeList();
        for (int32_t i = 0; i < list.CountBosses(); ++i)
            classes.push_back(list.GetClassN(i));
        SelectionMessageList outgoing;
        for (const Extension& e : m_current->extensions) {
            // Each extension gets a message of its own. The reference from new is released after
            // the call, so an extension that keeps the message must hold its own.
            auto* message = new GraphicAttrMessage(kSelectionAttributeMessage, classes);
            e.object->SelectionAttributeChanged(integrator, {e.suite, kSelectionAttributeMessage, message}, &outgoing);
            message->Release();
        }
        Broadcast(outgoing);
    }

    // A document was made, opened or closed (the list holds the change):
    // items of a closed document are no longer selected, and the defaults
    // in force are the new front document's.
    void DocumentsChanged(ClassID change)
    {
        // The old data base is only compared by address with those of the open documents and not
        // used, since its document is gone from the list by now. The items are dropped before
        // Switch so that Kind already finds the defaults.
        if (change == kCloseDocCmdBoss && m_items.GetDataBase() && !IsOpen(m_items.GetDataBase())) {
            m_items = UIDList();
            Switch();
            return;
        }
        if (change == kCloseDocCmdBoss && m_text && !IsOpen(m_textStory.GetDataBase())) {
            // The story went with its document, and its focus manager with
            // it: the focus is only let go, and its caret with its view.
            if (m_caretHook)
                ShowTextHighlight(-1, -1, true);
            m_text = InterfacePtr<ITextFocus>();
            m_textStory = UIDRef();
            SetTextSelectionFocus(Get(kTextSelectionBoss).boss, nullptr);
            Switch();
            return;
        }
        // The selection itself stays, but the front document may be another one now. The observer
        // is moved to the right subjects first, and then observers of the selection are told.
        Attach();
        AnnounceChanged();
    }

private:
    // The list as the selection filters leave it, each in turn.
    static UIDList Filtered(UIDList items)
    {
        // Without a host or registry the list passes through unfiltered.
        PlugInHost* host = Host();
        InterfacePtr<IK2ServiceRegistry> registry(host ? host->HostObject() : nullptr, IK2ServiceRegistry::kDefaultIID);
        // Each filter sees what the one before it left, and the loop stops once nothing is left to
        // filter.
        for (int32_t i = 0; registry && !items.IsEmpty() && i < registry->GetServiceProviderCount(kSelectionFilterService); ++i) {
            InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kSelectionFilterService, i));
            InterfacePtr<ISelectionFilter> filter(provider, ISelectionFilter::kDefaultIID);
            if (!filter)
                continue;
            // The filter works on a copy. If the guarded call fails, or the list comes back for
            // another data base, the copy is dropped and the list from before that filter stands.
            UIDList changed = items;
            if (GuardedVoid(host->Model().ErrorSink(), "FilterItems", [&] { (void)filter->FilterItems(&changed); }) &&
                changed.GetDataBase() == items.GetDataBase())
                items = std::move(changed);
        }
        return items;
    }
    static bool IsOpen(IDataBase* db) { return IsDocumentDataBaseOpen(db); }
    bool Meets(const UIDList& items) const
    {
        if (items.GetDataBase() != m_items.GetDataBase())
            return false;
        // One shared item is enough: with items 5 and 7 selected, a command on 7 and 9 meets the
        // selection. UIDs count only within one data base, hence the test above.
        for (UID uid : items.UIDs())
            if (m_items.Location(uid) >= 0)
                return true;
        return false;
    }

    // The text selection ends: its focus leaves the story's list.
    void EndText()
    {
        if (!m_text)
            return;
        // The highlight goes while m_textStory is still set, because the message that removes it
        // names the story.
        if (m_caretHook)
            ShowTextHighlight(-1);
        InterfacePtr<ITextFocusManager> foci(m_textStory, ITextFocusManager::kDefaultIID);
        if (foci)
            foci->RemoveFocus(m_text);
        m_text = InterfacePtr<ITextFocus>();
        m_textStory = UIDRef();
        // The boss must not keep the focus just given up, so it is set to none.
        SetTextSelectionFocus(Get(kTextSelectionBoss).boss, nullptr);
    }

    // The text selection's highlight message: the range index..end of the
    // selected story (a caret when empty; index -1: none) in the front view,
    // which is hooked while it shows there so that its draws paint it again.
    void ShowTextHighlight(int32_t index, int32_t end = -1, bool viewGone = false)
    {
        // The caret, the highlight and the message live on this stack and point to each other, so
        // a receiver may read them only during the call.
        const TextCaretHighlightMessage caret{m_textStory, index, end, viewGone};
        const SelectionHighlightMessage highlight{kTextSelectionBoss, &caret};
        if (viewGone) {
            // No view to paint in: the highlighter is told without one.
            if (InterfacePtr<ISelectionHighlighter> h{Get(kTextSelectionBoss).boss, ISelectionHighlighter::kDefaultIID})
                h->HandleHighlightMessage(nullptr, highlight);
        } else {
            // The message takes the same way as those from other selections: QueryActiveSelection
            // sees to it that the manager's observer listens on this subject, and Change then
            // leads through the observer to Relay.
            InterfacePtr<IZelUnknown> active(QueryActiveSelection());
            InterfacePtr<ISubject> subject(active, ISubject::kDefaultIID);
            const InternalSelectionMessage message{1, IID_ISELECTIONHIGHLIGHTER, kTextSelectionBoss, &highlight};
            if (subject)
                subject->Change(kTextSelectionBoss, IID_ISELECTIONMESSAGEPROTOCOL,
                                const_cast<InternalSelectionMessage*>(&message));
        }
        Utils<IViewHookUtils> hooks;
        Utils<IFrontDocUtils> front;
        InterfacePtr<IZelUnknown> view(front ? front->QueryFrontView() : nullptr);
        // One hook serves while a range shows: selecting another range keeps it, and only a
        // negative index lets it go. Without a front view no hook is made, and a later call tries
        // again.
        if (index >= 0 && !m_caretHook) {
            if (hooks && view)
                m_caretHook = InterfacePtr<IZelUnknown>(hooks->QueryViewHook(view));
        } else if (index < 0 && m_caretHook) {
            // The hook is released through the utility only while there is a view to release it
            // from; with the view gone, just the reference is dropped below.
            if (hooks && view && !viewGone)
                hooks->ReleaseViewHook(m_caretHook, view);
            m_caretHook = InterfacePtr<IZelUnknown>();
        }
    }

    // Finds the selection of the class or makes it with its extensions, without starting it. The
    // reference stays good as more are added, because the list holds pointers to separate
    // allocations.
    Selection& Get(ClassID cls)
    {
        for (auto& s : m_selections)
            if (s->cls == cls)
                return *s;
        auto s = std::make_unique<Selection>();
        s->cls = cls;
        s->boss = InterfacePtr<IZelUnknown>(CreateObject(cls, IID_IZELUNKNOWN));
        PlugInHost* host = Host();
        // If the boss can't be made there is no layout and so no extensions. The selection is kept
        // all the same, so callers must test its boss.
        const ClassLayout* layout = host && s->boss ? host->Model().Layout(cls) : nullptr;
        // Remembered for Destroy, which may run when the host can no longer be asked.
        if (host)
            m_model = &host->Model();
        for (ClassID holder : ExtensionClassesOf(cls)) {
            for (const zelres::IDPair& pair : layout ? host->Model().SuiteExtensions(holder) : std::vector<zelres::IDPair>()) {
                // The pair's first ID is an implementation on the boss, its second the extension
                // to make for it. A slot below zero means that this boss doesn't have that
                // implementation, so the extension isn't for it.
                const int slot = layout->SlotOf(ImplementationID(pair.first));
                if (slot < 0)
                    continue;
                ZelIID suite;
                // Looks the layout up backwards, from slot to interface. If several interfaces
                // share the slot, the last one in the layout's order is taken.
                for (const auto& [iid, at] : layout->byIID)
                    if (at == slot)
                        suite = ZelIID(iid);
                auto* object = static_cast<ISelectionExtension*>(
                    host->Model().CreateAttached(ImplementationID(pair.second), s->boss, ISelectionExtension::kDefaultIID));
                if (object)
                    s->extensions.push_back({ImplementationID(pair.second), suite, object});
            }
        }
        m_selections.push_back(std::move(s));
        return *m_selections.back();
    }
    void Start(Selection& s)
    {
        if (s.started)
            return;
        // Set before the extensions are called, so that a call that comes back here doesn't start
        // them twice.
        s.started = true;
        for (const Extension& e : s.extensions)
            e.object->SelectionStarted();
    }
    void End(Selection& s)
    {
        if (!s.started)
            return;
        // Cleared before the calls for the same reason as in Start.
        s.started = false;
        for (const Extension& e : s.extensions)
            e.object->SelectionEnded();
    }
    void Destroy(Selection& s)
    {
        // The extensions must hear of the end while they still exist.
        End(s);
        // At shut-down the host has let go of its bosses already: the model
        // that made the extensions destroys them.
        for (const Extension& e : s.extensions)
            if (m_model)
                m_model->DestroyAttached(e.impl, e.object);
        s.extensions.clear();
    }

    // The selection in force after a change of what is selected.
    void Switch()
    {
        Selection& next = Get(Kind());
        // When the kind stays the same, as from one item to another, nothing is ended or started;
        // the extensions are only told that the selection changed.
        if (m_current != &next) {
            if (m_current)
                End(*m_current);
            // Set before Start, so that an extension that asks back while starting finds the new
            // selection in force.
            m_current = &next;
            Start(next);
        }
        // The document to observe depends on the items or the story, so it is chosen anew even if
        // the kind stayed the same.
        Attach();
        // The extensions write into one list, which goes out as a single broadcast after the last
        // of them was asked.
        SelectionMessageList outgoing;
        for (const Extension& e : next.extensions)
            e.object->SelectionChanged({e.suite, kSelectionChangedMessage, nullptr}, &outgoing);
        Broadcast(outgoing);
        AnnounceChanged();
    }
    // Names the kind in force as the change. Unlike Broadcast it also goes out when no extension
    // had anything to say.
    void AnnounceChanged()
    {
        InterfacePtr<ISubject> subject(Get(kAbstractSelectionBoss).boss, ISubject::kDefaultIID);
        if (subject)
            subject->Change(Kind(), IID_ISELECTIONCHANGEDPROTOCOL, nullptr);
    }
    void Broadcast(SelectionMessageList& outgoing)
    {
        // An empty list would tell the listeners nothing, so it isn't sent.
        if (outgoing.Entries().empty())
            return;
        Selection& abstract = Get(kAbstractSelectionBoss);
        InterfacePtr<IAbstractSelection> a(abstract.boss, IAbstractSelection::kDefaultIID);
        if (a)
            a->BroadcastMessages(&outgoing);
    }

    // Told of the changes of the items' document and of the workspaces'
    // defaults.
    void Attach()
    {
        // The old subjects are let go first, or the observer would pile up on those that stay the
        // same.
        Detach();
        InterfacePtr<IObserver> observer(this, IID_ISELECTIONOBSERVER);
        if (!observer)
            return;
        // The items' document comes first, then the story's, then the front document, so a
        // selection outside the front document is still followed.
        IDataBase* db = m_items.GetDataBase() ? m_items.GetDataBase()
                        : m_textStory.GetDataBase() ? m_textStory.GetDataBase()
                                                    : FrontDocument();
        if (db)
            m_subjects.push_back({InterfacePtr<ISubject>(db, db->GetRootUID(), ISubject::kDefaultIID), IID_IPAGEITEMATTRPROTOCOL});
        for (ClassID kind : {kDocDefaultsSelectionBoss, kSessionDefaultsSelectionBoss})
            m_subjects.push_back({InterfacePtr<ISubject>(DefaultsWorkspace(kind), ISubject::kDefaultIID),
                                  IGraphicDefaults::kDefaultIID});
        // Making, opening and closing documents is heard on the session workspace, and leads to
        // DocumentsChanged.
        m_subjects.push_back({InterfacePtr<ISubject>(DefaultsWorkspace(kSessionDefaultsSelectionBoss), ISubject::kDefaultIID),
                              IID_IDOCUMENTPROTOCOL});
        // A workspace that doesn't exist leaves an empty subject in the list, which is skipped
        // here and when detaching.
        for (auto& [subject, protocol] : m_subjects)
            if (subject)
                subject->AttachObserver(observer, protocol, IID_ISELECTIONOBSERVER);
        // A plain pointer for the destructor, which can't query the boss any more; Detach, called
        // while the boss lives, queries as usual.
        m_observer = observer.get();
    }
    void Detach()
    {
        InterfacePtr<IObserver> observer(this, IID_ISELECTIONOBSERVER);
        for (auto& [subject, protocol] : m_subjects)
            if (subject && observer)
                subject->DetachObserver(observer, protocol, IID_ISELECTIONOBSERVER);
        m_subjects.clear();
    }

    UIDList m_items;
    InterfacePtr<ITextFocus> m_text; // the text selection's focus, while text is selected
    // Set and cleared together with m_text.
    UIDRef m_textStory;
    InterfacePtr<IZelUnknown> m_caretHook; // on the front view while a caret shows there
    // Held by pointer so that m_current and the references Get hands out outlast growth of the
    // list.
    std::vector<std::unique_ptr<Selection>> m_selections;
    // Points into m_selections; null until the first Switch. AttributesChanged ignores changes
    // until then.
    Selection* m_current = nullptr;
    std::vector<std::pair<InterfacePtr<ISubject>, ZelIID>> m_subjects;
    IObserver* m_observer = nullptr; // on this boss: no reference
    InterfacePtr<ISubject> m_relay;  // the abstract selection's, once the active selection was asked for
    IObserver* m_relayObserver = nullptr;
    ObjectModel* m_model = nullptr;
};

CSelectionManager* Manager();

} // namespace

// The caller gets a reference to release, or null without a manager.
IZelUnknown* QueryTableSelection()
{
    CSelectionManager* m = Manager();
    return m ? m->QueryTableSelection(IID_ITABLESELECTION) : nullptr;
}

IZelUnknown* QueryActiveSelection()
{
    CSelectionManager* m = Manager();
    return m ? m->QueryActiveSelection() : nullptr;
}

bool SelectText(const UIDRef& story, const RangeData& range)
{
    CSelectionManager* m = Manager();
    return m && m->SelectText(story, range);
}

void DrawSelectionHighlights(GraphicsData* gd)
{
    if (CSelectionManager* m = Manager())
        m->DrawHighlights(gd);
}

namespace {

CSelectionManager* Manager()
{
    PlugInHost* host = Host();
    auto* m = host ? static_cast<ISelectionManager*>(QueryInterfaceOrNil(host->ApplicationObject(), ISelectionManager::kDefaultIID))
                   : nullptr;
    // The query added a reference that is given back at once, so callers hold a borrowed pointer
    // and must not release it.
    if (m)
        m->Release(); // the application holds it
    // The cast holds because RegisterSelectionPart puts CSelectionManager on the application boss
    // for this interface.
    return static_cast<CSelectionManager*>(m);
}

class CConcreteSelectionHelper final : public CZelImplementation<IConcreteSelectionHelper> {
public:
    explicit CConcreteSelectionHelper(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SelectionChanged(int32_t, SelectionMessageList* list) override
    {
        CSelectionManager* m = Manager();
        // Asked for as the basic interface, the same one Get created the boss with, since
        // ConcreteChanged finds the selection by comparing these pointers.
        InterfacePtr<IZelUnknown> self(this, IID_IZELUNKNOWN);
        if (m && self)
            m->ConcreteChanged(self, list);
    }
};

class CSelectionObserver : public CObserver {
public:
    explicit CSelectionObserver(IZelUnknown* boss) : CObserver(boss, IID_ISELECTIONOBSERVER) {}
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        CSelectionManager* m = Manager();
        if (!m)
            return;
        if (protocol == IID_ISELECTIONMESSAGEPROTOCOL) {
            // The abstract selection broadcasts its message lists on this same protocol. They are
            // not InternalSelectionMessage objects, which Relay would take them for, so changes
            // under the abstract class are kept out.
            if (change != kAbstractSelectionBoss)
                m->Relay(change, changedBy);
        } else if (protocol == IID_IDOCUMENTPROTOCOL)
            m->DocumentsChanged(change);
        else
            m->AttributesChanged(protocol, changedBy);
    }
};

class CAbstractSelection : public CZelImplementation<IAbstractSelection> {
public:
    explicit CAbstractSelection(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 IsSuiteServed(ZelIID suite) override
    {
        CSelectionManager* m = Manager();
        // Only the selection in force is asked; the table selection that ConcreteSuites adds
        // doesn't count here. The InterfacePtr gives the query's reference back.
        InterfacePtr<IZelUnknown> served(m ? QueryInterfaceOrNil(m->Concrete(), suite) : nullptr);
        return served ? kTrue : kFalse;
    }
    std::vector<IZelUnknown*> QueryConcreteSuites(ZelIID suite) override
    {
        CSelectionManager* m = Manager();
        return m ? m->ConcreteSuites(suite) : std::vector<IZelUnknown*>();
    }
    void BroadcastMessages(SelectionMessageList* messages) override
    {
        InterfacePtr<ISubject> subject(this, ISubject::kDefaultIID);
        // Sent under the abstract class, by which the manager's own observer knows to leave it
        // alone.
        if (subject && messages)
            subject->Change(kAbstractSelectionBoss, IID_ISELECTIONMESSAGEPROTOCOL, messages);
    }
};

class CFrontSelection : public CZelImplementation<IFrontSelection> {
public:
    explicit CFrontSelection(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 IsItemSelection() override
    {
        CSelectionManager* m = Manager();
        return m && m->Kind() == kLayoutSelectionBoss ? kTrue : kFalse;
    }
    UIDList GetItemList() override
    {
        CSelectionManager* m = Manager();
        return m ? m->GetSelectedItems() : UIDList();
    }
};

class CLayoutTarget : public CZelImplementation<ILayoutTarget> {
public:
    explicit CLayoutTarget(IZelUnknown* boss) : CZelImplementation(boss) {}
    IDataBase* GetDataBase() override
    {
        CSelectionManager* m = Manager();
        // With no items selected the list is empty and carries no data base, so this is null for
        // text and defaults.
        return m ? m->GetSelectedItems().GetDataBase() : nullptr;
    }
    bool16 HasSelection() override
    {
        CSelectionManager* m = Manager();
        return m && !m->GetSelectedItems().IsEmpty();
    }
    void PostMessage(ZelIID suite, SelectionSuiteData* data) override
    {
        if (CSelectionManager* m = Manager())
            m->Post(suite, data);
    }
};

class CSelectedItems : public CZelImplementation<ISelectedItems> {
public:
    explicit CSelectedItems(IZelUnknown* boss) : CZelImplementation(boss) {}
    UIDList GetSelectedItems() override
    {
        CSelectionManager* m = Manager();
        return m ? m->GetSelectedItems() : UIDList();
    }
};

class CGraphicAttributeTarget : public CZelImplementation<IGraphicAttributeTarget> {
public:
    explicit CGraphicAttributeTarget(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RegisterSuite(ZelIID suite) override
    {
        // A suite that registers again is not listed twice.
        if (std::find(m_suites.begin(), m_suites.end(), suite) == m_suites.end())
            m_suites.push_back(suite);
    }
    UIDList GetTargetItems(const UIDList& items) override
    {
        // Keeps the order and the data base of the items and leaves out those without a graphic
        // attribute list, so the result may be empty.
        UIDList out(items.GetDataBase());
        for (int32_t i = 0; i < items.Length(); ++i)
            if (InterfacePtr<IGraphicAttributeList> list{items.GetRef(i), IGraphicAttributeList::kDefaultIID})
                out.Append(items[i]);
        return out;
    }
    bool16 IsEnabled() override { return kTrue; }
    int32_t GetState() override { return 3; }

private:
    std::vector<ZelIID> m_suites;
};

class CDefaultsSuite : public CZelImplementation<IDefaultsGraphicAttrSuite> {
public:
    explicit CDefaultsSuite(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RegisterSuite(ZelIID) override {}
    int16_t GetValueCount(ClassID cls) override
    {
        InterfacePtr<IGraphicDefaults> d(Defaults());
        // The defaults hold at most one value for a class, so the count is 1 or 0 and index 0 is
        // the only one QueryNthAttribute answers.
        return d && d->GetDefaults().ContainsClass(cls) ? 1 : 0;
    }
    IZelUnknown* QueryNthAttribute(int32_t n, ClassID cls, ZelIID iid) override
    {
        InterfacePtr<IGraphicDefaults> d(Defaults());
        return d && n == 0 ? d->GetDefaults().QueryByClassID(cls, iid) : nullptr;
    }
    IZelUnknown* CreateNthAttributeCopy(int32_t n, ClassID cls, ZelIID iid) override
    {
        InterfacePtr<IZelUnknown> value(QueryNthAttribute(n, cls, IID_IZELUNKNOWN));
        // The copy's first reference ends with this function; what the caller gets is the
        // reference that the last query adds.
        InterfacePtr<IZelUnknown> copy(AttributeBossUtilities::AttrDuplicate(value));
        return QueryInterfaceOrNil(copy, iid);
    }
    int32_t ApplyAttribute(const IZelUnknown* attribute) override
    {
        AttributeBossList list;
        // Goes through a list of one, so that a single attribute and a whole list take the same
        // command.
        list.ApplyAttribute(attribute);
        return ApplyAttributeList(list);
    }
    int32_t CopyIntoNthAttribute(int32_t n, const IZelUnknown* source) override
    {
        InterfacePtr<IZelUnknown> value(QueryNthAttribute(n, AttributeBossUtilities::ClassOf(source), IID_IZELUNKNOWN));
        // Replaces an existing default only: an index other than 0, or a class the defaults don't
        // hold, gives 1 and changes nothing.
        return value ? ApplyAttribute(source) : 1;
    }
    int32_t ApplyAttributeList(const AttributeBossList& list) override
    {
        const UIDRef workspace = DefaultsWorkspace(OwnKind());
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kApplyDefaultsCmdBoss));
        InterfacePtr<IApplyGraphicAttrCmdData> data(cmd, IApplyGraphicAttrCmdData::kDefaultIID);
        InterfacePtr<IUIDData> target(cmd, IUIDData::kDefaultIID);
        // Without a front document there is no workspace for the document defaults, and the call
        // fails before any command is run.
        if (!data || !target || !workspace.GetDataBase())
            return IErrorUtils::kFailure;
        data->SetAttributeList(&list);
        target->Set(workspace);
        cmd->SetTarget(ICommand::kItemListTarget);
        return CmdUtils::ProcessCommand(cmd);
    }
    int32_t GetState() override { return 3; }

private:
    // The same implementation sits on the document and the session defaults boss; the class of its
    // own boss tells which workspace it works on.
    ClassID OwnKind() { return AttributeBossUtilities::ClassOf(this); }
    IGraphicDefaults* Defaults()
    {
        const UIDRef ws = DefaultsWorkspace(OwnKind());
        // Null when the workspace doesn't exist. Callers put the result into an InterfacePtr,
        // which takes care of the reference.
        return static_cast<IGraphicDefaults*>(ws.InstantiateOrNil(IGraphicDefaults::kDefaultIID));
    }
};

class CDefaultsDatabase : public CZelImplementation<IDefaultsDatabase> {
public:
    explicit CDefaultsDatabase(IZelUnknown* boss) : CZelImplementation(boss) {}
    IDataBase* GetDataBase() override { return DefaultsWorkspace(AttributeBossUtilities::ClassOf(this)).GetDataBase(); }
};

// For a plug-in's selection filter.
class CSelectionFilterProvider final : public CServiceProvider {
public:
    explicit CSelectionFilterProvider(IZelUnknown* boss) : CServiceProvider(boss, kSelectionFilterService) {}
};

} // namespace

// Compares addresses only and doesn't use db itself, so it can be asked about a data base whose
// document has just closed. Null counts as not open.
bool IsDocumentDataBaseOpen(IDataBase* db)
{
    PlugInHost* host = Host();
    InterfacePtr<ISession> session(host ? host->HostObject() : nullptr, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    for (int32_t i = 0; db && app && i < app->CountDocuments(); ++i) {
        InterfacePtr<IDocument> doc(app->QueryNthDocument(i));
        if (::GetDataBase(doc) == db)
            return true;
    }
    return false;
}

std::string RegisterSelectionPart(HostRegistrar& r)
{
    r.Implementation<CSelectionFilterProvider>(kSelectionFilterProviderImpl);
    r.Implementation<CSelectionManager>(kSelectionManagerImpl);
    r.Implementation<CSelectionObserver>(kSelectionObserverImpl);
    r.Implementation<CAbstractSelection>(kAbstractSelectionImpl);
    r.Implementation<CFrontSelection>(kFrontSelectionImpl);
    r.Implementation<CConcreteSelectionHelper>(kConcreteSelectionHelperImpl);
    r.Implementation<CLayoutTarget>(kLayoutTargetImpl);
    r.Implementation<CSelectedItems>(kSelectedItemsImpl);
    r.Implementation<CGraphicAttributeTarget>(kGraphicAttributeTargetImpl);
    r.Implementation<CDefaultsSuite>(kDefaultsSuiteImpl);
    r.Implementation<CDefaultsDatabase>(kDefaultsDatabaseImpl);
    // Gives the observer an interface ID of its own while it is still used as an IObserver, which
    // is what the manager asks for under that ID.
    r.InterfaceType(IID_ISELECTIONOBSERVER, IObserver::kDefaultIID);
    // Manager and observer share the application boss, as the manager finds its observer by
    // querying itself.
    r.AddIn(kApplicationBoss, {{ISelectionManager::kDefaultIID.Get(), kSelectionManagerImpl.Get()},
                               {IID_ISELECTIONOBSERVER.Get(), kSelectionObserverImpl.Get()}});
    std::string e;
    // Error texts are gathered, not acted on at once, so later classes and parts are still
    // registered when an earlier one reports something.
    e += r.Class(kAbstractSelectionBoss, kInvalidClass,
                 {{IAbstractSelection::kDefaultIID.Get(), kAbstractSelectionImpl.Get()},
                  {ISubject::kDefaultIID.Get(), kSubjectImpl.Get()},
                  {IFrontSelection::kDefaultIID.Get(), kFrontSelectionImpl.Get()}});
    e += r.Class(kLayoutSelectionBoss, kInvalidClass,
                 {{ILayoutTarget::kDefaultIID.Get(), kLayoutTargetImpl.Get()},
                  {ISelectedItems::kDefaultIID.Get(), kSelectedItemsImpl.Get()},
                  {IGraphicAttributeTarget::kDefaultIID.Get(), kGraphicAttributeTargetImpl.Get()}});
    // Both defaults classes get the same two implementations, which tell them apart by the class
    // of their boss.
    for (ClassID kind : {kDocDefaultsSelectionBoss, kSessionDefaultsSelectionBoss})
        e += r.Class(kind, kInvalidClass,
                     {{IDefaultsGraphicAttrSuite::kDefaultIID.Get(), kDefaultsSuiteImpl.Get()},
                      {IDefaultsDatabase::kDefaultIID.Get(), kDefaultsDatabaseImpl.Get()}});
    e += RegisterPlacePart(r);
    e += RegisterSelectionUtilsPart(r);
    e += RegisterTextSelectionPart(r);
    e += RegisterHyperlinkFacePart(r);
    return e;
}

} // namespace host
