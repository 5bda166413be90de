// The session, the application, documents and the session workspace.
//
// Reaching them: the host object (gPlugInHost) answers the session boss's
// interfaces (class 0x101: ISession, the service registry, plug-in add-ins);
// the session answers the application (class 0x102) and the session
// workspace's root object (class 0x2201, persistent, saved beside the
// user's settings so its data outlive a run). Documents are databases
// whose root object is the document boss (class 0xe01: IDocument 0xe02,
// ISubject 0x119, IHierarchy 0x2c04 with the spreads as children).
//
// A document's own workspace is an object of class 0x2202 in its database
// (IDocument slot 15 names it); both kinds of workspace answer IWorkspace
// (0x2201) and carry the workspace's swatch list (ISwatches.h).
//
// Document life is announced on the document's subject with the protocol
// 0xe02 and the class of the command as the change: 0xe04 new, 0xe05 open,
// 0xe06 close (sent before the document goes), 0xe07 save, 0xe08 save as
// (these two with the command as the changer, before and once done); and on
// the application's subject (the document list) with the protocol 0xe01.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelString.h"

#include <utility>
#include <vector>

constexpr ClassID kSessionBoss{0x101};
constexpr ClassID kApplicationBoss{0x102};
constexpr ClassID kDocBoss{0xe01};
constexpr ClassID kNewDocCmdBoss{0xe04};
constexpr ClassID kOpenDocCmdBoss{0xe05};
constexpr ClassID kCloseDocCmdBoss{0xe06};
// Save (the document's file) and save as (the file in ISysFileData 0xe03);
// the document is the item. The file handler's Save and SaveAs run them.
constexpr ClassID kSaveDocCmdBoss{0xe07};
constexpr ClassID kSaveAsDocCmdBoss{0xe08};
constexpr ClassID kDocFileHandlerBoss{0xe19};
constexpr ClassID kSessionWorkspaceBoss{0x2201};
constexpr ClassID kDocWorkspaceBoss{0x2202};
constexpr ZelIID IID_IDOCUMENTPROTOCOL{0xe02};
// The session workspace's subject tells under this protocol each time the
// front document changes (a document made, opened or brought to the front,
// the front one closed): change 0x122, the changer the new front document's
// IDocument (no reference added), null when no document is left.
constexpr ZelIID IID_IFRONTDOCUMENTPROTOCOL{0x122};
constexpr ClassID kFrontDocumentChange{0x122};
// The document's relay (IObserver, on class 0xe01): an update given to it
// is told on the document's own subject (0x119) as it came, so what shows a
// document hears what a plug-in's observer of the document passes on. (A
// host-made number: 0x11a, which some callers name for it, is the dialog's.)
constexpr ZelIID IID_IDOCUMENTOBSERVER{0x7f611};
// The application's subject tells the document commands' states under this
// protocol (the command's class as the change, the command as the changer;
// its item list holds the document once a new or open is done).
constexpr ZelIID IID_IDOCUMENTLISTPROTOCOL{0xe01};
constexpr ZelIID IID_IMODELCHANGEPROTOCOL{0x110};

class IApplication;
class IDocument;

class ISession : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe40};
    virtual IApplication* QueryApplication() = 0;      // 3: with one reference
    // 4: the session workspace's root object (class 0x2201) under the
    // interface, with one reference; null when it lacks it.
    virtual IZelUnknown* QueryWorkspace(ZelIID iid) = 0;
    virtual IDataBase* GetWorkspaceDataBase() = 0;      // 5
    // 6: saves the workspace now (it is also saved when the session ends);
    // kFalse when it cannot be written.
    virtual bool16 SaveWorkspace() = 0;

protected:
    ~ISession() = default;
};

class IApplication : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe41};
    virtual void GetApplicationName(ZelString* name) = 0;   // 3
    virtual void GetVersionText(ZelString* version) = 0;    // 4
    virtual int32_t CountDocuments() = 0;                   // 5
    virtual IDocument* QueryNthDocument(int32_t n) = 0;     // 6: in opening order, one reference
    virtual IDocument* QueryFrontDocument() = 0;            // 7: the last opened or brought to front
    virtual void SetFrontDocument(IDocument* document) = 0; // 8

protected:
    ~IApplication() = default;
};

