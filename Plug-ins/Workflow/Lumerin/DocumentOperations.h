// The operations on managed documents: open from the server, check out,
// check in, undo a check out, upload while keeping the check out, get the
// latest version, add a document to the workgroup, reserve a URL before a
// save to it, and ask the status of a URL. Each is a titled operation of
// progress steps (MultiPartOperation.h); documents passed by pointer become
// the reopened document.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelString.h"

namespace lumerin {

// The host's extensions of a layout document and a template (file types
// 257 and 258).
constexpr const char* kLayoutDocumentExtension = ".mrbd";
constexpr const char* kLayoutTemplateExtension = ".mrbt";
constexpr const char* kStoryDocumentExtension = ".skvd";

void OpenFromServer(const ZelString& url);
void CheckOutDocument(UIDRef* document, bool16 discardLocalChanges);
void CheckOutURL(const ZelString& url, bool16 flag);
void ReopenWritable(UIDRef* document);
void CheckInDocument(const UIDRef& document);
void UploadDocument(UIDRef* document);
void UndoCheckOut(UIDRef* document);
void DownloadDocument(UIDRef* document, bool16 flag);
void DownloadURL(const ZelString& url, bool16 flag);
bool16 AddDocumentToWorkgroup(UIDRef* document, const ZelString& url, bool16 keepCheckedOut, bool16 reopenFlag);
bool16 ReserveURL(const ZelString& url, bool16 forLayout, ZelString* lockText);
bool16 GetResourceStatus(const ZelString& url);
void GetLatestVersion(bool16 skipLockCheck);

} // namespace lumerin
