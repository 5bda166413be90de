// Attaching a text panel that is no palette of its own (a panel inside a
// dialog's container, or a host dialog's): its target server first, then
// every widget observer of its tree (IID_ITEXTTARGETOBSERVER), so each
// observer finds a server to ask for the target; detaching goes the other
// way round. And the panel resource records a panel or dialog class
// carries: where its view and its panel list are.
#pragma once

#include "Platform/Public/ZelImplementation.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

namespace quillet {

// The server on `top` (when it has one) and the observers of the widgets
// below it; attach false detaches them, observers first.
void AttachTextPanel(IControlView* top, bool16 attach);

// The panel resource record of a panel or dialog boss (0xe107).
class IPanelResourceData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xe107};
    virtual int32_t GetViewRsrcID() const = 0;         // 3
    virtual void SetViewRsrcID(int32_t id) = 0;        // 4
    virtual PluginID GetPluginID() const = 0;          // 5
    virtual void SetPluginID(PluginID id) = 0;         // 6
    virtual void SetFlag(int32_t flag) = 0;            // 7
    virtual int32_t GetFlag() const = 0;               // 8
    virtual int32_t GetListRsrcID() const = 0;         // 9
    virtual void SetListRsrcID(int32_t id) = 0;        // 10

protected:
    ~IPanelResourceData() = default;
};

// A record filled once by the deriving class's constructor.
class CPanelResourceData : public CZelImplementation<IPanelResourceData> {
public:
    CPanelResourceData(IZelUnknown* boss, int32_t view, PluginID plugin, int32_t flag, int32_t list)
        : CZelImplementation(boss), m_view(view), m_plugin(plugin), m_flag(flag), m_list(list)
    {
    }
    int32_t GetViewRsrcID() const override { return m_view; }
    void SetViewRsrcID(int32_t id) override { m_view = id; }
    PluginID GetPluginID() const override { return m_plugin; }
    void SetPluginID(PluginID id) override { m_plugin = id; }
    void SetFlag(int32_t flag) override { m_flag = flag; }
    int32_t GetFlag() const override { return m_flag; }
    int32_t GetListRsrcID() const override { return m_list; }
    void SetListRsrcID(int32_t id) override { m_list = id; }

private:
    int32_t m_view;
    PluginID m_plugin;
    int32_t m_flag;
    int32_t m_list;
};

} // namespace quillet
