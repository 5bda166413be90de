// Export preferences (IExportPrefs 0x7804): what one export or output run
// covers. Not persistent.
//
// Documents that resolving an item opened are shared by every object of
// the process: they stay open while any user holds a use (BeginUse), and
// the EndUse that brings the count to 0 closes them all, last opened first.
// Past the open limit the earliest is closed first, never the target's.
// They close without being saved and without a question: an export reads
// documents, it never writes into them.
#include "Required/Outwarden/OutwardenIDs.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/CAlert.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace outwarden {

namespace {

// ref keeps the database and UID the item was added with. When file is set, resolving pairs that
// same UID with whichever database the file is open in at that moment, so the two databases can
// differ.
struct ExportItem {
    UIDRef ref;
    std::unique_ptr<SysFile> file; // the item's document's file, when it can be read
    ZelRect bounds;
};

bool Readable(const SysFile& file)
{
    // With an error_code a missing or unreachable path counts as not a regular file instead of
    // throwing.
    std::error_code ec;
    if (file.GetPath().empty() || !std::filesystem::is_regular_file(file.GetPath(), ec))
        return false;
    // Being a regular file does not show that it may be read, so it is opened once to find out.
    std::ifstream in(file.GetPath(), std::ios::binary);
    return in.good();
}

// Null for a null database, one without a file, or a file that cannot be read. The result is a
// copy, so it does not depend on how long the database stays open.
std::unique_ptr<SysFile> ReadableFileOf(IDataBase* db)
{
    const SysFile* file = db ? db->GetSysFile() : nullptr;
    if (!file || !Readable(*file))
        return nullptr;
    return std::make_unique<SysFile>(*file);
}

bool SameFile(const SysFile& a, const SysFile& b)
{
    std::error_code ec;
    // Compares the files themselves, so two spellings of one path, or a link and its target,
    // match.
    if (std::filesystem::equivalent(a.GetPath(), b.GetPath(), ec))
        return true;
    // equivalent fails when a file is gone from disk; equal path text still matches then.
    return a.GetPath() == b.GetPath();
}

// What every object shares: the use count and the documents they opened.
struct OpenedDocuments {
    // Counts uses, not objects: destroying a CExportPrefs does not lower it, so each BeginUse
    // needs its own EndUse.
    int32_t useCount = 0;
    // In the order of opening, earliest at the front; both the limit and the final closing rely on
    // that order. The pointers hold no reference, and a document may have been closed elsewhere
    // since, so an entry is looked up among the open documents before it is used.
    std::vector<IDataBase*> opened;
};

OpenedDocuments& Shared()
{
    static OpenedDocuments shared;
    return shared;
}

InterfacePtr<IApplication> Application()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return InterfacePtr<IApplication>(session ? session->QueryApplication() : nullptr);
}

// The open document of that database, or of that file; one reference.
IDocument* QueryOpenDocument(IDataBase* db, const SysFile* file)
{
    InterfacePtr<IApplication> app = Application();
    for (int32_t i = 0; app && i < app->CountDocuments(); ++i) {
        InterfacePtr<IDocument> doc(app->QueryNthDocument(i));
        if (!doc)
            continue;
        // Compares addresses only and does not read through db, which may belong to a document
        // already closed.
        if (db && doc->GetDocDataBase() == db)
            return doc.forget();
        // Documents without a path are passed over, so an unsaved one cannot match a file.
        if (file && !doc->GetSysFile().GetPath().empty() && SameFile(doc->GetSysFile(), *file))
            return doc.forget();
    }
    return nullptr;
}

