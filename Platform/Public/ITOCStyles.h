// Table-of-contents styles: named settings from which a table of contents is
// built, listed on each workspace. Style 0 of every new workspace is
// "[Default]" (key "DefaultTOCStyleName"), which cannot be deleted. Styles
// change only through the commands below, each one undo step, with the
// workspace as the command's item.
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelString.h"

#include "Platform/Public/WideString.h"

#include <cstdint>
#include <utility>
#include <vector>

// An entry style that stands for "TOC body text", made when missing.
constexpr UID kTOCBodyTextStyleUID{0x7fffffff};

// One paragraph style of the table and how its entries are set.
struct TOCEntry {
    ZelString styleName;           // the paragraph style collected
    UID style = kInvalidUID;       // that style
    int16_t level = 1;             // 1 and up
    int16_t sortAlphabetically = 0;
    int32_t pageNumberPosition = 0; // 0 after the entry, 1 before it, 2 none
    UID entryStyle = kInvalidUID;   // the paragraph style of the entries
    ZelString separator{"\t"};      // between entry and page number
    UID pageNumberStyle = kInvalidUID;
    int32_t reserved = 0;           // kept as read, no meaning here
    ZelString runInSeparator{";"};  // between run-in entries
    int16_t include = 1;
    UID separatorStyle = kInvalidUID; // the character style of the separator
    int16_t runIn = 0;                // entries of this level run into one paragraph
    bool operator==(const TOCEntry&) const = default;
};

// The settings of a style, or of a command that makes or changes one.
struct TOCStyleSettings {
    ZelString name;
    ZelString title;
    UID titleStyle = kInvalidUID;
    bool16 includeHiddenLayers = kFalse;
    bool16 includeBookDocuments = kFalse;
    bool16 runIn = kFalse;
    int32_t frameOrientation = 0;
    std::vector<TOCEntry> entries;
    bool operator==(const TOCStyleSettings&) const = default;
};

// On a stored style (class 0x7f722 of the workspace's database).
class ITOCStyle : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x11602};
    virtual const TOCStyleSettings& GetSettings() = 0; // 3
    virtual void SetSettings(const TOCStyleSettings& settings) = 0; // 4: inside a command

protected:
    ~ITOCStyle() = default;
};

// On both workspace classes.
class ITOCStyleList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x11603};
    virtual int32_t CountStyles() = 0;                  // 3
    virtual UID GetCurrentStyle() = 0;                  // 4: style 0 unless set
    virtual UID GetNthStyle(int32_t n) = 0;             // 5: kInvalidUID outside
    virtual ZelString GetNthStyleName(int32_t n) = 0;   // 6: empty outside
    virtual int32_t GetStyleIndex(const ZelString& name) = 0; // 7: negative when absent
    virtual UID FindStyle(const ZelString& name) = 0;   // 8
    // 9: "TOC Style 1", "TOC Style 2" ...: the first no style has.
    virtual ZelString ProposeStyleName() = 0;

protected:
    ~ITOCStyleList() = default;
};

// One paragraph of a table of contents as the build command (0x11603)
// collected it: its text, its paragraph style in the target document, and
// where the page number and the separator lie in the text, with their
// character styles (kInvalidUID: none).
struct TOCParagraph {
    WideString text;
    UID paragraphStyle = kInvalidUID;
    int32_t level = 0;   // 0 for the title
    int32_t pageStart = 0, pageLength = 0;
    UID pageStyle = kInvalidUID;
    int32_t separatorStart = 0, separatorLength = 0;
    UID separatorStyle = kInvalidUID;
    bool operator==(const TOCParagraph&) const = default;
};

// The data of the new (0x11606) and save (0x11607) commands, and of the
// table's build (0x11603) and place (0x11604) steps.
class ITOCStyleCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x11601};
    virtual void SetSettings(const TOCStyleSettings& settings) = 0; // 3
    virtual const TOCStyleSettings& GetSettings() = 0;              // 4
    // 5, 6: the document the table goes into.
    virtual void SetTarget(const UIDRef& document) = 0;
    virtual const UIDRef& GetTarget() = 0;
    virtual void SetReplaceExisting(bool16 replace) = 0;            // 7
    virtual bool16 GetReplaceExisting() = 0;                        // 8
    // 9, 10: the book whose documents the table covers when the settings
    // include book documents (empty: the target alone).
    virtual void SetBookPath(const ZelString& path) = 0;
    virtual const ZelString& GetBookPath() = 0;
    // 11-13: what the build step found, for the place step: the table
    // story it replaces (kInvalidUID: a new one) and the paragraphs.
    virtual void SetResult(UID replacedStory, const std::vector<TOCParagraph>& paragraphs) = 0;
    virtual UID GetResultStory() = 0;
    virtual const std::vector<TOCParagraph>& GetResultList() = 0;
    // 14, 15: the style the table is built with (its UID in the target's
    // workspace; kInvalidUID: none, the settings alone).
    virtual void SetStyle(UID style) = 0;
    virtual UID GetStyle() = 0;

