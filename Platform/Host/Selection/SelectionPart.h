// The selection layer's part of the host: the selection manager on the
// application, the abstract selection (class 0x19d), the layout selection
// (0x2c60) with its target, selected items and graphic-attribute target,
// the document and session defaults (0x199, 0x19c) with their defaults
// suite, and the suite extensions that resource 529 pairs with suites.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/TextUndo.h"

class ITextFocus;

namespace host {

constexpr ImplementationID kSelectionManagerImpl{0xffc5};
constexpr ImplementationID kSelectionFilterProviderImpl{0x832}; // service kSelectionFilterService
constexpr ImplementationID kSelectionObserverImpl{0xfff7};
constexpr ImplementationID kLayoutTargetImpl{0xfff8};
constexpr ImplementationID kSelectedItemsImpl{0xfff9};
constexpr ImplementationID kGraphicAttributeTargetImpl{0xfffa};
constexpr ImplementationID kDefaultsSuiteImpl{0xfffb};
constexpr ImplementationID kDefaultsDatabaseImpl{0xfffc};
constexpr ImplementationID kAbstractSelectionImpl{0xfffd};
constexpr ImplementationID kConcreteSelectionHelperImpl{0x10781}; // IConcreteSelectionHelper 0x1dd

// Placing files (PlacePart.cpp): the plain place options, the session
// workspace's place preferences and the place utility.
constexpr ImplementationID kPlacePreferencesImpl{0x7f100};
constexpr ImplementationID kPlaceUtilsImpl{0x7f101};
// The front selection plug-ins ask (ISelection.h).
constexpr ImplementationID kFrontSelectionImpl{0x7f111};

// The objects by ID and the selection utilities (SelectionUtilsPart.cpp):
// the pointer tool.
constexpr ImplementationID kUtilityServicesImpl{0x7f022};
constexpr ImplementationID kPointerToolImpl{0x7f023};
constexpr ImplementationID kSelectionUtilsImpl{0x7f024};
// The default tool the objects by ID answer under 0x1903 (IToolChangeCmd.h):
// its value (IIntData) the pointer tool's class.
constexpr ClassID kDefaultToolBoss{0x7f025};
constexpr ImplementationID kViewHookUtilsImpl{0x7fb00};

// The text selection (TextSelectionPart.cpp, SDK ITextSelection.h): its
// target, the focus it holds, its text-attribute suite, the select-text
// command and the selection commands utility 0x16104.
constexpr ImplementationID kTextSelectionTargetImpl{0x7fb01};
constexpr ZelIID IID_ITEXTSELECTIONFOCUS{0x7fb02};
constexpr ImplementationID kTextSelectionFocusImpl{0x7fb03};
constexpr ImplementationID kTextSelectionAttributeSuiteImpl{0x7fb04};
constexpr ImplementationID kSelectionCmdUtilsImpl{0x7fb05};
constexpr ClassID kSelectTextCmdBoss{0x7fb06};
constexpr ImplementationID kSelectTextCmdImpl{0x7fb07};
// The text selection's highlighter (ISelectionHighlighter 0x196 on 0x1905):
// the caret of an empty range, or the highlight of a range, in the front
// view.
constexpr ImplementationID kTextSelectionHighlighterImpl{0x7fb08};

// The text selection's highlight message: the range now selected in the
// story, index to end (a caret when end is not past index; none: index -1);
// the highlighter takes the one it showed away, or, when the view that
// showed it went with its document, only forgets it.
struct TextCaretHighlightMessage {
    UIDRef story;
    int32_t index = -1;
    int32_t end = -1;
    bool viewGone = false;
};
// The text focus of a selection without one of its own (a cell selection,
// SDK ITextFocus.h): its holder 0x216 and the reset 0x22d beside it.
constexpr ImplementationID kTextFocusHolderImpl{0xca9f};
constexpr ImplementationID kTextFocusResetImpl{0xcaa0};

// Empty text on success. Registers after the layout layer, with the place part.
std::string RegisterSelectionPart(HostRegistrar& registrar);
std::string RegisterPlacePart(HostRegistrar& registrar);
std::string RegisterSelectionUtilsPart(HostRegistrar& registrar);
std::string RegisterTextSelectionPart(HostRegistrar& registrar);
// The hyperlinks' face, their suite on the text selection and their commands.
std::string RegisterHyperlinkFacePart(HostRegistrar& registrar);

// Selects the range of the story as the text selection (a new focus on the
// story) and makes it the selection in force; false, and nothing changed,
// without a story or for a range not inside it.
bool SelectText(const UIDRef& story, const RangeData& range);
// Whether the database is an open document's (a story of a closed one is
// gone, with its focus manager).
bool IsDocumentDataBaseOpen(IDataBase* db);
// The focus the text selection boss holds (a reference of its own; null
// lets it go).
void SetTextSelectionFocus(IZelUnknown* selection, ITextFocus* focus);

// The table plug-in's table selection (class 0xb605) as its ITableSelection
// (0xb618), one reference; null without the plug-in. The selection manager
// keeps it with the other concrete selections.
IZelUnknown* QueryTableSelection();

// The active selection (the abstract selection boss), one reference; from
// the first request on, the highlight messages on its subject are shown in
// the front view.
IZelUnknown* QueryActiveSelection();
// The highlighters of the concrete selections paint over a drawing (a
// hooked view's).
void DrawSelectionHighlights(GraphicsData* gd);

// Whether the pointer tool is in use (a host without a toolbox keeps it so
// unless a test says otherwise).
void SetPointerToolInUse(bool inUse);

} // namespace host
