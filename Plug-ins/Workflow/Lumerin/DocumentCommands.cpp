// The document workgroup commands: management records made, cleared,
// copied and removed, URLs stored, and the two auxiliary files (a spread
// preview, the placement information). None of them can be undone; a
// command that cannot do its work sets the global error code 1.
#include "Plug-ins/Workflow/Lumerin/DocumentSteps.h"
#include "Plug-ins/Workflow/Lumerin/LinkRecords.h"
#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"
#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"

#include <memory>

namespace lumerin {

namespace {

// Commands of this file are not undoable: their changes go with the
// command's step, and undo and redo do nothing of their own.
class CDocumentCommand : public Command {
public:
    explicit CDocumentCommand(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }
};

// The record is an object in the document's own database; the document's workflow data holds only
// its UID.
class CCreateManagementRecordCmd : public CDocumentCommand {
public:
    explicit CCreateManagementRecordCmd(IZelUnknown* boss) : CDocumentCommand(boss) {}

protected:
    void Do() override
    {
        const UIDRef document = FirstItem(this);
        InterfacePtr<IAssetManagementService> service(GetAssetManagementService());
        InterfacePtr<IWorkflowDocumentData> data(document, IWorkflowDocumentData::kDefaultIID);
        // Everything needed is tested before the record is made, so a failure here leaves no
        // unused object in the database.
        if (!document.GetDataBase() || !service || !data)
            return FailCommand();
        // The story service flag decides the class: the asset's URL data when it is set, otherwise
        // the document's.
        const ClassID cls = StoryServiceFlag() ? service->GetAssetURLDataClass() : service->GetDocumentURLDataClass();
        const UID record = document.GetDataBase()->NewUID(cls);
        if (record == kInvalidUID)
            return FailCommand();
        data->SetRecord(record);
    }
    // Observers under IID_IMANAGEMENTPROTOCOL get the command itself as an ICommand, so they can
    // read from it which document it worked on. A document without a subject is passed over.
    void DoNotify() override
    {
        InterfacePtr<ISubject> subject(FirstItem(this), ISubject::kDefaultIID);
        if (subject)
            subject->Change(kCreateManagementRecordCmdBoss, IID_IMANAGEMENTPROTOCOL, static_cast<ICommand*>(this));
    }
};

// This forgets the lock record and the version text but does not delete the record's object, as
// CRemoveManagementCmd does.
class CClearLockStateCmd : public CDocumentCommand {
public:
    explicit CClearLockStateCmd(IZelUnknown* boss) : CDocumentCommand(boss) { SetTarget(kFrontDocTarget); }

protected:
    void Do() override
    {
        InterfacePtr<IWorkflowDocumentState> state(FirstItem(this), IWorkflowDocumentState::kDefaultIID);
        if (!state)
            return FailCommand();
        state->SetSecondRecord(kInvalidUID);
        state->SetText(ZelString());
    }
};

// The first item must carry the URL data itself: the command does not go from a document to its
// record. The new URL comes from the command's own string data.
class CSetWorkgroupURLCmd : public CDocumentCommand {
public:
    explicit CSetWorkgroupURLCmd(IZelUnknown* boss) : CDocumentCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IStringData> text(this, IStringData::kDefaultIID);
        InterfacePtr<IWorkflowURLData> url(FirstItem(this), IWorkflowURLData::kDefaultIID);
        if (!text || !url)
            return FailCommand();
        url->SetURL(text->GetString());
    }
};

// A UID means something only within its database, so the records cannot be shared between the two
// documents. The target gets new records of its own, and only the URLs and the version are carried
// over.
class CCopyManagementDataCmd : public CDocumentCommand {
public:
    explicit CCopyManagementDataCmd(IZelUnknown* boss) : CDocumentCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IDocumentPairData> pair(this, IDocumentPairData::kDefaultIID);
        if (!pair)
            return;
        const UIDRef s = OpenDocumentOfValue(pair->GetSourceDatabase()), t = OpenDocumentOfValue(pair->GetTargetDatabase());
        InterfacePtr<IWorkflowDocumentData> source(s, IWorkflowDocumentData::kDefaultIID);
        InterfacePtr<IWorkflowDocumentData> target(t, IWorkflowDocumentData::kDefaultIID);
        InterfacePtr<IAssetManagementService> service(GetAssetManagementService());
        if (!source || !target || !service)
            return;
        IDataBase* db = t.GetDataBase();
        const UID record = db->NewUID(service->GetAssetURLDataClass());
        // The URL is stored before the document is pointed at the record, so the target does not
        // refer to a record that is still blank.
        if (InterfacePtr<IWorkflowURLData> r{db, record, IWorkflowURLData::kDefaultIID})
            r->SetURL(RecordURL(s.GetDataBase(), source->GetRecord()));
        target->SetRecord(record);
        InterfacePtr<IWorkflowDocumentState> sourceState(s, IWorkflowDocumentState::kDefaultIID);
        const UID lock = sourceState ? sourceState->GetSecondRecord() : kInvalidUID;
        InterfacePtr<IWorkflowURLData> lockURL(s.GetDataBase(), lock, IWorkflowURLData::kDefaultIID);
        // A source without a lock record ends here: the target then has its management record, and
        // its lock state stays as it was.
        if (!lockURL)
            return;
        // GetURL hands over a string that the caller must free, and may give null, which counts as
        // an empty URL below.
        std::unique_ptr<ZelString> url(lockURL->GetURL());
        const UID copy = db->NewUID(service->GetDocumentURLDataClass());
        if (InterfacePtr<IWorkflowURLData> r{db, copy, IWorkflowURLData::kDefaultIID})
            r->SetURL(url ? *url : ZelString());
        InterfacePtr<IWorkflowDocumentState> targetState(t, IWorkflowDocumentState::kDefaultIID);
        if (!targetState)
            return;
        targetState->SetSecondRecord(copy);
        ZelString version;
        GetReplicaState(url ? *url : ZelString(), nullptr, &version, nullptr, nullptr, nullptr, nullptr);
        // The version comes from the state of the local replica of that URL. When none is known,
        // the target's text is left alone and not overwritten with an empty one.
        if (!version.IsEmpty())
            targetState->SetText(version);
    }
};

