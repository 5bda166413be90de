// Notification: a subject (ISubject 0x119, on the boss whose changes it
// announces) tells its attached observers of each change, by protocol.
//
// The subject holds no reference on an observer: an observer detaches itself
// before its boss goes (CObserver::AutoDetach), as the observer of a document
// does when the document announces that it closes. An observer detached
// during a broadcast is not called after that; one attached during it hears
// the next change.
#pragma once

#include "Platform/Public/ZelImplementation.h"

class ISubject;

class IObserver : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe30}; // the type; each observer has an IID of its own
    virtual void AutoAttach() = 0;                                                         // 3
    virtual void AutoDetach() = 0;                                                         // 4
    virtual void Update(ClassID theChange, ISubject* theSubject, ZelIID protocol, void* changedBy) = 0; // 5

protected:
    ~IObserver() = default;
};

class ISubject : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x119};

    // 3: attachedAs is the IID under which the observer sits on its boss
    // (the same observer object may be attached once per protocol).
    virtual void AttachObserver(IObserver* observer, ZelIID protocol, ZelIID attachedAs) = 0;
    virtual void DetachObserver(IObserver* observer, ZelIID protocol, ZelIID attachedAs) = 0; // 4
    virtual bool16 IsAttached(IObserver* observer, ZelIID protocol, ZelIID attachedAs) = 0;    // 5
    // 6: tells every observer of the protocol, in attach order.
    virtual void Change(ClassID theChange, ZelIID protocol, void* changedBy = nullptr) = 0;
    // 7: while muted (a count) Change tells no one.
    virtual void Mute(bool16 mute) = 0;
    virtual int32_t CountObservers(ZelIID protocol) = 0;                                      // 8

protected:
    ~ISubject() = default;
};

// The observer base: AutoAttach and AutoDetach do nothing of themselves
// (subclasses attach to their subjects and call these last or first).
class CObserver : public CZelImplementation<IObserver> {
public:
    CObserver(IZelUnknown* boss, ZelIID attachedAs) : CZelImplementation(boss), m_attachedAs(attachedAs) {}
    void AutoAttach() override {}
    void AutoDetach() override {}
    void Update(ClassID, ISubject*, ZelIID, void*) override {}

protected:
    ZelIID AttachedAs() const { return m_attachedAs; }

private:
    ZelIID m_attachedAs;
};
