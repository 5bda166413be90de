// What every paged stored form shares (a story's text pages and attribute
// runs pages in the host's Text/, a table's GridID pool entries in the
// table plug-in): the page object holding what it read and its owner, and
// the owner's objects for its pages. Each kind keeps its own stored bytes
// (its ReadWrite) and its own content.
//
// The owner is the truth while it lives: an attached page holding nothing
// writes the owner's stretch (Owner::WritePage). A page read again (undo,
// redo) holds what it read and tells its owner (Owner::PageRead), which
// takes it at its next use. A page let go keeps what it holds, or what the
// owner leaves it, so it is written as it is.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ZelImplementation.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace host {

// Derived is the page's own class (final), Content what one page holds.
template <class Derived, class Interface, class Owner, class Content>
class StoredPage : public CZelImplementation<Interface> {
public:
    explicit StoredPage(IZelUnknown* boss) : CZelImplementation<Interface>(boss) {}

    // The owner takes the page: what it read goes to the owner (Take), and
    // from now on it writes the owner's stretch.
    void Attach(Owner* owner) { m_owner = owner; }
    // The owner lets it go, leaving it what it holds now.
    void Detach(Content content)
    {
        m_owner = nullptr;
        if (!m_hasContent) {
            m_content = std::move(content);
            m_hasContent = true;
        }
    }
    bool HasContent() const { return m_hasContent; }
    Content Take()
    {
        m_hasContent = false;
        Content out = std::move(m_content);
        m_content = Content();
        return out;
    }
    void Changed() { this->ZelUnknownDirty(); }

protected:
    // Writing: true when the owner wrote the page (attached and holding
    // nothing of its own); else the page writes Held().
    bool OwnerWrites(IZelStream* stream)
    {
        if (!m_owner || m_hasContent)
            return false;
        m_owner->WritePage(static_cast<Derived*>(this), stream);
        return true;
    }
    const Content& Held() const { return m_content; }
    // Reading: the page holds what it read, and tells its owner.
    void Hold(Content content)
    {
        m_content = std::move(content);
        m_hasContent = true;
        if (m_owner)
            m_owner->PageRead(static_cast<Derived*>(this));
    }

private:
    Owner* m_owner = nullptr;
    Content m_content;
    bool m_hasContent = false;
};

// The owner's list of pages (Pages) is its own: anything with Size(),
// ForEach(f(uint32_t uid, int32_t length)), Find(uid) (its place, or -1)
// and Clear() (the Text layer's KeyedList<uint32_t>).

// The pages' UIDs in the owner's order.
template <class Pages>
std::vector<UID> PageUIDs(const Pages& pages)
{
    std::vector<UID> out;
    out.reserve(size_t(pages.Size()));
    pages.ForEach([&](uint32_t uid, int32_t) { out.push_back(UID(uid)); });
    return out;
}

// What an undo or a redo put back and the owner takes at its next use
// (stale): the pages read again, and the list of pages when the owner's
// own section was read again.
struct PagesReadAgain {
    bool stale = false;
    std::unordered_set<uint32_t> changed;
    std::optional<std::vector<UID>> list;

    void PageRead(UID page)
    {
        changed.insert(page.Get());
        stale = true;
    }
    void ListRead(std::vector<UID> pages)
    {
        list = std::move(pages);
        stale = true;
    }
    // The owner's section read in another form: nothing waits.
    void Forget()
    {
        stale = false;
        changed.clear();
        list.reset();
    }
    // The owner's next use takes what waits (and nothing waits then).
    struct Taken {
        std::unordered_set<uint32_t> changed;
        std::optional<std::vector<UID>> list;
    };
    Taken Take()
    {
        stale = false;
        Taken out;
        out.changed.swap(changed);
        out.list.swap(list);
        return out;
    }
    // Stored: the count, then the pages' UIDs; read again and not yet
    // taken, the list that was read, else the owner's pages.
    template <class Pages>
    void WriteList(IZelStream* stream, const Pages& pages) const
    {
        std::vector<UID> uids = list ? *list : PageUIDs(pages);
        int32_t count = int32_t(uids.size());
        stream->XferInt32(count);
        for (UID& page : uids)
            stream->XferReference(page);
    }
};

