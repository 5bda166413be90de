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
// The grid's scroll bar (the widget layer's, with its observer).
constexpr ClassID kGlyphsScrollBarWidgetBoss{0xd133};
// The CJK alternate-form commands: their component's boss and the
// invisible tri-state boxes behind the items (traditional, expert, JIS 78,
// JIS 83, half, third and quarter widths, revert).
constexpr ClassID kAlternateFormsComponentBoss{0xd10f};
constexpr ClassID kTraditionalFormsItemBoss{0xd110};
constexpr ClassID kExpertFormsItemBoss{0xd111};
constexpr ClassID kJIS78FormsItemBoss{0xd112};
constexpr ClassID kJIS83FormsItemBoss{0xd113};
constexpr ClassID kHalfWidthFormsItemBoss{0xd114};
constexpr ClassID kThirdWidthFormsItemBoss{0xd115};
constexpr ClassID kQuarterWidthFormsItemBoss{0xd116};
constexpr ClassID kRevertFormsItemBoss{0xd117};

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
// The alternate-form commands' component, its items' observers (in the
// order of the item classes) and the component's plain text target server.
constexpr ImplementationID kAlternateFormsComponentImpl{0xd10c};
constexpr ImplementationID kTraditionalFormsObserverImpl{0xd117};
constexpr ImplementationID kExpertFormsObserverImpl{0xd118};
constexpr ImplementationID kJIS78FormsObserverImpl{0xd119};
constexpr ImplementationID kJIS83FormsObserverImpl{0xd11a};
constexpr ImplementationID kHalfWidthFormsObserverImpl{0xd11b};
constexpr ImplementationID kThirdWidthFormsObserverImpl{0xd11c};
constexpr ImplementationID kQuarterWidthFormsObserverImpl{0xd11d};
constexpr ImplementationID kRevertFormsObserverImpl{0xd11e};
constexpr ImplementationID kAlternateFormsServerImpl{0xd146};
constexpr ImplementationID kGlyphsScrollBarObserverImpl{0xd147};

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
constexpr WidgetID kGlyphsScrollBarWidgetID{0xd102};
constexpr WidgetID kAlternatesPopupWidgetID{0xd111};

// Actions.
constexpr ActionID kInsertGlyphsActionID{0xd101}; // Type: "Insert &Glyphs..."
// The alternate-form commands of the Glyphs panel's pop-up menu.
constexpr ActionID kExpertFormsActionID{0xd102};
constexpr ActionID kJIS78FormsActionID{0xd103};
constexpr ActionID kJIS83FormsActionID{0xd104};
constexpr ActionID kHalfWidthFormsActionID{0xd105};
constexpr ActionID kRevertFormsActionID{0xd106};
constexpr ActionID kTraditionalFormsActionID{0xd107};
constexpr ActionID kPopupSeparatorActionID{0xd108};
constexpr ActionID kThirdWidthFormsActionID{0xd109};
constexpr ActionID kQuarterWidthFormsActionID{0xd10a};

// The panel's rows: the font row, the Show row, then the grid.
constexpr int32_t kFontRowHeight = 22;
constexpr int32_t kShowRowHeight = 22;

// Interface colours the grid and the pop-up paint with.
enum : int32_t { kGridBackgroundColor = 0, kPopupBackgroundColor = 3, kGridLineColor = 9, kGridHighlightColor = 16 };