class CRemoveManagementCmd : public CDocumentCommand {
public:
    explicit CRemoveManagementCmd(IZelUnknown* boss) : CDocumentCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IUIDData> which(this, IUIDData::kDefaultIID);
        // A document named in the command's UID data goes before the item list; the list counts
        // only when that data has no database.
        const UIDRef d = which && which->GetItemDataBase() ? which->GetRef() : FirstItem(this);
        InterfacePtr<IWorkflowDocumentData> data(d, IWorkflowDocumentData::kDefaultIID);
        InterfacePtr<IWorkflowDocumentState> state(d, IWorkflowDocumentState::kDefaultIID);
        // A document without a management record is left wholly untouched, its links and lock
        // state included.
        if (!data || !state || !data->HasRecord())
            return;
        IDataBase* db = d.GetDataBase();
        UIDList links;
        CollectWorkgroupLinks(db, &links, nullptr);
        // The scope lasts to the end of Do, so it covers the deletion and the cleared records
        // below as well as the loop.
        NonRecordingScope quiet(db);
        for (int32_t i = 0; i < links.Length(); ++i) {
            const UIDRef owner = FollowLinkToItem(links.GetRef(i));
            // A link whose owner is not found gives an invalid item here. The results of both
            // calls are ignored, so one such link does not keep the others from being released.
            const UIDRef item(db, owner.GetDataBase() ? GetLinkedItem(owner) : kInvalidUID);
            (void)SetFrameLockFlag(item, kFalse);
            if (InterfacePtr<IWorkgroupLinkData> values{QueryLinkData(links.GetRef(i))})
                (void)values->UpdateLinkState();
        }
        // The UID is read before the state is cleared, and the state lets go of it before the
        // object is deleted, so it never names a deleted object. The validity test covers a UID
        // whose object is already gone.
        const UID lock = state->GetSecondRecord();
        state->SetSecondRecord(kInvalidUID);
        if (lock != kInvalidUID && db->IsValidUID(lock))
            db->DeleteUID(lock);
        state->SetText(ZelString());
        data->SetRecord(kInvalidUID);
        if (InterfacePtr<IDocumentInfo> info{d, IDocumentInfo::kDefaultIID})
            info->SetWorkgroupText(ZelString());
    }
};

