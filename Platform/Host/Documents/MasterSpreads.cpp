// Master spreads: objects of their own class, listed by the document's
// master spread list (kept with the document only while it lists one, so
// documents without master spreads keep their stored bytes) and made by
// "New Master Spread" inside the command, so the host's undo takes them
// away again and redo brings them back. A page's master (kept with the
// page only while it has one) is set by "Apply Master".
#include "Platform/Host/Documents/MasterSpreadsPart.h"

#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Database/StoredUnlessDefault.h"

#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IMasterSpreads.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace host {

namespace {

class CMasterSpread final : public CZelImplementation<IMasterSpread> {
public:
    explicit CMasterSpread(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetName() override { return m_name; }
    void SetName(const ZelString& name) override
    {
        if (std::string(name.GrabCString()) == m_name.GrabCString())
            return;
        m_name = name;
        ZelUnknownDirty();
    }
    ZelString GetPrefix() override { return m_prefix; }
    bool16 SetPrefix(const ZelString& prefix) override
    {
        const std::string text = prefix.GrabCString();
        if (text.empty())
            return kFalse;
        if (text != m_prefix.GrabCString()) {
            m_prefix = prefix;
            ZelUnknownDirty();
        }
        return kTrue;
    }
    // A record that does not read keeps the defaults.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        ZelString name = m_name, prefix = m_prefix;
        s->XferString(name);
        s->XferString(prefix);
        if (s->IsReading() && s->GetStreamState() == kStreamStateGood) {
            m_name = name;
            if (*prefix.GrabCString())
                m_prefix = prefix;
        }
    }

private:
    ZelString m_name{"Master"};
    ZelString m_prefix{"A"};
};

class CMasterSpreadList final : public CZelImplementation<IMasterSpreadList> {
public:
    explicit CMasterSpreadList(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t CountMasterSpreads() override { return static_cast<int32_t>(m_spreads.size()); }
    UID GetNthMasterSpread(int32_t index) override
    {
        return index >= 0 && index < CountMasterSpreads() ? m_spreads[size_t(index)] : kInvalidUID;
    }
    int32_t GetMasterSpreadIndex(UID spread) override
    {
        const auto at = std::find(m_spreads.begin(), m_spreads.end(), spread);
        return at == m_spreads.end() ? -1 : static_cast<int32_t>(at - m_spreads.begin());
    }
    // The command's: a master spread at a place (past the end: last).
    void Insert(UID spread, int32_t position)
    {
        const auto at = position < 0 || position >= CountMasterSpreads() ? m_spreads.end()
                                                                          : m_spreads.begin() + position;
        m_spreads.insert(at, spread);
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        int32_t count = CountMasterSpreads();
        s->XferInt32(count);
        if (!s->IsReading()) {
            for (UID& uid : m_spreads)
                s->XferReference(uid);
            return;
        }
        // A count past the bytes fails the stream, which refuses the list.
        m_spreads.clear();
        for (int32_t i = 0; i < count && s->GetStreamState() == kStreamStateGood; ++i) {
            UID uid = kInvalidUID;
            s->XferReference(uid);
            m_spreads.push_back(uid);
        }
        if (count < 0)
            s->SetFailed();
    }

private:
    std::vector<UID> m_spreads;
};

class CNewMasterSpreadCmdData final : public CZelImplementation<INewMasterSpreadCmdData> {
public:
    explicit CNewMasterSpreadCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& document, int32_t pages, int32_t position, const ZelRect& pageBounds) override
    {
        m_document = document;
        m_pages = pages;
        m_position = position;
        m_bounds = pageBounds;
    }
    UIDRef GetDocument() override { return m_document; }
    int32_t GetPages() override { return m_pages; }
    int32_t GetPosition() override { return m_position; }
    ZelRect GetPageBounds() override { return m_bounds; }

private:
    UIDRef m_document;
    int32_t m_pages = 1;
    int32_t m_position = -1;
    ZelRect m_bounds{0, 0, 612, 792};
};

void Fail() { ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure); }

