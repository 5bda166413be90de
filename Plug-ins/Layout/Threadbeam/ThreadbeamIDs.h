// IDs of the hyperlinks-palette plug-in Threadbeam (plug-in 0x13601; its
// classes, implementations, widgets and actions lie in 0x13600-0x136ff).
#pragma once

#include "Platform/Public/IDType.h"

constexpr PluginID kThreadbeamPluginID{0x13601};

// Classes.
constexpr ClassID kHyperlinkPaletteBoss{0x13601};
constexpr ClassID kHyperlinkListBoxBoss{0x13602};
constexpr ClassID kGoToSourceButtonBoss{0x13603};
constexpr ClassID kGoToDestinationButtonBoss{0x13604};
constexpr ClassID kNewHyperlinkButtonBoss{0x13605};
constexpr ClassID kDeleteHyperlinkButtonBoss{0x13606};
constexpr ClassID kHyperlinkRowNameBoss{0x13607};
constexpr ClassID kHyperlinkRowBoss{0x13608};
constexpr ClassID kHyperlinkActionComponentBoss{0x1360c};
constexpr ClassID kHyperlinkRowIconBoss{0x13615};
constexpr ClassID kSetHyperlinkSortCmdBoss{0x13620};
constexpr ClassID kNewHyperlinkDialogBoss{0x1360b};

// Implementations.
constexpr ImplementationID kHyperlinkListObserverImpl{0x13602};
constexpr ImplementationID kNewHyperlinkButtonObserverImpl{0x13603};
constexpr ImplementationID kDeleteHyperlinkButtonObserverImpl{0x13604};
constexpr ImplementationID kHyperlinkActionComponentImpl{0x13605};
constexpr ImplementationID kHyperlinkRowNameViewImpl{0x13609};
constexpr ImplementationID kHyperlinkPaletteViewImpl{0x13612};
constexpr ImplementationID kHyperlinkRowTipImpl{0x13615};
constexpr ImplementationID kHyperlinkRowEventHandlerImpl{0x1361b};
constexpr ImplementationID kGoToSourceButtonObserverImpl{0x13623};
constexpr ImplementationID kGoToDestinationButtonObserverImpl{0x13624};
constexpr ImplementationID kHyperlinkRowIconViewImpl{0x13625};
constexpr ImplementationID kHyperlinkSortPrefImpl{0x13640};
constexpr ImplementationID kSetHyperlinkSortCmdImpl{0x13642};
// The buttons' presses (this host's buttons have no button state to observe).
constexpr ImplementationID kGoToSourceButtonEventHandlerImpl{0x13650};
constexpr ImplementationID kGoToDestinationButtonEventHandlerImpl{0x13651};
constexpr ImplementationID kNewHyperlinkButtonEventHandlerImpl{0x13652};
constexpr ImplementationID kDeleteHyperlinkButtonEventHandlerImpl{0x13653};
// The buttons' fixed tips.
constexpr ImplementationID kGoToSourceTipImpl{0x13654};
constexpr ImplementationID kGoToDestinationTipImpl{0x13655};
constexpr ImplementationID kNewHyperlinkTipImpl{0x13656};
constexpr ImplementationID kDeleteHyperlinkTipImpl{0x13657};
// The list box's clicks and double clicks.
constexpr ImplementationID kHyperlinkListEventHandlerImpl{0x13658};
// The New Hyperlink / Hyperlink Options dialog's controller.
constexpr ImplementationID kNewHyperlinkDialogControllerImpl{0x1360a};
// The destinations a dialog's drop-down offers (a UID list data of its own:
// a boss holds one object per implementation).
constexpr ImplementationID kDestinationChoicesImpl{0x1361f};
// The documents of the dialog's In-document list and those it opened
// itself (lists of UIDRefs of their own, one object per implementation),
// and the dialog's observer.
constexpr ImplementationID kDocumentChoicesImpl{0x1361e};
constexpr ImplementationID kOpenedDocumentsImpl{0x1365a};
constexpr ImplementationID kNewHyperlinkDialogObserverImpl{0x1361d};

