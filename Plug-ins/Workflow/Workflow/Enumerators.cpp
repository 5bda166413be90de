// The collection and mount-point enumerators and the URL map.
// Each enumerator wraps one Kestrum enumeration, fetches the current entry's
// fields lazily and copies them into host strings; Kestrum's texts are its
// own storage, valid until the next fetch.
#include "Plug-ins/Workflow/Workflow/CollectionURL.h"
#include "Plug-ins/Workflow/Workflow/KestrumTables.h"
#include "Plug-ins/Workflow/Workflow/WorkflowIDs.h"

#include "Plug-ins/Workflow/Shared/WorkflowURLText.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/InterfacePtr.h"

#include <cstring>
#include <memory>

namespace workflow {

namespace {

using StampwiseFn = int32_t (*)(Handle32, Handle32, int32_t, const char**, const char**, const char**, const char**,
                                int32_t*, int32_t*, const char**, const char**, const char**, int32_t*);

// A text that cannot be unescaped (nonzero status) is returned as received instead of being
// dropped.
ZelString Decoded(const std::string& url)
{
    std::string out;
    return UnescapeURLKeepingBytes(url, out) == 0 ? ZelString(std::move(out)) : ZelString(url);
}

// A null text gives an empty string. GetText6 and GetName pass false for translatable; the other
// getters leave it at true.
ZelString Text(const char* t, bool translatable = true)
{
    ZelString s;
    s.SetCString(t ? t : "", translatable ? 1 : 0);
    return s;
}

// Links an enumerator to the session's handle holder. SetHolder has to run before Open, which
// reads the holder through HolderOf and otherwise works with handle 0.
class CKestrumConnection : public CZelImplementation<IKestrumConnection> {
public:
    explicit CKestrumConnection(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetHolder(const KestrumHandleHolder* holder) override { m_holder = holder; }
    const KestrumHandleHolder* GetHolder() override { return m_holder; }

private:
    const KestrumHandleHolder* m_holder = nullptr; // the session outlives its enumerators
};

// Null has two causes here: the boss has no connection, or SetHolder has not run on it yet.
const KestrumHandleHolder* HolderOf(IZelUnknown* self)
{
    InterfacePtr<IKestrumConnection> c(self, IKestrumConnection::kDefaultIID);
    return c ? c->GetHolder() : nullptr;
}

// One open listing: the Kestrum reference, the enumeration and the fields of the member at index.
// The text pointers refer to Kestrum's storage, so the getters copy from them at once.
struct CollectionState {
    Handle32 handle = 0;
    // Set whenever index moves or the texts may have moved; the next getter then fetches again.
    bool needsFetch = true;
    int32_t index = 0;
    Handle32 enumeration = 0;
    int32_t openResult = 0;
    const char* text1 = nullptr;
    const char* text2 = nullptr;
    const char* text3 = nullptr;
    const char* text4 = nullptr;
    int32_t flag1 = 0, flag2 = 0;
    const char* text5 = nullptr;
    const char* text6 = nullptr;
    const char* text7 = nullptr;
    int32_t number = 0;

    ~CollectionState()
    {
        // Both run whatever happened before.
        if (auto release = KestrumProc<void (*)(Handle32, Handle32)>(kReleaseCollection); release && handle)
            release(handle, enumeration);
        // Gives back the reference OpenWith took through kAddRef. It comes second because the
        // release above still needs the handle.
        if (auto del = KestrumProc<void (*)(Handle32)>(kDeleteKestrum); del && handle)
            del(handle);
    }
};

// Reads a listing one member at a time: open it, use the getters for the current member, then call
// Next until Count() members are done. The getters of one member share a single fetch.
class CKestrumCollectionEnumerator : public CZelImplementation<IKestrumCollectionEnumerator> {
public:
    explicit CKestrumCollectionEnumerator(IZelUnknown* boss) : CZelImplementation(boss) {}