bool Usable(const ZelRect& r)
{
    const double l = r.left, t = r.top, rt = r.right, b = r.bottom;
    return std::isfinite(l) && std::isfinite(t) && std::isfinite(rt) && std::isfinite(b) && rt > l && b > t;
}

// The first letter of A to Z no master spread of the list has as its
// prefix; "M" and a number past Z.
ZelString FreePrefix(IDataBase* db, IMasterSpreadList& list)
{
    std::vector<std::string> taken;
    for (int32_t i = 0; i < list.CountMasterSpreads(); ++i)
        if (InterfacePtr<IMasterSpread> master{db, list.GetNthMasterSpread(i), IMasterSpread::kDefaultIID})
            taken.emplace_back(master->GetPrefix().GrabCString());
    for (char c = 'A'; c <= 'Z'; ++c)
        if (std::find(taken.begin(), taken.end(), std::string(1, c)) == taken.end())
            return ZelString(std::string(1, c));
    for (int32_t n = 1;; ++n)
        if (std::find(taken.begin(), taken.end(), "M" + std::to_string(n)) == taken.end())
            return ZelString("M" + std::to_string(n));
}

class CNewMasterSpreadCmd final : public Command {
public:
    explicit CNewMasterSpreadCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<INewMasterSpreadCmdData> data(this, INewMasterSpreadCmdData::kDefaultIID);
        const UIDRef doc = data ? data->GetDocument() : UIDRef();
        IDataBase* db = doc.GetDataBase();
        if (!db || doc.GetUID() != db->GetRootUID() || db->GetClass(doc.GetUID()) != kDocBoss)
            return Fail();
        InterfacePtr<IMasterSpreadList> list(db, doc.GetUID(), IMasterSpreadList::kDefaultIID);
        const ZelRect page = data->GetPageBounds();
        const int32_t pages = data->GetPages();
        if (!list || !Usable(page) || pages < 1)
            return Fail();
        const ZelString prefix = FreePrefix(db, *list);
        const double width = page.Width();
        const UID spread = db->NewUID(kMasterSpreadBoss);
        InterfacePtr<IGeometry>(db, spread, IGeometry::kDefaultIID)
            ->SetBounds({page.left, page.top, double(page.left) + width * pages, page.bottom});
        InterfacePtr<IHierarchy> tree(db, spread, IHierarchy::kDefaultIID);
        for (int32_t i = 0; i < pages; ++i) {
            const UID child = db->NewUID(kPageBoss);
            const double left = double(page.left) + width * i;
            InterfacePtr<IGeometry>(db, child, IGeometry::kDefaultIID)->SetBounds({left, page.top, left + width, page.bottom});
            tree->AddChild(child);
        }
        InterfacePtr<IMasterSpread> master(db, spread, IMasterSpread::kDefaultIID);
        master->SetPrefix(prefix);
        static_cast<CMasterSpreadList*>(list.get())->Insert(spread, data->GetPosition());
        SetItemList(UIDList(db, {spread}));
    }
    ZelString* CreateName() override { return new ZelString("New Master Spread"); }
};

// Kept with the page only while it has a master.
class CMasterPage final : public CStoredUnlessDefault<IMasterPage> {
public:
    explicit CMasterPage(IZelUnknown* boss) : CStoredUnlessDefault(boss) {}
    UID GetMasterSpreadUID() override { return m_spread; }
    int32_t GetMasterPageIndex() override { return m_spread == kInvalidUID ? -1 : m_index; }
    // The command's; true when it changed.
    bool Set(UID spread, int32_t index)
    {
        if (spread == kInvalidUID)
            index = -1;
        if (spread == m_spread && index == m_index)
            return false;
        m_spread = spread;
        m_index = index;
        MarkDirty(kMasterPageImpl, spread == kInvalidUID);
        return true;
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        UID spread = m_spread;
        int32_t index = m_index;
        s->XferReference(spread);
        s->XferInt32(index);
        if (!s->IsReading())
            return;
        const bool good = s->GetStreamState() == kStreamStateGood && spread != kInvalidUID && index >= 0;
        m_spread = good ? spread : kInvalidUID;
        m_index = good ? index : -1;
    }

private:
    UID m_spread = kInvalidUID;
    int32_t m_index = -1;
};

