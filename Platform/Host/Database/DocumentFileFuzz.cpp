// Reads any bytes as a document file, then uses what opens the way a session
// would: every test item instantiated and rewritten; the page items' tree
// checked as opening a document checks it, walked down (its items, their
// painted bounds) and edited (a frame made, an item deleted) in a step that
// is undone and redone; every paged list read, inserted into and cut in a
// step that is undone. A damaged file must be refused or read whole, and
// never crash, hang or take memory without bound.
#include "Platform/Host/Database/fixtures/DocumentFuzzHost.h"
#include "Platform/Public/ICmdUtils.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace hosttest;

constexpr int32_t kMaxObjects = 4096; // per kind of use, so one input stays quick

void RewriteItems(host::DataBase& db)
{
    for (int32_t i = 1; i <= db.CountUIDs() && i < kMaxObjects; ++i) {
        InterfacePtr<IItem> item(&db, UID(uint32_t(i)), IItem::kDefaultIID);
        if (item)
            item->SetValue(item->Value() + 1);
    }
    db.WriteBackAll();
}

void WalkAndEditTree(host::DataBase& db)
{
    // Walked even when the check refuses the tree: the walks must hold on
    // links no open lets through, as made in a session against the rules.
    (void)host::CheckHierarchy(&db);
    InterfacePtr<IHierarchy> root(&db, db.GetRootUID(), IHierarchy::kDefaultIID);
    if (!root)
        return;
    const UIDList items = root->GetDescendantItems();
    for (int32_t i = 0; i < root->GetChildCount() && i < kMaxObjects; ++i) {
        InterfacePtr<IHierarchy> child(root->QueryChild(i));
        InterfacePtr<IGeometry> bounds(child, IGeometry::kDefaultIID);
        if (bounds)
            (void)bounds->GetPaintedBBox({});
        if (child)
            (void)child->GetAncestorItems(), (void)child->GetSpreadUID();
    }

    db.BeginChanges("Edit");
    const UID first = root->GetChildCount() > 0 ? root->GetChildUID(0) : kInvalidUID;
    if (db.GetClass(first) == kSpreadBoss)
        host::NewFrame(&db, first, {0, 0, 10, 10});
    if (items.Length() > 0) {
        const UID gone = items[items.Length() - 1];
        UID parent = kInvalidUID;
        if (InterfacePtr<IHierarchy> item{&db, gone, IHierarchy::kDefaultIID})
            parent = item->GetParentUID();
        if (InterfacePtr<IHierarchy> above{&db, parent, IHierarchy::kDefaultIID})
            above->RemoveChild(gone);
        db.DeleteUID(gone);
    }
    const host::ChangeSet step = db.EndChanges();
    root = InterfacePtr<IHierarchy>();
    db.Apply(step, true);
    db.Apply(step, false);
    if (InterfacePtr<IHierarchy> again{&db, db.GetRootUID(), IHierarchy::kDefaultIID})
        (void)again->GetDescendantItems();
}

void EditLists(host::DataBase& db)
{
    const std::vector<UID> owners = db.UIDsOfClass(kOwnerBoss);
    for (size_t i = 0; i < owners.size() && i < 16; ++i) {
        InterfacePtr<IVOSList> list(&db, owners[i], IVOSList::kDefaultIID);
        if (!list)
            continue;
        db.BeginChanges("Insert");
        {
            VOS_Cursor cursor(list);
            const int32_t length = list->GetLength();
            cursor.Position(length / 2);
            cursor.InsertBefore(new RunRecord(2, 9));
            cursor.Position(list->GetLength());
            cursor.InsertBefore(new RunRecord(1, 9));
            if (cursor.Position(0))
                cursor.RemoveObjects(2);
            int32_t walked = 0;
            for (bool16 ok = cursor.Position(0); ok && !cursor.IsAtEnd() && walked < kMaxObjects; ok = cursor.Next())
                ++walked;
        }
        const host::ChangeSet step = db.EndChanges();
        list = InterfacePtr<IVOSList>();
        db.Apply(step, true);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    host::PlugInHost& host = FuzzHost();
    std::vector<uint8_t> bytes(data, data + size);
    auto db = host::DataBase::FromBytes(host.Model(), bytes, nullptr, nullptr);
    if (!db)
        return 0;
    RewriteItems(*db);
    WalkAndEditTree(*db);
    EditLists(*db);
    ErrorUtils::ZelSetGlobalErrorCode(0); // a damaged list says so there; the next input starts clean
    return 0;
}
