// A document's fonts and files, on the document. Its font data
// (IDocumentFontData 0x3e02) tells those who watch its fonts that they
// changed from outside it. The files beside its own that it needs are
// gathered by a walk (IDocumentFileList 0xaf05). Each walk first tells the
// responders of the document-files signal 0xe16 (the host's provider
// 0xe3d) with the document in IDocumentSignalData, so that a plug-in may
// write the files the document lacks before they are looked for; a walk
// started while they run is not told again.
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

// Told on the document's subject under the protocol 0x3e02 when its fonts
// changed from outside it (a font file written, a face installed): the
// change 0x3ec9, no changer.
constexpr ZelIID IID_IDOCUMENTFONTPROTOCOL{0x3e02};
constexpr ClassID kDocumentFontsChangedMessage{0x3ec9};

class IDocumentFontData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x3e02};
    // 3: the fonts the document is set in may read otherwise now: its
    // observers of 0x3e02 are told, so that font menus and views of its
    // fonts gather them again (its families ask the font manager afresh
    // each time; nothing is kept to be thrown away).
    virtual void Refresh() = 0;

protected:
    ~IDocumentFontData() = default;
};
