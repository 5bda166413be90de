/*
 * Do wraps the whole load in a command sequence and ends or aborts it by the answer of
 * LoadStyleTable. LoadStyleTable gets hold of the source document, sizes the progress bar with
 * CountStyles and passes the lists one by one to the derived LoadNameList until one asks to stop.
 * ListsOfChoice feeds both the counting and the loading, so a new choice is added there once. The
 * bar exists only between StartProgressBar and StopProgressBar, and a source opened here is closed
 * before LoadStyleTable returns from a finished or stopped load.
 */
#include "Shared/Quillet/CLoadStyleNameTableCmd.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Shared/Quillet/QuilletPlugIn.h"

#include "PluginFrame/PlugIn.h"

namespace quillet {

namespace {

// Wrapped in ZelIID, these are the interface IDs that LoadNameList receives.
constexpr uint32_t kParagraphStyleList = 0x21a;
constexpr uint32_t kCharacterStyleList = 0x219;
constexpr uint32_t kList0xcd12 = 0xcd12;
constexpr uint32_t kCompositeFontList = 0xcb04;
constexpr uint32_t kList0x11603 = 0x11603;

// Null when there is no session; otherwise the returned pointer owns the reference from
// QueryApplication.
InterfacePtr<IApplication> Application()
{
    InterfacePtr<ISession> session(QuilletHost(), ISession::kDefaultIID);
    return InterfacePtr<IApplication>(session ? session->QueryApplication() : nullptr);
}

// The open document whose file is `file`, one reference; null when none.
IDocument* QueryOpenDocument(IApplication* application, const SysFile& file)
{
    // The null check sits in the loop condition, so a missing application simply yields no
    // document.
    for (int32_t i = 0; application && i < application->CountDocuments(); ++i) {
        IDocument* document = application->QueryNthDocument(i);
        // An empty path never matches; otherwise a command without a file could pick an open
        // document that has no path either. The match leaves with its reference, while the others
        // are released below.
        if (document && !file.GetPath().empty() && document->GetSysFile().GetPath() == file.GetPath())
            return document;
        if (document)
            document->Release();
    }
    return nullptr;
}

// Style counts include the root style of the table, which a loader may well skip, so the sum is an
// upper bound for the bar and not the number of styles copied.
int32_t CountList(IDataBase* db, UID workspace, uint32_t list)
{
    switch (list) {
    case kParagraphStyleList:
    case kCharacterStyleList:
        if (InterfacePtr<IStyleNameTable> styles{db, workspace, ZelIID(list)})
            return styles->GetNumStyles();
        return 0;
    case 0x4204:
    case 0x4209:
    case 0x4207:
        if (InterfacePtr<ICJKTableList> tables{db, workspace, ZelIID(list)})
            return tables->Count();
        return 0;
    default:
        // The lists whose kinds this host does not keep (0xcd12, 0x11603)
        // and the composite fonts, whose list has no count: none to load.
        return 0;
    }
}

} // namespace

// Takes the raw integer from the command's data. A value outside the enum, such as 10, gives no
// lists, so the load runs through without calling LoadNameList and counts as successful.
std::vector<ZelIID> ListsOfChoice(int32_t choice)
{
    switch (choice) {
    case ILoadStyleCmdData::kParagraphStyles: return {ZelIID(kParagraphStyleList)};
    case ILoadStyleCmdData::kCharacterStyles: return {ZelIID(kCharacterStyleList)};
    case ILoadStyleCmdData::kParagraphAndCharacter: return {ZelIID(kParagraphStyleList), ZelIID(kCharacterStyleList)};
    case ILoadStyleCmdData::kList0xcd12: return {ZelIID(kList0xcd12)};
    case ILoadStyleCmdData::kMojikumiTables: return {IMojikumiTableList::kDefaultIID};
    case ILoadStyleCmdData::kTsumeTables: return {ITsumeTableList::kDefaultIID};
    case ILoadStyleCmdData::kKinsokuTables: return {IKinsokuTableList::kDefaultIID};
    case ILoadStyleCmdData::kCompositeFonts: return {ZelIID(kCompositeFontList)};
    case ILoadStyleCmdData::kCJKTablesAndFonts:
        return {ZelIID(kList0xcd12), IMojikumiTableList::kDefaultIID, ITsumeTableList::kDefaultIID,
                IKinsokuTableList::kDefaultIID, ZelIID(kCompositeFontList)};
    case ILoadStyleCmdData::kList0x11603: return {ZelIID(kList0x11603)};
    default: return {};
    }
}

CLoadStyleNameTableCmd::CLoadStyleNameTableCmd(IZelUnknown* boss) : Command(boss) {}

// A bar belongs to the load that shows it: a copy starts without one (two
// owners of one bar would close it twice).
CLoadStyleNameTableCmd::CLoadStyleNameTableCmd(const CLoadStyleNameTableCmd& other)
    : Command(other), fLoadedItems(other.fLoadedItems), fProgressPosition(other.fProgressPosition)
{
}

// The left-hand object keeps whatever bar it has; only the loaded items and the position are taken
// over. It is written out because a unique_ptr member cannot be copied.
CLoadStyleNameTableCmd& CLoadStyleNameTableCmd::operator=(const CLoadStyleNameTableCmd& other)
{
    if (this != &other) {
        fLoadedItems = other.fLoadedItems;
        fProgressPosition = other.fProgressPosition;
    }
    return *this;
}

CLoadStyleNameTableCmd::~CLoadStyleNameTableCmd() = default;

void CLoadStyleNameTableCmd::Do()
{
    Utils<ICmdUtils> cmds;
    ICommandSequence* sequence = cmds ? cmds->BeginCommandSequence() : nullptr;
    // Nothing has been started at this point, so there is nothing to end or abort.
    if (!sequence)
        return;
    ZelString name;
    GetName(&name);
    sequence->SetName(name);
    // Every path after BeginCommandSequence must reach exactly one of the two calls below.
    // LoadStyleTable therefore reports by return value, and any nonzero answer aborts.
    if (LoadStyleTable() != 0)
        cmds->AbortCommandSequence(sequence); // everything loaded so far goes back
    else
        cmds->EndCommandSequence(sequence);
}

// Builds "Load Style" from the capitalised simple name, so overriding GetSimpleName also changes
// the undo name. The string is allocated here and handed to the caller.
ZelString* CLoadStyleNameTableCmd::CreateName()
{
    auto* name = new ZelString("Load ");
    name->Append(GetSimpleName(kTrue).GetPlatformString());
    return name;
}

ZelString CLoadStyleNameTableCmd::GetSimpleName(bool16 capitalised) { return ZelString(capitalised ? "Style" : "style"); }

UIDRef CLoadStyleNameTableCmd::GetDestination()
{
    InterfacePtr<IUIDData> destination(this, IUIDData::kDefaultIID);
    return destination ? destination->GetRef() : UIDRef(nullptr, kInvalidUID);
}

int32_t CLoadStyleNameTableCmd::LoadStyleTable()
{
    InterfacePtr<ISysFileData> fileData(this, ISysFileData::kDefaultIID);
    InterfacePtr<IIntData> choiceData(this, IIntData::kDefaultIID);
    if (!fileData || !choiceData)
        return 1;
    const SysFile file = fileData->GetSysFile();
    const int32_t choice = choiceData->Get();
    InterfacePtr<IApplication> application = Application();
    if (!application)
        return 1;

    // The source: an open document of that file, else the file opened now
    // (and closed again at the end).
    InterfacePtr<IDocument> source(QueryOpenDocument(application.get(), file));
    // Remembers who opened the source: a document the user already had open must stay open after
    // the load.
    bool opened = false;
    if (!source) {
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> open(cmds ? cmds->CreateCommand(kOpenFileCmdBoss) : nullptr);
        InterfacePtr<IOpenFileCmdData> data(open, IOpenFileCmdData::kDefaultIID);
        if (!open || !data)
            return 1;
        data->Set(file, IDocFileHandler::kSuppressUI, 1, 0);
        const int32_t error = cmds->ProcessCommand(open);
        const UIDList* items = open->GetItemList();
        // An open command that succeeds without delivering an item counts as a failure too, and
        // then gives 1, since its own code of 0 would make Do commit.
        if (error != 0 || !items || items->Length() < 1) {
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            return error != 0 ? error : 1;
        }
        source = InterfacePtr<IDocument>(items->GetDataBase(), (*items)[0], IDocument::kDefaultIID);
        if (!source)
            return 1;
        opened = true;
    }

    fLoadedItems.clear();
    fProgressPosition = 0;
    // Must come before the loop, because ProgressBarInAction does nothing and reports no cancel
    // while there is no bar. The unchecked cast is harmless for unknown choices: they fall to the
    // default case and count 0.
    StartProgressBar(CountStyles(source.get(), ILoadStyleCmdData::LoadChoice(choice)));
    bool16 stopped = kFalse;
    IDataBase* sourceDB = source->GetDocDataBase();
    // The assignment inside the condition is intended: stopped keeps the last answer for the code
    // after the loop, and the first true one skips the remaining lists.
    for (ZelIID list : ListsOfChoice(choice))
        if ((stopped = LoadNameList(source.get(), sourceDB, list)))
            break;
    StopProgressBar();
    if (stopped)
        ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kSuccess); // a cancel shows no error

