// What Chapterix's parts ask of the host: the front document, the active
// workspace and its TOC styles, the book of the front document, dialogs
// made from the plug-in's views, and the table the selection lies in.
#pragma once

#include "Plug-ins/Layout/Chapterix/ChapterixIDs.h"

#include "Platform/Public/ITOCStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <vector>

namespace chapterix {

// The front document (its database and root), else empty.
UIDRef FrontDocument();
// The front document's workspace, else the session's.
UIDRef ActiveWorkspace();
ITOCStyleList* QueryStyleList(); // of the active workspace, one reference
// Whether the front document is part of an open book, and the book's path.
bool FrontDocumentBook(ZelString* bookPath);
// A modal dialog of the plug-in's view, one reference; null when it cannot
// be made.
IDialog* MakeDialog(uint32_t view);
// The TOC style the selected table was built with: the story of the
// selected text (or of the one selected frame's text), marked as a table.
bool FindSelectedTOCStyle(UIDRef* style);
// The rows of a list box made again: one widget of the row view per name,
// its text widget showing the name; none selected.
void FillListRows(IControlView* list, uint32_t rowView, WidgetID textWidget, const std::vector<ZelString>& names);
// The key translated.
ZelString Translated(const char* key);
// Runs a command made of the class on the active workspace; its result.
int32_t RunOnWorkspace(ICommand* cmd);

} // namespace chapterix
