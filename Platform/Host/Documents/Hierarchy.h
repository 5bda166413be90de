// The layout structure's tree (IHierarchy 0x2c04, implementation 0xfe54):
// an object's parent and its list of children.
//
// A short child list is stored in the object's own section, as a count and
// the children. Once it outgrows a page (kPageChildren) it is kept in pages
// (class 0x7f62b) on UIDs of their own, each holding a stretch of the
// children, and the section lists the pages; so adding or removing a child
// writes, keeps for undo and reads back the one page it lies in, not every
// child (the pages of `StoredPages.h`, as a story's text pages).
//
// The hierarchy is the truth while it lives: an attached page holds no
// children of its own and writes its stretch of the hierarchy's list. A
// page read again by an undo or a redo keeps what it read until the
// hierarchy's next use, which takes in every page read again (and the list
// of pages, when that was read again too).
#pragma once

#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/StoredPages.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace host {

constexpr ClassID kChildPageBoss{0x7f62b};
constexpr ImplementationID kChildPageImpl{0x7f62b};

// A page of children (host-private 0x7f62b).
class IChildPage : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f62b};
    // 3: the object whose children the page holds.
    virtual UID GetOwnerUID() = 0;

protected:
    ~IChildPage() = default;
};

// What one page holds: its stretch of the children, in order.
struct ChildPageContent {
    std::vector<UID> children;
    bool valid = true; // false: the stored page could not be read
};

class CHierarchy;

// Stored: the owner (a weak reference: a copy of a page names its owner's
// copy), the count of children, then the children.
class ChildPage final : public StoredPage<ChildPage, IChildPage, CHierarchy, ChildPageContent> {
public:
    explicit ChildPage(IZelUnknown* boss) : StoredPage(boss) {}
    UID GetOwnerUID() override { return m_ownerUID; }
    void SetOwnerUID(UID owner) { m_ownerUID = owner; }
    void ReadWrite(IZelStream* stream, ImplementationID impl);

    static void WriteContent(IZelStream* stream, UID owner, const UID* children, int32_t count);

private:
    UID m_ownerUID = kInvalidUID;
};

// The hierarchy's pages in order with the children each holds; what
// host::PageObjects and host::PagesReadAgain ask of a list of pages.
class ChildPageList {
public:
    int32_t Size() const { return int32_t(m_uids.size()); }
    template <class F>
    void ForEach(F f) const
    {
        for (size_t i = 0; i < m_uids.size(); ++i)
            f(m_uids[i].Get(), m_counts[i]);
    }
    int32_t Find(uint32_t uid) const
    {
        const auto it = m_places.find(uid);
        return it != m_places.end() ? it->second : -1;
    }
    void Clear();
    UID UIDAt(int32_t place) const { return m_uids[size_t(place)]; }
    int32_t CountAt(int32_t place) const { return m_counts[size_t(place)]; }
    void Grow(int32_t place, int32_t by) { m_counts[size_t(place)] += by; }
    const std::vector<UID>& UIDs() const { return m_uids; }
    // The first child of the page at place; of every page.
    int32_t Start(int32_t place) const;
    std::vector<int32_t> Starts() const;
    // The place of the page holding the child at index (-1 for none).
    int32_t PlaceOf(int32_t index) const;
    void Insert(int32_t place, UID uid, int32_t count);
    void Erase(int32_t place);
    void Assign(std::vector<UID> uids, std::vector<int32_t> counts);

private:
    void Index();
    std::vector<UID> m_uids;
    std::vector<int32_t> m_counts;
    std::unordered_map<uint32_t, int32_t> m_places;
};

class CHierarchy : public CZelImplementation<IHierarchy> {
public:
    // Most children a page holds; a list cut into pages and a page split
    // leave kFillChildren in each, and a paged list of kUnpagedChildren or
    // fewer goes back to the one section.
    static constexpr int32_t kPageChildren = 1024;
    static constexpr int32_t kFillChildren = 512;
    static constexpr int32_t kUnpagedChildren = 256;

    explicit CHierarchy(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CHierarchy() override;

    int32_t GetChildCount() override;
    UID GetChildUID(int32_t n) override;
    UID GetParentUID() override { return m_parent; }
    IHierarchy* QueryParent() override;
    IHierarchy* QueryChild(int32_t n) override;
    void AddChild(UID child, int32_t position) override;
    void RemoveChild(UID child) override;
    void SetParentUID(UID parent) override;
    int32_t GetChildIndex(UID child) override;
    UID GetSpreadUID() override;
    UIDList GetDescendantItems() override;
    UIDList GetAncestorItems() override;
    void ReadWrite(IZelStream* s, ImplementationID);

    // The pages (ChildPage): an attached page holding nothing of its own
    // writes its stretch of the children as they are now.
    void WritePage(ChildPage* page, IZelStream* s);
    void PageRead(ChildPage* page);
    // The UIDs of the pages the children lie in (none while they are in the
    // object's own section).
    std::vector<UID> PageUIDs();
    // A listed page that could not be read when the pages were last taken
    // in (its children are not listed), or kInvalidUID.
    UID UnreadPage();

private:
    using Pages = PageObjects<ChildPage, ChildPageContent>;

    bool Paged() const { return m_pages.Size() > 0; }
    // The children of the page at place, by the pages' starts.
    ChildPageContent Stretch(const std::vector<int32_t>& starts, int32_t place) const;
    void Sync();
    void Resync();
    ChildPage* PageObject(UID uid);
    bool NewPage(int32_t place, int32_t count);
    void DropPage(int32_t place);
    bool TouchPage(int32_t place);
    void Split(int32_t place);
    void JoinAround(int32_t place);
    void CutIntoPages();
    void Unpage();
    void ReleasePages();

    UID m_parent = kInvalidUID;
    std::vector<UID> m_children;
    ChildPageList m_pages;
    Pages m_pageObjects;
    PagesReadAgain m_readAgain;
    bool m_splicing = false;
    UID m_unread = kInvalidUID;
};

// Frames, groups and path items: the page items of the tree
// (DocumentsPart.cpp).
bool IsPageItemClass(ClassID cls);
// The pages the children of uid lie in: a caller deleting the object
// deletes them after it (DeleteWithChildPages).
std::vector<UID> ChildPageUIDs(IDataBase* db, UID uid);
// What is wrong with the pages of the tree's children (a damaged file): a
// page that could not be read; empty when nothing is. (A page two lists
// name is found by its children, whose parent one list does not name.)
std::string ChildPagesDamage(IHierarchy* tree);
// Deletes the object and the pages its children lie in.
bool16 DeleteWithChildPages(IDataBase* db, UID uid);

} // namespace host