// The preview of one spread, written to a new private file (never to a
// fixed name in the shared folder).
class CExportSpreadPreviewCmd : public CDocumentCommand {
public:
    explicit CExportSpreadPreviewCmd(IZelUnknown* boss) : CDocumentCommand(boss) { SetTarget(kFrontDocTarget); }

protected:
    void Do() override
    {
        InterfacePtr<ISpreadPreviewData> data(this, ISpreadPreviewData::kDefaultIID);
        IDataBase* db = data ? data->GetDocument() : nullptr;
        if (!db)
            return;
        const UIDRef document(db, db->GetRootUID());
        const UID spread = NthSpread(document, data->GetSpreadIndex());
        InterfacePtr<IWorkflowUtils> utils(GetWorkflowUtils());
        ZelString path;
        // The temporary file is asked for last, so a bad spread or missing utilities leave no file
        // behind.
        if (spread == kInvalidUID || !utils || !MakeTemporaryFile(&path, nullptr, ZelString(".jpg"), document))
            return;
        // Here 1 means success. The result path is set only then, so a caller can take a path as
        // proof of a written preview, and the file is then the caller's to remove. A preview that
        // failed takes its file with it.
        if (utils->WritePreviewToFile(UIDRef(db, spread), SysFile(path.GetPlatformString())) == 1)
            data->SetResultPath(path);
        else
            DeleteLocalFile(SysFile(path.GetPlatformString()));
    }
};

// The item's bounds in the coordinates of its spread, and that spread.
bool BoundsInSpread(IDataBase* db, UID item, ZelRect* bounds, UID* spread)
{
    // The item's bounds are relative to its parent, so the climb adds the left and top of each
    // parent below the spread. Bounds of {10, 20, 30, 40} on a page whose left is 100 and top 50
    // become {110, 70, 130, 90}.
    InterfacePtr<IGeometry> g(db, item, IGeometry::kDefaultIID);
    if (!g)
        return false;
    ZelRect b = g->GetBounds();
    InterfacePtr<IHierarchy> tree(db, item, IHierarchy::kDefaultIID);
    UID parent = tree ? tree->GetParentUID() : kInvalidUID;
    // The limit of 64 levels ends the climb even if the parents form a ring.
    for (int depth = 0; parent != kInvalidUID && depth < 64; ++depth) {
        // The spread is recognised before its own bounds would be added. The result is therefore
        // not yet measured from the spread's corner; AddPlacements does that.
        if (db->GetClass(parent) == kSpreadBoss) {
            *bounds = b;
            *spread = parent;
            return true;
        }
        InterfacePtr<IGeometry> pg(db, parent, IGeometry::kDefaultIID);
        // A parent without geometry shifts nothing, but the climb goes on through it.
        if (pg) {
            const ZelRect p = pg->GetBounds();
            // Right and bottom move by the parent's left and top too, so the size stays the same.
            b = {double(b.left) + double(p.left), double(b.top) + double(p.top), double(b.right) + double(p.left),
                 double(b.bottom) + double(p.top)};
        }
        InterfacePtr<IHierarchy> up(db, parent, IHierarchy::kDefaultIID);
        parent = up ? up->GetParentUID() : kInvalidUID;
    }
    // No spread was reached, and neither output has been written.
    return false;
}

class CCreatePubInfoCmd : public CDocumentCommand {
public:
    explicit CCreatePubInfoCmd(IZelUnknown* boss) : CDocumentCommand(boss) { SetTarget(kFrontDocTarget); }

protected:
    void Do() override
    {
        const UIDRef document = FirstItem(this);
        IDataBase* db = document.GetDataBase();
        InterfacePtr<ISysFileData> result(this, ISysFileData::kDefaultIID);
        // Each run starts with a new builder, so nothing from an earlier run gets into the file.
        m_builder = InterfacePtr<IPubInfoBuilder>(CreateObjectTyped<IPubInfoBuilder>(kPubInfoBoss));
        const std::vector<UID> spreads = Spreads(document);
        if (!db || !result || !m_builder || spreads.empty())
            return FailCommand();
        m_builder->Begin();
        for (UID s : spreads) {
            InterfacePtr<IGeometry> g(db, s, IGeometry::kDefaultIID);
            // A spread without geometry is still added, with an empty size. Leaving it out would
            // shift the positions by which AddPlacements names the spreads.
            const ZelRect r = g ? g->GetBounds() : ZelRect{};
            const int32_t k = m_builder->AddSpread(r.Width(), r.Height());
            InterfacePtr<IHierarchy> tree(db, s, IHierarchy::kDefaultIID);
            double dx = 0, dy = 0;
            // The first page's top left corner becomes the origin for all pages of the spread.
            // Pages {-200, 0, 0, 300} and {0, 0, 200, 300} give dx = 200 and are written as {0, 0,
            // 200, 300} and {200, 0, 400, 300}.
            bool first = true;
            for (int32_t n = 0; tree && n < tree->GetChildCount(); ++n) {
                const UID page = tree->GetChildUID(n);
                InterfacePtr<IGeometry> pg(db, page, IGeometry::kDefaultIID);
                // A spread's children may be other things than pages. They are skipped before the
                // origin is taken, so they cannot set it.
                if (db->GetClass(page) != kPageBoss || !pg)
                    continue;
                const ZelRect q = pg->GetBounds();
                if (first) {
                    dx = -double(q.left);
                    dy = -double(q.top);
                    first = false;
                }
                m_builder->AddPage(k, {double(q.left) + dx, double(q.top) + dy, double(q.right) + dx, double(q.bottom) + dy});
            }
        }
        // This comes after the loop because frames refer to spreads that the builder must already
        // have.
        AddPlacements(document, spreads);
        ZelString path;
        if (!MakeTemporaryFile(&path, &kPubInfoBase, ZelString(".xml"), document))
            return FailCommand();
        m_builder->Write(SysFile(path.GetPlatformString()));
        result->Set(SysFile(path.GetPlatformString()));
    }

private:
    static inline const ZelString kPubInfoBase{"PubInfo"};