    void Open(const ZelString& base, const ZelString& collection) override { OpenWith(base, collection, nullptr); }
    void OpenArriving(const ZelString& base, const ZelString& collection, IKestrumMemberArrivals* arrivals) override
    {
        OpenWith(base, collection, arrivals);
    }
    void Next() override
    {
        // Moves on without asking Kestrum and without an upper bound, so the caller has to compare
        // with Count() itself.
        if (m_state) {
            ++m_state->index;
            m_state->needsFetch = true;
        }
    }
    int32_t Count() override
    {
        // Asked of Kestrum on each call, so the number can grow while a listing arrives.
        auto f = KestrumProc<int32_t (*)(Handle32, Handle32)>(kGetCollectionCount);
        return m_state && f && m_state->handle ? f(m_state->handle, m_state->enumeration) : 0;
    }
    ZelString GetURL() override
    {
        CollectionState* s = Fetch();
        if (!s)
            return {};
        // The URL is made absolute before it is decoded: a "%3A" in a path, once decoded, would
        // look like the colon after a scheme to CollectionMemberURL.
        return Decoded(CollectionMemberURL(m_base, s->text1 ? s->text1 : ""));
    }
    ZelString GetText6() override { return Fetch() ? Text(m_state->text6, false) : ZelString(); }
    ZelString GetText5() override { return Fetch() ? Text(m_state->text5) : ZelString(); }
    ZelString GetText2() override { return Fetch() ? Text(m_state->text2) : ZelString(); }
    ZelString GetText3() override { return Fetch() ? Text(m_state->text3) : ZelString(); }
    ZelString GetText4() override { return Fetch() ? Text(m_state->text4) : ZelString(); }
    ZelString GetText7() override { return Fetch() ? Text(m_state->text7) : ZelString(); }
    bool16 GetFlag1() override { return Fetch() && m_state->flag1 ? kTrue : kFalse; }
    bool16 GetFlag2() override { return Fetch() && m_state->flag2 ? kTrue : kFalse; }

private:
    using ArrivingFn = int32_t (*)(Handle32, const char*, Handle32*, void (*)(void*, Handle32, int32_t), void*);

    // What Kestrum's callback needs while a listing arrives.
    struct Arriving {
        // Lives on the stack of OpenWith, so the context pointer is good only until the listing
        // call returns.
        CKestrumCollectionEnumerator* self;
        IKestrumMemberArrivals* arrivals;
        // The count given in the last call, 0 before the first.
        int32_t told = 0;
    };
    // Kestrum's texts of the members told may have moved since they were
    // fetched: every call fetches anew. Nothing may leave towards Kestrum.
    static void Arrived(void* context, Handle32 enumeration, int32_t count) noexcept
    {
        auto& a = *static_cast<Arriving*>(context);
        CollectionState* s = a.self->m_state.get();
        if (!s)
            return;
        // OpenWith stores the enumeration in the state only after the listing has returned, so
        // getters used during it depend on the one given here.
        s->enumeration = enumeration;
        s->needsFetch = true;
        // A smaller count means the list began anew, so reading does too: after 50, a count of 20
        // puts index back to 0, while 80 leaves it where the receiver's Next calls brought it.
        if (count < a.told)
            s->index = 0;
        // Recorded before the receiver runs, so an exception from it does not leave the old count
        // behind.
        a.told = count;
        try {
            a.arrivals->MembersArrived(a.self, count);
        } catch (...) {
        }
    }

