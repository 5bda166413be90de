// What the operations, the services and the menus share: the online
// requirement, the replace-link and collision questions, the workgroup
// change announcement, a document's workgroup URL and records, opening and
// closing documents through the host, and the small commands the
// operations process. All on the host's main thread.
#pragma once

#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"
#include "Platform/Public/WBaseResourceAccess.h"

class ICommand;
class IObserver;
class IControlView;
class IDialog;

namespace lumerin {

// The preferences' switches (false without preferences).
bool16 IsEnabled();
bool16 IsOnline();
bool16 AskConnect(const ZelString& operationName);
void SetOnline(bool16 online);
bool16 RequireOnline(const ZelString& operationName);
bool16 ConfirmOfflineEdit();

bool16 AskReplaceExistingLink();
bool16 MayPlaceIntoFrame(const UIDRef& frame);
// 0x9e35 without asking unless the replica or the document has changes;
// then the collision dialog's answer (0x9e35, 0x9e36, 0x9e37, -1 cancel).
int32_t ChooseCollisionAction(const ZelString& url, const UIDRef& document);
// Runs the collision dialog for the document's name.
int32_t RunCollisionDialog(const ZelString& name);

// Attaches the observer to (or detaches it from) the subject of a widget
// for one protocol; nothing for a widget without a subject.
void WatchSubject(IObserver* observer, IZelUnknown* widget, ZelIID protocol, ZelIID attachedAs, bool attach);

// On the session workspace's subject, protocol 0x811c.
void NotifyWorkgroupChange(ClassID change, void* changedBy);

void GetDocumentURL(const UIDRef& document, ZelString* url);
// The URL data of the document's management record; one reference, or null.
IWorkflowURLData* GetDocumentRecordURLData(const UIDRef& document);
// The document's second record (its lock object), or an empty reference.
UIDRef GetDocumentStateObject(const UIDRef& document);
// The open document whose database has that 32-bit value (the host's
// table value, never a pointer), or an empty reference.
UIDRef OpenDocumentOfValue(int32_t value);

// A modal dialog of this plug-in's view (one reference), or null when it
// cannot be made.
IDialog* CreateLumerinDialog(uint32_t view);
// The widget of that ID in the window of a dialog's part, or null.
IControlView* FindInDialog(IZelUnknown* dialogPart, WidgetID id);
// Asks the host's folder chooser for a workgroup files location; false
// when the user cancelled.
bool16 AskForFilesFolder(SysFile* chosen);

// For commands: the failure their Do reports (the global error code), and
// the first item of their list (empty without one).
void FailCommand();
UIDRef FirstItem(ICommand* cmd);
// The record's URL (empty without one).
ZelString RecordURL(IDataBase* db, UID record);

// Opens the replica of url (suppressUI: no questions of the host's).
int32_t OpenReplica(const ZelString& url, UIDRef* document, bool16 suppressUI, bool16 variant);
int32_t OpenDocumentFile(const ZelString& path, UIDRef* document, bool16 variant, bool16 suppressUI);
// Closes the document through its own file handler: 0, or the host's error.
int32_t CloseDocument(const UIDRef& document, bool16 suppressUI);

int32_t RunCreateManagementRecord(const UIDRef& document);
bool16 FirstLinkFlag(const UIDRef& item);
bool16 StoryServiceFlag();
int32_t RunSetWorkgroupURL(const UIDRef& item, const ZelString& text, bool16 schedule);
void RunLinkFlagCommand(const UIDRef& item, bool16 value);
void RememberURLValue(const ZelString& url, int32_t value);
// Records on the session's URL map: 1 current, 2 present on the server but
// not current here, 3 missing on the server.
void VerifyDataLink(const ZelString& url);
// The URL decoded (the code-page flag passed on); in itself when that fails.
void ConvertURLText(const ZelString& in, ZelString* out, bool16 forceWindows1252);

// The document's name and state as the host reports them.
ZelString DocumentName(const UIDRef& document);
bool16 IsDocumentModified(const UIDRef& document);
SysFile DocumentFile(const UIDRef& document);

// Sets the document's save flag for the length of a save (when the host
// has one) and puts the old value back.
class SaveFlagScope {
public:
    explicit SaveFlagScope(const UIDRef& document);
    ~SaveFlagScope();
    SaveFlagScope(const SaveFlagScope&) = delete;
    SaveFlagScope& operator=(const SaveFlagScope&) = delete;

private:
    UIDRef m_document;
    bool16 m_before = kFalse;
    bool m_has = false;
};

} // namespace lumerin
