// The toy note plug-in's interfaces and IDs, which its test reaches through
// the host by number (the plug-in's module is loaded, never linked). The
// plug-in is the one Platform/Public/README.md builds: a persistent note on
// every document, a command that sets it, and an observer that hears it.
// Its IDs lie in the tests' block of the host's table (0xfe90-0xfe9f); a
// real plug-in takes the prefix of its own.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelString.h"

constexpr PluginID kToyNotePlugInID{0xfe90};

// The note: persistent data of the plug-in on every document (an add-in of
// the document class 0xe01).
class INoteData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe90};
    virtual ZelString GetText() = 0;                // slot 3: "" until set
    virtual void SetText(const ZelString& text) = 0; // slot 4: inside a command
    virtual int32_t GetEdits() = 0;                 // slot 5: how often it was set

protected:
    ~INoteData() = default;
};
constexpr ImplementationID kNoteDataImpl{0xfe90};

// The set-note command: its text on IStringData (0x1007, the host's string
// data), its document as its item list (the document's root UID).
constexpr ClassID kSetNoteCmdBoss{0xfe91};
constexpr ImplementationID kSetNoteCmdImpl{0xfe91};
// What the command announces on the document's subject after Do.
constexpr ZelIID kNoteProtocol{0xfe92};

// The note watcher: a boss of the plug-in's with an observer (under IID
// 0xfe93, of the IObserver type) and this interface, which attaches it to
// a document and tells what it heard.
constexpr ClassID kNoteWatcherBoss{0xfe93};
constexpr ZelIID kNoteObserverIID{0xfe93};
constexpr ImplementationID kNoteObserverImpl{0xfe93};
class INoteWatcher : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe94};
    virtual bool16 Watch(const UIDRef& document) = 0; // slot 3: attaches the observer
    virtual void StopWatching() = 0;                 // slot 4: detaches it (before the document closes)
    virtual int32_t CountHeard() = 0;                // slot 5: the notes announced meanwhile
    virtual ZelString LastHeard() = 0;               // slot 6: the text of the last

protected:
    ~INoteWatcher() = default;
};
constexpr ImplementationID kNoteWatcherImpl{0xfe94};
