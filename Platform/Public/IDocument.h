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
// 0xe06 close (sent before the document goes); and on the application's
// subject (the document list) with the protocol 0xe01.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelString.h"

constexpr ClassID kSessionBoss{0x101};
constexpr ClassID kApplicationBoss{0x102};
constexpr ClassID kDocBoss{0xe01};
constexpr ClassID kNewDocCmdBoss{0xe04};
constexpr ClassID kOpenDocCmdBoss{0xe05};
constexpr ClassID kCloseDocCmdBoss{0xe06};
constexpr ClassID kDocFileHandlerBoss{0xe19};
constexpr ClassID kSessionWorkspaceBoss{0x2201};
constexpr ClassID kDocWorkspaceBoss{0x2202};
constexpr ZelIID IID_IDOCUMENTPROTOCOL{0xe02};
// The application's subject tells the same changes under this protocol,
// with the document's UIDRef (a const UIDRef*) as the changer.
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
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    // 15: the document's workspace (class 0x2202) in its database;
    // kInvalidUID for a document saved before it had one.
    virtual UID GetDocWorkSpace() = 0;
    virtual void SetDocWorkSpace(UID workspace) = 0;     // 16: the host's, when the document is made

protected:
    ~IDocument() = default;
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

protected:
    ~IFrontDocUtils() = default;
};

// Preferences kept on workspaces: the session's (kSessionPreferences) or
// those of a document (nil document: the session's). One reference, or null.
enum : int32_t { kSessionPreferences = 0, kDocumentPreferences = 1 };
IZelUnknown* QueryPreferences(ZelIID iid, int32_t flag, IDocument* document);

// The document file handler (class and interface 0xe19): the document
// operations as the host's menus call them. Open, Revert and Close signal
// responders and announce on the document's subject. Results: 0 success,
// 1 failure, 2 cancelled (a responder refused); the global error code says
// the same.
class IDocFileHandler : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xe19};
    virtual bool16 CanNew() = 0;                                              // 3
    virtual int32_t New(UIDRef* document) = 0;                                // 4
    virtual bool16 CanOpen(const SysFile& file) = 0;                          // 5
    virtual int32_t Open(const SysFile& file, UIDRef* document) = 0;          // 6
    virtual bool16 CanSave(const UIDRef& document) = 0;                       // 7: it has a file
    virtual int32_t Save(const UIDRef& document) = 0;                         // 8
    virtual int32_t SaveAs(const UIDRef& document, const SysFile& file) = 0;  // 9
    virtual int32_t SaveACopy(const UIDRef& document, const SysFile& file) = 0; // 10: the document keeps its file
    virtual bool16 CanRevert(const UIDRef& document) = 0;                     // 11
    // 12: closes and opens the document again from its file; *document is
    // the new reference.
    virtual int32_t Revert(UIDRef* document) = 0;
    virtual bool16 CanClose(const UIDRef& document) = 0;                      // 13
    virtual int32_t Close(const UIDRef& document) = 0;                        // 14
    virtual void GetDocumentName(const UIDRef& document, ZelString* name) = 0; // 15

protected:
    ~IDocFileHandler() = default;
};
