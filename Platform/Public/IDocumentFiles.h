// A document's files: the files beside its own that it needs, which a walk
// on the document gathers (IDocumentFileList 0xaf05 on the document). Each
// walk first tells the responders of the document-files signal 0xe16 (the
// host's provider 0xe3d) with the document in IDocumentSignalData, so that
// a plug-in may write the files the document lacks before they are looked
// for; a walk started while they run is not told again.
#pragma once

#include "Platform/Public/IResponder.h"
#include "Platform/Public/ZelString.h"

constexpr ServiceID kDocumentFilesDocSignalResponderService{0xe16};

class IDocumentFileList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xaf05};
    // 3: tells the responders, then gathers the files of the fonts the
    // document's text is set in (its used-font list 0xaf04, refreshed), each
    // once, in order of first use; a font the manager has no file of is left
    // out.
    virtual void Walk() = 0;
    virtual int32_t CountFiles() = 0;               // 4: as of the last walk
    virtual ZelString GetNthFile(int32_t n) = 0;    // 5: a native path; empty outside

protected:
    ~IDocumentFileList() = default;
};