class IDocument : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xe02};
    virtual void GetName(ZelString* name) = 0;          // 3: the file's name, or "Untitled-n"
    virtual const SysFile& GetSysFile() = 0;             // 4: empty for a new document
    virtual bool16 IsModified() = 0;                     // 5
    virtual bool16 IsReadOnly() = 0;                     // 6
    virtual bool16 IsRecovered() = 0;                    // 7
    virtual IDataBase* GetDocDataBase() = 0;             // 8
    virtual void SetSysFile(const SysFile& file) = 0;    // 9: the host's (save as)
    virtual void SetReadOnly(bool16 readOnly) = 0;       // 10
    // 11: opened from a file of another format (or an older version).
    virtual bool16 IsConverted() = 0;
    // 12: the next Save must ask for a file (a converted or recovered
    // document, or one opened as a copy).
    virtual bool16 IsSaveUnderNewName() = 0;
    virtual void SetRecovered(bool16 recovered) = 0;     // 13: the host's
    virtual void SetConverted(bool16 converted) = 0;     // 14: the host's
    // 15: the document's workspace (class 0x2202) in its database;
    // kInvalidUID for a document saved before it had one.
    virtual UID GetDocWorkSpace() = 0;
    virtual void SetDocWorkSpace(UID workspace) = 0;     // 16: the host's, when the document is made
    // 17: the format the opened file held the plug-in's data in (the oldest
    // of its sections' versions); kFalse when the file held none of it, or
    // for a document not opened from a file.
    virtual bool16 GetStoredFormat(PluginID plugin, VersionID* version) = 0;
    // 18: the format the open brought that data to: the loaded plug-in's
    // when the stored one was older (converted on open, or read by the
    // plug-in's implementations through their stream's version), else the
    // stored one; kFalse as slot 17.
    virtual bool16 GetConvertedFormat(PluginID plugin, VersionID* version) = 0;
    // 19: the host's, at open: per plug-in (stored, converted).
    virtual void SetFormats(const std::vector<std::pair<VersionID, VersionID>>& formats) = 0;

protected:
    ~IDocument() = default;
};

// The workspace of a database: a document's own workspace (slot 15), else
// the root of a database that is a workspace itself (the session
// workspace's); kInvalidUID without a database.
UID GetWorkspaceUID(IDataBase* db);

// Whether a document can take placed files now (0x7302, on the document).
class IDocumentPlaceState : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7302};
    // 3: true while nothing may be placed into it: it is read-only.
    virtual bool16 IsPlaceBlocked() = 0;

protected:
    ~IDocumentPlaceState() = default;
};

// A workspace (the session's, class 0x2201, or a document's, 0x2202).
class IWorkspace : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2201};

protected:
    ~IWorkspace() = default;
};

// The host's utilities for the front view and document (0x832, on the
// utilities boss).
class IFrontDocUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x832};
    // 3: the view the user works in (the view boss of the layout window
    // opened last), one reference; null without windows.
    virtual IZelUnknown* QueryFrontView() = 0;
    virtual IDocument* QueryFrontDocument() = 0;         // 4: one reference, or null
    virtual UIDRef GetFrontDocumentRef() = 0;            // 5: empty without documents
    // 6: the view of a layout window (its boss under any interface), one reference.
    virtual IZelUnknown* QueryViewOfWindow(IZelUnknown* window) = 0;
    // 7: the page items the window's view shows (those of its spread).
    virtual UIDList GetVisibleItems(IZelUnknown* window) = 0;
    // 8: the session workspace's root object under the interface, one
    // reference (what the session answers, for helpers without a host object).
    virtual IZelUnknown* QuerySessionWorkspace(ZelIID iid) = 0;
    // 9: the front selection (the abstract selection, ISelection.h) under
    // the interface, one reference; null before the host has started.
    virtual IZelUnknown* QueryFrontSelection(ZelIID iid) = 0;

protected:
    ~IFrontDocUtils() = default;
};

// Preferences kept on workspaces: the session's (kSessionPreferences) or
// those of a document (nil document: the session's). One reference, or null.
enum : int32_t { kSessionPreferences = 0, kDocumentPreferences = 1 };
IZelUnknown* QueryPreferences(ZelIID iid, int32_t flag, IDocument* document);

