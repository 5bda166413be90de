// Loading composite fonts from a document file: the source is the open
// document of that file, else the file opened for the load and closed again.
// Each font of the source's list other than its root entry whose name the
// destination's list lacks is made there by the composite-font plug-in's
// create command, from a description that carries the source font's
// components with their families found (or added) by name in the
// destination's font list, so no UID of the source's database reaches the
// destination's. A name the destination has already keeps its font.
//
// Data on the command: the file (ISysFileData 0xe03), the choice (IIntData
// 0x1002; 7 composite fonts, 8 every CJK list: here its composite fonts),
// the destination workspace (IUIDData 0x1004, else the item list's first).
// The creations run as one command sequence: a failure puts all back.
#include "Platform/Host/Text/CompositeFontLoad.h"

#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

namespace host {
namespace {

constexpr int32_t kChoiceCompositeFonts = 7;
constexpr int32_t kChoiceAllCJKLists = 8;

PlugInHost* Host() { return HostOf(Utils<ICmdUtils>()); }

// The open document of the file, one reference; null when none is.
IDocument* QueryOpenDocument(const SysFile& file)
{
    PlugInHost* host = Host();
    InterfacePtr<ISession> session(host ? host->HostObject() : nullptr, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    for (int32_t i = 0; app && i < app->CountDocuments(); ++i) {
        InterfacePtr<IDocument> doc(app->QueryNthDocument(i));
        if (doc && !doc->GetSysFile().GetPath().empty() && doc->GetSysFile().GetPath() == file.GetPath())
            return doc.forget();
    }
    return nullptr;
}

ZelString FamilyName(IDataBase* db, UID family)
{
    InterfacePtr<IFontFamily> f(db, family, IFontFamily::kDefaultIID);
    return f ? f->GetFamilyName() : ZelString();
}

class CLoadCompositeFontsCmd final : public Command {
public:
    explicit CLoadCompositeFontsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ISysFileData> file(this, ISysFileData::kDefaultIID);
        InterfacePtr<IIntData> choice(this, IIntData::kDefaultIID);
        if (!file || !choice)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        if (choice->Get() != kChoiceCompositeFonts && choice->Get() != kChoiceAllCJKLists)
            return;
        UIDRef destination;
        if (InterfacePtr<IUIDData> data{this, IUIDData::kDefaultIID})
            destination = data->GetRef();
        if (!destination.GetDataBase() || destination.GetUID() == kInvalidUID)
            if (const UIDList* items = GetItemList(); items && items->Length() > 0)
                destination = items->GetRef(0);
        if (!destination.GetDataBase())
            return ErrorUtils::ZelSetGlobalErrorCode(1);

        InterfacePtr<IDocument> source(QueryOpenDocument(file->GetSysFile()));
        UIDRef opened;
        if (!source) {
            InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
            if (!handler || handler->Open(file->GetSysFile(), &opened) != 0 || !opened.GetDataBase())
                return ErrorUtils::ZelSetGlobalErrorCode(1);
            source = InterfacePtr<IDocument>(opened, IDocument::kDefaultIID);
        }
        const int32_t result = source ? Load(source.get(), destination) : 1;
        source = InterfacePtr<IDocument>();
        if (opened.GetDataBase())
            if (InterfacePtr<IDocFileHandler> handler{CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss)})
                handler->Close(opened, IDocFileHandler::kSuppressUI, kFalse, kTrue);
        if (result != 0)
            ErrorUtils::ZelSetGlobalErrorCode(result);
    }
    ZelString* CreateName() override { return new ZelString("Load Composite Fonts"); }

private:
    int32_t Load(IDocument* source, const UIDRef& destination)
    {
        IDataBase* from = source->GetDocDataBase();
        IDataBase* into = destination.GetDataBase();
        InterfacePtr<ICompositeFontList> sourceList(from, source->GetDocWorkSpace(), ICompositeFontList::kDefaultIID);
        InterfacePtr<ICompositeFontList> list(into, destination.GetUID(), ICompositeFontList::kDefaultIID);
        InterfacePtr<IFontFamilyList> families(into, destination.GetUID(), IFontFamilyList::kDefaultIID);
        if (!sourceList || !list || !families)
            return 0; // nothing of the kind to load
        Utils<ICmdUtils> cmds;
        ICommandSequence* seq = cmds ? cmds->BeginCommandSequence() : nullptr;
        if (!seq)
            return 1;
        seq->SetName("Load Composite Fonts");
        const UID root = sourceList->GetRootStyleUID();
        for (int32_t i = 0; i < sourceList->GetNumStyles(); ++i) {
            const UID uid = sourceList->GetNthStyle(i);
            InterfacePtr<ICompositeFontData> font(from, uid, ICompositeFontData::kDefaultIID);
            if (uid == root || !font || list->FindEntryByName(font->GetName()) != kInvalidUID)
                continue;
            if (Create(*font, from, *families, destination) != 0) {
                cmds->AbortCommandSequence(seq);
                return 1;
            }
        }
        return cmds->EndCommandSequence(seq);
    }
    static int32_t Create(ICompositeFontData& font, IDataBase* from, IFontFamilyList& families, const UIDRef& destination)
    {
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kCreateCompositeFontCmdBoss));
        InterfacePtr<ICompositeFontData> description(cmd, ICompositeFontData::kDefaultIID);
        if (!cmd || !description)
            return 1;
        description->SetName(font.GetName());
        description->CopyComponentsFrom(&font);
        for (int32_t k = 0; k < description->CountComponents(); ++k)
            if (InterfacePtr<ICompositeFontComponent> c{description->QueryComponent(k)}) {
                const ZelString family = FamilyName(from, c->GetFontUID());
                c->SetFontUID(family.IsEmpty() ? kInvalidUID : families.GetFontFamilyUID(family, 1));
            }
        cmd->SetItemList(UIDList(destination.GetDataBase(), {destination.GetUID()}));
        return cmds->ProcessCommand(cmd);
    }
};

} // namespace

std::string RegisterCompositeFontLoadPart(HostRegistrar& r)
{
    r.Implementation<CLoadCompositeFontsCmd>(kLoadCompositeFontsCmdImpl);
    return r.Class(kLoadCompositeFontsCmdBoss, kInvalidClass,
                   {{ICommand::kDefaultIID.Get(), kLoadCompositeFontsCmdImpl.Get()},
                    {ISysFileData::kDefaultIID.Get(), kSysFileDataImpl.Get()},
                    {IIntData::kDefaultIID.Get(), kIntDataImpl.Get()},
                    {IUIDData::kDefaultIID.Get(), kUIDDataImpl.Get()}});
}

} // namespace host
