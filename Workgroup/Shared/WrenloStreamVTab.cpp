#include "Workgroup/Shared/WrenloStreamVTab.h"

#include <cstring>
#include <new>

namespace {

struct VTabList;

// 2 or 3 procedures after the bookkeeping.
struct TWrenloVTab {
    TWrenloVTab* next;
    TWrenloVTab* previous;
    VTabList* list;
    WrenloAtom signatureAtom;
    const char* signature;
    uint32_t unregisterCount;
    WrenloProc methods[3];
};

struct VTabList {
    const WrenloMethodPair* pairs;
    size_t count;
    TWrenloVTab* first = nullptr;
};

const WrenloMethodPair kSimple[] = {
    {"Read", "WrenloSimpleStreamReadProc"},
    {"Write", "WrenloSimpleStreamWriteProc"},
};
const WrenloMethodPair kRewindable[] = {
    {"CreateIndependentlyRewindableStream", "WrenloRewindableStreamCreateIndependentlyRewindableStreamProc"},
    {"Rewind", "WrenloRewindableStreamRewindProc"},
};
const WrenloMethodPair kPositionable[] = {
    {"CreateIndependentlyPositionableStream", "WrenloPositionableStreamCreateIndependentlyPositionableStreamProc"},
    {"Mark", "WrenloPositionableStreamMarkProc"},
    {"Seek", "WrenloPositionableStreamSeekProc"},
};

VTabList gLists[] = {{kSimple, 2}, {kRewindable, 2}, {kPositionable, 3}};

void Unlink(TWrenloVTab* node)
{
    if (node->previous)
        node->previous->next = node->next;
    else
        node->list->first = node->next;
    if (node->next)
        node->next->previous = node->previous;
}

void DeleteNode(TWrenloVTab* node)
{
    Unlink(node);
    if (const WrenloStringInterface* strings = WrenloGetStringInterface())
        strings->DeleteStringAtom()(node->signatureAtom);
    WrenloMemFree(node);
}

bool LookUpMethods(const WrenloInstance* stream, TWrenloVTab* node)
{
    const WrenloContainerInterface* container = WrenloGetContainerInterface();
    const WrenloStringInterface* strings = WrenloGetStringInterface();
    if (!container || !strings)
        return false;
    const VTabList& list = *node->list;
    for (size_t i = 0; i < list.count; ++i) {
        WrenloAtom method = strings->NewStringAtom()(list.pairs[i].methodName);
        WrenloAtom proc = strings->NewStringAtom()(list.pairs[i].procName);
        node->methods[i] = container->GetMethod()(stream, method, proc, 1);
        strings->DeleteStringAtom()(method);
        strings->DeleteStringAtom()(proc);
        if (!node->methods[i])
            return false;
    }
    return true;
}

// Frees the nodes of one kind when the glue terminates; forgets them when the
// broker is gone.
class VTabTerminator final : public LazyTerminate {
public:
    explicit VTabTerminator(VTabList& list) : m_list(list) {}
    bool Initialize() override { return true; }
    void Terminate() override
    {
        std::lock_guard lock(WrenloGlueMutex());
        while (m_list.first)
            DeleteNode(m_list.first);
    }
    void Forget() override
    {
        std::lock_guard lock(WrenloGlueMutex());
        m_list.first = nullptr;
    }

private:
    VTabList& m_list;
};

VTabTerminator gSimpleTerminator(gLists[0]);
VTabTerminator gRewindableTerminator(gLists[1]);
VTabTerminator gPositionableTerminator(gLists[2]);

} // namespace

const WrenloProc* WrenloSetStreamVTab(WrenloInstance* stream, WrenloStreamKind kind)
{
    size_t offset = WrenloGetPrimaryInstanceOffset();
    const char* signature = nullptr;
    if (stream)
        std::memcpy(&signature, reinterpret_cast<const char*>(stream) + offset, sizeof signature);
    if (!signature)
        throw JVRException("couldn't get signature");

    std::lock_guard lock(WrenloGlueMutex());
    VTabList& list = gLists[static_cast<int>(kind)];
    uint32_t now = WrenloGetUnregisterCount();
    TWrenloVTab* node = list.first;
    while (node && node->signature != signature)
        node = node->next;

    if (node) {
        if (node->unregisterCount != now) {
            node->unregisterCount = now;
            if (!LookUpMethods(stream, node)) {
                DeleteNode(node);
                throw JVRException("couldn't initialize v-table");
            }
        }
    } else {
        node = static_cast<TWrenloVTab*>(WrenloMemAlloc(sizeof(TWrenloVTab)));
        if (!node)
            WrenloThrowBadAlloc();
        const WrenloStringInterface* strings = WrenloGetStringInterface();
        *node = TWrenloVTab{list.first, nullptr, &list, strings ? strings->NewStringAtom()(signature) : nullptr,
                            signature, now, {}};
        if (list.first)
            list.first->previous = node;
        list.first = node;
        if (!LookUpMethods(stream, node)) {
            DeleteNode(node);
            throw JVRException("couldn't initialize v-table");
        }
    }
    const WrenloProc* methods = node->methods;
    std::memcpy(reinterpret_cast<char*>(stream) + offset + sizeof signature, &methods, sizeof methods);
    return methods;
}