// Widgets.
constexpr WidgetID kHyperlinkPaletteWidgetID{0x13601};
constexpr WidgetID kHyperlinkListWidgetID{0x13602};
constexpr WidgetID kDeleteHyperlinkButtonWidgetID{0x13603};
constexpr WidgetID kNewHyperlinkButtonWidgetID{0x13604};
constexpr WidgetID kHyperlinkRowNameWidgetID{0x13606};
constexpr WidgetID kHyperlinkButtonStripWidgetID{0x13607};
constexpr WidgetID kHyperlinkRowWidgetID{0x13608};
constexpr WidgetID kGoToSourceButtonWidgetID{0x13609};
constexpr WidgetID kGoToDestinationButtonWidgetID{0x1360a};
constexpr WidgetID kHyperlinkRowIconWidgetID{0x1360b};
// The New Hyperlink / Hyperlink Options dialog: the name and its label, the
// destination drop-down and its label.
constexpr WidgetID kNewHyperlinkDialogWidgetID{0x13619};
constexpr WidgetID kHyperlinkNameWidgetID{0x1361a};
constexpr WidgetID kHyperlinkNameLabelWidgetID{0x1361b};
constexpr WidgetID kDestinationDropDownWidgetID{0x1361d};
constexpr WidgetID kDestinationLabelWidgetID{0x13633};
// The In-document drop-down and its label.
constexpr WidgetID kInDocumentDropDownWidgetID{0x1361f};
constexpr WidgetID kInDocumentLabelWidgetID{0x1361e};

// Actions.
constexpr ActionID kHyperlinksPaletteActionID{0x13601}; // Window: "&Hyperlinks"
constexpr ActionID kNewHyperlinkActionID{0x13602};
constexpr ActionID kDeleteHyperlinkActionID{0x13603};
constexpr ActionID kResetHyperlinkActionID{0x13604};
constexpr ActionID kDestinationOptionsActionID{0x13605};
constexpr ActionID kNewDestinationActionID{0x13606};
constexpr ActionID kGoToDestinationActionID{0x13607};
constexpr ActionID kGoToSourceActionID{0x13608};
constexpr ActionID kSmallPaletteRowsActionID{0x13609};
constexpr ActionID kHyperlinkOptionsActionID{0x1360a};
constexpr ActionID kNewHyperlinkFromURLActionID{0x1360b};
constexpr ActionID kShowHideHyperlinksActionID{0x1360c};
constexpr ActionID kUpdateHyperlinkActionID{0x1360d};

// The sort-mode preference on the session workspace (IHyperlinkSortPref),
// and the protocol its command announces on the workspace's subject.
constexpr ZelIID IID_IHYPERLINKSORTPREF{0x13608};

// Data of the hyperlink dialog: its mode (an int data: the action that
// opened it) and the destinations its drop-down's items stand for (a UID
// list data, index for index; kInvalidUID for a placeholder item).
constexpr ZelIID IID_IHYPERLINKDIALOGMODE{0x13601};
constexpr ZelIID IID_IDESTINATIONCHOICES{0x13604};
// The documents of the In-document list's first section, index for index,
// and the documents the dialog opened itself, in the order of its second
// section (IUIDRefListData).
constexpr ZelIID IID_IDOCUMENTCHOICES{0x13603};
constexpr ZelIID IID_IOPENEDDOCUMENTS{0x13605};
// The dialog's subject tells a change of its target document (its UID
// data) with this change under the UID data's protocol (0x1004).
constexpr ClassID kTargetDocumentChange{0x1360b};
// The dialog's view resource.
constexpr uint32_t kNewHyperlinkDialogView = 1300;
// The most characters a hyperlink name takes in the dialog.
constexpr int32_t kMaxHyperlinkNameLength = 100;

// Sort modes: the document's order reversed, by name, by icon then name.
enum HyperlinkSortMode : int32_t { kSortReversed = 0, kSortByName = 1, kSortByIcon = 2 };

