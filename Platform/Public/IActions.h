// Menus and actions. A plug-in names its actions (resource 509: the action
// component class, the action ID, its name key, its shortcut area and its
// enabling flags) and places them in menus (resource 507: action, menu path,
// position, flags); the host's menu and action manager (IActionManager
// 0xd204 on the application) takes them in through the two registration
// services every such plug-in carries a class for, and runs an action by
// making a boss of its component class and calling IActionComponent.
#pragma once

#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

#include <string>
#include <vector>

// The services whose providers register a plug-in's actions (0xd206) and
// menus (0xd20b).
constexpr ServiceID kActionRegisterService{0xd206};
constexpr ServiceID kMenuRegisterService{0xd20b};

// Enabling flags of an action row: bit 0 asks the component for the state
// (UpdateActionStates) each time the menu is shown; without it the action
// is always enabled.
constexpr uint32_t kCustomEnabling = 0x01;

// Action states: bit 0 enabled, bit 1 checked (3: enabled with a check mark).
constexpr int16_t kDisabled_Unselected = 0;
constexpr int16_t kEnabledAction = 1;
constexpr int16_t kSelectedAction = 2;

// The actions of one component whose states are wanted, in the host's
// order; the component sets each one's state and may change its name (a
// translated text).
class IActionStateList {
public:
    virtual int32_t Length() const = 0;
    virtual ActionID GetNthAction(int32_t n) const = 0;
    virtual void SetNthActionState(int32_t n, int16_t state) = 0;
    virtual void SetNthActionName(int32_t n, const ZelString& name) = 0;

protected:
    ~IActionStateList() = default;
};

class IActionComponent : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xd201};
    virtual void UpdateActionStates(IActionStateList* list) = 0; // 3
    virtual void DoAction(ActionID action) = 0;                  // 4

protected:
    ~IActionComponent() = default;
};

// The base of action components: every action enabled, none done.
class CActionComponent : public CZelImplementation<IActionComponent> {
public:
    explicit CActionComponent(IZelUnknown* boss) : CZelImplementation(boss) {}
    void UpdateActionStates(IActionStateList* list) override
    {
        for (int32_t i = 0; list && i < list->Length(); ++i)
            list->SetNthActionState(i, kEnabledAction);
    }
    void DoAction(ActionID) override {}
};

// Menu item flags: bit 0 a dynamic entry, whose component (IDynamicMenu)
// rebuilds the items of its menu before the menu is shown.
constexpr uint16_t kDynamicMenuItem = 0x01;

struct MenuItemInfo {
    ActionID action;
    std::string path; // "Main:&Help", "Main:&Help:-" for a separator
    double position = 0;
    uint16_t flags = 0;
};

// One item of a menu as shown: its action (0 for a separator), its
// translated name ("-" for a separator) and its state.
struct ShownMenuItem {
    ActionID action;
    std::string name;
    int16_t state = kDisabled_Unselected;
};

struct ActionInfo {
    ClassID component;
    ActionID action;
    PluginID plugin;
    std::string name; // the name key as registered
    std::string area; // the shortcut area
    uint32_t enabling = 0;
};

class IActionManager : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xd204};
    // 3: registers an action; false when its ID is taken.
    virtual bool16 AddAction(const ActionInfo& action) = 0;
    // 4: adds a menu item of an action (a separator needs none). True when
    // the item is in the menu afterwards: an action's item that is already
    // on that path is not added twice.
    virtual bool16 AddMenuItem(const MenuItemInfo& item) = 0;
    // 5: removes the action's items from the menu path; false for none.
    virtual bool16 RemoveMenuItem(ActionID action, const std::string& path) = 0;
    virtual int32_t CountMenuItems() = 0;                          // 6
    virtual bool16 GetNthMenuItem(int32_t n, MenuItemInfo& item) = 0; // 7: by path, then position
    virtual int32_t CountActions() = 0;                            // 8
    virtual bool16 GetNthAction(int32_t n, ActionInfo& action) = 0; // 9: by action ID
    // 10: the action's state as its menu would show it: the component's
    // answer for custom enabling, else enabled; the name (translated) comes
    // back in *name when given. kDisabled_Unselected for an unknown action.
    virtual int16_t UpdateActionState(ActionID action, ZelString* name) = 0;
    // 11: chooses the action as from its menu: runs the component's DoAction
    // when the action is enabled. False when it is not (or unknown).
    virtual bool16 PerformAction(ActionID action) = 0;
    // 12: shows the menu of that path ("Main:&File:Ewsku_ManageWorkflow"):
    // its dynamic entries rebuild it first, then its items (separators
    // included, dynamic entries left out) come back by position with their
    // states. The host's dialog script records each menu shown.
    virtual void ShowMenu(const std::string& path, std::vector<ShownMenuItem>* items) = 0;

protected:
    ~IActionManager() = default;
};

// The dynamic part of a menu (0xd208, on the component's boss): the host
// calls RebuildMenu for a dynamic entry before its menu is shown; the
// component adds and removes items through IActionManager. The host keeps
// one component boss per class for the run, so what it holds lives on.
class IDynamicMenu : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xd208};
    virtual void RebuildMenu() = 0; // 3

protected:
    ~IDynamicMenu() = default;
};

// The registrations a provider of kActionRegisterService (IID 0xd206) or
// kMenuRegisterService (IID 0xd20b) carries: each hands its plug-in's rows
// of the resource kind to the manager.
class IActionRegister : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xd206};
    virtual void RegisterActions(IActionManager* manager) = 0; // 3

protected:
    ~IActionRegister() = default;
};

class IMenuRegister : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xd20b};
    virtual void RegisterMenus(IActionManager* manager) = 0; // 3

protected:
    ~IMenuRegister() = default;
};
