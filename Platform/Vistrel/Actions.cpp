// The menu and action manager and the registrations that fill it from the
// plug-ins' menu (507) and action (509) resources, and the services button
// with its clicks. Headless: menus are lists the tests read, and choosing a
// menu item is PerformAction.
#include "Platform/Vistrel/ActionsPart.h"

#include "Platform/Vistrel/VistrelPart.h"

#include "Platform/Host/Model/Guarded.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/IEventHandler.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <algorithm>
#include <map>
#include <vector>

namespace vistrel {

namespace {

// Collects actions and menu items from the plug-ins' resources, answers queries about them, runs
// actions and builds the contents of a menu on request. The manager's list and query methods first
// call Register, which walks the two registration services; the registrars found there read their
// own plug-in's resources and call back into AddAction and AddMenuItem. Showing or performing an
// action goes through UpdateActionState, which asks the action's component for state and name when
// the action has custom enabling. Actions, menu items and components live in the manager for as
// long as it does.
constexpr ImplementationID kActionManagerImpl{0xfe57};
constexpr ImplementationID kActionRegisterImpl{0xd204};
constexpr ImplementationID kActionRegisterProviderImpl{0xd207};
constexpr ImplementationID kMenuRegisterImpl{0xd20a};
constexpr ImplementationID kMenuRegisterProviderImpl{0xd20b};

// The running host, through the utilities boss's link: registrations sit
// on plug-ins' bosses, which have none of their own.
host::PlugInHost* RunningHost()
{
    InterfacePtr<IZelUnknown> utils(UtilsBoss::QueryUtils(host::IHostLink::kDefaultIID));
    return host::HostOf(utils);
}

// The resources of one kind of the plug-in whose class the boss is of.
template <class Content>
std::vector<const Content*> ResourcesOfBoss(IZelUnknown* boss, uint32_t type)
{
    // The result holds pointers into the loaded plug-in's own resource list, not copies, so a
    // caller should use them at once and not keep them. No host, no identity, an unknown class or
    // an unloaded plug-in gives an empty list, and the registrars then add nothing.
    std::vector<const Content*> out;
    host::PlugInHost* host = RunningHost();
    InterfacePtr<IBossIdentity> identity(boss, IBossIdentity::kDefaultIID);
    if (!host || !identity)
        return out;
    InterfacePtr<IClassInfo> info(host->Model().QueryClassInfo(identity->GetClass()));
    const host::LoadedPlugIn* plugin = info ? host->Find(info->GetPlugIn()) : nullptr;
    if (!plugin)
        return out;
    // Both the type number and the content's held alternative must match; a resource of the right
    // type that holds another kind of content is passed over, because get_if returns null for it.
    for (const host::PlugInResource& r : plugin->resources)
        if (r.type == type)
            if (const auto* content = std::get_if<Content>(&r.content))
                out.push_back(content);
    return out;
}

// Goes from boss to class to class info to plug-in, and answers kInvalidPlugin when a link is
// absent. The condition inside the constructor call keeps a null host or identity from being
// dereferenced.
PluginID PlugInOfBoss(IZelUnknown* boss)
{
    host::PlugInHost* host = RunningHost();
    InterfacePtr<IBossIdentity> identity(boss, IBossIdentity::kDefaultIID);
    InterfacePtr<IClassInfo> info(host && identity ? host->Model().QueryClassInfo(identity->GetClass()) : nullptr);
    return info ? info->GetPlugIn() : kInvalidPlugin;
}

class CActionRegister : public CZelImplementation<IActionRegister> {
public:
    explicit CActionRegister(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RegisterActions(IActionManager* manager) override
    {
        const PluginID plugin = PlugInOfBoss(this);
        // AddAction's answer is dropped on purpose: when an action ID is already taken, the
        // earlier entry stays and the rest of the table is still read.
        for (const auto* table : ResourcesOfBoss<zelres::ActionDefinition>(this, zelres::kActionDefinition))
            for (const zelres::ActionEntry& e : table->entries)
                (void)manager->AddAction({ClassID(e.component), ActionID(e.action), plugin, e.name, e.area, e.enabling});
    }
};

class CMenuRegister : public CZelImplementation<IMenuRegister> {
public:
    explicit CMenuRegister(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RegisterMenus(IActionManager* manager) override
    {
        for (const auto* table : ResourcesOfBoss<zelres::MenuDefinition>(this, zelres::kMenuDefinition))
            for (const zelres::MenuEntry& e : table->entries)
                manager->AddMenuItem({ActionID(e.action), e.path, e.position, e.flags});
    }
};

// Carries only the service ID. The registration itself is a second interface on the same boss,
// which the manager's Register queries from the provider.
class CActionRegisterProvider : public CServiceProvider {
public:
    explicit CActionRegisterProvider(IZelUnknown* boss) : CServiceProvider(boss, kActionRegisterService) {}
};

class CMenuRegisterProvider : public CServiceProvider {
public:
    explicit CMenuRegisterProvider(IZelUnknown* boss) : CServiceProvider(boss, kMenuRegisterService) {}
};

// Action 0 marks a separator, so its line is the bare name "-". The checked form needs the state
// to be exactly enabled plus selected; an item that is selected but not enabled reads ":
// disabled".
std::string TranscriptLine(const ShownMenuItem& item)
{
    if (item.action == ActionID(0))
        return item.name;
    if (item.state == (kEnabledAction | kSelectedAction))
        return item.name + ": checked";
    return item.name + (item.state & kEnabledAction ? ": enabled" : ": disabled");
}

// The list handed to a component: one action, whose state and name it sets.
class OneActionList final : public IActionStateList {
public:
    explicit OneActionList(ActionID action, ZelString name) : m_action(action), m_name(std::move(name)) {}
    int32_t Length() const override { return 1; }
    // Only index 0 exists: other indexes read as action 0, and the two setters ignore them.
    ActionID GetNthAction(int32_t n) const override { return n == 0 ? m_action : ActionID(0); }
    void SetNthActionState(int32_t n, int16_t state) override
    {
        if (n == 0)
            m_state = state;
    }
    void SetNthActionName(int32_t n, const ZelString& name) override
    {
        if (n == 0)
            m_name = name;
    }
    int16_t State() const { return m_state; }
    const ZelString& Name() const { return m_name; }

private:
    ActionID m_action;
    ZelString m_name;
    // Starts disabled, so a component that sets no state leaves its action disabled. The name, by
    // contrast, starts as the translated default and survives if the component leaves it alone.
    int16_t m_state = kDisabled_Unselected;
};

class CActionManager : public CZelImplementation<IActionManager> {
public:
    explicit CActionManager(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 AddAction(const ActionInfo& action) override
    {
        // emplace does not overwrite, so the first registration of an ID wins and a repeat answers
        // kFalse.
        return m_actions.emplace(action.action, action).second ? kTrue : kFalse;
    }
    bool16 AddMenuItem(const MenuItemInfo& item) override
    {
        // A menu's separators may share one action: each is its own item
        // by its position.
        const bool separator = item.path.size() >= 2 && item.path.compare(item.path.size() - 2, 2, ":-") == 0;
        // An ordinary item is a duplicate when action and path match, whatever its position: the
        // same action on the same path at 10 and then at 20 stays at 10. With a path ending in
        // ":-" both are kept. Items with action 0 are not compared at all and are appended each
        // time.
        const bool there = item.action != ActionID(0) && std::any_of(m_menus.begin(), m_menus.end(), [&](const MenuItemInfo& m) {
                               return m.action == item.action && m.path == item.path &&
                                      (!separator || m.position == item.position);
                           });
        if (!there)
            m_menus.push_back(item);
        // A duplicate also answers kTrue, so the result does not tell whether the list grew.
        return kTrue;
    }
    bool16 RemoveMenuItem(ActionID action, const std::string& path) override
    {
        // Registration has to come first; otherwise an item removed early would be added again by
        // the first later call that registers.
        Register();
        // All matches go at once, including separators that share the action and path at different
        // positions.
        return std::erase_if(m_menus, [&](const MenuItemInfo& m) { return m.action == action && m.path == path; }) > 0
                   ? kTrue
                   : kFalse;
    }
    int32_t CountMenuItems() override
    {
        Register();
        return int32_t(m_menus.size());
    }
    bool16 GetNthMenuItem(int32_t n, MenuItemInfo& item) override
    {
        Register();
        if (n < 0 || size_t(n) >= m_menus.size())
            return kFalse;
        // Sorts a copy, since m_menus keeps arrival order for ShowMenu's ties. Items ("B", 0),
        // ("A", 2), ("A", 1) are numbered ("A", 1), ("A", 2), ("B", 0). An index holds only until
        // the list changes.
        std::vector<MenuItemInfo> sorted = m_menus;
        std::stable_sort(sorted.begin(), sorted.end(), [](const MenuItemInfo& a, const MenuItemInfo& b) {
            return a.path != b.path ? a.path < b.path : a.position < b.position;
        });
        item = sorted[size_t(n)];
        return kTrue;
    }
    int32_t CountActions() override
    {
        Register();
        return int32_t(m_actions.size());
    }
    bool16 GetNthAction(int32_t n, ActionInfo& action) override
    {
        Register();
        if (n < 0 || size_t(n) >= m_actions.size())
            return kFalse;
        // The numbering follows the map's order by action ID, not the order of registration, so
        // adding an action can shift the indexes after it.
        action = std::next(m_actions.begin(), n)->second;
        return kTrue;
    }
    // An unknown action answers disabled and leaves the name untouched. A known one without custom
    // enabling is simply enabled under its translated name; with it, the component decides.
    int16_t UpdateActionState(ActionID action, ZelString* name) override
    {
        Register();
        auto it = m_actions.find(action);
        if (it == m_actions.end())
            return kDisabled_Unselected;
        ZelString text(it->second.name);
        text.Translate();
        int16_t state = kEnabledAction;
        if (it->second.enabling & kCustomEnabling) {
            OneActionList list(action, text);
            IActionComponent* component = Component(it->second.component);
            if (component)
                host::GuardedVoid(nullptr, "UpdateActionStates", [&] { component->UpdateActionStates(&list); });
            // Read even when no component could be made: the list then still has its starting
            // values, so the action comes out disabled with its default name.
            state = list.State();
            text = list.Name();
        }
        if (name)
            *name = text;
        return state;
    }
    bool16 PerformAction(ActionID action) override
    {
        // Asks for the state afresh, so an action that its component now disables is not run even
        // if a menu showed it enabled earlier.
        if (!(UpdateActionState(action, nullptr) & kEnabledAction))
            return kFalse;
        // The subscript cannot insert an empty entry here, because an unknown action has already
        // come back disabled and returned above.
        IActionComponent* component = Component(m_actions[action].component);
        if (!component)
            return kFalse;
        host::GuardedVoid(nullptr, "DoAction", [&] { component->DoAction(action); });
        // Tells that the component was called, not that the action achieved anything.
        return kTrue;
    }
    void ShowMenu(const std::string& path, std::vector<ShownMenuItem>* items) override
    {
        Register();
        const std::string separators = path + ":-";
        // The dynamic actions are gathered before any is rebuilt, because RebuildMenu may add or
        // remove items through this manager, and changing m_menus would invalidate a loop running
        // over it.
        std::vector<ActionID> dynamic;
        for (const MenuItemInfo& m : m_menus)
            if (m.path == path && (m.flags & kDynamicMenuItem))
                dynamic.push_back(m.action);
        for (ActionID d : dynamic) {
            auto it = m_actions.find(d);
            InterfacePtr<IDynamicMenu> menu(it != m_actions.end() ? Component(it->second.component) : nullptr,
                                            IDynamicMenu::kDefaultIID);
            if (menu)
                host::GuardedVoid(nullptr, "RebuildMenu", [&] { menu->RebuildMenu(); });
        }
        std::vector<MenuItemInfo> shown;
        // Runs after the rebuilds so that it picks up the items they added. The dynamic entry
        // itself is a placeholder and is left out. For path "Main:Edit" this takes items at
        // "Main:Edit" and separators at "Main:Edit:-", but not those of submenus.
        for (const MenuItemInfo& m : m_menus)
            if ((m.path == path && !(m.flags & kDynamicMenuItem)) || m.path == separators)
                shown.push_back(m);
        // Stable, so items at equal positions stay in the order they were added.
        std::stable_sort(shown.begin(), shown.end(),
                         [](const MenuItemInfo& a, const MenuItemInfo& b) { return a.position < b.position; });
        MenuTranscript transcript{path, {}};
        std::vector<ShownMenuItem> out;
        for (const MenuItemInfo& m : shown) {
            ShownMenuItem item{ActionID(0), "-", kEnabledAction};
            if (m.path != separators) {
                item.action = m.action;
                ZelString name;
                item.state = UpdateActionState(m.action, &name);
                item.name = name.GetPlatformString();
            }
            // The line must be made before the item is moved into the result, which would empty
            // its name.
            transcript.items.push_back(TranscriptLine(item));
            out.push_back(std::move(item));
        }
        if (host::PlugInHost* host = RunningHost())
            if (DialogScript* script = TheDialogScript(*host))
                script->RecordMenu(std::move(transcript));
        // A null list is allowed: the menu is still rebuilt and recorded. Otherwise the caller's
        // list is replaced, not extended.
        if (items)
            *items = std::move(out);
    }

private:
    // The component of a class: one boss per class for the run, made on
    // first use.
    IActionComponent* Component(ClassID cls)
    {
        auto it = m_components.find(cls);
        if (it == m_components.end()) {
            InterfacePtr<IActionComponent> made(CreateObjectTyped<IActionComponent>(cls));
            if (!made)
                return nullptr;
            it = m_components.emplace(cls, std::move(made)).first;
        }
        return it->second.get();
    }

    // Once, on first use: every registration service's providers.
    void Register()
    {
        if (m_registered)
            return;
        // Set before the providers run: one that calls a query such as CountActions while
        // registering would otherwise start the registration again from inside itself.
        m_registered = true;
        host::PlugInHost* host = RunningHost();
        InterfacePtr<IK2ServiceRegistry> registry(host ? host->HostObject() : nullptr, IK2ServiceRegistry::kDefaultIID);
        if (!registry)
            return;
        for (ServiceID service : {kActionRegisterService, kMenuRegisterService}) {
            for (int32_t i = 0; i < registry->GetServiceProviderCount(service); ++i) {
                InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(service, i));
                if (InterfacePtr<IActionRegister> actions{provider, IActionRegister::kDefaultIID})
                    host::GuardedVoid(nullptr, "RegisterActions", [&] { actions->RegisterActions(this); });
                if (InterfacePtr<IMenuRegister> menus{provider, IMenuRegister::kDefaultIID})
                    host::GuardedVoid(nullptr, "RegisterMenus", [&] { menus->RegisterMenus(this); });
            }
        }
    }

