// A document's pages in order and their numbering: the page list (0x52c on
// the document: its pages across its spreads, the page an item lies on, a
// page's number as text), the sections that number them (0x4c02 on the
// document) and each section's settings (ISection).
//
// Every document has at least one section. The first is the document's own:
// its UID is the document's root and it starts at the first page, so a
// document made before sections existed reads with that one (numbered from
// 1 in Arabic numerals, no prefix, no marker) and keeps its bytes: the
// first section is stored only while it differs from that, the list once it
// holds another section. Sections added later are objects of class 0x7f620.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelString.h"

constexpr ClassID kSectionBoss{0x7f620};
// Numbering styles: the class 0x4c06 with its index (0 Arabic "1, 2, 3",
// 1 upper-case Roman "I, II", 2 lower-case Roman "i, ii", 3 upper-case
// letters "A, B ... Z, AA", 4 lower-case letters); any other class or index
// numbers in Arabic numerals. Roman numerals stop at 3999 and letters and
// Roman numerals at 1: outside, the number is Arabic.
constexpr ClassID kPageNumberingStyleBoss{0x4c06};

// The document's pages in reading order: the pages of its spreads in the
// spreads' order, each spread's in its own.
class IPageList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x52c};
    virtual int32_t GetPageCount() = 0;          // 3
    virtual UID GetNthPageUID(int32_t n) = 0;    // 4: kInvalidUID outside
    virtual int32_t GetPageIndex(UID page) = 0;  // 5: -1 for none of the document's pages
    // 6: the page a page item (or a page) lies on: of the pages of its
    // spread, the one its bounds' centre falls in, else the one its bounds
    // overlap most, else the nearest; kInvalidUID for an item on no spread
    // or a spread without pages.
    virtual UID GetPageOfItem(UID item) = 0;
    // 7: the page's number as its section shows it: the section's prefix,
    // then the number in the section's style. kFalse and the text emptied
    // for none of the document's pages.
    virtual bool16 GetPageString(UID page, ZelString* text) = 0;
    // 8: the range text of a list of the document's pages (the syntax that
    // IPageRangeUtils reads, IPageRange.h): runs of consecutive pages as
    // "first-last", the runs joined by ", ". With absoluteNumbers each page
    // is "+n" (its position from 1), else its number as GetPageString
    // gives it; sectionNumbers is its opposite and kind (2 absolute, 1 by
    // section) is the same choice again, kept for callers that pass the
    // three. UIDs that are not pages of the document are left out.
    virtual void GetPageRangeString(const UIDList& pages, ZelString* text, bool16 absoluteNumbers,
                                    bool16 sectionNumbers, int32_t kind) = 0;

protected:
    ~IPageList() = default;
};

// The document's sections in page order; the first is the document's own.
class ISectionList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x4c02};
    virtual int32_t CountSections() = 0;        // 3: at least 1
    virtual UID GetNthSection(int32_t n) = 0;   // 4: kInvalidUID outside
    // 5: the section that numbers the page: the last whose start page comes
    // at or before it (a section whose start page is not one of the
    // document's numbers none); kInvalidUID for none of the document's
    // pages.
    virtual UID GetSectionOfPage(UID page) = 0;
    // 6: adds a section object (class 0x7f620) the caller made, inside the
    // running command; a section already listed is not added twice.
    virtual void AddSection(UID section) = 0;

protected:
    ~ISectionList() = default;
};

// A section's settings (on the document for its first section, on class
// 0x7f620 for the others). Setters are for commands.
class ISection : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f621};
    virtual UID GetStartPage() = 0;                      // 3: the first section's is always the first page
    virtual void SetStartPage(UID page) = 0;             // 4
    virtual int32_t GetStartNumber() = 0;                // 5: the number of its first page
    virtual void SetStartNumber(int32_t number) = 0;     // 6
    virtual void GetPrefix(ZelString* prefix) = 0;       // 7: put before each page's number
    virtual void SetPrefix(const ZelString& prefix) = 0; // 8
    virtual void GetMarker(ZelString* marker) = 0;       // 9: the section marker's text
    virtual void SetMarker(const ZelString& marker) = 0; // 10
    virtual ClassID GetStyleClass() = 0;                 // 11: the numbering style's class
    virtual int32_t GetStyleIndex() = 0;                 // 12: and its index
    virtual void SetStyle(ClassID cls, int32_t index) = 0; // 13

protected:
    ~ISection() = default;
};

// The section commands: new section 0x4c02 (target the document: a section
// of class 0x7f620 with the data's settings, listed; the item list gets
// it) and change section 0x4c04 (target a section: it takes the data's
// settings; the first section keeps the first page as its start). Each is
// one undo step; a target of another kind fails the command with nothing
// changed.
constexpr ClassID kNewSectionCmdBoss{0x4c02};
constexpr ClassID kChangeSectionCmdBoss{0x4c04};

// The section commands' data (0x4c03): the target, then the settings in
// ISection's order. flag and reserved are carried for callers that pass
// them and change nothing here.
class ISectionCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x4c03};
    virtual void Set(const UIDRef& target, UID startPage, int32_t startNumber, const ZelString& prefix,
                     const ZelString& marker, ClassID styleClass, int32_t styleIndex, bool16 flag,
                     int32_t reserved) = 0;        // 3
    virtual UIDRef GetTarget() = 0;                // 4
    virtual UID GetStartPage() = 0;                // 5
    virtual int32_t GetStartNumber() = 0;          // 6
    virtual void GetPrefix(ZelString* prefix) = 0; // 7
    virtual void GetMarker(ZelString* marker) = 0; // 8
    virtual ClassID GetStyleClass() = 0;           // 9
    virtual int32_t GetStyleIndex() = 0;           // 10
    virtual bool16 GetFlag() = 0;                  // 11

protected:
    ~ISectionCmdData() = default;
};