// The document file handler (class and interface 0xe19): the document
// operations as the host's menus call them, in the handler's slot order.
// uiFlags 0 shows nothing (no question, no dialog), 2 lets the handler ask.
// Results: 0 success, 1 failure, 2 cancelled (the user, or a responder
// refused); the global error code says the same. A document names the
// handler class that serves it (IDocFileHandlerClass 0x16c); the session's
// registry (0x15f) makes one for it.
class IDocFileHandler : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xe19};
    enum : int32_t { kSuppressUI = 0, kFullUI = 2 };
    enum AskAnswer : int32_t { kSave = 0, kDontSave = 1, kCancelSave = 2 };

    virtual bool16 CanSave(const UIDRef& document) = 0;                          // 3: it has a file
    virtual int32_t Save(const UIDRef& document, int32_t uiFlags) = 0;          // 4
    virtual bool16 CanSaveAs(const UIDRef& document) = 0;                        // 5
    // 6: file null: the save-file dialog asks (cancelled: 2). The document
    // takes the file as its own.
    virtual int32_t SaveAs(const UIDRef& document, const SysFile* file, int32_t uiFlags, int32_t option) = 0;
    virtual bool16 CanSaveACopy(const UIDRef& document) = 0;                     // 7
    // 8: the document keeps its own file and its modified state.
    virtual int32_t SaveACopy(const UIDRef& document, const SysFile* file, int32_t uiFlags, int32_t option) = 0;
    virtual bool16 CanRevert(const UIDRef& document) = 0;                        // 9
    // 10: closes and opens the document again from its file; *document is
    // the new reference.
    virtual int32_t Revert(UIDRef* document, int32_t uiFlags) = 0;
    virtual bool16 CanClose(const UIDRef& document) = 0;                         // 11
    // 12: a modified document asks to be saved first when uiFlags let it and
    // lastClose is set (Cancel: 2 when cancelAllowed).
    virtual int32_t Close(const UIDRef& document, int32_t uiFlags, bool16 cancelAllowed, bool16 lastClose) = 0;
    // 13: the question before a modified document closes (an alert with
    // "Save", "Don't Save" and, when cancelAllowed, "Cancel"); kSave without
    // asking when uiFlags is 0.
    virtual AskAnswer AskToSave(const UIDRef& document, int32_t uiFlags, bool16 cancelAllowed) = 0;
    // 14, 15: the name the save-file dialog starts with, and the file type.
    virtual void GetDefaultSaveAsName(const UIDRef& document, ZelString* name, int32_t* fileType) = 0;
    virtual void GetDefaultSaveACopyName(const UIDRef& document, ZelString* name, int32_t* fileType) = 0;
    // 16, 17: the host's own: a new document, and a file opened (through
    // the open commands 0x730b).
    virtual int32_t New(UIDRef* document) = 0;
    virtual int32_t Open(const SysFile& file, UIDRef* document) = 0;

protected:
    ~IDocFileHandler() = default;
};

// The handler class of a document (0x16c, on the document; 0xe19 until a
// plug-in sets another). Not saved: it is set again on every open.
class IDocFileHandlerClass : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x16c};
    virtual void SetHandlerClass(ClassID cls) = 0; // 3
    virtual ClassID GetHandlerClass() = 0;         // 4

protected:
    ~IDocFileHandlerClass() = default;
};

// The session's handler registry (0x15f): a new handler of the class the
// document names (the host's 0xe19 when that class has none), with one
// reference.
class IDocFileHandlerRegistry : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x15f};
    virtual IDocFileHandler* QueryHandler(const UIDRef& document) = 0; // 3

protected:
    ~IDocFileHandlerRegistry() = default;
};

// The application's list of recently used documents (host-own 0xfe49, on
// the application): newest first, at most kMaxRecent, no path twice. Opens
// and saves under a new name add to it.
class IRecentDocuments : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe49};
    static constexpr int32_t kMaxRecent = 10;
    virtual int32_t Count() = 0;                    // 3
    virtual SysFile GetNth(int32_t n) = 0;          // 4: empty past the end
    virtual void Add(const SysFile& file) = 0;      // 5: to the front
    virtual void RemoveAll() = 0;                   // 6

protected:
    ~IRecentDocuments() = default;
};

// The application's state (0x101d): QueryState(0) is true while the
// application runs (not quitting).
class IApplicationState : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x101d};
    virtual bool16 QueryState(int32_t which) = 0;   // 3
    virtual void SetQuitting(bool16 quitting) = 0;  // 4: the host's

protected:
    ~IApplicationState() = default;
};

// A document's file information (0x12606, on the document, saved with it):
// the workgroup text the document information shows. The document
// information command 0x1260a (string data 0x1007) sets it.
constexpr ClassID kDocumentInfoCmdBoss{0x1260a};
class IDocumentInfo : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x12606};
    virtual ZelString GetWorkgroupText() = 0;                 // 3
    virtual void SetWorkgroupText(const ZelString& text) = 0; // 4

protected:
    ~IDocumentInfo() = default;
};

// The open commands: 0x730b opens each file of its data as a document,
// 0x730c opens a copy (an untitled document with the file's content). The
// item list holds the opened documents.
constexpr ClassID kOpenFileCmdBoss{0x730b};
constexpr ClassID kOpenFileCopyCmdBoss{0x730c};
class IOpenFileCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7309};
    // 3: uiFlags 0 opens without questions or alerts of the host's.
    virtual void Set(const SysFile& file, int32_t uiFlags, int32_t option1, int32_t option2) = 0;
    virtual const SysFile& GetFile() = 0;                     // 4
    virtual int32_t GetUIFlags() = 0;                         // 5

protected:
    ~IOpenFileCmdData() = default;
};

// Files of the host's own (host-own 0xfe4a, on the utilities boss).
class IHostFiles : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe4a};
    // 3: a new, empty file in folder named base + a unique part +
    // extension, created exclusively and readable by this user only; kFalse
    // when none can be made. Never opens or replaces an existing file.
    virtual bool16 CreateUniqueFile(const SysFile& folder, const ZelString& base, const ZelString& extension,
                                    SysFile* file) = 0;
    virtual SysFile GetCurrentFolder() = 0;                   // 4: the process's current folder

protected:
    ~IHostFiles() = default;
};
