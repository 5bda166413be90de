// IDs of the SVG export options plug-in Vectorship (plug-in 0x12801, IDs
// 0x12800-0x128ff) and the interfaces of its dialog's class that others use.
#pragma once

#include "Platform/Public/ZelImplementation.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

namespace vectorship {

constexpr PluginID kVectorshipPluginID{0x12801};
constexpr ClassID kSVGOptionsDialogBoss{0x12802};
// The dialog's view: through the locale index 503/2000 (2001 by default,
// 2005 for Japanese, 2003 for the languages of longer labels).
constexpr uint32_t kSVGOptionsDialogIndex = 2000;

// What the dialog's class carries for its opener.
constexpr ZelIID IID_ISVGPAGEUIDLIST{0x1006};   // IUIDListData: the pages to export, on OK
constexpr ZelIID IID_ISVGSELECTIONMODE{0x1002}; // IIntData: the selection mode below
constexpr ZelIID IID_ISVGFIELDSAPPLIED{0x1003}; // IBoolData: true once OK applied the fields
enum : int32_t { kSelectionNotExported = 0, kNoSelectionToExport = 1, kExportSelection = 2 };

constexpr ImplementationID kSVGOptionsDialogObserverImpl{0x12801};
constexpr ImplementationID kSVGOptionsDialogControllerImpl{0x12802};
constexpr ImplementationID kSVGMoreOptionsToggleImpl{0x12803};
constexpr ImplementationID kSVGDescriptionWatcherImpl{0x12804};

// Widgets.
constexpr WidgetID kSVGDialogWidget{0x12801};
constexpr WidgetID kMoreOptionsButton{0x12802};
constexpr WidgetID kPagesCluster{0x1280b};
constexpr WidgetID kAllPagesRadio{0x1280c};
constexpr WidgetID kRangeRadio{0x1280d};
constexpr WidgetID kRangeText{0x1280e};
constexpr WidgetID kSpreadsBox{0x1280f};
constexpr WidgetID kExportSelectionBox{0x12810};
constexpr WidgetID kSubsettingLabel{0x12816};
constexpr WidgetID kSubsettingList{0x12817};
constexpr WidgetID kFontLocationLabel{0x12818};
constexpr WidgetID kFontLocationCluster{0x12819};
constexpr WidgetID kFontEmbedRadio{0x1281a};
constexpr WidgetID kFontLinkRadio{0x1281b};
constexpr WidgetID kImagesGroup{0x1281e};
constexpr WidgetID kImageLocationLabel{0x1281f};
constexpr WidgetID kImageLocationCluster{0x12820};
constexpr WidgetID kImagesEmbedRadio{0x12821};
constexpr WidgetID kImagesLinkRadio{0x12822};
constexpr WidgetID kAdvancedSection{0x12828};
constexpr WidgetID kFlattenerGroupTitle{0x12833};
constexpr WidgetID kStyleLabel{0x12834};
constexpr WidgetID kStyleList{0x12835};
constexpr WidgetID kIgnoreOverridesBox{0x12836};
constexpr WidgetID kCSSLabel{0x1283c};
constexpr WidgetID kCSSList{0x1283d};
constexpr WidgetID kDecimalPlacesLabel{0x1283e};
constexpr WidgetID kDecimalPlacesField{0x1283f};
constexpr WidgetID kEncodingLabel{0x12840};
constexpr WidgetID kEncodingList{0x12841};
constexpr WidgetID kDescriptionGroup{0x12846};
constexpr WidgetID kDescriptionText{0x12848};

// The "More Options" toggle (IID 0x12801 on the dialog's class).
class IMoreOptionsToggle : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x12801};
    // 3: takes the expanded state from whether the advanced section is
    // shown, then updates the button and the layout.
    virtual void SyncToggle() = 0;
    virtual bool16 IsExpanded() = 0;             // 4
    virtual void SetExpanded(bool16 expanded) = 0; // 5: only on a change
    virtual bool16 IsAdvancedShown() = 0;        // 6

protected:
    ~IMoreOptionsToggle() = default;
};

// The description area's watcher of the mouse (IID 0x1f3 on the dialog's
// class): given the mouse point at each idle call while it watches, it shows
// the description of the widget under the pointer.
class IIdleMouseWatcher : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1f3};
    virtual void StartWatching() = 0; // 3
    virtual void StopWatching() = 0;  // 4
    virtual bool16 IsWatching() = 0;  // 5
    // 6: the mouse in the dialog window's coordinates; answers the idle
    // interval (0x8e) while watching, 0 otherwise.
    virtual int32_t Idle(const WidgetPoint& mouse) = 0;

protected:
    ~IIdleMouseWatcher() = default;
};

} // namespace vectorship