    void OpenWith(const ZelString& base, const ZelString& collection, IKestrumMemberArrivals* arrivals)
    {
        // Releases the previous listing first, so one enumerator can be opened again.
        m_state.reset();
        std::string encoded;
        (void)EscapeURLKeepingBytes(collection.GetPlatformString(), encoded);
        const KestrumHandleHolder* holder = HolderOf(this);
        auto state = std::make_unique<CollectionState>();
        state->handle = holder ? holder->handle : 0;
        // The handle stays nonzero only when a reference was taken, because the destructor gives
        // one back for a nonzero handle.
        if (auto addRef = KestrumProc<Handle32 (*)(Handle32)>(kAddRef); addRef && state->handle)
            addRef(state->handle);
        else
            state->handle = 0;
        m_base = BaseOf(base);
        // The state is in place before the listing starts: members told
        // while it arrives are read through it.
        m_state = std::move(state);
        CollectionState* s = m_state.get();
        // Null without a receiver, or when this Kestrum lacks the call; the plain enumeration
        // below then does the work.
        auto arriving = arrivals ? reinterpret_cast<ArrivingFn>(KestrumArrivingProc()) : nullptr;
        if (arriving && s->handle) {
            Arriving context{this, arrivals};
            Handle32 enumeration = 0;
            s->openResult = arriving(s->handle, encoded.c_str(), &enumeration, &Arrived, &context);
            s->enumeration = enumeration;
            s->needsFetch = true;
            // A failed listing leaves no enumeration (Count() 0): nothing
            // more to tell.
            if (s->openResult == 0 && context.told != Count()) {
                // If the last count told differs from the final one, the receiver gets 0 and then
                // the whole count: told 20 with 25 at the end gives calls with 0 and 25, read from
                // index 0.
                s->index = 0;
                Arrived(&context, enumeration, 0);
                Arrived(&context, enumeration, Count());
            }
            return;
        }
        if (auto open = KestrumProc<int32_t (*)(Handle32, const char*, Handle32*)>(kEnumerateCollection2);
            open && s->handle)
            s->openResult = open(s->handle, encoded.c_str(), &s->enumeration);
        // A Kestrum that cannot hand members as they arrive: all at once.
        if (arrivals && Count() > 0) {
            // The receiver gets one call with the full count, and none at all for an empty
            // listing.
            Arriving context{this, arrivals};
            Arrived(&context, s->enumeration, Count());
        }
    }

    // The opening URL cut before its third "/" (scheme and host).
    static std::string BaseOf(const ZelString& base)
    {
        std::string b;
        (void)EscapeURLKeepingBytes(base.GetPlatformString(), b);
        size_t at = 0;
        int found = 0;
        for (size_t i = 0; i < b.size(); ++i)
            if (b[i] == '/' && ++found == 3) {
                at = i;
                break;
            }
        return found == 3 ? b.substr(0, at) : b;
    }

    // Null before the first Open, which the getters turn into empty values. Otherwise one Kestrum
    // call fills all fields at once, and they serve until needsFetch is set again.
    CollectionState* Fetch()
    {
        CollectionState* s = m_state.get();
        if (!s)
            return nullptr;
        if (s->needsFetch) {
            auto f = KestrumProc<StampwiseFn>(kGetCollectionStampwise3);
            if (f && s->handle)
                f(s->handle, s->enumeration, s->index, &s->text1, &s->text2, &s->text3, &s->text4, &s->flag1,
                  &s->flag2, &s->text5, &s->text6, &s->text7, &s->number);
            s->needsFetch = false;
        }
        return s;
    }

    std::unique_ptr<CollectionState> m_state;
    std::string m_base;
};

// Borrows the session's holder without taking a reference of its own, unlike CollectionState. The
// destructor calls Kestrum through it, so the holder must still exist when the enumerator goes.
struct MountState {
    const KestrumHandleHolder* holder = nullptr;
    bool needsFetch = true;
    int32_t index = 0;
    Handle32 enumeration = 0;
    const char* urls = nullptr;
    const char* name = nullptr;
    char folder[260] = {};

