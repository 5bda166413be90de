// Find and change over a document's stories, as small as its callers need:
// text runs set in attributes (a font family and style) found and given
// others. The session's settings (0x8401, on the session workspace) say
// what to find and what to set; they change only through two commands: the
// attributes command 0x8414 with its data 0x8406, and the options command
// 0xaf07 with its data 0xaf03. The engine (class 0x840d, IFindChangeEngine
// 0x8403) changes every run of the settings' document that matches, through
// the attribute utility's commands (0x28d), so undo covers it.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WideString.h"

constexpr ClassID kFindChangeAttributesCmdBoss{0x8414};
constexpr ClassID kFindChangeOptionsCmdBoss{0xaf07};
constexpr ClassID kFindChangeEngineBoss{0x840d};

struct FindChangeOptions {
    int16_t wholeWord = 0;
    int16_t caseSensitive = 0;
    int32_t scope = 2; // 2: the whole document
    WideString findText, changeText;
    bool16 includeLockedLayers = kTrue, includeHiddenLayers = kTrue, includeMasterPages = kFalse;
};

class IFindChangeSettings : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8401};
    virtual IDataBase* GetDataBase() = 0;                        // 3: the document searched; null for none
    virtual const AttributeBossList& GetFindAttributes() = 0;    // 4
    virtual const AttributeBossList& GetChangeAttributes() = 0;  // 5
    virtual UID GetFindStyle() = 0;                              // 6: a character style found (none: any)
    virtual UID GetChangeStyle() = 0;                            // 7
    virtual FindChangeOptions GetOptions() = 0;                  // 8
    // 9, 10: what the two commands set.
    virtual void SetAttributes(IDataBase* db, const AttributeBossList& find, const AttributeBossList& change, UID findStyle,
                               UID changeStyle) = 0;
    virtual void SetOptions(const FindChangeOptions& options) = 0;

protected:
    ~IFindChangeSettings() = default;
};

// On the attributes command 0x8414: its four fields (reset in this order:
// find attributes, change attributes, find style, change style), and the
// two lists filled after their preparations (each empties its list).
class IFindChangeAttributesData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8406};
    virtual void ResetFindAttributes() = 0;                           // 3
    virtual void ResetChangeAttributes() = 0;                         // 4
    virtual void ResetFindStyle() = 0;                                // 5
    virtual void ResetChangeStyle() = 0;                              // 6
    virtual void PrepareFind() = 0;                                   // 7
    virtual void SetDataBase(IDataBase* db) = 0;                      // 8
    virtual void SetFindAttributes(const AttributeBossList& list) = 0; // 9
    virtual void PrepareChange() = 0;                                 // 10
    virtual void SetChangeAttributes(const AttributeBossList& list) = 0; // 11
    virtual void SetFindStyle(UID style) = 0;                         // 12
    virtual void SetChangeStyle(UID style) = 0;                       // 13

protected:
    ~IFindChangeAttributesData() = default;
};

// On the options command 0xaf07.
class IFindChangeOptionsData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xaf03};
    virtual void Set(const FindChangeOptions& options) = 0; // 3
    virtual FindChangeOptions Get() = 0;                    // 4

protected:
    ~IFindChangeOptionsData() = default;
};

class IFindChangeEngine : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8403};
    enum : int32_t { kNotSearched = 0, kChanged = 1, kNothingFound = 2 };
    // 3: every run of the settings' document in the find attributes (each
    // of them in force over the run: the family UID, the style name, any
    // other class's value) gets the change attributes; *count (when given)
    // the runs changed. kNotSearched without settings, a document or find
    // attributes, or when a change command fails (what it changed before
    // stays, as one step's part).
    virtual int32_t ChangeAll(int32_t* count) = 0;

protected:
    ~IFindChangeEngine() = default;
};
