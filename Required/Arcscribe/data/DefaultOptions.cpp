// The type-on-path defaults of the session's and each document's workspace
// and "Set ZYP Options", which changes them with undo.
//
// Safe form: what is stored is always valid (a stream or a merge may hold
// anything); a field the command's data leaves at its mixed marker keeps the
// current default.
#include "Required/Arcscribe/data/IArcscribeData.h"

#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Arcscribe/ArcscribeIDs.h"

namespace arcscribe {

namespace {

// Keeps one set of options on a workspace and changes it through an undoable command. The command
// reads its wishes and a document reference from its data interface, finds the defaults that
// reference names, merges the wishes into them and stores the result. It remembers the sets before
// and after, so undo and redo simply store one or the other. The reference is resolved anew at
// each step, and no pointer to the defaults is kept in between.
class CZYPDefaultOptions final : public CZelImplementation<IZYPDefaultOptions> {
public:
    explicit CZYPDefaultOptions(IZelUnknown* boss) : CZelImplementation(boss) {}

    void Set(const ArcscribeOptions& options) override
    {
        m_options = options.MakeValid();
        MarkDirty();
    }
    const ArcscribeOptions* GetPtr() override { return &m_options; }
    void Get(ArcscribeOptions& out) override { out = m_options; }
    void ReadWrite(IZelStream* s, ImplementationID) override
    {
        m_options.ReadWrite(s);
        // After a failed read the half-filled fields are dropped for the built-in defaults; after
        // a good one they are still corrected, for example spacing 2000 to 800. Writing leaves the
        // member alone.
        if (s->IsReading())
            m_options = s->GetStreamState() != kStreamStateGood ? ArcscribeOptions() : m_options.MakeValid();
    }

private:
    ArcscribeOptions m_options;
};

class CZYPSetOptionsCmdData final : public CZelImplementation<IZYPSetOptionsCmdData> {
public:
    explicit CZYPSetOptionsCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}

    // Stored as given, without MakeValid: the mixed markers have to reach the merge in the
    // command.
    void Set(int32_t effect, int32_t align, int32_t toPath, int16_t spacing, int16_t flip, const UIDRef& document) override
    {
        m_options.SetEffect(effect);
        m_options.SetAlign(align);
        m_options.SetToPath(toPath);
        m_options.SetSpacing(spacing);
        m_options.SetFlip(flip);
        m_document = document;
    }
    void GetOptions(ArcscribeOptions& out) override { out = m_options; }
    // A new copy that the caller owns and must delete; changes to it do not reach the command's
    // data.
    ArcscribeOptions* QueryOptions() override { return new ArcscribeOptions(m_options); }
    const UIDRef* GetReferencePtr() override { return &m_document; }

private:
    // Mixed from the start, so a command whose data were never set keeps the current defaults.
    ArcscribeOptions m_options = ArcscribeOptions::Mixed();
    UIDRef m_document;
};

// The defaults a reference names: the document's workspace's, or the
// session workspace's for the invalid reference. One reference.
IZYPDefaultOptions* QueryDefaults(const UIDRef& document)
{
    // A reference lacking either its database or its UID counts as the application's.
    if (document.GetDataBase() == nullptr || document.GetUID() == kInvalidUID) {
        Utils<IFrontDocUtils> utils;
        return utils ? static_cast<IZYPDefaultOptions*>(utils->QuerySessionWorkspace(IZYPDefaultOptions::kDefaultIID))
                     : nullptr;
    }
    InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
    if (!doc)
        return nullptr;
    InterfacePtr<IZYPDefaultOptions> defaults(document.GetDataBase(), doc->GetDocWorkSpace(), IZYPDefaultOptions::kDefaultIID);
    // Hands the reference on to the caller, which has to release it; without forget() it would be
    // released on return.
    return defaults.forget();
}

class CSetZYPOptionsCmd final : public Command {
public:
    explicit CSetZYPOptionsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IZYPSetOptionsCmdData> data(this, IZYPSetOptionsCmdData::kDefaultIID);
        if (!data)
            return;
        InterfacePtr<IZYPDefaultOptions> defaults(QueryDefaults(*data->GetReferencePtr()));
        if (!defaults)
            return;
        // Taken before Set, as it is what Undo restores.
        defaults->Get(m_old);
        ArcscribeOptions wanted;
        data->GetOptions(wanted);
        // Merged first, so that markers are replaced by current values, then made valid. Old 1, 4,
        // 3, 0, 0 with only effect 2 and spacing -35 wanted gives 2, 4, 3, -35, 0.
        m_new = m_old.MergedWith(wanted).MakeValid();
        defaults->Set(m_new);
        // Reached only after the defaults were changed. After an early return, undo, redo and the
        // notification do nothing.
        m_done = true;
    }
    void Undo() override { Store(m_old); }
    void Redo() override { Store(m_new); }
    void DoNotify() override
    {
        if (!m_done)
            return;
        InterfacePtr<IZYPDefaultOptions> defaults(QueryDefaults(Reference()));
        // The subject is asked of the same object that holds the defaults, so observers attached
        // to that workspace hear of the change.
        InterfacePtr<ISubject> subject(defaults ? static_cast<ISubject*>(defaults->QueryInterface(ISubject::kDefaultIID)) : nullptr);
        if (subject)
            subject->Change(kSetZYPOptionsCmdBoss, IZYPDefaultOptions::kDefaultIID, this);
    }
    // The application's defaults live in the session workspace's database;
    // a document's in the document's.
    void SetUpTarget() override
    {
        // Depends only on the command's data, not on anything Do has stored. Without defaults the
        // target is left as it is.
        InterfacePtr<IZYPDefaultOptions> defaults(QueryDefaults(Reference()));
        if (IDataBase* db = defaults ? ::GetDataBase(defaults.get()) : nullptr)
            SetTargetDataBase(db);
    }
    ZelString* CreateName() override { return new ZelString("Set ZYP Options"); }

private:
    UIDRef Reference()
    {
        InterfacePtr<IZYPSetOptionsCmdData> data(this, IZYPSetOptionsCmdData::kDefaultIID);
        return data ? *data->GetReferencePtr() : UIDRef();
    }
    // Writes the whole remembered set rather than merging again, so a redo gives the same result
    // as the first run.
    void Store(const ArcscribeOptions& options)
    {
        if (!m_done)
            return;
        if (InterfacePtr<IZYPDefaultOptions> defaults{QueryDefaults(Reference())})
            defaults->Set(options);
    }

    ArcscribeOptions m_old, m_new;
    bool m_done = false;
};

} // namespace

} // namespace arcscribe

// Only the defaults are registered as persistent: they are saved with their workspace, while the
// command and its data have no stored form.
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(arcscribe::CZYPDefaultOptions, kZYPDefaultOptionsImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPSetOptionsCmdData, kZYPSetOptionsCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CSetZYPOptionsCmd, kSetZYPOptionsCmdImpl)
