// The documents layer's part of the host: the session and its workspace,
// the application and its documents, the document commands and file
// handler, and the layout structure (spreads, pages, page items).
#pragma once

#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IServiceRegistry.h"

#include <memory>
#include <unordered_set>
#include <utility>

namespace host {

constexpr ImplementationID kSessionImpl{0xfe40};
constexpr ImplementationID kApplicationImpl{0xfe41};
constexpr ImplementationID kDocumentStoreImpl{0xfe42};
constexpr ImplementationID kFrontDocUtilsImpl{0xfe43};
constexpr ImplementationID kDocumentImpl{0xfe44};
constexpr ImplementationID kDocumentPlaceStateImpl{0x7f112};
// The scrap database on the host object and its root's class (ScrapDataBase.cpp).
constexpr ImplementationID kScrapDataBaseImpl{0x7f600};
constexpr ClassID kScrapRootBoss{0x7f600};
constexpr ImplementationID kDocFileHandlerImpl{0xfe45};
constexpr ImplementationID kNewDocCmdImpl{0xfe46};
constexpr ImplementationID kOpenDocCmdImpl{0xfe47};
constexpr ImplementationID kCloseDocCmdImpl{0xfe48};
constexpr ImplementationID kHierarchyImpl{0xfe54};
constexpr ImplementationID kGeometryImpl{0xfe55};
constexpr ImplementationID kGraphicFrameDataImpl{0xfe56};
constexpr ImplementationID kLinkResourceImpl{0xfeab};
constexpr ImplementationID kDataBaseTableImpl{0xfeaa};
constexpr ImplementationID kWorkspaceImpl{0xfe5f};
constexpr ImplementationID kWorkspaceStartupImpl{0xffd2};
constexpr ImplementationID kWorkspaceStartupProviderImpl{0xffd3};
constexpr ImplementationID kStylesFileUtilsImpl{0xffcc};
constexpr ClassID kWorkspaceStartupBoss{0xffd2};
// Layers (Layers.cpp); the classes 0x7f601, 0x7f602 are the SDK's (ILayers.h).
constexpr ImplementationID kLayerListImpl{0x7f603};
constexpr ImplementationID kDocumentLayerImpl{0x7f604};
constexpr ImplementationID kSpreadLayerImpl{0x7f605};
constexpr ImplementationID kSpreadOwnLayerImpl{0x7f606};
constexpr ImplementationID kLayoutControlDataImpl{0x7f607}; // ILayoutControlData 0x80c, on the layout view
constexpr ImplementationID kNewLayerCmdImpl{0x7f608};
constexpr ImplementationID kLayerFlagCmdImpl{0x7f609};
constexpr ImplementationID kLayerListAnnouncerImpl{0x7f60a};
constexpr ImplementationID kLayerAnnouncerImpl{0x7f60b};
constexpr ImplementationID kLayerOptionsImpl{0x7f60d};
// Layer commands and queries (LayerCommands.cpp).
constexpr ImplementationID kMoveLayerCmdImpl{0x7f60e};
constexpr ImplementationID kSetActiveLayerCmdImpl{0x7f60f};
constexpr ImplementationID kSetLayerNameCmdImpl{0x7f612};
constexpr ImplementationID kSetLayerColorCmdImpl{0x7f613};
constexpr ImplementationID kMergeLayerCmdImpl{0x7f614};
constexpr ImplementationID kDuplicateLayerCmdImpl{0x7f615};
constexpr ImplementationID kCommandGroupImpl{0x7f616};
constexpr ImplementationID kLayerQueriesImpl{0x7f617};
constexpr ImplementationID kDocumentObserverRelayImpl{0x7f610}; // IID_IDOCUMENTOBSERVER 0x7f611, on the document

// A regular file's modification time (ns since the epoch) and size; false
// for anything else.
bool FileStamps(const SysFile& file, int64_t* time, int64_t* size);

// Where the session workspace is kept: $VELTRANE_WORKSPACE when set, else
// $XDG_CONFIG_HOME/Veltrane/SessionWorkspace.vws, else the same under
// $HOME/.config; empty when none of them is set.
std::string SessionWorkspacePath();

// The host's documents (host-private 0xfe46, on the application boss): the
// open databases and the steps of opening and closing them.
class IDocumentStore : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe46};
    // A new document (root class 0xe01); its reference, or empty.
    virtual UIDRef NewDocument() = 0;
    // Opens the file: before-open signal (a refusal gives 2), the database,
    // the open announcement, the after-open signal. revert picks the revert
    // signals; kind (IDocumentSignalData's kOpenedByCommand for the open
    // command, kOpenedToRead for a file read and closed again) goes with
    // both signals. 0, 1 (with the reason in the global error text) or 2.
    virtual int32_t OpenDocument(const SysFile& file, bool revert, int32_t kind, UIDRef* document) = 0;
    // Announces the close on the document's subject, then closes it.
    virtual int32_t CloseDocument(IDataBase* db) = 0;
    virtual DataBase* Find(IDataBase* db) = 0;
    virtual int32_t Count() = 0;
    virtual DataBase* Nth(int32_t n) = 0;
    virtual DataBase* Front() = 0;
    virtual void SetFront(IDataBase* db) = 0;

protected:
    ~IDocumentStore() = default;
};

// The document store of the running host, reached through any host boss
// (the utilities, application or session), with one reference; null before
// start-up.
IDocumentStore* QueryDocumentStore(IZelUnknown* anyHostBoss);

