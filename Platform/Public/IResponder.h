// Responders: plug-in code that the host signals at fixed moments (a
// document about to open, opened ...). A responder class pairs the host's
// responder-service implementation for one signal (the provider, 0x124) with
// its IResponder (0x169); the host finds every provider of the signal's
// service ID and calls Respond with the signal manager, which carries the
// signal's data (for documents IDocumentSignalData 0xe1e).
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelImplementation.h"

// Document signals (service IDs): before and after an open, before and after
// a revert (the document opened again from its file).
constexpr ServiceID kBeforeOpenDocSignalResponderService{0xe0a};
constexpr ServiceID kAfterOpenDocSignalResponderService{0xe0b};
constexpr ServiceID kBeforeRevertDocSignalResponderService{0xe0d};
constexpr ServiceID kAfterRevertDocSignalResponderService{0xe0e};
// A document's used fonts gathered anew (its used-font list 0xaf04, after
// each refresh; the host's provider 0xe39): a responder may take in what the
// text uses. A refresh made while its responders run is not signalled again.
constexpr ServiceID kUsedFontsDocSignalResponderService{0xe14};

class ISignalMgr : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x18a};
    virtual void SetSignal(ServiceID signal) = 0;  // 3
    virtual void SetAborted(bool16 abort) = 0;     // 4: a responder refuses (before-signals)
    virtual ServiceID GetSignal() = 0;             // 5
    virtual bool16 GetAborted() = 0;               // 6

protected:
    ~ISignalMgr() = default;
};

class IDocumentSignalData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xe1e};
    // The kind of an open (0 for other signals): the open command's, which
    // the application's document list announces once done (the file
    // handler and the open-file commands run it), or one the host makes to
    // read a file and close it again, unannounced (a book's walk over its
    // chapters' files).
    enum : int32_t { kOpenedToRead = 1, kOpenedByCommand = 2 };
    virtual void Set(const SysFile& file, const UIDRef& document) = 0; // 3
    virtual void Reserved4() {}
    virtual const SysFile& GetFile() = 0;                              // 5
    virtual UIDRef GetDocument() = 0;                                  // 6: empty before an open
    virtual void SetKind(int32_t kind) = 0;                            // 7
    virtual int32_t GetKind() = 0;                                     // 8

protected:
    ~IDocumentSignalData() = default;
};

class IResponder : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x169};
    virtual void Respond(ISignalMgr* signalMgr) = 0; // 3

protected:
    ~IResponder() = default;
};

class CResponder : public CZelImplementation<IResponder> {
public:
    explicit CResponder(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Respond(ISignalMgr*) override {}
};
