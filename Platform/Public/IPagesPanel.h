// The host's Pages panel as other plug-ins reach it: its palette (widget
// 0x1836, found through the palette utilities), whose widget of the same ID
// lists the document's spreads and pages; that widget's selection
// (IPanelItemSelection 0x63d) gives the items selected, in order. Its
// palette menu is named "PagesPanelPopup".
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IDType.h"
#include "Platform/Public/IZelUnknown.h"

#include <vector>

constexpr WidgetID kPagesPanelWidgetID{0x1836};

class IPanelItemSelection : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x63d};
    // 3: the selected items (spreads and pages) in the panel's order.
    virtual std::vector<UIDRef> GetSelectedItems() = 0;
    // 4: selects those items (in that order) as a click in the panel would.
    virtual void SelectItems(const std::vector<UIDRef>& items) = 0;

protected:
    ~IPanelItemSelection() = default;
};