// Empty text on success.
std::string RegisterDocumentsPart(HostRegistrar& registrar);
// The layers; registered by RegisterDocumentsPart.
std::string RegisterLayersPart(HostRegistrar& registrar);
std::string RegisterLayerCommands(HostRegistrar& registrar);
// The page list 0x52c, the section list 0x4c02 and the sections
// (IPageNumbering.h).
constexpr ImplementationID kPageListImpl{0x7f622};
// The page-range utility 0xa2e (IPageRange.h), on the utilities boss.
constexpr ImplementationID kPageRangeUtilsImpl{0x7f520};
constexpr ImplementationID kSectionListImpl{0x7f623};
constexpr ImplementationID kSectionImpl{0x7f624};
constexpr ImplementationID kSectionCmdDataImpl{0x7f625};
constexpr ImplementationID kNewSectionCmdImpl{0x7f626};
constexpr ImplementationID kChangeSectionCmdImpl{0x7f627};
std::string RegisterPageNumberingPart(HostRegistrar& registrar);
// The child list of the node changed (a hierarchy's AddChild or
// RemoveChild): the document's page list follows when the node is its root
// or a spread.
void PageStructureChanged(IDataBase* db, UID node);
// The way back from a graphic frame's content to the frame (IContentOwner
// 0x7f61b on the document's and the scrap's roots; ContentOwners.cpp);
// registered by RegisterDocumentsPart.
constexpr ImplementationID kContentOwnerImpl{0x7f61c};
std::string RegisterContentOwnerPart(HostRegistrar& registrar);
// A graphic frame's content changed (its SetContentUID): the document's
// content owners follow.
void FrameContentChanged(IDataBase* db, UID frame, UID before, UID after);
// The new-spread command 0x505 and its data 0x516 (SpreadCommands.cpp);
// registered by RegisterDocumentsPart.
constexpr ImplementationID kNewSpreadCmdDataImpl{0x7f628};
constexpr ImplementationID kNewSpreadCmdImpl{0x7f629};
std::string RegisterSpreadCommandsPart(HostRegistrar& registrar);
// The part of a layer (other than the document's own) on a spread, made
// after the spread's pages and the parts before it (inside the running
// command); every layer's for a new spread.
void AddSpreadLayer(IDataBase* db, UID spread, UID layer);
void AddSpreadLayers(IDataBase* db, UID spread);
// The scrap database; registered by RegisterDocumentsPart.
std::string RegisterScrapDataBase(HostRegistrar& registrar);
// The file side of documents (DocumentFiles.cpp): the file handler and its
// registry, the open commands, recent documents, document information and
// the host's unique files; registered by RegisterDocumentsPart.
std::string RegisterDocumentFilesPart(HostRegistrar& registrar);
// The save commands 0xe07 and 0xe08 and their announcer (SaveCommands.cpp);
// registered by RegisterDocumentFilesPart.
std::string RegisterSaveCommandsPart(HostRegistrar& registrar);

// Registers every core layer's part (database, commands and notification,
// attributes, documents) with the host, in dependency order; empty text on
// success. Hosts (the
// host program, tests) call it before loading plug-ins.
std::string RegisterCoreParts(PlugInHost& host);

// The layout tree of a database read from a file, from its root down: every
// child names its parent back, and no object is reached twice (an item its
// own child, listed twice or under two parents, a cycle). Empty when it
// holds, else what is wrong; opening a document refuses a file that fails
// it. Costs the tree's objects, each read once.
std::string CheckHierarchy(IDataBase* db);

// Brings an opened file's stored data up to the loaded plug-ins' formats
// before anything of it is read (ConversionOnOpen.cpp): the steps of the
// conversion providers (service 0x7f02a) by the sections' stored versions,
// then the plug-ins' schema layouts. *converted tells whether anything
// changed. Empty text, or why the file cannot be converted.
std::string ConvertOnOpen(DataBase& db, IK2ServiceRegistry* registry, const SchemaSource& schemas, bool* converted);

// The items whose children a recursive question over the tree (painted
// bounds, a drawing) is going through on this thread, one set per Walk kind.
// A child already on the way down (an item its own child, a cycle) is passed
// over, so the question ends; an item asked again from inside its own
// question (an adornment measuring or rendering its item) is answered in
// full. Held around the walk of an item's children.
template <class Walk>
class TreePath {
public:
    TreePath(IDataBase* db, UID uid) : m_key{db, uid.Get()} { m_entered = Items().insert(m_key).second; }
    ~TreePath()
    {
        if (m_entered)
            Items().erase(m_key);
    }
    TreePath(const TreePath&) = delete;
    TreePath& operator=(const TreePath&) = delete;
    // False when the item's children are being gone through already.
    bool Entered() const { return m_entered; }
    static bool OnPath(IDataBase* db, UID uid) { return Items().count({db, uid.Get()}) != 0; }

private:
    using Key = std::pair<IDataBase*, uint32_t>;
    struct Hash {
        size_t operator()(const Key& k) const
        {
            return std::hash<const void*>()(k.first) ^ (size_t(k.second) * size_t(0x9e3779b97f4a7c15ull));
        }
    };
    static std::unordered_set<Key, Hash>& Items()
    {
        static thread_local std::unordered_set<Key, Hash> items;
        return items;
    }
    Key m_key;
    bool m_entered = false;
};

// Layout helpers for hosts and tests: a spread of the given size with pages
// side by side, a graphic frame on a spread (or in a group) and a group;
// inside the running command or change bracket, if any.
UID NewSpread(IDataBase* db, const ZelRect& bounds, int32_t pages);
UID NewFrame(IDataBase* db, UID parent, const ZelRect& bounds);
// A group of the items (children of one parent, in their order) in place
// under that parent.
UID NewGroup(IDataBase* db, const std::vector<UID>& items);

} // namespace host