    Handle32 Handle() const { return holder ? holder->handle : 0; }
    ~MountState()
    {
        if (auto release = KestrumProc<void (*)(Handle32, Handle32)>(kReleaseMountEnumeration); release && Handle())
            release(Handle(), enumeration);
    }
};

// Follows the same pattern as the collection enumerator, with a fetch on the first getter after
// Open or Next, but needs no base URL because the mount points' URLs are used as given.
class CKestrumMountEnumerator : public CZelImplementation<IKestrumMountEnumerator> {
public:
    explicit CKestrumMountEnumerator(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Open() override
    {
        m_state.reset();
        auto state = std::make_unique<MountState>();
        state->holder = HolderOf(this);
        if (auto f = KestrumProc<Handle32 (*)(Handle32)>(kEnumerateMountPoints); f && state->Handle())
            state->enumeration = f(state->Handle());
        m_state = std::move(state);
    }
    void Next() override
    {
        if (m_state) {
            ++m_state->index;
            m_state->needsFetch = true;
        }
    }
    int32_t Count() override
    {
        auto f = KestrumProc<int32_t (*)(Handle32, Handle32)>(kGetMountCount);
        return m_state && f && m_state->Handle() ? f(m_state->Handle(), m_state->enumeration) : 0;
    }
    ZelString GetName() override { return Fetch() ? Text(m_state->name, false) : ZelString(); }
    ZelString GetFolder() override
    {
        if (!Fetch())
            return {};
        // Kestrum writes into this fixed buffer; the forced zero ends the text even if all 260
        // bytes were filled.
        m_state->folder[259] = 0;
        return ZelString(m_state->folder);
    }
    std::vector<ZelString>* GetURLs() override
    {
        // The caller owns the vector and gets an empty one, not null, when nothing is open or
        // there are no URLs.
        auto* list = new std::vector<ZelString>;
        if (!Fetch() || !m_state->urls)
            return list;
        // urls is a run of zero-terminated texts closed by an empty one: "a", "bc" and the empty
        // text are read by stepping 2 bytes, then 3, and stopping there.
        for (const char* p = m_state->urls; *p; p += std::strlen(p) + 1)
            list->push_back(Decoded(p));
        return list;
    }

private:
    MountState* Fetch()
    {
        MountState* s = m_state.get();
        if (!s)
            return nullptr;
        if (s->needsFetch) {
            auto f = KestrumProc<int32_t (*)(Handle32, Handle32, int32_t, const char**, char*, const char**)>(
                kGetMountPointInfo);
            // Cleared before the call, so a fetch that yields nothing leaves empty values and not
            // those of the previous mount point.
            s->name = nullptr;
            s->urls = nullptr;
            std::memset(s->folder, 0, sizeof s->folder);
            if (f && s->Handle())
                f(s->Handle(), s->enumeration, s->index, &s->name, s->folder, &s->urls);
            s->needsFetch = false;
        }
        return s;
    }

    std::unique_ptr<MountState> m_state;
};

// Two parallel vectors in which a key and its value share an index, so both must grow together.
// Search is linear, and Add overwrites the value of a known key, which keeps the keys unique.
class CWorkflowURLMap : public CZelImplementation<IWorkflowURLMap> {
public:
    explicit CWorkflowURLMap(IZelUnknown* boss) : CZelImplementation(boss) {}
    // An unknown key leaves *value untouched, so the caller should preset it to recognise a miss.
    void Lookup(const ZelString& key, uint32_t* value) override
    {
        for (size_t i = 0; i < m_keys.size(); ++i)
            if (m_keys[i] == key) {
                if (value)
                    *value = m_values[i];
                return;
            }
    }
    void Add(const ZelString& key, uint32_t value) override
    {
        for (size_t i = 0; i < m_keys.size(); ++i)
            if (m_keys[i] == key) {
                m_values[i] = value;
                return;
            }
        m_keys.push_back(key);
        m_values.push_back(value);
    }

private:
    std::vector<ZelString> m_keys;
    std::vector<uint32_t> m_values;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CKestrumConnection, kKestrumConnectionImpl)
ZEL_REGISTER_IMPLEMENTATION(CKestrumCollectionEnumerator, kKestrumCollectionEnumeratorImpl)
ZEL_REGISTER_IMPLEMENTATION(CKestrumMountEnumerator, kKestrumMountEnumeratorImpl)
ZEL_REGISTER_IMPLEMENTATION(CWorkflowURLMap, kWorkflowURLMapImpl)

} // namespace workflow