// Row heights of the two row sizes.
constexpr int32_t kLargeRowHeight = 19;
constexpr int32_t kSmallRowHeight = 12;

// Interface colours of the rows: background, selected background, text,
// selected text.
enum : int32_t { kRowColor = 3, kRowTextColor = 12, kSelectedRowColor = 16, kSelectedRowTextColor = 17 };

// The destination dialogs: New Hyperlink Destination (class 0x13616, view
// 1700) and Hyperlink Destination Options (class 0x13612, view 1600), both
// selectable dialogs over the panels of the name kDestinationPanelsName:
// page (class 0x1361b), text anchor (0x1361a) and URL (0x13619), in the
// order of panel list
// 4600.
constexpr ClassID kNewDestinationDialogBoss{0x13616};
constexpr ClassID kDestinationOptionsDialogBoss{0x13612};
constexpr ClassID kPageDestinationPanelBoss{0x1361b};
constexpr ClassID kURLDestinationPanelBoss{0x13619};
constexpr ClassID kTextDestinationPanelBoss{0x1361a};
constexpr ImplementationID kDestinationOptionsDialogControllerImpl{0x13621};
constexpr ImplementationID kDestinationOptionsDialogObserverImpl{0x13622};
constexpr ImplementationID kPageDestinationControllerImpl{0x1362e};
constexpr ImplementationID kPageDestinationCreatorImpl{0x1362f};
constexpr ImplementationID kURLDestinationControllerImpl{0x13632};
constexpr ImplementationID kURLDestinationCreatorImpl{0x13633};
constexpr ImplementationID kTextDestinationControllerImpl{0x13630};
constexpr ImplementationID kTextDestinationCreatorImpl{0x13631};
constexpr uint32_t kDestinationPanelsName = 0x13601;
constexpr uint32_t kNewDestinationDialogView = 1700;
constexpr uint32_t kDestinationOptionsDialogView = 1600;
constexpr uint32_t kDestinationPanelOrder = 4600;
// The modes of a destination dialog (IID_IHYPERLINKDIALOGMODE): the panels
// work on the destination of its UID data, or make one in its document.
constexpr int32_t kEditDestinationsMode = 1000;
constexpr int32_t kNewDestinationMode = 2000;
// The destinations the options dialog's user opened with Edit (a UID list).
constexpr ZelIID IID_IEDITEDDESTINATIONS{0x13607};
// Widgets of the destination dialogs and panels.
constexpr WidgetID kNewDestinationDialogWidgetID{0x1364b};
constexpr WidgetID kEditDestinationButtonWidgetID{0x1366a};
constexpr WidgetID kDeleteDestinationButtonWidgetID{0x1366b};
constexpr WidgetID kDestinationTypeLabelWidgetID{0x13620};
constexpr WidgetID kDestinationTypeListWidgetID{0x1365b};
constexpr WidgetID kDestinationTypeTitleWidgetID{0x13658};
constexpr WidgetID kDestinationPanelContainerWidgetID{0x608};
constexpr WidgetID kPageDestinationPanelWidgetID{0x13660};
constexpr WidgetID kURLDestinationPanelWidgetID{0x13662};
constexpr WidgetID kTextDestinationPanelWidgetID{0x13661};
constexpr WidgetID kTextDestinationNameWidgetID{0x1364d};
constexpr WidgetID kInsertionPointBoxWidgetID{0x13663};
constexpr WidgetID kPageDestinationNameWidgetID{0x1364c};
constexpr WidgetID kURLDestinationNameWidgetID{0x1364e};
constexpr WidgetID kDestinationNameLabelWidgetID{0x1364f};
constexpr WidgetID kPageLabelWidgetID{0x1365d};
constexpr WidgetID kPageFieldWidgetID{0x13666};
constexpr WidgetID kZoomLabelWidgetID{0x1365e};
constexpr WidgetID kZoomDropDownWidgetID{0x13668};
constexpr WidgetID kURLLabelWidgetID{0x1365f};
constexpr WidgetID kURLFieldWidgetID{0x13669};