    if (opened) {
        // The reference for closing is made from the database while the document is still held.
        const UIDRef document(sourceDB, sourceDB ? sourceDB->GetRootUID() : kInvalidUID);
        InterfacePtr<IDocFileHandlerRegistry> handlers(QuilletHost(), IDocFileHandlerRegistry::kDefaultIID);
        InterfacePtr<IDocFileHandler> handler(handlers ? handlers->QueryHandler(document) : nullptr);
        // Dropped before Close, so that this method holds no interface on the document while it is
        // being closed.
        source = InterfacePtr<IDocument>();
        if (handler)
            handler->Close(document, IDocFileHandler::kSuppressUI, kTrue, kTrue);
    }
    return stopped ? 1 : 0;
}

// With the base name the title reads "Loading styles...". A bar left from before is destroyed by
// the assignment.
void CLoadStyleNameTableCmd::StartProgressBar(int32_t count)
{
    ZelString title("Loading ");
    title.Append(GetSimpleName(kFalse).GetPlatformString());
    title.Append("s...");
    fProgressBar = std::make_unique<RangeProgressBar>(title, 0, count);
}

bool16 CLoadStyleNameTableCmd::ProgressBarInAction(int32_t done)
{
    if (!fProgressBar)
        return kFalse;
    fProgressBar->SetPosition(done);
    ZelString task("Number of ");
    task.Append(GetSimpleName(kFalse).GetPlatformString());
    task.Append("s loaded: ^1");
    task.SetTranslatable(kTrue);
    // Translated while the placeholder ^1 is still in the text, so that one entry serves all
    // counts; the number goes in afterwards. For done = 3 the result is "Number of styles loaded:
    // 3".
    task.Translate();
    const ZelString count = ZelString::AsNumber(done);
    ReplaceStringParameters(&task, &count);
    fProgressBar->SetTaskText(task);
    return fProgressBar->WasCancelled();
}

void CLoadStyleNameTableCmd::StopProgressBar() { fProgressBar.reset(); }

// For choice 2, a source with two paragraph styles and one character style gives 3 + 2 = 5, each
// table adding its root style. Lists that CountList cannot count add 0.
int32_t CLoadStyleNameTableCmd::CountStyles(IDocument* source, ILoadStyleCmdData::LoadChoice choice)
{
    IDataBase* db = source ? source->GetDocDataBase() : nullptr;
    const UID workspace = source ? source->GetDocWorkSpace() : kInvalidUID;
    int32_t count = 0;
    for (ZelIID list : ListsOfChoice(choice))
        count += CountList(db, workspace, list.Get());
    return count;
}

} // namespace quillet
