/*
 * Passes a story's edits on to the break record store, and sees to it that stories have the strand
 * that does so. Insertions and deletions reach the strand from the host, attribute changes through
 * ComposerAttributeResponder; each goes to the store under m_identity and is then counted by
 * Touched. That identity is set by SetStory or by a read, so one of them has to come before the
 * edits. New stories get their strand by a command, stories of older documents directly in one
 * transaction.
 */
#include "Required/Linwright/strand/ComposerStrand.h"

#include "Required/Linwright/LinwrightIDs.h"
#include "Required/Linwright/composer/ComposerContext.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IStorySignalData.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"

namespace linwright {

namespace {

// Before this format a document's stories carried no composer strand.
constexpr VersionID kStrandFormat{kLinwrightPlugInID, 4, 0};
constexpr VersionID kCurrentFormat{kLinwrightPlugInID, 4, 3};

// The caller owns the reference returned and must release it; null means no model or no such
// strand.
ComposerStrand* ComposerStrandOf(ITextModel* model)
{
    // The class's IStrand is ours, so the object is a ComposerStrand.
    IZelUnknown* found = model ? model->QueryStrand(kComposerStrandBoss, IStrand::kDefaultIID) : nullptr;
    return found ? static_cast<ComposerStrand*>(static_cast<IStrand*>(found)) : nullptr;
}

} // namespace

bool AddComposerStrand(const UIDRef& story)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddStrandCmdBoss));
    InterfacePtr<IUIDData> target(cmd, IUIDData::kDefaultIID);
    InterfacePtr<IClassIDData> kind(cmd, IClassIDData::kDefaultIID);
    if (!cmd || !target || !kind)
        return false;
    target->Set(story);
    kind->Set(kComposerStrandBoss);
    // ProcessCommand answers 0 for success.
    return CmdUtils::ProcessCommand(cmd) == 0;
}

// The context may come back null; every use tests for it, and the strand then still counts its
// edits.
ComposerStrand::ComposerStrand(IZelUnknown* boss) : CZelImplementation(boss), m_context(AcquireComposerContext()) {}

ComposerStrand::~ComposerStrand()
{
    // A story's strand goes with the story (or its document): the cache
    // forgets what it kept of it.
    Forget();
    // Released only after Forget, which still needs the context's store, and only if the
    // constructor acquired one.
    if (m_context)
        ReleaseComposerContext();
}

void ComposerStrand::Forget()
{
    // The identity has no database until a story is set or read, so a strand that never had one
    // has nothing to forget.
    if (m_context && m_identity.db)
        m_context->Store().StoryGone(m_identity);
}

void ComposerStrand::Touched()
{
    // The count itself is never interpreted here; it changes so that the stored bytes differ after
    // each edit.
    ++m_edits;
    ZelUnknownDirty();
}

void ComposerStrand::SetStory(UID story)
{
    // This must run before m_identity is replaced below, since Forget drops the records kept under
    // the old key.
    if (m_story != story)
        Forget();
    m_story = story;
    m_identity = story != kInvalidUID ? ComposerStoryIdentity(::GetDataBase(this), story) : StoryIdentity{};
    m_live = true;
    ZelUnknownDirty();
}

void ComposerStrand::TextInserted(int32_t index, int32_t count)
{
    if (count <= 0)
        return;
    if (m_context)
        m_context->Store().TextInserted(m_identity, index, count);
    // Reached with or without a context, so the section is marked changed either way.
    Touched();
}

std::unique_ptr<StrandPiece> ComposerStrand::TextDeleted(int32_t index, int32_t count)
{
    if (count > 0) {
        if (m_context)
            m_context->Store().TextDeleted(m_identity, index, count);
        Touched();
    }
    // A piece is returned even for a count of zero, which neither tells the store nor marks the
    // strand changed.
    return std::make_unique<ComposerUndeletePiece>(UIDRef(::GetDataBase(this), m_story), count);
}

void ComposerStrand::AttributesChanging(int32_t index, int32_t count)
{
    if (count <= 0)
        return;
    if (m_context)
        m_context->Store().TextChanged(m_identity, index, count);
    Touched();
}

void ComposerStrand::ReadWrite(IZelStream* s, ImplementationID)
{
    // Forget comes before the transfer so that it uses the identity held until now. The first read
    // of a new object finds m_live false and forgets nothing; it only sets the flag for later
    // reads.
    if (s->IsReading()) {
        // Read back into a live strand: an undo or redo put the story's
        // text or attributes back without telling any strand.
        if (m_live)
            Forget();
        m_live = true;
    }
    // The same two calls read and write, so their order is the stored layout: the story reference,
    // then the counter.
    s->XferReference(m_story);
    s->XferInt32(m_edits);
    // Rebuilt only after the transfer, because the key comes from the story just read.
    if (s->IsReading())
        m_identity = m_story != kInvalidUID ? ComposerStoryIdentity(::GetDataBase(this), m_story) : StoryIdentity{};
}