    bool m_registered = false;
    std::map<ActionID, ActionInfo> m_actions;
    // In order of arrival, which the stable sorts rely on for ties.
    std::vector<MenuItemInfo> m_menus;
    // Keeps each component alive between calls, so what it stores while updating a state is still
    // there when its action is performed.
    std::map<ClassID, InterfacePtr<IActionComponent>> m_components;
};

} // namespace

bool ClickWidget(IZelUnknown* widget)
{
    InterfacePtr<IEventHandler> handler(widget, IEventHandler::kDefaultIID);
    if (!handler)
        return false;
    const ZelEvent press;
    // A missing handler and a handler that declines the press both give false, so the caller
    // cannot tell them apart.
    return host::Guarded(nullptr, "LButtonDn", kFalse, [&] { return handler->LButtonDn(press); }) != kFalse;
}

std::string RegisterActionsPart(host::HostRegistrar& r)
{
    r.Implementation<CActionManager>(kActionManagerImpl);
    r.Implementation<CActionRegister>(kActionRegisterImpl);
    r.Implementation<CActionRegisterProvider>(kActionRegisterProviderImpl);
    r.Implementation<CMenuRegister>(kMenuRegisterImpl);
    r.Implementation<CMenuRegisterProvider>(kMenuRegisterProviderImpl);
    // Only the manager is put on a boss here; the registrars and providers are just made known by
    // their IDs.
    r.AddIn(host::kApplicationBoss, {{IActionManager::kDefaultIID.Get(), kActionManagerImpl.Get()}});
    return {};
}

} // namespace vistrel
