// The observers that keep managed links right: the document-list observer
// on the application (it attaches the document observer to each opened or
// created document and detaches it before the document closes) and the
// document observer, which reacts to content placed into frames and to
// links being made or relinked.
#pragma once

#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ZelString.h"

namespace lumerin {

class CManagedDocObserver : public CObserver {
public:
    explicit CManagedDocObserver(IZelUnknown* boss);
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override;

    bool16 IsEnabled() const { return m_enabled; }
    void SetEnabled(bool16 enabled) { m_enabled = enabled ? kTrue : kFalse; }

private:
    void BeforePlace(ICommand* cmd);
    void AfterPlace(ICommand* cmd);
    void LinkUpdated(ICommand* cmd);

    ZelString m_url;
    ZelString m_lockToken;
    bool16 m_statusPending = kFalse;
    UIDRef m_item;
    bool16 m_enabled = kTrue;
};

// The document observer of the document of that database, or null.
CManagedDocObserver* ManagedDocObserverOf(IDataBase* db);

} // namespace lumerin
