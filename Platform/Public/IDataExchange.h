// Data exchange: what a drag or the clipboard carries (IPasteboardData, a
// set of formats each with bytes, possibly only promised) and the handlers
// that move a boss's data in and out of it (IDataExchangeHandler 0x7505);
// the host's scrap (IScrapDataBase 0x7514 on the host object: a database
// that holds what was copied, per flavour in the handler of that flavour,
// each handler an object of the scrap database), its controllers
// (IDataExchangeController, IClipboardController on the host object) and
// the paste helpers that extensible scrap suites find by service
// (IScrapSuiteHelper 0x7515).
// Format numbers come from the host (IHostClipboard::RegisterFormat) so that
// every plug-in sees the same number for a name; kTEXTExternalFlavor is the
// plain-text format.
#pragma once

#include "Platform/Public/ZelImplementation.h"

#include <cstdint>
#include <vector>

using ExternalFormat = uint32_t;
constexpr ExternalFormat kTEXTExternalFlavor = 1; // CF_TEXT
// The table flavour: cells copied from a table, held only in the scrap (a
// table in a story of the scrap database).
constexpr ExternalFormat kZelTableFlavor = 0x7a74626c; // 'ztbl'
constexpr ClassID kPasteboardDataBoss{0xfea7};

// A controller's answer for a flavour: valid non-zero when it can be had;
// the host's answers are {1, flavour, 0, 0}.
struct DataExchangeResponse {
    int16_t valid = 0;
    ExternalFormat flavor = 0;
    int32_t reserved1 = 0;
    int16_t reserved2 = 0;
    bool operator==(const DataExchangeResponse&) const = default;
};
constexpr DataExchangeResponse kInvalidDataExchangeResponse{};

class IPasteboardData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfea7};
    virtual int32_t CountFormats() = 0;                                           // 3: in the order offered
    virtual ExternalFormat GetNthFormat(int32_t n) = 0;                           // 4
    virtual bool16 HasFormat(ExternalFormat format) = 0;                          // 5
    // 6: the format's bytes; kFalse when it is not offered or only promised.
    virtual bool16 GetData(ExternalFormat format, std::vector<uint8_t>& bytes) = 0;
    virtual void AddFormat(ExternalFormat format) = 0;                            // 7: promised, no data yet
    virtual void SetData(ExternalFormat format, const std::vector<uint8_t>& bytes) = 0; // 8: offers it with data

protected:
    ~IPasteboardData() = default;
};

class IDataExchangeHandler : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7505};
    // 3: a new, empty scrap content of the handler's flavour (its root item
    // replaced); handlers without one leave it empty.
    virtual void CreateScrapContent() {}
    virtual void Clear() = 0;                                                     // 4: empties the content
    virtual bool16 IsEmpty() = 0;                                                 // 5
    virtual ExternalFormat GetDefaultFormat() = 0;                                // 6
    virtual ExternalFormat WhichFormat(IPasteboardData* source, bool16* found) = 0; // 7
    virtual bool16 HandlesFormat(ExternalFormat format) = 0;                      // 8
    virtual void AddFormats(IPasteboardData* destination) = 0;                    // 9
    // 10-12: 0 success, 1 failure.
    virtual int32_t Export(ExternalFormat format, IPasteboardData* destination) = 0;
    virtual int32_t Import(IPasteboardData* source, ExternalFormat format) = 0;
    virtual int32_t ImportFrom(IPasteboardData* source) = 0;

protected:
    ~IDataExchangeHandler() = default;
};

class IDataBase;
class ICommand;

// The scrap database (0x7514, on the host object): made on first use, lives
// with the session, records no undo steps (what was copied stays copied
// when the copy's step is undone), saved nowhere.
class IScrapDataBase : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7514};
    virtual IDataBase* GetDataBase() = 0; // 3: null when none can be made

protected:
    ~IScrapDataBase() = default;
};

