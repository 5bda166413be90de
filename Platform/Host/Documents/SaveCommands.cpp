// Saving a document as commands: save 0xe07 (its file) and save as 0xe08
// (the file in ISysFileData 0xe03), the document as the item, so that a save
// is announced like a document's other changes: on the document's subject
// (protocol 0xe02) and on the application's (0xe01), the command's class as
// the change and the command as the changer, before (kNotDone) and once
// done (kDone). The file handler's Save and SaveAs run them; an observer may
// schedule another save, which then runs after this one.
#include "Platform/Host/Documents/DocumentsPart.h"

#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"

namespace host {

namespace {

constexpr ImplementationID kSaveDocCmdImpl{0x7f618};
constexpr ImplementationID kSaveAsDocCmdImpl{0x7f619};
constexpr ImplementationID kDocumentSaveAnnouncerImpl{0x7f61a};

UIDRef DocumentOf(ICommand* cmd)
{
    const UIDList* items = cmd->GetItemList();
    return items && items->Length() >= 1 ? items->GetRef(0) : UIDRef();
}

class CSaveDocCmd : public Command {
public:
    explicit CSaveDocCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        IDataBase* db = DocumentOf(this).GetDataBase();
        const SysFile* file = db ? db->GetSysFile() : nullptr;
        if (!file || file->GetPath().empty() || !db->Save())
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
    }
    ZelString* CreateName() override { return new ZelString("Save Document"); }
};

class CSaveAsDocCmd : public Command {
public:
    explicit CSaveAsDocCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        const UIDRef document = DocumentOf(this);
        InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
        InterfacePtr<ISysFileData> file(this, ISysFileData::kDefaultIID);
        if (!doc || !file || file->GetSysFile().GetPath().empty() || !document.GetDataBase()->SaveAs(file->GetSysFile()))
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        doc->SetSysFile(file->GetSysFile());
    }
    ZelString* CreateName() override { return new ZelString("Save Document As"); }
};

// A save is never undone: the undo or redo of the step it joined is not
// announced.
class CDocumentSaveAnnouncer : public CZelImplementation<ICommandAnnouncer> {
public:
    explicit CDocumentSaveAnnouncer(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Announce(ICommand* cmd) override
    {
        if (!cmd || (cmd->GetCommandState() != ICommand::kNotDone && cmd->GetCommandState() != ICommand::kDone))
            return;
        InterfacePtr<IBossIdentity> identity(cmd, IBossIdentity::kDefaultIID);
        if (!identity)
            return;
        const ClassID change = identity->GetClass();
        if (InterfacePtr<ISubject> document(DocumentOf(cmd), ISubject::kDefaultIID); document)
            document->Change(change, IID_IDOCUMENTPROTOCOL, cmd);
        InterfacePtr<IZelUnknown> utils(UtilsBoss::QueryUtils(IHostLink::kDefaultIID));
        PlugInHost* host = HostOf(utils);
        if (InterfacePtr<ISubject> list(host ? host->ApplicationObject() : nullptr, ISubject::kDefaultIID); list)
            list->Change(change, IID_IDOCUMENTLISTPROTOCOL, cmd);
    }
};

} // namespace

std::string RegisterSaveCommandsPart(HostRegistrar& r)
{
    r.Implementation<CSaveDocCmd>(kSaveDocCmdImpl);
    r.Implementation<CSaveAsDocCmd>(kSaveAsDocCmdImpl);
    r.Implementation<CDocumentSaveAnnouncer>(kDocumentSaveAnnouncerImpl);
    const uint32_t announcer = ICommandAnnouncer::kDefaultIID.Get();
    std::string e;
    e += r.Class(kSaveDocCmdBoss, kInvalidClass, {{0x1001, kSaveDocCmdImpl.Get()}, {announcer, kDocumentSaveAnnouncerImpl.Get()}});
    e += r.Class(kSaveAsDocCmdBoss, kInvalidClass,
                 {{0x1001, kSaveAsDocCmdImpl.Get()},
                  {ISysFileData::kDefaultIID.Get(), kSysFileDataImpl.Get()},
                  {announcer, kDocumentSaveAnnouncerImpl.Get()}});
    return e;
}

} // namespace host
