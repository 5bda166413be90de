// A document's index and hyperlinks. The index (on the document's
// workspace) keeps topics of up to four levels, each a display and a sort
// string, the cross-references between topics, and the page references,
// each an object anchored at a marker character of a story. Hyperlinks (on
// the workspace too) join a source, a range of a story's text, to a
// destination: a URL, a text anchor (an object anchored at a character) or
// a page with a zoom. Anchored objects move with their character; a source's range
// follows the edits of its story through the story's text-range strand.
// Every change is stored data of the objects, so a command's step undoes it.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/TextUndo.h"
#include "Platform/Public/WideString.h"

#include <vector>

// ---- the index ----

struct IndexTopicLevel {
    WideString display;
    WideString sort;
    bool operator==(const IndexTopicLevel&) const = default;
};

// A topic: its levels, the first the outermost; a topic has one to four.
struct IndexTopic {
    std::vector<IndexTopicLevel> levels;
    bool operator==(const IndexTopic&) const = default;
};

struct IndexCrossReference {
    int32_t topic = -1;      // the entry's topic
    int32_t type = 0;        // 0 see or also, 1 see, 2 see also, 3 see herein, 4 see also herein, 5/6 custom before/after
    WideString customText;
    int32_t referenced = -1; // the topic referred to
};

// IIndexPageReference (host-private 0x7f041) on a page reference (class
// 0x7f041, an owned item at its marker).
class IIndexPageReference : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f041};
    // 0 no page range, 1 current page, 2 to the next style change, 3 to the
    // next use of a style, 4 to the end of the story, 5 of the document, 6 of
    // the section, 7 for the next n paragraphs, 8 for the next n pages.
    virtual void Set(int32_t topic, int32_t rangeType, UID pageNumberStyle, UID nextUseStyle, int32_t count) = 0;
    virtual int32_t GetTopic() = 0;
    virtual int32_t GetRangeType() = 0;
    virtual UID GetPageNumberStyle() = 0;
    virtual UID GetNextUseStyle() = 0;
    virtual int32_t GetCount() = 0;

protected:
    ~IIndexPageReference() = default;
};

// IDocIndex (host-private 0x7f040) on the document's workspace.
class IDocIndex : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f040};
    // The topic's number; -1 when the index has none equal to it.
    virtual int32_t FindTopic(const IndexTopic& topic) = 0;
    // The topic's number, the topic added when missing; -1 for a topic of
    // no level or more than four.
    virtual int32_t AddTopic(const IndexTopic& topic) = 0;
    virtual int32_t CountTopics() = 0;
    virtual IndexTopic GetTopic(int32_t n) = 0;
    // A new page reference to the topic anchored at the story's character
    // index; kInvalidUID when the topic or the character is not there (or
    // the character already anchors an object).
    virtual UID NewPageReference(UID story, int32_t index, int32_t topic, int32_t rangeType, UID pageNumberStyle,
                                 UID nextUseStyle, int32_t count) = 0;
    virtual int32_t CountPageReferences() = 0;
    virtual UID GetPageReference(int32_t n) = 0;
    // False when either topic is not in the index.
    virtual bool16 AddCrossReference(const IndexCrossReference& reference) = 0;
    virtual int32_t CountCrossReferences() = 0;
    virtual IndexCrossReference GetCrossReference(int32_t n) = 0;

protected:
    ~IDocIndex() = default;
};

// ---- hyperlinks ----

// A page destination's page and how it is shown: zoom kind 0 fixed at the
// factor (a factor of 0: the zoom the reader has), 1 fit in window, 2 fit
// width, 3 fit height, 4 fit view, 5 (kept as stored), 6 fit visible.
struct HyperlinkPageView {
    UID page = kInvalidUID;
    int32_t zoomKind = 0;
    double zoomFactor = 0.0;
    bool operator==(const HyperlinkPageView&) const = default;
};

// IHyperlinkDestination (host-private 0x7f044) on a destination (class
// 0x7f044; a text anchor is an owned item at its character).
class IHyperlinkDestination : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f044};
    enum Kind : int32_t { kURL = 1, kTextAnchor = 2, kPage = 3 };
    virtual WideString GetName() = 0;
    virtual int32_t GetKind() = 0;
    virtual ZelString GetURL() = 0;
    virtual bool16 IsHidden() = 0;
    virtual void SetHidden(bool16 hidden) = 0;
    // A page destination's page and zoom (no page for another kind).
    virtual HyperlinkPageView GetPageView() = 0;
    // Changes (inside a command): the name; a URL destination's URL; a
    // page destination's page and zoom. A setter of another kind's value
    // changes nothing.
    virtual void SetName(const WideString& name) = 0;
    virtual void SetURL(const ZelString& url) = 0;
    virtual void SetPageView(const HyperlinkPageView& view) = 0;

protected:
    ~IHyperlinkDestination() = default;
};

