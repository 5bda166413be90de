// Attaching a text panel's server and observers in order.
#include "Shared/Quillet/TextPanelAttach.h"

#include "Shared/Quillet/CTargetServer.h"
#include "Shared/Quillet/TextTargetObserver.h"

#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"

#include <vector>

namespace quillet {

namespace {

void CollectObservers(IControlView* widget, std::vector<InterfacePtr<IObserver>>& out)
{
    InterfacePtr<IPanelControlData> panel(widget, IPanelControlData::kDefaultIID);
    for (int32_t i = 0; panel && i < panel->Length(); ++i) {
        IControlView* child = panel->GetWidget(i);
        if (InterfacePtr<IObserver> observer{child, IID_ITEXTTARGETOBSERVER})
            out.push_back(std::move(observer));
        CollectObservers(child, out);
    }
}

} // namespace

void AttachTextPanel(IControlView* top, bool16 attach)
{
    if (!top)
        return;
    InterfacePtr<IObserver> server(top, IID_ITEXTTARGETSERVER);
    std::vector<InterfacePtr<IObserver>> observers;
    CollectObservers(top, observers);
    if (attach) {
        if (server)
            server->AutoAttach();
        for (auto& o : observers)
            o->AutoAttach();
        // Shown once more to all of them together: what one widget tells the
        // others while it shows (an observer attached before them) reaches
        // them now.
        if (InterfacePtr<ISubject> subject{server.get(), ISubject::kDefaultIID}; subject && !observers.empty())
            subject->Change(kRefreshWidgetsChange, IID_ITEXTTARGETSERVER, nullptr);
        return;
    }
    for (auto it = observers.rbegin(); it != observers.rend(); ++it)
        (*it)->AutoDetach();
    if (server)
        server->AutoDetach();
}

} // namespace quillet
