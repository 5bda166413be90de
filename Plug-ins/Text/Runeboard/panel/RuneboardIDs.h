// IDs of the Glyphs panel plug-in Runeboard (plug-in 0xd101; its classes,
// implementations, widgets and actions lie in 0xd100-0xd1ff).
#pragma once

#include "Platform/Public/IDType.h"

constexpr PluginID kRuneboardPluginID{0xd101};

// Classes.
constexpr ClassID kGlyphGridWidgetBoss{0xd104};
constexpr ClassID kAlternatesPopupWidgetBoss{0xd107};
constexpr ClassID kGlyphsFontFamilyWidgetBoss{0xd109};
constexpr ClassID kGlyphsFontStyleWidgetBoss{0xd10a};
constexpr ClassID kShowMenuWidgetBoss{0xd10b};
constexpr ClassID kGlyphsPanelWidgetBoss{0xd10d};
constexpr ClassID kZoomInButtonBoss{0xd119};
constexpr ClassID kZoomOutButtonBoss{0xd11a};
constexpr ClassID kGlyphsActionComponentBoss{0xd130};

// Implementations.
constexpr ImplementationID kGlyphGridViewImpl{0xd101};
constexpr ImplementationID kGlyphGridEventHandlerImpl{0xd102};
constexpr ImplementationID kAlternatesPopupViewImpl{0xd105};
constexpr ImplementationID kAlternatesPopupEventHandlerImpl{0xd106};
constexpr ImplementationID kShowMenuObserverImpl{0xd109};
constexpr ImplementationID kGlyphsPanelViewImpl{0xd10d};
constexpr ImplementationID kGlyphsFontFamilyObserverImpl{0xd10f};
constexpr ImplementationID kGlyphsFontStyleObserverImpl{0xd110};
constexpr ImplementationID kGlyphsTextTargetServerImpl{0xd113};
constexpr ImplementationID kGlyphGridTipImpl{0xd114};
constexpr ImplementationID kAlternatesPopupTipImpl{0xd115};
constexpr ImplementationID kZoomInObserverImpl{0xd11f};
constexpr ImplementationID kZoomOutObserverImpl{0xd120};
// The panel's state (glyph set, metrics, selection, font, Show mode,
// first row), the pop-up's alternates, the panel's own observers, the
// action component.
constexpr ImplementationID kGlyphsPanelDataImpl{0xd140};
constexpr ImplementationID kAlternatesPopupDataImpl{0xd141};
constexpr ImplementationID kGlyphsPanelAttachImpl{0xd142};
constexpr ImplementationID kGlyphsActionComponentImpl{0xd143};
// The zoom buttons' presses (this host's buttons have no button state to
// observe).
constexpr ImplementationID kZoomInEventHandlerImpl{0xd144};
constexpr ImplementationID kZoomOutEventHandlerImpl{0xd145};

// Interfaces.
constexpr ZelIID IID_IGLYPHSPANELDATA{0xd106};
constexpr ZelIID IID_IALTERNATESPOPUPDATA{0xd101};

// Widgets in the panel.
constexpr WidgetID kGlyphsPanelWidgetID{0xd10f};
constexpr WidgetID kGlyphsFontRowWidgetID{0xd10c};
constexpr WidgetID kGlyphsFontFamilyWidgetID{0xd104};
constexpr WidgetID kGlyphsFontStyleWidgetID{0xd107};
constexpr WidgetID kZoomOutButtonWidgetID{0xd106};
constexpr WidgetID kZoomInButtonWidgetID{0xd105};
constexpr WidgetID kShowRowWidgetID{0xd108};
constexpr WidgetID kShowLabelWidgetID{0xd10d};
constexpr WidgetID kShowMenuWidgetID{0xd10e};
constexpr WidgetID kGridRowWidgetID{0xd109};
constexpr WidgetID kGlyphGridWidgetID{0xd103};
constexpr WidgetID kAlternatesPopupWidgetID{0xd111};

// Actions.
constexpr ActionID kInsertGlyphsActionID{0xd101}; // Type: "Insert &Glyphs..."

// The panel's rows: the font row, the Show row, then the grid.
constexpr int32_t kFontRowHeight = 22;
constexpr int32_t kShowRowHeight = 22;

// Interface colours the grid and the pop-up paint with.
enum : int32_t { kGridBackgroundColor = 0, kPopupBackgroundColor = 3, kGridLineColor = 9, kGridHighlightColor = 16 };