void ComposerNewStoryResponder::Respond(ISignalMgr* mgr)
{
    InterfacePtr<IStorySignalData> data(mgr, IStorySignalData::kDefaultIID);
    const UIDRef story = data ? data->GetStory() : UIDRef();
    InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
    if (model)
        (void)AddComposerStrand(story);
}

LinwrightNewStoryRespService::LinwrightNewStoryRespService(IZelUnknown* boss)
    : CServiceProvider(boss, kNewStorySignalResponderService)
{
}

void LinwrightNewStoryRespService::GetName(ZelString* name)
{
    if (name)
        *name = ZelString("LinwrightNewStoryRespService");
}

void ComposerAttributeResponder::Respond(ISignalMgr* mgr)
{
    InterfacePtr<ITextRangeData> range(mgr, ITextRangeData::kDefaultIID);
    InterfacePtr<IUIDListData> items(mgr, IUIDListData::kDefaultIID);
    // The same service tells of inserted text (no attribute data): the
    // strand hears insertions as a strand already.
    InterfacePtr<IAttributeListData> attributes(mgr, IAttributeListData::kDefaultIID);
    // Only a signal about exactly one item with at least one range goes further.
    if (!range || !items || !attributes || range->GetRangeCount() == 0 || items->GetRef().Length() != 1)
        return;
    InterfacePtr<ITextModel> model(items->GetRef().GetRef(0), ITextModel::kDefaultIID);
    if (ComposerStrand* strand = ComposerStrandOf(model)) {
        strand->AttributesChanging(range->GetStart(0), range->GetLength(0));
        // Gives back the reference that ComposerStrandOf took.
        strand->Release();
    }
}

void ComposerDocumentResponder::Respond(ISignalMgr* mgr)
{
    InterfacePtr<IDocumentSignalData> data(mgr, IDocumentSignalData::kDefaultIID);
    const UIDRef ref = data ? data->GetDocument() : UIDRef();
    InterfacePtr<IDocument> document(ref, IDocument::kDefaultIID);
    IDataBase* db = ref.GetDataBase();
    if (!document || !db)
        return;
    // A file holding nothing of ours reads as format 0.0, brought to ours.
    VersionID stored{kLinwrightPlugInID, 0, 0}, converted = kCurrentFormat;
    // If no stored format is found, stored stays at 0.0 and converted at the current format, so
    // the document goes on to get its strands.
    if (document->GetStoredFormat(kLinwrightPlugInID, &stored))
        (void)document->GetConvertedFormat(kLinwrightPlugInID, &converted);
    // A document stored as 3.9 passes, one stored as 4.0 or 4.1 returns here, as does one whose
    // converted format is not 4.3.
    if (converted != kCurrentFormat || !(stored < kStrandFormat))
        return;
    std::vector<UID> stories = db->UIDsOfClass(kTextStoryBoss);
    // One bracket, no undo step: the strands belong to the opening.
    Utils<ICmdUtils> cmds;
    // The previous recording state is kept and put back after the transaction ends.
    const int32_t recording = cmds ? cmds->SetRecordingState(db, 0) : 0;
    db->BeginTransaction("Composer Conversion");
    for (UID story : stories) {
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        if (!model)
            continue;
        // The query only checks for an existing strand, so its reference is released at once and
        // the story does not get a second one.
        if (ComposerStrand* strand = ComposerStrandOf(model))
            strand->Release();
        else
            (void)model->AddStrand(kComposerStrandBoss);
    }
    db->EndTransaction();
    if (cmds)
        (void)cmds->SetRecordingState(db, recording);
}

} // namespace linwright

// The strand is registered as persistent because it has stored data, transferred by ReadWrite; the
// responders and the service keep none.
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(linwright::ComposerStrand, kComposerStrandImpl)
ZEL_REGISTER_IMPLEMENTATION(linwright::ComposerNewStoryResponder, kComposerNewStoryResponderImpl)
ZEL_REGISTER_IMPLEMENTATION(linwright::LinwrightNewStoryRespService, kLinwrightNewStoryRespServiceImpl)
ZEL_REGISTER_IMPLEMENTATION(linwright::ComposerAttributeResponder, kComposerAttributeResponderImpl)
ZEL_REGISTER_IMPLEMENTATION(linwright::ComposerDocumentResponder, kComposerDocumentResponderImpl)
