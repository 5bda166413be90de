// IContentOwner (0x7f61b, on a document's root): the page item whose
// content an object is, the way back from a graphic frame's content
// (IGraphicFrameData::GetContentUID, in IHierarchy.h) to the frame: from
// a text frame to the page item that shows it, from a placed item to its
// frame. Nothing of it is stored: the document derives it when first
// asked and keeps it as frames' contents are set and cleared, undone and
// redone, so a question costs the same in any document.
#pragma once

#include "Platform/Public/IDataBase.h"

class IContentOwner : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f61b};
    // 3: the graphic frame whose content is the object; kInvalidUID when
    // none (the object is no frame's content, or no object of this
    // document).
    virtual UID GetOwnerOfContent(UID content) = 0;

protected:
    ~IContentOwner() = default;
};