// IHyperlinkSource (host-private 0x7f045) on a text source (class 0x7f045).
class IHyperlinkSource : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f045};
    virtual WideString GetName() = 0;
    virtual UID GetStory() = 0;
    // The source's text as it is now: [start, end); kFalse when its text is gone.
    virtual bool16 GetRange(RangeData* out) = 0;

protected:
    ~IHyperlinkSource() = default;
};

struct HyperlinkAppearance {
    bool16 hidden = kFalse;
    bool16 visible = kFalse;
    int32_t width = 1;     // 1 thin, 2 medium, 3 thick
    int32_t highlight = 0; // 0 none, 1 invert, 2 inset, 3 outline
    int32_t style = 0;     // 0 solid, 1 dashed
    std::vector<double> borderColor; // up to three RGB components as given; none: no border colour
};

// IHyperlink (host-private 0x7f046) on a hyperlink (class 0x7f046).
class IHyperlink : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f046};
    virtual WideString GetName() = 0;
    virtual UID GetSource() = 0;
    virtual UID GetDestination() = 0; // kInvalidUID: none
    virtual HyperlinkAppearance GetAppearance() = 0;
    // Changes (inside a command): a source, a destination (kInvalidUID:
    // none), a name.
    virtual void SetSource(UID source) = 0;
    virtual void SetDestination(UID destination) = 0;
    virtual void SetName(const WideString& name) = 0;

protected:
    ~IHyperlink() = default;
};

// IDocHyperlinks (host-private 0x7f043) on the document's workspace: its
// destinations, sources and hyperlinks in the order they were made.
class IDocHyperlinks : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f043};
    // The name when no destination or source has it, else the name with
    // " 1", " 2" ... that none has.
    virtual WideString UniqueName(const WideString& name) = 0;
    virtual UID NewURLDestination(const WideString& name, const ZelString& url) = 0;
    // Anchored at the story's character index; kInvalidUID when the
    // character is not there or already anchors an object.
    virtual UID NewTextDestination(const WideString& name, UID story, int32_t index) = 0;
    // A page of this document; kInvalidUID for a page that is not one.
    virtual UID NewPageDestination(const WideString& name, const HyperlinkPageView& view) = 0;
    virtual int32_t CountDestinations() = 0;
    virtual UID GetDestination(int32_t n) = 0;
    // Over [start, end) of the story; kInvalidUID for an empty range or one
    // outside the story.
    virtual UID NewTextSource(const WideString& name, UID story, int32_t start, int32_t end) = 0;
    virtual int32_t CountSources() = 0;
    virtual UID GetSource(int32_t n) = 0;
    virtual UID NewHyperlink(const WideString& name, UID source, UID destination,
                             const HyperlinkAppearance& appearance) = 0;
    virtual int32_t CountHyperlinks() = 0;
    virtual UID GetHyperlink(int32_t n) = 0;
    // Taken off the lists and deleted (inside a command); kFalse when the
    // object is not listed. A source's range leaves its story's strand.
    virtual bool16 DeleteHyperlink(UID hyperlink) = 0;
    virtual bool16 DeleteSource(UID source) = 0;
    // A text anchor leaves its character; hyperlinks to the destination
    // are the caller's to repoint first.
    virtual bool16 DeleteDestination(UID destination) = 0;
    // A text anchor moved to the story's character index (kFalse, where it
    // was, when that character is not there or anchors another object).
    virtual bool16 MoveTextDestination(UID destination, UID story, int32_t index) = 0;
    // The listed hyperlinks whose destination is this one, by UID. The
    // model keeps an index of them (derived, never stored) through every
    // change, undo and redo, so the answer costs the hyperlinks it names.
    virtual std::vector<UID> HyperlinksTo(UID destination) = 0;

protected:
    ~IDocHyperlinks() = default;
};

// The story's strand of text ranges (class 0x7f047; added by the first
// source in a story): IStrand and ITextRangeStrand (host-private 0x7f048).
constexpr ClassID kTextRangeStrandBoss{0x7f047};

class ITextRangeStrand : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f048};
    // Text inserted inside a range widens it; at its end it does not.
    virtual void AddRange(UID owner, int32_t start, int32_t end) = 0;
    virtual bool16 GetRange(UID owner, RangeData* out) = 0;
    virtual void RemoveRange(UID owner) = 0;

protected:
    ~ITextRangeStrand() = default;
};

constexpr ClassID kIndexPageReferenceBoss{0x7f041};
// The character attribute that marks an index marker's character (its
// boolean value 0x1b02 set).
constexpr ClassID kIndexMarkerAttrBoss{0x1300f};
constexpr ClassID kHyperlinkDestinationBoss{0x7f044};
constexpr ClassID kHyperlinkSourceBoss{0x7f045};
constexpr ClassID kHyperlinkBoss{0x7f046};