// The data-exchange controller of the clipboard (host-private 0x7fc80, on
// the host object): the handler of each flavour (the first class with
// IDataExchangeHandler whose GetDefaultFormat is the flavour, one object of
// the scrap database made on first use and kept for the session) and which
// handler holds the clipboard now (the one last emptied for a copy).
class IDataExchangeController : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fc80};
    // 3: kFalse while the clipboard cannot be used (SetClipboardUsable).
    virtual bool16 CanUseClipboard() = 0;
    // 4: the handler of the flavour, one reference; null when none handles it.
    virtual IDataExchangeHandler* QueryHandler(ExternalFormat flavor) = 0;
    // 5: empties the handler's scrap for a copy into it (CreateScrapContent
    // the first time, Clear after) and makes it the clipboard's current one.
    virtual void EmptyScrap(IDataExchangeHandler* handler) = 0;
    virtual IDataBase* GetScrapDataBase() = 0; // 6
    // 7: the handler of the flavour (one reference, or null) and the
    // response: valid when it is the current handler and holds something.
    virtual IDataExchangeHandler* QueryHandlerAndResponse(ExternalFormat flavor, DataExchangeResponse* response) = 0;
    // 8: the handler that holds the clipboard now, one reference; null when
    // nothing was copied.
    virtual IDataExchangeHandler* QueryCurrentHandler() = 0;
    virtual void PrepareForPaste() = 0; // 9: nothing to prepare headless
    // 10: a test's (or a drag's) hold on the clipboard: while unusable,
    // slot 3 answers kFalse.
    virtual void SetClipboardUsable(bool16 usable) = 0;

protected:
    ~IDataExchangeController() = default;
};

class IScrapSuite;

// The clipboard controller (host-private 0x7fc81, on the host object): the
// data-exchange controller with the bracket of a copy and the host's Cut,
// which runs a scrap suite's Cut as one undo step named "Cut" (the copy,
// then the clear or delete), put back when the Cut fails.
class IClipboardController : public IDataExchangeController {
public:
    static constexpr ZelIID kDefaultIID{0x7fc81};
    virtual void BeginCopy() = 0;                     // 11
    virtual void EndCopy() = 0;                       // 12
    virtual int32_t CutSelection(IScrapSuite* suite) = 0; // 13: the suite's result; 1 without one
    virtual int32_t CountCopies() = 0;                // 14: copies ended since the session began

protected:
    ~IClipboardController() = default;
};

// A paste helper (0x7515) on a provider of the service an extensible scrap
// suite names: answers whether it can paste the clipboard into a target
// and pastes it. Responses are kInvalidDataExchangeResponse when it cannot.
class IScrapSuiteHelper : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7515};
    virtual int32_t GetHelperKind() = 0; // 3
    virtual void CanPaste(DataExchangeResponse* response, IZelUnknown* target, IDataExchangeController* controller,
                          IZelUnknown* view) = 0; // 4
    virtual void CanPasteInside(DataExchangeResponse* response, IZelUnknown* target,
                                IDataExchangeController* controller, IZelUnknown* view) = 0; // 5
    virtual void CanPasteFromScrap(DataExchangeResponse* response, IZelUnknown* target,
                                   IDataExchangeController* controller, IZelUnknown* view) = 0; // 6
    virtual void CanPasteInsideFromScrap(DataExchangeResponse* response, IZelUnknown* target,
                                         IDataExchangeController* controller, IZelUnknown* view) = 0; // 7
    // 8-11: 0 pasted, 1 not.
    virtual int32_t Paste(IZelUnknown* target, IDataExchangeController* controller, IZelUnknown* view) = 0;
    virtual int32_t PasteInside(IZelUnknown* target, IDataExchangeController* controller, IZelUnknown* view) = 0;
    virtual int32_t PasteFromScrap(IZelUnknown* target, IDataExchangeController* controller, IZelUnknown* view) = 0;
    virtual int32_t PasteInsideFromScrap(IZelUnknown* target, IDataExchangeController* controller,
                                         IZelUnknown* view) = 0;
    virtual void TransferPasteOption(IZelUnknown* /*source*/, ICommand* /*command*/) {} // 12

protected:
    ~IScrapSuiteHelper() = default;
};
