// "New Spread" (0x505) and its data (0x516): spreads of pages side by side
// at a place among the document's spreads, each with a part of every layer.
// The spreads are stored objects made inside the command, so the host's undo
// takes them away again and redo brings them back.
#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/InterfacePtr.h"

#include <cmath>
#include <vector>

namespace host {

namespace {

class CNewSpreadCmdData final : public CZelImplementation<INewSpreadCmdData> {
public:
    explicit CNewSpreadCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& document, int32_t spreads, int32_t position, const ZelRect& pageBounds, int32_t pages,
             bool16 island) override
    {
        m_document = document;
        m_spreads = spreads;
        m_position = position;
        m_bounds = pageBounds;
        m_pages = pages;
        m_island = island;
    }
    UIDRef GetDocument() override { return m_document; }
    int32_t GetSpreads() override { return m_spreads; }
    int32_t GetPosition() override { return m_position; }
    ZelRect GetPageBounds() override { return m_bounds; }
    int32_t GetPages() override { return m_pages; }
    bool16 GetIsland() override { return m_island; }

private:
    UIDRef m_document;
    int32_t m_spreads = 1;
    int32_t m_position = -1;
    ZelRect m_bounds;
    int32_t m_pages = 1;
    bool16 m_island = kFalse;
};

void Fail() { ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure); }

bool Usable(const ZelRect& r)
{
    const double l = r.left, t = r.top, rt = r.right, b = r.bottom;
    return std::isfinite(l) && std::isfinite(t) && std::isfinite(rt) && std::isfinite(b) && rt > l && b > t;
}

class CNewSpreadCmd final : public Command {
public:
    explicit CNewSpreadCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<INewSpreadCmdData> data(this, INewSpreadCmdData::kDefaultIID);
        const UIDRef doc = data ? data->GetDocument() : UIDRef();
        IDataBase* db = doc.GetDataBase();
        if (!db || doc.GetUID() != db->GetRootUID() || db->GetClass(doc.GetUID()) != kDocBoss)
            return Fail();
        InterfacePtr<IHierarchy> root(db, db->GetRootUID(), IHierarchy::kDefaultIID);
        const ZelRect page = data->GetPageBounds();
        const int32_t count = data->GetSpreads();
        if (!root || !Usable(page) || count < 1)
            return Fail();
        const int32_t pages = data->GetPages() < 1 ? 1 : data->GetPages();
        const double width = double(page.right) - double(page.left);
        const ZelRect bounds{page.left, page.top, double(page.left) + width * pages, page.bottom};
        // The root index the n-th spread stands at (past the last spread:
        // after it, so other children of the root keep their place).
        std::vector<int32_t> spreadsAt;
        for (int32_t i = 0; i < root->GetChildCount(); ++i)
            if (db->GetClass(root->GetChildUID(i)) == kSpreadBoss)
                spreadsAt.push_back(i);
        const int32_t position = data->GetPosition();
        int32_t at = position < 0 || position >= int32_t(spreadsAt.size())
                         ? (spreadsAt.empty() ? root->GetChildCount() : spreadsAt.back() + 1)
                         : spreadsAt[size_t(position)];
        UIDList made(db);
        for (int32_t n = 0; n < count; ++n) {
            const UID spread = NewSpread(db, bounds, pages);
            if (spread == kInvalidUID)
                return Fail();
            // NewSpread puts it last; move it to its place.
            root->RemoveChild(spread);
            root->AddChild(spread, at++);
            made.Append(spread);
        }
        SetItemList(made);
    }
    ZelString* CreateName() override { return new ZelString("New Spread"); }
};

} // namespace

std::string RegisterSpreadCommandsPart(HostRegistrar& r)
{
    r.Implementation<CNewSpreadCmdData>(kNewSpreadCmdDataImpl);
    r.Implementation<CNewSpreadCmd>(kNewSpreadCmdImpl);
    return r.Class(kNewSpreadCmdBoss, kInvalidClass,
                   {{0x1001, kNewSpreadCmdImpl.Get()},
                    {INewSpreadCmdData::kDefaultIID.Get(), kNewSpreadCmdDataImpl.Get()}});
}

} // namespace host
