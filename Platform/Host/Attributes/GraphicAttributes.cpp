// Graphic attributes: the value implementations, the attribute base, the
// lists of page items and of the workspaces' defaults, the apply commands
// and the utilities around them.
#include "Platform/Host/Attributes/AttributesPart.h"
#include "Platform/Host/Commands/CommandProcessor.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <cmath>

namespace host {

namespace {

// ---- values --------------------------------------------------------------------

template <class Interface, class T, void (*Xfer)(IZelStream*, T&)>
class CValue : public CZelImplementation<Interface> {
public:
    explicit CValue(IZelUnknown* boss) : CZelImplementation<Interface>(boss) {}
    T Get() override { return m_value; }
    // Setting the value already held does nothing, so the object is marked dirty just for a real
    // change.
    void Set(T value) override
    {
        if (value == m_value)
            return;
        m_value = value;
        this->ZelUnknownDirty();
    }
    // Xfer runs in both directions: it writes m_value when the stream writes and fills it when the
    // stream reads. The template argument fixes the stored form, so another Xfer for the same T
    // would change the file format.
    void ReadWrite(IZelStream* s, ImplementationID) { Xfer(s, m_value); }

private:
    // The braces make a fresh value zero or false until Set or a read gives it another.
    T m_value{};
};

// These wrappers give the stream's methods the one signature CValue takes as a template argument,
// with the value passed by reference so that reading can fill it.
void XferBool(IZelStream* s, bool16& v) { s->XferBool16(v); }
void XferInt(IZelStream* s, int32_t& v) { s->XferInt32(v); }
void XferReal(IZelStream* s, double& v) { s->XferReal(v); }

using CBooleanValue = CValue<IGraphicAttrBoolean, bool16, &XferBool>;
using CInt32Value = CValue<IGraphicAttrInt32, int32_t, &XferInt>;
using CRealValue = CValue<IGraphicAttrRealNumber, double, &XferReal>;

// This sits on the base class of the attributes, which inherit it. It keeps no data of its own:
// its answers come from the whole object it is part of, so an attribute that adds just a value
// interface can already be duplicated and compared.
class CGraphicAttributeInfo : public CZelImplementation<IGraphicAttributeInfo> {
public:
    explicit CGraphicAttributeInfo(IZelUnknown* boss) : CZelImplementation(boss) {}
    ClassID GetAttributeClass() override { return AttributeBossUtilities::ClassOf(this); }
    IZelUnknown* Duplicate() override { return AttributeBossUtilities::AttrDuplicate(this); }
    // Null counts as unequal. The comparison takes Boss(), the object as a whole, because the
    // value lies in another interface of it.
    bool16 IsEqual(const IZelUnknown* other) override
    {
        return other && AttributeBossUtilities::AttrCompletelyEqual(Boss(), other);
    }
    bool16 IsApplicable() override { return kTrue; }
};

// ---- lists -----------------------------------------------------------------------

class CGraphicAttributeList : public CZelImplementation<IGraphicAttributeList> {
public:
    explicit CGraphicAttributeList(IZelUnknown* boss) : CZelImplementation(boss) {}
    IZelUnknown* QueryAttribute(ClassID cls, ZelIID iid) override { return m_list.QueryByClassID(cls, iid); }
    const AttributeBossList& GetAttributes() override { return m_list; }
    // The merge is made on a copy and compared with the present list. Applying what an item
    // already has therefore neither replaces the list nor marks the item dirty. Attributes of the
    // item that the incoming list does not mention take part in the comparison unchanged.
    void ApplyAttributes(const AttributeBossList& attributes) override
    {
        AttributeBossList merged(m_list);
        merged.ApplyAttributes(&attributes);
        if (merged.IsEqual(m_list))
            return;
        m_list = std::move(merged);
        ZelUnknownDirty();
    }
    int32_t CountAttributes() override { return m_list.CountBosses(); }
    void ReadWrite(IZelStream* s, ImplementationID impl) { m_list.ReadWrite(s, impl); }

private:
    AttributeBossList m_list;
};

class CGraphicAttrClassList : public CZelImplementation<IGraphicAttrClassList> {
public:
    explicit CGraphicAttrClassList(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t CountClasses() override { return int32_t(m_classes.size()); }
    // An index outside 0 to CountClasses() - 1 gives kInvalidClass instead of reading past the
    // vector.
    ClassID GetNthClass(int32_t n) override
    {
        return n >= 0 && size_t(n) < m_classes.size() ? m_classes[size_t(n)] : kInvalidClass;
    }
    void SetClasses(const std::vector<ClassID>& classes) override
    {
        if (classes == m_classes)
            return;
        m_classes = classes;
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // When writing, n carries the size out; when reading, the transfer overwrites it with the
        // stored count. The loop at the end then serves both directions, over the present classes
        // or over the freshly sized vector.
        int32_t n = int32_t(m_classes.size());
        s->XferInt32(n);
        if (s->IsReading()) {
            // Clearing comes before the check, so a damaged count leaves an empty list and not the
            // old one.
            m_classes.clear();
            // A count the stream cannot hold is damage: nothing is read.
            if (n < 0 || int64_t(n) * 4 > s->Size() - s->Tell()) {
                // A class takes four bytes, so a count of 10 needs 40 bytes and fails when 36 are
                // left. The product is taken in 64 bits, since a large count times 4 would
                // overflow 32 bits and could pass the test. Checking before the resize also keeps
                // a damaged count from asking for a huge allocation.
                s->SetFailed();
                return;
            }
            m_classes.resize(size_t(n));
        }
        for (ClassID& c : m_classes)
            s->XferClassID(c);
    }

private:
    std::vector<ClassID> m_classes;
};

// The defaults of a workspace follow the same merge rule as the list of a page item, but under an
// interface of their own, which the defaults command looks for.
class CGraphicDefaults : public CZelImplementation<IGraphicDefaults> {
public:
    explicit CGraphicDefaults(IZelUnknown* boss) : CZelImplementation(boss) {}
    const AttributeBossList& GetDefaults() override { return m_list; }
    // As with page items, the result is compared before it is stored, so defaults that are already
    // in force leave the workspace clean.
    void ApplyDefaults(const AttributeBossList& list) override
    {
        AttributeBossList merged(m_list);
        merged.ApplyAttributes(&list);
        if (merged.IsEqual(m_list))
            return;
        m_list = std::move(merged);
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID impl) { m_list.ReadWrite(s, impl); }

private:
    AttributeBossList m_list;
};

// ---- the apply commands ----------------------------------------------------------

class CApplyGraphicAttrCmdData : public CZelImplementation<IApplyGraphicAttrCmdData> {
public:
    explicit CApplyGraphicAttrCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The list is copied, so the caller may pass the address of a local one, as
    // ApplyAttributeToItems does. Null empties the list.
    void SetAttributeList(const AttributeBossList* list) override { m_list = list ? *list : AttributeBossList(); }
    const AttributeBossList& GetAttributeList() override { return m_list; }
    // The setters switch on one bit apiece in m_flags and there is no way to switch one off, so a
    // command that needs other flags starts from a new data object.
    void SetKeepOtherAttributes() override { m_flags |= 1; }
    void SetApplyToItems() override { m_flags |= 2; }
    void SetNotifyTargets() override { m_flags |= 4; }
    void SetRunTransferHooks() override { m_flags |= 8; }
    bool16 GetFlag(int32_t slot) override
    {
        // Callers ask by slot number while the flags are stored as bits, and this line is the link
        // between the two. After SetRunTransferHooks m_flags is 8, so GetFlag(27) tests 8 & 8 and
        // gives kTrue, while GetFlag(15) tests 8 & 1 and gives kFalse. A slot not named here maps
        // to 0 and reads as kFalse. A new setter needs its slot added here.
        const int32_t bit = slot == 15 ? 1 : slot == 18 ? 2 : slot == 23 ? 4 : slot == 27 ? 8 : 0;
        return (m_flags & bit) ? kTrue : kFalse;
    }

private:
    AttributeBossList m_list;
    int32_t m_flags = 0;
};

// The attributes one item gets: with the transfer hooks, the copies the
// hooks of their classes made fit for the item's database.
std::vector<AttributeBossList> ForEachItem(const AttributeBossList& list, const UIDList& items, bool transfer)
{
    // The result runs parallel to items: entry i belongs to item i. It starts as the full list for
    // each item, so attributes without a hook need no further work, and without transfer this is
    // already the answer.
    std::vector<AttributeBossList> perItem(size_t(items.Length()), list);
    if (!transfer)
        return perItem;
    for (int32_t c = 0; c < list.CountBosses(); ++c) {
        // The hook is an interface of the attribute itself, asked for by its ID, which is what
        // makes the cast valid. An attribute without it goes to the items unchanged.
        InterfacePtr<IAttributeTransfer> hook(static_cast<IAttributeTransfer*>(list.QueryBossN(c, IAttributeTransfer::kDefaultIID)));
        if (!hook)
            continue;
        // One copy is made for each item because a hook may change the copies differently. With
        // two attributes, one of them hooked, and three items, three copies are made and copies[2]
        // goes into perItem[2]; the attribute in the command's own list stays untouched.
        std::vector<IZelUnknown*> copies;
        for (int32_t i = 0; i < items.Length(); ++i)
            copies.push_back(AttributeBossUtilities::AttrDuplicate(hook));
        std::vector<int32_t> modes(copies.size(), kAttributeTransferApplied);
        // The hook gets the copies, the modes and the items as parallel sequences, so it runs just
        // when no copy is missing. If one could not be made, the others are still applied as plain
        // duplicates below.
        if (std::find(copies.begin(), copies.end(), nullptr) == copies.end())
            hook->Transfer(copies, modes, items);
        for (size_t i = 0; i < copies.size(); ++i) {
            if (copies[i])
                perItem[i].ApplyAttribute(copies[i]);
            // The copies are owned by this function, so they are released once the item's list has
            // taken the attribute.
            if (copies[i])
                copies[i]->Release();
        }
    }
    return perItem;
}

class CApplyGraphicAttrCmd : public Command {
public:
    explicit CApplyGraphicAttrCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IApplyGraphicAttrCmdData> data(this, IApplyGraphicAttrCmdData::kDefaultIID);
        const UIDList& items = *GetItemList();
        // Without the data or a database nothing has been touched yet, and the global error code
        // tells the command processing of the failure.
        if (!data || !items.GetDataBase())
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // The lists for the items are finished before the first item is changed, so the hooks see
        // the items as they were before the command.
        const auto perItem = ForEachItem(data->GetAttributeList(), items, data->GetFlag(27));
        for (int32_t i = 0; i < items.Length(); ++i) {
            // An item that has no attribute list is passed over without an error, so a mixed
            // selection still gets the attributes where they fit.
            InterfacePtr<IGraphicAttributeList> list(items.GetRef(i), IGraphicAttributeList::kDefaultIID);
            if (list)
                list->ApplyAttributes(perItem[size_t(i)]);
        }
    }
    ZelString* CreateName() override { return new ZelString("Apply Attributes"); }
};

// The items and their document hear the apply under the page-item
// attribute protocol once it is done, and again after its undo and redo
// (the selection reads the attributes again), never before it runs.
class CApplyGraphicAttrAnnouncer : public CZelImplementation<ICommandAnnouncer> {
public:
    explicit CApplyGraphicAttrAnnouncer(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The announcer keeps no state: the items come from the command, so the same call serves do,
    // undo and redo. The command is passed along as the source of the change.
    void Announce(ICommand* cmd) override
    {
        Utils<IItemNotificationUtils> notify;
        if (cmd && notify && cmd->GetCommandState() != ICommand::kNotDone && cmd->GetItemList())
            notify->NotifyItemsChanged(*cmd->GetItemList(), kApplyGraphicAttrCmdBoss, IID_IPAGEITEMATTRPROTOCOL, cmd);
    }
};

// The defaults of the workspace named by IUIDData take the data's list.
class CApplyDefaultsCmd : public Command {
public:
    explicit CApplyDefaultsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // This command works on a workspace and not on an item list, so its target database has to be
    // taken from the IUIDData. Without that interface the target is set to null.
    void SetUpTarget() override
    {
        InterfacePtr<IUIDData> workspace(this, IUIDData::kDefaultIID);
        SetTargetDataBase(workspace ? workspace->GetItemDataBase() : nullptr);
    }
    void Do() override
    {
        InterfacePtr<IUIDData> workspace(this, IUIDData::kDefaultIID);
        InterfacePtr<IApplyGraphicAttrCmdData> data(this, IApplyGraphicAttrCmdData::kDefaultIID);
        // A missing workspace is passed on as an empty UIDRef, and the test below turns an
        // interface that was not found into a failure.
        InterfacePtr<IGraphicDefaults> defaults(workspace ? workspace->GetRef() : UIDRef(), IGraphicDefaults::kDefaultIID);
        if (!data || !defaults)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        defaults->ApplyDefaults(data->GetAttributeList());
    }
    ZelString* CreateName() override { return new ZelString("Apply Default Attributes"); }
};

// The workspace hears its defaults changed, as the apply does (above).
class CApplyDefaultsAnnouncer : public CZelImplementation<ICommandAnnouncer> {
public:
    explicit CApplyDefaultsAnnouncer(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Announce(ICommand* cmd) override
    {
        if (!cmd || cmd->GetCommandState() == ICommand::kNotDone)
            return;
        // The workspace is read from the command's own IUIDData, the same one that Do used, so the
        // object that changed is the one that announces it.
        InterfacePtr<IUIDData> workspace(cmd, IUIDData::kDefaultIID);
        InterfacePtr<ISubject> subject(workspace ? workspace->GetRef() : UIDRef(), ISubject::kDefaultIID);
        if (subject)
            subject->Change(kApplyDefaultsCmdBoss, IGraphicDefaults::kDefaultIID, cmd);
    }
};

// ---- utilities -----------------------------------------------------------------

class CGraphicAttributeUtils : public CZelImplementation<IGraphicAttributeUtils> {
public:
    explicit CGraphicAttributeUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Builds and processes one apply command for a single attribute and returns its error code. A
    // null attribute, or a command without its data interface, gives kFailure before anything is
    // processed.
    int32_t ApplyAttributeToItems(const IZelUnknown* attribute, const UIDList& items, int32_t, int32_t) override
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kApplyGraphicAttrCmdBoss));
        InterfacePtr<IApplyGraphicAttrCmdData> data(cmd, IApplyGraphicAttrCmdData::kDefaultIID);
        if (!data || !attribute)
            return IErrorUtils::kFailure;
        AttributeBossList list;
        list.ApplyAttribute(attribute);
        data->SetApplyToItems();
        data->SetKeepOtherAttributes();
        data->SetNotifyTargets();
        // Switching the hooks on is what makes Do prepare separate copies for the items; without
        // it the same attribute would go to them as it is, even when they lie in another database.
        data->SetRunTransferHooks();
        data->SetAttributeList(&list);
        cmd->SetItemList(items);
        return CmdUtils::ProcessCommand(cmd);
    }
    // The message is made with new and handed over, so the caller has to dispose of it.
    GraphicAttrMessage* NewAttrMessage(int32_t type, const std::vector<ClassID>& classes) override
    {
        return new GraphicAttrMessage(type, classes);
    }
    GraphicAttrMessage* NewEmptyAttrMessage(int32_t type) override { return new GraphicAttrMessage(type, {}); }
};

class CGraphicStyleUtils : public CZelImplementation<IGraphicStyleUtils> {
public:
    explicit CGraphicStyleUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The fill renderer is the fill colour attribute itself, found in the list by its class and
    // returned through its IGraphicAttributeInfo.
    IZelUnknown* QueryFillRenderer(const AttributeBossList& attributes) override
    {
        return attributes.QueryByClassID(kFillColorAttrBoss, IGraphicAttributeInfo::kDefaultIID);
    }
};

class CItemNotificationUtils : public CZelImplementation<IItemNotificationUtils> {
public:
    explicit CItemNotificationUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The items hear the change first, then the root object of their database once, however many
    // items there are: three items with subjects make four Change calls. Items without ISubject
    // are skipped. An empty list that has a database still notifies the document.
    void NotifyItemsChanged(const UIDList& items, ClassID change, ZelIID protocol, void* changedBy) override
    {
        IDataBase* db = items.GetDataBase();
        if (!db)
            return;
        for (int32_t i = 0; i < items.Length(); ++i)
            if (InterfacePtr<ISubject> item{items.GetRef(i), ISubject::kDefaultIID})
                item->Change(change, protocol, changedBy);
        InterfacePtr<ISubject> document(db, db->GetRootUID(), ISubject::kDefaultIID);
        if (document)
            document->Change(change, protocol, changedBy);
    }
};

} // namespace