protected:
    ~ITOCStyleCmdData() = default;
};

// The data of the delete command (0x11608): the style's name.
class ITOCStyleNameData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x11604};
    virtual void SetName(const ZelString& name) = 0; // 3
    virtual const ZelString& GetName() = 0;          // 4

protected:
    ~ITOCStyleNameData() = default;
};

// The TOC style a dialog or a command names (0x11607, host implementation
// 0x11615).
class ITOCStyleRef : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x11607};
    virtual void Set(const UIDRef& style) = 0; // 3
    virtual const UIDRef& GetRef() = 0;        // 4

protected:
    ~ITOCStyleRef() = default;
};

// The paragraph styles a table may take (0x1160a, host implementation
// 0x11614): pairs of (style name, the name the entries show), the target
// document's own styles first, then those only other book documents have.
class ITOCParaStyleNames : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1160a};
    using Names = std::vector<std::pair<ZelString, ZelString>>;
    virtual void Set(const Names& names, int32_t ownCount) = 0; // 3
    virtual const Names& Get() = 0;                              // 4
    virtual int32_t GetOwnCount() = 0;                           // 5: the first n are the document's own

protected:
    ~ITOCParaStyleNames() = default;
};

// The book of the collect command (0x11609, host implementation 0x7f72a).
class ITOCBookData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x11609};
    virtual void Set(const ZelString& bookPath, bool16 partOfBook) = 0; // 3
    virtual const ZelString& GetBookPath() = 0;                          // 4
    virtual bool16 IsPartOfBook() = 0;                                   // 5

protected:
    ~ITOCBookData() = default;
};

// A placed table (class 0x7f72b): the story (0x8c23 on the story names this
// object, IUIDReference) and the TOC style it was built with.
class ITOCData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1160f};
    virtual UID GetStyle() = 0;          // 3
    virtual void SetStyle(UID style) = 0; // 4: inside a command
    virtual UID GetStory() = 0;          // 5
    virtual void SetStory(UID story) = 0; // 6

protected:
    ~ITOCData() = default;
};
constexpr ZelIID IID_ITOCSTORYDATA{0x8c23}; // IUIDReference on a story

// On a stored style: how many placed tables were built with it.
class ITOCPlacedCount : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8c08};
    virtual int32_t CountPlaced() = 0; // 3

protected:
    ~ITOCPlacedCount() = default;
};

// New: a style of the data's settings; fails for an empty name or one the
// list has. Save: the named style takes the settings (a new one when no
// style has the name); with a name in its ITOCStyleNameData, the style of
// that name takes them and their name (a rename, refused onto a name
// another style has, and for "[Default]"). Delete: the named style goes; fails for style 0 or
// a name the list lacks.
constexpr ClassID kNewTOCStyleCmdBoss{0x11606};
constexpr ClassID kSaveTOCStyleCmdBoss{0x11607};
constexpr ClassID kDeleteTOCStyleCmdBoss{0x11608};
constexpr ClassID kTOCStyleBoss{0x7f722}; // host-private
constexpr ClassID kTOCDataBoss{0x7f72b};  // host-private

// Collect (0x11610, kAutoUndo: changes nothing): the workspace its item;
// ITOCBookData the book; answers the paragraph styles in its
// ITOCParaStyleNames: the document's own in table order (its root left
// out), then those only the book's open documents have.
constexpr ClassID kCollectTOCParaStylesCmdBoss{0x11610};
// Build (0x11603): the workspace its item; from ITOCStyleCmdData (target,
// settings, book path, replace) the paragraphs of the table into the same
// data's result (with the story it replaces when replace is set and a
// table of the style exists). Changes nothing.
constexpr ClassID kBuildTOCCmdBoss{0x11603};
// Place (0x11604): the build's result into the target: the replaced
// story's text made the table's, else a new story in a new frame on the
// first page; the story is marked as the style's table. One undo step.
constexpr ClassID kPlaceTOCCmdBoss{0x11604};
// Update (0x11616): the workspace its item; IBoolData 0x1003 true: the
// tables built with the style of its ITOCStyleRef, false: every table,
// with the workspace's current style. Fails when there is no table.
constexpr ClassID kUpdateTOCCmdBoss{0x11616};
// Load (0x11609): the workspace its item; ISysFileData 0xe03 the document
// file whose styles it takes (a style of a listed name replaced, others
// added; "[Default]" left). A file that is no readable document fails
// the command and changes nothing.
constexpr ClassID kLoadTOCStylesCmdBoss{0x11609};
// Set current (0x1160a): IUIDData 0x1004 the style; the workspace its item.
constexpr ClassID kSetCurrentTOCStyleCmdBoss{0x1160a};
