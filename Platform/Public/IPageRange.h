// Page ranges: a text that names pages of a document, read by the host's
// page-range utility (IID 0xa2e on the utilities boss) and by the
// page-range edit box (IID 0x647 on its widget), over the document's page
// list (IPageList 0x52c, which writes the same syntax back).
//
// Syntax: items separated by commas, blanks around them ignored. An item
// is one page or a range "from-to". A page is named by its number as its
// section shows it (IPageList::GetPageString, so "iv" or "A-3" with a
// section prefix) or by "+n", its position from 1. A range runs through
// every page between its ends in reading order, backward when "to" comes
// first; an empty end stands for the first or the last page ("-3", "5-").
// A page named twice is listed once, where it was first named. A text
// with an item that names no page of the document is not a range: it
// yields no page at all (never a part of what was asked).
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelString.h"

class IDocument;

class IPageRangeUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xa2e};
    // 3: whether text is a range of the document's pages (an empty text is
    // none); puts the text into rangeWidget's text (when it is given)
    // either way.
    virtual bool16 CheckPageRange(IZelUnknown* rangeWidget, IDocument* document, const ZelString& text) = 0;
    // 4: the pages the text names, in the order named; kFalse and pages
    // emptied (its database the document's) when it is not a range.
    virtual bool16 ParsePageRange(IDocument* document, const ZelString& text, UIDList* pages) = 0;

protected:
    ~IPageRangeUtils() = default;
};

// The page-range edit box's own interface (IID 0x647 on the host's
// page-range widget class 0x62b): its text read as a range.
class IPageRange : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x647};
    // 3: the pages the box's text names in the document; kFalse and pages
    // emptied when the text is not a range of it.
    virtual bool16 GetPageUIDList(IDocument* document, UIDList* pages) = 0;

protected:
    ~IPageRange() = default;
};