class CApplyMasterCmdData final : public CZelImplementation<IApplyMasterCmdData> {
public:
    explicit CApplyMasterCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& masterSpread, int32_t index) override
    {
        m_spread = masterSpread;
        m_index = index;
    }
    UIDRef GetMasterSpread() override { return m_spread; }
    int32_t GetIndex() override { return m_index; }

private:
    UIDRef m_spread;
    int32_t m_index = 0;
};

class CApplyMasterCmd final : public Command {
public:
    explicit CApplyMasterCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IApplyMasterCmdData> data(this, IApplyMasterCmdData::kDefaultIID);
        const UIDList& items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        if (!data || !db)
            return Fail();
        const UIDRef master = data->GetMasterSpread();
        const int32_t index = data->GetIndex();
        if (master.GetUID() != kInvalidUID) {
            InterfacePtr<IMasterSpreadList> list(db, db->GetRootUID(), IMasterSpreadList::kDefaultIID);
            InterfacePtr<IHierarchy> tree(db, master.GetUID(), IHierarchy::kDefaultIID);
            if (master.GetDataBase() != db || !list || list->GetMasterSpreadIndex(master.GetUID()) < 0 || !tree ||
                index < 0 || index >= tree->GetChildCount() || db->GetClass(tree->GetChildUID(index)) != kPageBoss)
                return Fail();
            for (int32_t i = 0; i < items.Length(); ++i)
                if (tree->GetChildIndex(items[i]) >= 0)
                    return Fail(); // a master based on itself
        }
        bool changed = false;
        for (int32_t i = 0; i < items.Length(); ++i) {
            if (db->GetClass(items[i]) != kPageBoss)
                continue;
            if (InterfacePtr<IMasterPage> page{db, items[i], IMasterPage::kDefaultIID})
                changed = static_cast<CMasterPage*>(page.get())->Set(master.GetUID(), index) || changed;
        }
        if (!changed)
            SetUndoability(kAutoUndo);
    }
    ZelString* CreateName() override { return new ZelString("Apply Master"); }
};

} // namespace

std::string RegisterMasterSpreadsPart(HostRegistrar& r)
{
    r.Implementation<CMasterSpread>(kMasterSpreadImpl);
    r.Implementation<CMasterSpreadList>(kMasterSpreadListImpl);
    r.Implementation<CNewMasterSpreadCmdData>(kNewMasterSpreadCmdDataImpl);
    r.Implementation<CNewMasterSpreadCmd>(kNewMasterSpreadCmdImpl);
    r.Implementation<CMasterPage>(kMasterPageImpl);
    r.Implementation<CApplyMasterCmdData>(kApplyMasterCmdDataImpl);
    r.Implementation<CApplyMasterCmd>(kApplyMasterCmdImpl);
    r.AddIn(kDocBoss, {{IMasterSpreadList::kDefaultIID.Get(), kMasterSpreadListImpl.Get()}});
    r.AddIn(kPageBoss, {{IMasterPage::kDefaultIID.Get(), kMasterPageImpl.Get()}});
    std::string e;
    e += r.Class(kMasterSpreadBoss, kInvalidClass,
                 {{IHierarchy::kDefaultIID.Get(), kHierarchyImpl.Get()},
                  {IGeometry::kDefaultIID.Get(), kGeometryImpl.Get()},
                  {IMasterSpread::kDefaultIID.Get(), kMasterSpreadImpl.Get()}});
    e += r.Class(kNewMasterSpreadCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kNewMasterSpreadCmdImpl.Get()},
                  {INewMasterSpreadCmdData::kDefaultIID.Get(), kNewMasterSpreadCmdDataImpl.Get()}});
    e += r.Class(kApplyMasterCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kApplyMasterCmdImpl.Get()},
                  {IApplyMasterCmdData::kDefaultIID.Get(), kApplyMasterCmdDataImpl.Get()}});
    return e;
}

} // namespace host