std::string RegisterGraphicAttributes(HostRegistrar& r)
{
    // One value implementation serves many attribute classes, since the class and not the
    // implementation tells the attributes apart.
    r.Implementation<CBooleanValue>(kBooleanValueImpl);
    r.Implementation<CInt32Value>(kInt32ValueImpl);
    r.Implementation<CRealValue>(kRealValueImpl);
    r.Implementation<CGraphicAttributeInfo>(kGraphicAttributeInfoImpl);
    r.Implementation<CGraphicAttributeList>(kGraphicAttributeListImpl);
    r.Implementation<CGraphicAttrClassList>(kGraphicAttrClassListImpl);
    r.Implementation<CGraphicDefaults>(kGraphicDefaultsImpl);
    r.Implementation<CApplyGraphicAttrCmdData>(kApplyGraphicAttrCmdDataImpl);
    r.Implementation<CApplyGraphicAttrCmd>(kApplyGraphicAttrCmdImpl);
    r.Implementation<CApplyDefaultsCmd>(kApplyDefaultsCmdImpl);
    r.Implementation<CApplyGraphicAttrAnnouncer>(kApplyGraphicAttrAnnouncerImpl);
    r.Implementation<CApplyDefaultsAnnouncer>(kApplyDefaultsAnnouncerImpl);
    r.Implementation<CGraphicAttributeUtils>(kGraphicAttributeUtilsImpl);
    r.Implementation<CGraphicStyleUtils>(kGraphicStyleUtilsImpl);
    r.Implementation<CItemNotificationUtils>(kItemNotificationUtilsImpl);
    // The page items below offer their attribute list under a second ID as well. This line ties
    // that ID to the same C++ interface.
    r.InterfaceType(IID_IGRAPHICATTRLIST2, IGraphicAttributeList::kDefaultIID);
    r.AddIn(kUtilsBoss, {{IGraphicAttributeUtils::kDefaultIID.Get(), kGraphicAttributeUtilsImpl.Get()},
                         {IGraphicStyleUtils::kDefaultIID.Get(), kGraphicStyleUtilsImpl.Get()},
                         {IItemNotificationUtils::kDefaultIID.Get(), kItemNotificationUtilsImpl.Get()}});
    // These classes are defined elsewhere, so the interfaces are added to them. A new kind of page
    // item has to be named here to take attributes; otherwise the apply command skips it.
    for (ClassID item : {kGraphicFrameBoss, kGroupItemBoss, kSplineItemBoss})
        r.AddIn(item, {{IGraphicAttributeList::kDefaultIID.Get(), kGraphicAttributeListImpl.Get()},
                       {IID_IGRAPHICATTRLIST2.Get(), kGraphicAttributeListImpl.Get()},
                       {IGraphicAttrClassList::kDefaultIID.Get(), kGraphicAttrClassListImpl.Get()}});
    // Session and document workspaces both hold defaults, so the defaults command works on either,
    // depending on the UID it is given.
    for (ClassID workspace : {kSessionWorkspaceBoss, kDocWorkspaceBoss})
        r.AddIn(workspace, {{IGraphicDefaults::kDefaultIID.Get(), kGraphicDefaultsImpl.Get()}});
    const uint32_t info = IGraphicAttributeInfo::kDefaultIID.Get();
    // What the Class calls return is joined into one string, so the caller receives the reports of
    // the whole group together.
    std::string e;
    // The attribute classes below name this one as their parent and so inherit the info interface;
    // they add just the interface that holds their value.
    e += r.Class(kGraphicAttributeBaseBoss, kInvalidClass, {{info, kGraphicAttributeInfoImpl.Get()}});
    e += r.Class(kFillColorAttrBoss, kGraphicAttributeBaseBoss, {{ISwatchReference::kDefaultIID.Get(), kSwatchValueImpl.Get()}});
    e += r.Class(kOverprintFillAttrBoss, kGraphicAttributeBaseBoss,
                 {{IGraphicAttrBoolean::kDefaultIID.Get(), kBooleanValueImpl.Get()}});
    e += r.Class(kStrokeColorAttrBoss, kGraphicAttributeBaseBoss, {{ISwatchReference::kDefaultIID.Get(), kSwatchValueImpl.Get()}});
    // These attributes differ in their class alone; they share the interface and implementation
    // for a real number. The interface decides how a value is read, so moving a class to another
    // group changes its stored form.
    for (ClassID real : {kFillTintAttrBoss, kStrokeTintAttrBoss, kStrokeWeightAttrBoss, kMiterLimitAttrBoss,
                         kGradientFillStartXAttrBoss, kGradientFillStartYAttrBoss, kGradientFillAngleAttrBoss,
                         kGradientFillLengthAttrBoss})
        e += r.Class(real, kGraphicAttributeBaseBoss, {{IGraphicAttrRealNumber::kDefaultIID.Get(), kRealValueImpl.Get()}});
    e += r.Class(kOverprintStrokeAttrBoss, kGraphicAttributeBaseBoss,
                 {{IGraphicAttrBoolean::kDefaultIID.Get(), kBooleanValueImpl.Get()}});
    e += r.Class(kStrokeTypeAttrBoss, kGraphicAttributeBaseBoss, {{IGraphicAttrInt32::kDefaultIID.Get(), kInt32ValueImpl.Get()}});
    e += r.Class(kApplyGraphicAttrCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kApplyGraphicAttrCmdImpl.Get()},
                  {IApplyGraphicAttrCmdData::kDefaultIID.Get(), kApplyGraphicAttrCmdDataImpl.Get()},
                  {ICommandAnnouncer::kDefaultIID.Get(), kApplyGraphicAttrAnnouncerImpl.Get()}});
    // Besides the attribute data this command carries an IUIDData, which names the workspace.
    // SetUpTarget, Do and the announcer rely on it.
    e += r.Class(kApplyDefaultsCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kApplyDefaultsCmdImpl.Get()},
                  {IApplyGraphicAttrCmdData::kDefaultIID.Get(), kApplyGraphicAttrCmdDataImpl.Get()},
                  {IUIDData::kDefaultIID.Get(), 0x100d},
                  {ICommandAnnouncer::kDefaultIID.Get(), kApplyDefaultsAnnouncerImpl.Get()}});
    return e;
}

} // namespace host