// Closes the k-th opened document when it is still open, and forgets it;
// the caller's global error state is kept.
void CloseOpened(size_t k)
{
    OpenedDocuments& shared = Shared();
    if (k >= shared.opened.size())
        return;
    // Must come before the code is zeroed, or the caller would get 0 back instead of its own
    // error.
    GlobalErrorStatePreserver keep;
    ErrorUtils::ZelSetGlobalErrorCode(0);
    IDataBase* db = shared.opened[k];
    // Removed before anything can return or fail: the loop in EndUse ends only because each call
    // shortens the list.
    shared.opened.erase(shared.opened.begin() + std::ptrdiff_t(k));
    InterfacePtr<IDocument> doc(QueryOpenDocument(db, nullptr));
    if (!doc)
        return;
    const UIDRef ref(db, db->GetRootUID());
    // Gives up this function's own reference, so that it is not holding the document while the
    // handler closes it. ref was taken beforehand for that reason.
    doc = InterfacePtr<IDocument>();
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    if (handler)
        handler->Close(ref, IDocFileHandler::kSuppressUI, kFalse, kFalse);
}

class CExportPrefs : public CZelImplementation<IExportPrefs> {
public:
    explicit CExportPrefs(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CExportPrefs() override
    {
        if (m_associated)
            m_associated->Release();
    }

    void BeginUse() override { ++Shared().useCount; }
    void EndUse() override
    {
        OpenedDocuments& shared = Shared();
        if (--shared.useCount > 0)
            return;
        while (!shared.opened.empty())
            CloseOpened(shared.opened.size() - 1);
    }

    // Finds the target through the items and resolves the matching one, so this getter can open a
    // document. A target that no item belongs to gives null, even if it was set explicitly.
    IDataBase* GetTargetDataBase() override
    {
        // With no target set, the first item's database and file are adopted.
        if (!m_target && !m_items.empty()) {
            m_target = m_items.front().ref.GetDataBase();
            if (m_items.front().file)
                m_targetFile = std::make_unique<SysFile>(*m_items.front().file);
        }
        if (!m_target && !m_targetFile)
            return nullptr;
        for (size_t i = 0; i < m_items.size(); ++i) {
            const ExportItem& item = m_items[i];
            // A target with a file is matched by file, since its document may be open under
            // another database by now; items without a file cannot match it then.
            const bool match = m_targetFile ? item.file && SameFile(*item.file, *m_targetFile)
                                            : item.ref.GetDataBase() == m_target;
            if (match)
                return GetItemRef(int32_t(i), kTrue).GetDataBase();
        }
        return nullptr;
    }
    void SetTargetDataBase(IDataBase* db) override
    {
        if (std::unique_ptr<SysFile> file = ReadableFileOf(db))
            m_targetFile = std::move(file);
        m_target = db;
    }
    bool16 GetWholeSpreads() override { return m_wholeSpreads; }
    void SetWholeSpreads(bool16 wholeSpreads) override
    {
        m_wholeSpreads = wholeSpreads;
        m_sameSize = -1;
    }
    // Appends to the list; call ClearItems first to replace it.
    void SetItems(const UIDList& items, bool16 wholeSpreads) override
    {
        // Set before items are added, because Build reads the mode to choose how bounds are
        // measured.
        SetWholeSpreads(wholeSpreads);
        IDataBase* db = items.GetDataBase();
        for (int32_t i = 0; i < items.Length(); ++i) {
            UID uid = items[i];
            if (wholeSpreads) {
                InterfacePtr<IHierarchy> tree(db, uid, IHierarchy::kDefaultIID);
                const UID spread = tree ? tree->GetSpreadUID() : kInvalidUID;
                if (spread != kInvalidUID)
                    uid = spread;
                // Two pages of one spread both map to the spread's UID: the first adds it, the
                // second finds it and is skipped. Without whole spreads duplicates are kept.
                if (FindItem(UIDRef(db, uid)) >= 0)
                    continue;
            }
            AddItem(UIDRef(db, uid));
        }
    }
    void InsertItemFirst(const UIDRef& item) override { m_items.insert(m_items.begin(), Build(item)); }
    void AddItemWithFile(const UIDRef& item, const SysFile* file, const ZelRect& bounds) override
    {
        ExportItem made{item, nullptr, bounds};
        // An unreadable file is dropped but the item stays; it then resolves to its ref as given.
        if (file && Readable(*file))
            made.file = std::make_unique<SysFile>(*file);
        m_items.push_back(std::move(made));
        m_sameSize = -1;
    }
    void AddItem(const UIDRef& item) override { m_items.push_back(Build(item)); }
    void RemoveItem(int32_t index) override
    {
        if (!Has(index))
            return;
        m_items.erase(m_items.begin() + index);
        m_sameSize = -1;
    }
    void ClearItems() override
    {
        m_items.clear();
        m_sameSize = -1;
    }
    // Compares refs as they were added, not as they resolve, and gives the first match.
    int32_t FindItem(const UIDRef& item) override
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].ref.GetDataBase() == item.GetDataBase() && m_items[i].ref.GetUID() == item.GetUID())
                return int32_t(i);
        return -1;
    }
    int32_t CountItems() override { return int32_t(m_items.size()); }
    UIDRef GetItemRef(int32_t index, bool16 resolve) override
    {
        if (!Has(index))
            return UIDRef(nullptr, kInvalidUID);
        const ExportItem& item = m_items[size_t(index)];
        if (!resolve || !item.file)
            return item.ref;
        // A document found open is not added to the shared list, so the last EndUse leaves it
        // open.
        if (InterfacePtr<IDocument> open{QueryOpenDocument(nullptr, item.file.get())})
            return UIDRef(open->GetDocDataBase(), item.ref.GetUID());
        OpenedDocuments& shared = Shared();
        // Checked before opening: with a limit of 100, the 101st document opens with nothing
        // closed, and the 102nd finds 101 entries and closes one first.
        if (int32_t(shared.opened.size()) > m_openLimit) {
            // The earliest, unless it is the target; then the second earliest.
            for (size_t k = 0; k < 2 && k < shared.opened.size(); ++k)
                if (shared.opened[k] != m_target) {
                    CloseOpened(k);
                    break;
                }
        }
        const SysFile file = *item.file;
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef doc;
        const int32_t result = handler ? handler->Open(file, &doc) : 1;
        if (result != 0) {
            // The failed open's error is cleared, so the caller learns of it only from the invalid
            // reference.
            ErrorUtils::ZelSetGlobalErrorCode(0);
            return UIDRef(nullptr, kInvalidUID);
        }
        InterfacePtr<IDocument> opened(doc, IDocument::kDefaultIID);
        // The open reported success but gave no usable document; unlike a failed open, this one
        // alerts the user.
        if (!doc.GetDataBase() || !opened) {
            ZelString text("^1 is either missing or can't be opened. The print job has been cancelled. Please update "
                           "this file and try again.");
            text.Translate();
            const ZelString path(file.GetPath());
            ReplaceStringParameters(&text, &path);
            vistrel::CAlert::WarningAlert(text);
            return UIDRef(nullptr, kInvalidUID);
        }
        shared.opened.push_back(doc.GetDataBase());
        return UIDRef(doc.GetDataBase(), item.ref.GetUID());
    }
    const SysFile* GetItemFile(int32_t index) override { return Has(index) ? m_items[size_t(index)].file.get() : nullptr; }
    void SetItemBounds(int32_t index, const ZelRect& bounds) override
    {
        if (Has(index))
            m_items[size_t(index)].bounds = bounds;
    }
    ZelRect GetItemBounds(int32_t index) override { return Has(index) ? m_items[size_t(index)].bounds : ZelRect{}; }
    bool16 GetAuxFlag() override { return m_aux; }
    void SetAuxFlag(bool16 flag) override { m_aux = flag; }
    // Compares each width and height with the first item's, ignoring position. Widths 100 and
    // 100.000000001 differ by 1e-9 and count as equal; 100 and 100.1 do not. One item alone gives
    // true. An empty list gives false and stays undecided, so items added later are still
    // compared.
    bool16 AllItemsSameSize() override
    {
        if (m_sameSize == -1 && !m_items.empty()) {
            m_sameSize = 1;
            const ZelRect& first = m_items.front().bounds;
            const double w = double(first.right) - double(first.left), h = double(first.bottom) - double(first.top);
            for (size_t i = 1; i < m_items.size() && m_sameSize == 1; ++i) {
                const ZelRect& b = m_items[i].bounds;
                const double bw = double(b.right) - double(b.left), bh = double(b.bottom) - double(b.top);
                m_sameSize = std::fabs(bw - w) <= 1e-8 && std::fabs(bh - h) <= 1e-8 ? 1 : 0;
            }
        }
        return m_sameSize > 0 ? kTrue : kFalse;
    }
    // Overrides the computed answer until the list or the spread mode next changes. Values other
    // than 1 are stored as 0, so -1 does not ask for a new comparison.
    void SetAllItemsSameSize(int16_t value) override { m_sameSize = value == 1 ? 1 : 0; }
    void GetFileName(ZelString* name) override
    {
        if (name)
            *name = m_fileName;
    }
    void SetFileName(const ZelString& name) override { m_fileName = name; }
    // The caller gets no reference of its own.
    IZelUnknown* GetAssociatedObject() override { return m_associated; }
    void SetAssociatedObject(IZelUnknown* object) override
    {
        if (object == m_associated)
            return;
        // Taken before the old object is released, in case the old one holds the last other
        // reference to the new one.
        if (object)
            object->AddRef();
        if (m_associated)
            m_associated->Release();
        m_associated = object;
    }
    void CopyFrom(IExportPrefs* other) override
    {
        // Copying from itself would clear the items before they were read.
        if (!other || other == this)
            return;
        ClearItems();
        // Refs are taken unresolved, so copying the items opens no documents.
        for (int32_t i = 0; i < other->CountItems(); ++i)
            AddItemWithFile(other->GetItemRef(i, kFalse), other->GetItemFile(i), other->GetItemBounds(i));
        other->GetFileName(&m_fileName);
        m_wholeSpreads = other->GetWholeSpreads();
        m_aux = other->GetAuxFlag();
        SetAssociatedObject(other->GetAssociatedObject());
        // This resolves the other object's target, which can open its document.
        SetTargetDataBase(other->GetTargetDataBase());
    }

