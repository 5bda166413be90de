// IDs of the drawing-tools plug-in Handworks (plug-in 0x1e01). Its classes
// keep the numbers the toolbox and the stored documents know them by.
#pragma once

#include "Platform/Public/IDType.h"

constexpr PluginID kHandworksPluginID{0x1e01};

// Tools and their creation trackers (kind 0x803).
constexpr ClassID kLineToolBoss{0xb01};
constexpr ClassID kLineTrackerBoss{0xb02};
constexpr ClassID kRectangleToolBoss{0x901};
constexpr ClassID kRectangleTrackerBoss{0x902};
constexpr ClassID kRectangleFrameToolBoss{0x905};
constexpr ClassID kRectangleFrameTrackerBoss{0x906};
constexpr ClassID kOvalToolBoss{0x2302};
constexpr ClassID kOvalTrackerBoss{0x2303};
constexpr ClassID kOvalFrameToolBoss{0x2307};
constexpr ClassID kOvalFrameTrackerBoss{0x2308};
constexpr ClassID kPolygonToolBoss{0x5002};
constexpr ClassID kPolygonTrackerBoss{0x5003};
constexpr ClassID kPolygonFrameToolBoss{0x500c};
constexpr ClassID kPolygonFrameTrackerBoss{0x500d};

constexpr ImplementationID kLineToolImpl{0xb01};
constexpr ImplementationID kLineTrackerImpl{0xb02};
constexpr ImplementationID kLineTrackerRegisterImpl{0xb03};
constexpr ImplementationID kRectangleToolImpl{0x901};
constexpr ImplementationID kRectangleFrameToolImpl{0x905};
constexpr ImplementationID kRectangleTrackerImpl{0x902};
constexpr ImplementationID kRectangleFrameTrackerImpl{0x906};
constexpr ImplementationID kRectangleTrackerRegisterImpl{0x903};
constexpr ImplementationID kOvalToolImpl{0x2302};
constexpr ImplementationID kOvalFrameToolImpl{0x2306};
constexpr ImplementationID kOvalTrackerImpl{0x2303};
constexpr ImplementationID kOvalFrameTrackerImpl{0x2307};
constexpr ImplementationID kOvalTrackerRegisterImpl{0x2304};
constexpr ImplementationID kPolygonToolImpl{0x5002};
constexpr ImplementationID kPolygonFrameToolImpl{0x5011};
constexpr ImplementationID kPolygonTrackerImpl{0x5003};
constexpr ImplementationID kPolygonFrameTrackerImpl{0x5012};
constexpr ImplementationID kPolygonTrackerRegisterImpl{0x5004};

// The polygon settings on the session's and each document's workspace,
// their command and its data; the new document's copy of the session's.
constexpr ImplementationID kPolygonPrefsSessionDataImpl{0x500b};
constexpr ImplementationID kPolygonPrefsWorkspaceDataImpl{0x500c};
constexpr ClassID kPolygonPrefsCmdBoss{0x500a};
constexpr ImplementationID kPolygonPrefsCmdImpl{0x500d};
constexpr ImplementationID kPolygonPrefsCmdDataImpl{0x500e};
constexpr ImplementationID kPolygonPrefsNewDocResponderImpl{0x7f140};

// The remembered rectangle and ellipse sizes on the session workspace.
constexpr ImplementationID kShapeSizePrefsImpl{0x909};     // the rectangles'
constexpr ImplementationID kOvalSizePrefsImpl{0x7f144};     // the ellipses'

// Fills a new path item's geometry with the shape drawn (inside the
// creation step, so undo takes it away with the item).
constexpr ClassID kSetShapePathCmdBoss{0x7f141};
constexpr ImplementationID kSetShapePathCmdImpl{0x7f142};
constexpr ImplementationID kShapePathCmdDataImpl{0x7f143};

// The size dialogs: their classes, controllers and views (through the
// locale indexes 1007 and 1008).
constexpr ClassID kRectangleSizeDialogBoss{0x908};
constexpr ImplementationID kRectangleSizeDialogControllerImpl{0x908};
constexpr ClassID kOvalSizeDialogBoss{0x230a};
constexpr ImplementationID kOvalSizeDialogControllerImpl{0x2309};
constexpr uint32_t kRectangleSizeDialogView = 1007;
constexpr uint32_t kOvalSizeDialogView = 1008;
constexpr WidgetID kRectangleWidthWidget{0x904}, kRectangleHeightWidget{0x905};
constexpr WidgetID kOvalWidthWidget{0x2304}, kOvalHeightWidget{0x2305};

// The Polygon Settings dialog (through the locale index 2250).
constexpr ClassID kPolygonPrefsDialogBoss{0x5009};
constexpr ImplementationID kPolygonPrefsDialogControllerImpl{0x500f};
constexpr uint32_t kPolygonPrefsDialogView = 2250;
constexpr WidgetID kPolygonSidesWidget{0x5001}, kPolygonInsetWidget{0x5003};

// The zoom tool, its cursor, tracker and tracker registration; the host's
// cursors it shows.
constexpr ClassID kZoomToolBoss{0x1e01};
constexpr ClassID kZoomTrackerBoss{0x1e02};
constexpr ImplementationID kZoomToolImpl{0x1e01};
constexpr ImplementationID kZoomTrackerImpl{0x1e02};
constexpr ImplementationID kZoomTrackerRegisterImpl{0x1e03};
constexpr ImplementationID kZoomToolCursorProviderImpl{0x1e06};
constexpr int32_t kZoomInCursor = 291, kZoomOutCursor = 292, kZoomNoFurtherCursor = 300;

// The gradient tool, its tracker, the vector's sprite (a shape class with
// the two-point path it draws) and the tracker registration.
constexpr ClassID kGradientToolBoss{0xa001};
constexpr ClassID kGradientTrackerBoss{0xa002};
constexpr ClassID kGradientTrackerRegisterBoss{0xa003};
constexpr ClassID kGradientSpriteBoss{0xa006};
constexpr ImplementationID kGradientToolImpl{0xa001};
constexpr ImplementationID kGradientTrackerImpl{0xa002};
constexpr ImplementationID kGradientTrackerRegisterImpl{0xa003};
constexpr ImplementationID kGradientSpriteImpl{0xa006};
constexpr int32_t kGradientToolType = 56;
