// Table-of-contents styles: named settings from which a table of contents is
// built, listed on each workspace. Style 0 of every new workspace is
// "[Default]" (key "DefaultTOCStyleName"), which cannot be deleted. Styles
// change only through the commands below, each one undo step, with the
// workspace as the command's item.
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <vector>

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

// The data of the new (0x11606) and save (0x11607) commands.
class ITOCStyleCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x11601};
    virtual void SetSettings(const TOCStyleSettings& settings) = 0; // 3
    virtual const TOCStyleSettings& GetSettings() = 0;              // 4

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

// New: a style of the data's settings; fails for an empty name or one the
// list has. Save: the named style takes the settings (a new one when no
// style has the name). Delete: the named style goes; fails for style 0 or
// a name the list lacks.
constexpr ClassID kNewTOCStyleCmdBoss{0x11606};
constexpr ClassID kSaveTOCStyleCmdBoss{0x11607};
constexpr ClassID kDeleteTOCStyleCmdBoss{0x11608};
constexpr ClassID kTOCStyleBoss{0x7f722}; // host-private