private:
    bool Has(int32_t index) const { return index >= 0 && index < int32_t(m_items.size()); }

    ExportItem Build(const UIDRef& ref)
    {
        ExportItem item{ref, ReadableFileOf(ref.GetDataBase()), ZelRect{}};
        // Spreads use their geometry bounds. Other items prefer the stroke box in pasteboard
        // coordinates and fall back to geometry; with neither interface the bounds stay empty.
        if (m_wholeSpreads) {
            InterfacePtr<IGeometry> geometry(ref, IGeometry::kDefaultIID);
            if (geometry)
                item.bounds = geometry->GetBounds();
        } else {
            InterfacePtr<IItemBounds> bounds(ref, IItemBounds::kDefaultIID);
            InterfacePtr<IGeometry> geometry(ref, IGeometry::kDefaultIID);
            if (bounds)
                item.bounds = bounds->GetStrokeBoundingBox(InnerToPasteboardMatrix(bounds.get()));
            else if (geometry)
                item.bounds = geometry->GetBounds();
        }
        // InsertItemFirst and AddItem rely on this reset, as they do none themselves.
        m_sameSize = -1;
        return item;
    }

    std::vector<ExportItem> m_items;
    ZelString m_fileName;
    bool16 m_wholeSpreads = kFalse;
    bool16 m_aux = kFalse;
    // -1 means not yet compared, otherwise 0 or 1. Adding, removing or clearing items resets it;
    // SetItemBounds does not.
    int32_t m_sameSize = -1;
    // Holds one reference, released on replacement or in the destructor.
    IZelUnknown* m_associated = nullptr;
    IDataBase* m_target = nullptr;
    std::unique_ptr<SysFile> m_targetFile;
    // Belongs to this object, but is compared with the list that all objects share.
    int32_t m_openLimit = 100;
};

} // namespace

} // namespace outwarden

ZEL_REGISTER_IMPLEMENTATION(outwarden::CExportPrefs, kExportPrefsImpl)