// The owner's objects for its pages, one reference on each, by UID.
template <class Page, class Content>
class PageObjects {
public:
    PageObjects() = default;
    PageObjects(const PageObjects&) = delete;
    PageObjects& operator=(const PageObjects&) = delete;

    // The object on uid attached to owner: the one held, else the page of
    // class boss instantiated from owner's database (null: none there). Its
    // first read is no news to the owner: splicing is set meanwhile.
    template <class Interface, class Owner>
    Page* Object(Owner* owner, UID uid, ClassID boss, bool& splicing)
    {
        if (auto it = m_objects.find(uid.Get()); it != m_objects.end()) {
            // An undo that took the page's UID away left the object it held
            // without a record (a redo makes the page again as a new object).
            if (::GetUID(it->second) == uid)
                return it->second;
            Let(it);
        }
        IDataBase* db = ::GetDataBase(owner);
        if (!db || db->GetClass(uid) != boss)
            return nullptr;
        splicing = true;
        auto* page = static_cast<Page*>(static_cast<Interface*>(db->Instantiate(uid, Interface::kDefaultIID)));
        splicing = false;
        if (!page)
            return nullptr;
        page->Attach(owner);
        m_objects.emplace(uid.Get(), page);
        return page;
    }

    // A new page of class boss in owner's database, attached to owner and
    // holding nothing of its own (what the owner gives it); null, leaving
    // no UID behind, when none can be made.
    template <class Interface, class Owner>
    Page* New(Owner* owner, ClassID boss, bool& splicing)
    {
        IDataBase* db = ::GetDataBase(owner);
        const UID uid = db ? db->NewUID(boss) : kInvalidUID;
        if (uid == kInvalidUID)
            return nullptr;
        Page* page = Object<Interface>(owner, uid, boss, splicing);
        if (!page) {
            db->DeleteUID(uid);
            return nullptr;
        }
        page->Take();
        return page;
    }

    // What a page read again holds, taken. A page holding nothing of its
    // own gives nothing: valid when it is there and was not read again.
    static Content TakeFrom(Page* page, bool readAgain)
    {
        if (page && page->HasContent())
            return page->Take();
        Content none;
        none.valid = page != nullptr && !readAgain;
        return none;
    }

    // The object on uid let go (it keeps what it holds).
    void Drop(uint32_t uid)
    {
        if (auto it = m_objects.find(uid); it != m_objects.end())
            Let(it);
    }

    // The objects of pages listed before and not now let go.
    void DropUnlisted(const std::vector<UID>& before, const std::vector<UID>& now)
    {
        std::unordered_set<uint32_t> listed;
        for (UID uid : now)
            listed.insert(uid.Get());
        for (UID uid : before)
            if (!listed.count(uid.Get()))
                Drop(uid.Get());
    }

    // Every object let go and the list emptied. A page that outlives its
    // owner (kept read by the database) and holds nothing of its own keeps
    // contentAt(place), what its stretch is now.
    template <class Pages, class ContentAt>
    void ReleaseAll(Pages& pages, ContentAt contentAt)
    {
        std::unordered_map<uint32_t, Page*> objects;
        objects.swap(m_objects);
        for (auto& [uid, page] : objects) {
            const int32_t place = pages.Find(uid);
            page->Detach(place >= 0 && !page->HasContent() ? contentAt(place) : Content());
            page->Release();
        }
        pages.Clear();
    }
    // Likewise, leaving the pages what they hold (damaged: nothing else).
    template <class Pages>
    void ReleaseAll(Pages& pages)
    {
        std::unordered_map<uint32_t, Page*> objects;
        objects.swap(m_objects);
        for (auto& [uid, page] : objects) {
            page->Detach(Content());
            page->Release();
        }
        pages.Clear();
    }

private:
    using Map = std::unordered_map<uint32_t, Page*>;
    void Let(typename Map::iterator it)
    {
        it->second->Detach(Content());
        it->second->Release();
        m_objects.erase(it);
    }

    Map m_objects;
};

} // namespace host
