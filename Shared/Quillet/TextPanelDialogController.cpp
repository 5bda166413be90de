// Text dialogs' controller: resets and validation through the target server.
#include "Shared/Quillet/TextPanelDialogController.h"

#include "Shared/Quillet/CTargetServer.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

namespace quillet {

namespace {

// The style table of the kind in the front document's workspace, else in
// the session's; one reference, or null.
IStyleNameTable* QueryFrontStyleTable(bool16 paragraph)
{
    const ZelIID iid = paragraph ? IStyleNameTable::kDefaultIID : IID_ICHARSTYLENAMETABLE;
    Utils<IFrontDocUtils> front;
    if (!front)
        return nullptr;
    // With a document in front, its workspace alone decides: if the table is missing there, the
    // answer is null and the session is not tried.
    if (InterfacePtr<IDocument> document(front->QueryFrontDocument()); document)
        return static_cast<IStyleNameTable*>(InstantiateOrNil(document->GetDocDataBase(), document->GetDocWorkSpace(), iid));
    return static_cast<IStyleNameTable*>(front->QuerySessionWorkspace(iid));
}

// The boss's target server, one reference; null when it has none.
IObserver* QueryServer(const IZelUnknown* boss)
{
    return static_cast<IObserver*>(QueryInterfaceOrNil(boss, IID_ITEXTTARGETSERVER));
}

} // namespace

WidgetID TextPanelDialogController::ValidateFields()
{
    if (InterfacePtr<IStyleInfo> style(this, IStyleInfo::kDefaultIID); style) {
        InterfacePtr<IStyleNameTable> table(QueryFrontStyleTable(style->IsParagraphStyle()));
        // Without a table nothing can be said about the name, so the server is not told.
        if (table && table->FindEntryByName(style->GetName()) == kInvalidUID) {
            if (InterfacePtr<ISubject> subject(this, ISubject::kDefaultIID); subject)
                subject->Change(kWidgetChangedChange, IID_ITEXTTARGETSERVER, nullptr);
        }
    }
    // The notice above does not affect the answer, which is the base's in every case.
    return vistrel::CDialogController::ValidateFields();
}

IObserver* TextPanelDialogController::QueryFirstServer()
{
    InterfacePtr<IObserver> server(QueryServer(this));
    if (!server) {
        InterfacePtr<IPanelControlData> panels(this, IPanelControlData::kDefaultIID);
        // Sub-panels are asked in index order, and the loop stops at the first that has a server.
        for (int32_t i = 0; panels && !server && i < panels->Length(); ++i)
            server = InterfacePtr<IObserver>(QueryServer(panels->GetWidget(i)));
    }
    // Gives the reference to the caller, which must release it; both callers here hold it in a
    // smart pointer.
    return server.forget();
}

void TextPanelDialogController::ResetFields()
{
    // Called on the server directly, with no subject or changed data to pass along.
    if (InterfacePtr<IObserver> server(QueryFirstServer()); server)
        server->Update(kResetAttributeChange, nullptr, ZelIID(0), nullptr);
}

void TextPanelDialogController::ApplyFields(WidgetID)
{
    InterfacePtr<IObserver> server(QueryFirstServer());
    // ApplyDialogEdits belongs to CTargetServer and not to IObserver, hence the cast. It gives
    // null both for no server and for one of another type, and then nothing is applied.
    if (auto* targets = dynamic_cast<CTargetServer*>(server.get()))
        (void)targets->ApplyDialogEdits();
}

} // namespace quillet
