// The operations on links (the placed files of a managed document that
// are managed themselves): checking a link URL, adding a placed file to the
// workgroup, placing a server file (from a menu or by dragging its URL),
// downloading or verifying every link of a document, and the per-link
// steps the link service offers. "link" is the page item (a frame) that
// shows or will show the asset.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelString.h"

namespace lumerin {

bool16 ValidateURL(const ZelString& url, const UIDRef& link, bool16 showErrors, bool16 skipExists);
bool16 ValidateLinkURL(const ZelString& url, const UIDRef& link, bool16 skipExists);
void AddLinkToWorkgroup(const ZelString& url, const UIDRef& link, bool16 keepCheckedOut, const ZelString& lockInfo);
void PlaceLinkOperation(const ZelString& url, const UIDRef& link);
void DragPlaceLinkOperation(const ZelString& url, const UIDRef& link);
void DownloadAllLinks(const UIDRef& document, bool16 flag);
void VerifyAllLinks(const UIDRef& document);
void DownloadAndPlaceAsset(const ZelString& url, const UIDRef& link, bool16 askAllowed);
void DownloadPlacement(const ZelString& url, const UIDRef& link, bool16 a, bool16 b);
void CheckOutPlacement(const ZelString& url, const UIDRef& link);
void CheckInPlacement(const ZelString& url, const UIDRef& link);
void UploadStoryLink(const ZelString& url, const UIDRef& link);
void ReleasePlacement(const ZelString& url, const UIDRef& link);
// The link step that places the file (localFile, else the URL's replica)
// into the frame.
void PlacePlacement(const ZelString& url, const UIDRef& link, const ZelString* localFile);

} // namespace lumerin
