// The toy note plug-in: a persistent note on every document, the command
// that sets it (one undo step, announced after Do) and an observer that
// hears the announcement. Built from Platform/Public/README.md alone.
#include "Platform/Public/testing/ToyNoteInterfaces.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

namespace {

class CNoteData : public CZelImplementation<INoteData> {
public:
    explicit CNoteData(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetText() override { return m_text; }
    void SetText(const ZelString& text) override
    {
        m_text = text;
        ++m_edits;
        ZelUnknownDirty(); // written back at the end of the command, recorded for undo
    }
    int32_t GetEdits() override { return m_edits; }

    // One function reads and writes: the stream's direction decides.
    void ReadWrite(IZelStream* stream, ImplementationID)
    {
        stream->XferString(m_text);
        stream->XferInt32(m_edits);
    }

private:
    ZelString m_text;
    int32_t m_edits = 0;
};

class CSetNoteCmd : public Command {
public:
    explicit CSetNoteCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<INoteData> note(Document(), INoteData::kDefaultIID);
        InterfacePtr<IStringData> text(this, IStringData::kDefaultIID);
        if (!note || !text) {
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            return;
        }
        note->SetText(text->GetString());
    }
    void DoNotify() override
    {
        if (InterfacePtr<ISubject> subject{Document(), ISubject::kDefaultIID})
            subject->Change(kSetNoteCmdBoss, kNoteProtocol, static_cast<ICommand*>(this));
    }
    ZelString* CreateName() override { return new ZelString("Set Note"); }

private:
    UIDRef Document()
    {
        const UIDList* items = GetItemList();
        return items && items->Length() == 1 ? items->GetRef(0) : UIDRef();
    }
};

class CNoteObserver : public CObserver {
public:
    explicit CNoteObserver(IZelUnknown* boss) : CObserver(boss, kNoteObserverIID) {}
    void Update(ClassID change, ISubject*, ZelIID protocol, void*) override;
};

class CNoteWatcher : public CZelImplementation<INoteWatcher> {
public:
    // Whoever holds the watcher stops it before letting it go (or the
    // document's close does): a boss being destroyed is not queried.
    explicit CNoteWatcher(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 Watch(const UIDRef& document) override
    {
        StopWatching();
        InterfacePtr<ISubject> subject(document, ISubject::kDefaultIID);
        InterfacePtr<IObserver> observer(this, kNoteObserverIID);
        if (!subject || !observer)
            return kFalse;
        // The note's protocol, and the document's own: the subject holds no
        // reference, so the observer leaves when the document says it closes.
        subject->AttachObserver(observer.get(), kNoteProtocol, kNoteObserverIID);
        subject->AttachObserver(observer.get(), IID_IDOCUMENTPROTOCOL, kNoteObserverIID);
        m_document = document;
        return kTrue;
    }
    void StopWatching() override
    {
        InterfacePtr<ISubject> subject(m_document, ISubject::kDefaultIID);
        InterfacePtr<IObserver> observer(this, kNoteObserverIID);
        if (subject && observer) {
            subject->DetachObserver(observer.get(), kNoteProtocol, kNoteObserverIID);
            subject->DetachObserver(observer.get(), IID_IDOCUMENTPROTOCOL, kNoteObserverIID);
        }
        m_document = UIDRef();
    }
    int32_t CountHeard() override { return m_heard; }
    ZelString LastHeard() override { return m_last; }

    void Heard()
    {
        InterfacePtr<INoteData> note(m_document, INoteData::kDefaultIID);
        ++m_heard;
        m_last = note ? note->GetText() : ZelString();
    }

private:
    UIDRef m_document;
    int32_t m_heard = 0;
    ZelString m_last;
};

void CNoteObserver::Update(ClassID change, ISubject*, ZelIID protocol, void*)
{
    InterfacePtr<INoteWatcher> watcher(this, INoteWatcher::kDefaultIID);
    if (!watcher)
        return;
    if (protocol == IID_IDOCUMENTPROTOCOL && change == kCloseDocCmdBoss)
        watcher->StopWatching();
    else if (protocol == kNoteProtocol && change == kSetNoteCmdBoss)
        static_cast<CNoteWatcher*>(watcher.get())->Heard(); // the same plug-in's implementation
}

} // namespace

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CNoteData, kNoteDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CSetNoteCmd, kSetNoteCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CNoteObserver, kNoteObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(CNoteWatcher, kNoteWatcherImpl)
ZEL_DECLARE_INTERFACE_TYPE(IObserver, kNoteObserverIID)
