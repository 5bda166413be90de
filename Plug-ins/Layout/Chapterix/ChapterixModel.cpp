/*
 * Finds what the table-of-contents dialogs and actions work on and runs commands against it. Most
 * of it starts from the front document: its workspace supplies the style list and the target of
 * commands, its file is looked up in the open books, and its selection leads to a table's style.
 * Without a front document the session's workspace takes over, while the book and selection
 * lookups report false. Interfaces are asked for anew on each call and nothing is cached, so
 * results follow a change of document.
 */
#include "Plug-ins/Layout/Chapterix/ChapterixModel.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBooks.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "PluginFrame/PlugIn.h"

namespace chapterix {

namespace {

InterfacePtr<IApplication> Application()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return InterfacePtr<IApplication>(session ? session->QueryApplication() : nullptr);
}

} // namespace

UIDRef FrontDocument()
{
    Utils<IFrontDocUtils> front;
    return front ? front->GetFrontDocumentRef() : UIDRef();
}

// A document's own workspace goes before the session's, so styles are read and changed in the
// document whenever one is in front. The result is empty when neither exists.
UIDRef ActiveWorkspace()
{
    const UIDRef doc = FrontDocument();
    if (IDataBase* db = doc.GetDataBase())
        return UIDRef(db, GetWorkspaceUID(db));
    Utils<IFrontDocUtils> front;
    InterfacePtr<IZelUnknown> workspace(front ? front->QuerySessionWorkspace(IID_IZELUNKNOWN) : nullptr);
    return workspace ? GetUIDRef(workspace) : UIDRef();
}

ITOCStyleList* QueryStyleList()
{
    const UIDRef w = ActiveWorkspace();
    return w.GetDataBase() ? static_cast<ITOCStyleList*>(QueryInterfaceOrNil(InterfacePtr<IZelUnknown>(w, IID_IZELUNKNOWN),
                                                                              ITOCStyleList::kDefaultIID))
                           : nullptr;
}

bool FrontDocumentBook(ZelString* bookPath)
{
    InterfacePtr<IBookShelf> shelf(gPlugInHost, IBookShelf::kDefaultIID);
    const UIDRef doc = FrontDocument();
    InterfacePtr<IDocument> document(doc, IDocument::kDefaultIID);
    // A document never saved has no path to look for in a book's list.
    if (!shelf || !document || document->GetSysFile().GetPath().empty())
        return false;
    for (int32_t i = 0; i < shelf->GetBookCount(); ++i) {
        IBookModel* book = shelf->GetNthBook(i);
        InterfacePtr<IBookDocList> docs(book ? book->GetBookRef() : UIDRef(), IBookDocList::kDefaultIID);
        // The first book on the shelf that lists the file wins, even if a later one lists it too.
        // On false, bookPath is left untouched.
        if (docs && docs->FindDoc(document->GetSysFile()) != kInvalidUID) {
            if (bookPath)
                book->GetBookPath(bookPath);
            return true;
        }
    }
    return false;
}

IDialog* MakeDialog(uint32_t view)
{
    InterfacePtr<IDialogMgr> dialogs(Application(), IDialogMgr::kDefaultIID);
    if (!dialogs)
        return nullptr;
    RsrcSpec resource;
    resource.plugin = kChapterixPluginID;
    resource.type = 501;
    resource.id = view;
    return dialogs->CreateNewDialog(resource, IDialogMgr::kModal);
}

// Goes from the selection to a story, from the story to its table data and from there to the
// style. The style argument may be null when only the yes or no matters.
bool FindSelectedTOCStyle(UIDRef* style)
{
    const UIDRef doc = FrontDocument();
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<ISelectionManager> selection(Application(), ISelectionManager::kDefaultIID);
    if (!db || !selection)
        return false;
    UID story = kInvalidUID;
    const UIDList items = selection->GetSelectedItems();
    if (items.Length() == 1) {
        InterfacePtr<IGraphicFrameData> frame(db, items[0], IGraphicFrameData::kDefaultIID);
        InterfacePtr<ITextFrame> text(db, frame && frame->HasContent() ? frame->GetContentUID() : kInvalidUID, ITextFrame::kDefaultIID);
        story = text ? text->GetStoryUID() : kInvalidUID;
    }
    // Reached when not exactly one item is selected, or when that item is no text frame: the story
    // then comes from the text being edited.
    if (story == kInvalidUID) {
        InterfacePtr<IZelUnknown> concrete(selection->QueryConcreteSelection());
        InterfacePtr<ITextTarget> target(concrete, ITextTarget::kDefaultIID);
        InterfacePtr<ITextFocus> focus(target ? target->QueryTextFocus() : nullptr);
        InterfacePtr<ITextModel> model(focus ? focus->QueryTextModel() : nullptr);
        // A UID means something only within its own database, so text in another document than the
        // front one must not supply the story.
        if (model && ::GetDataBase(model) == db)
            story = model->GetStoryUID();
    }
    // A story still invalid needs no test of its own: it yields no mark, then no table, and the
    // check below returns false.
    InterfacePtr<IUIDReference> mark(db, story, IID_ITOCSTORYDATA);
    InterfacePtr<ITOCData> table(db, mark ? mark->GetReferenceUID() : kInvalidUID, ITOCData::kDefaultIID);
    if (!table || table->GetStyle() == kInvalidUID)
        return false;
    if (style)
        *style = UIDRef(db, table->GetStyle());
    return true;
}

void FillListRows(IControlView* box, uint32_t rowView, WidgetID textWidget, const std::vector<ZelString>& names)
{
    InterfacePtr<IPanelControlData> panel(box, IPanelControlData::kDefaultIID);
    InterfacePtr<vistrel::IListBoxController> list(box, vistrel::IListBoxController::kDefaultIID);
    InterfacePtr<IDialogMgr> dialogs(Application(), IDialogMgr::kDefaultIID);
    if (!panel || !list || !dialogs)
        return;
    // The selection is cleared while the old rows still exist, since its row numbers would mean
    // nothing once they are removed.
    list->SelectRows({}, kFalse);
    panel->RemoveAllWidgets();
    RsrcSpec rsrc;
    rsrc.plugin = kChapterixPluginID;
    rsrc.type = 501;
    rsrc.id = rowView;
    for (const ZelString& name : names) {
        InterfacePtr<IControlView> row(dialogs->CreateWidgetFromView(rsrc));
        if (!row)
            continue;
        if (InterfacePtr<ITextControlData> text{vistrel::FindWidgetBelow(row, textWidget), ITextControlData::kDefaultIID})
            text->SetString(name);
        panel->AddWidget(row);
    }
}

ZelString Translated(const char* key)
{
    ZelString s(key);
    s.Translate();
    return s;
}

// Aims the command at the active workspace as its only item. Returns 1 when there is no command or
// no workspace, otherwise the result of ProcessCommand.
int32_t RunOnWorkspace(ICommand* cmd)
{
    const UIDRef w = ActiveWorkspace();
    if (!cmd || !w.GetDataBase())
        return 1;
    cmd->SetItemList(UIDList(w.GetDataBase(), std::vector<UID>{w.GetUID()}));
    return CmdUtils::ProcessCommand(cmd);
}

} // namespace chapterix