    // Each usable link becomes one placement, plus a frame if its item lies on one of the given
    // spreads. Do must have set m_builder and added the spreads in the same order as in this list.
    void AddPlacements(const UIDRef& document, const std::vector<UID>& spreads)
    {
        IDataBase* db = document.GetDataBase();
        UIDList links;
        CollectWorkgroupLinks(db, &links, nullptr);
        // The URL is empty when the document has no record or the record has no URL.
        const ZelString documentURL = [&] {
            InterfacePtr<IWorkflowURLData> record(GetDocumentRecordURLData(document));
            std::unique_ptr<ZelString> u(record ? record->GetURL() : nullptr);
            return u ? *u : ZelString();
        }();
        InterfacePtr<IKestrumSession> session(GetKestrumSession());
        for (int32_t i = 0; i < links.Length(); ++i) {
            InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(links.GetRef(i)));
            if (!values)
                continue;
            const ZelString url = values->GetLinkURL();
            const ZelString revision = url.IsEmpty() ? ZelString() : values->GetETag();
            const bool16 dummy = values->IsPlaced() ? kFalse : kTrue;
            const UIDRef owner = FollowLinkToItem(links.GetRef(i));
            const UID item = owner.GetDataBase() ? GetLinkedItem(owner) : kInvalidUID;
            // A link that leads to no item is dropped before anything is added for it.
            if (!owner.GetDataBase() || item == kInvalidUID)
                continue;
            ZelString reference;
            // The link is written relative to the document's URL where that works; without a
            // session, or when the call reports an error, the full URL stands in.
            if (!session || session->RelativizeLink(documentURL, url, reference) != 0)
                reference = url;
            // A placed link needs a revision, while a dummy may go without. With an empty
            // revision, an item that is placed is left out and one that is not placed is still
            // listed.
            if (reference.IsEmpty() || (revision.IsEmpty() && !dummy))
                continue;
            // The placement is added before its position is known, so an item outside the spreads,
            // such as one whose parents lead to none, is still listed, only without a frame.
            const int32_t n = m_builder->AddPlacement(reference, revision, dummy);
            ZelRect b;
            UID spread = kInvalidUID;
            if (!BoundsInSpread(db, item, &b, &spread))
                continue;
            const auto at = std::find(spreads.begin(), spreads.end(), spread);
            if (at == spreads.end())
                continue;
            InterfacePtr<IGeometry> sg(db, spread, IGeometry::kDefaultIID);
            const ZelRect s = sg ? sg->GetBounds() : ZelRect{};
            // The spread's own corner is taken off here. A left of 110 on a spread whose left is
            // -200 becomes 310.
            const ZelRect frame{double(b.left) - double(s.left), double(b.top) - double(s.top),
                                double(b.right) - double(s.left), double(b.bottom) - double(s.top)};
            // The spread is named by its position in the list, and the frame by the item's UID in
            // decimal, so UID 0x1f2 is written as "498".
            m_builder->AddFrame(int32_t(at - spreads.begin()), n, frame, ZelString(std::to_string(int32_t(item.Get()))));
        }
    }

    // Set by Do and used by AddPlacements, which does not test it for null.
    InterfacePtr<IPubInfoBuilder> m_builder;
};

} // namespace

// The classes are local to this file, so other code reaches them through these implementation IDs.
// A new command needs its line here too.
ZEL_REGISTER_IMPLEMENTATION(CCreateManagementRecordCmd, kCreateManagementRecordCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CClearLockStateCmd, kClearLockStateCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CSetWorkgroupURLCmd, kSetWorkgroupURLCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CCopyManagementDataCmd, kCopyManagementDataCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CRemoveManagementCmd, kRemoveManagementCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CExportSpreadPreviewCmd, kExportSpreadPreviewCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CCreatePubInfoCmd, kCreatePubInfoCmdImpl)

} // namespace lumerin
