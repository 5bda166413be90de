// The interfaces of the Table of Contents dialog that its parts share: the
// working entry list (ITOCEntryList 0x11702, over ContentsEntries) and the
// flags that ask for the default paragraph styles (ITOCDefaultStyleFlags
// 0x11703).
#pragma once

#include "Platform/Public/ITOCStyles.h"

#include <vector>

// Names and indexes both address entries, and one entry is current. The setters from SetEntryStyle
// on take no entry argument, so the current entry must be chosen first with SetCurrent or
// SetCurrentByName. The numbers are the functions' places in the virtual table: inserting or
// reordering a declaration shifts those after it.
class ITOCEntryList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x11702};
    virtual void AddEntry(const ZelString& name) = 0;                             // 3
    virtual void SetEntry(const ZelString& name, const TOCEntry& settings) = 0;   // 4
    virtual void RemoveEntry(const ZelString& name) = 0;                          // 5
    virtual void RemoveAllEntries() = 0;                                          // 6
    virtual int32_t IndexOf(const ZelString& name) = 0;                           // 7: -1 the default entry, -2 absent
    virtual void InsertEntries(const std::vector<ZelString>& names, int32_t before) = 0; // 8
    virtual void MoveEntries(const std::vector<ZelString>& names, int32_t before) = 0;   // 9
    virtual int32_t Count() = 0;                                                  // 10
    virtual ZelString GetName(int32_t i) = 0;                                     // 11
    // The settings come back by value, so changing the result does not change the list; that takes
    // SetEntry or the setters of the current entry.
    virtual TOCEntry GetSettings(int32_t i) = 0;                                  // 12
    virtual ZelString GetCurrentName() = 0;                                       // 13
    virtual TOCEntry GetCurrentSettings() = 0;                                    // 14
    virtual int32_t SetCurrent(int32_t i) = 0;                                    // 15
    virtual void SetCurrentByName(const ZelString& name) = 0;                     // 16
    // 17-26: the current entry's settings.
    virtual void SetEntryStyle(UID style) = 0;
    virtual void SetPageNumberPosition(int32_t position) = 0;
    virtual void SetPageNumberStyle(UID style) = 0;
    virtual void SetSeparator(const ZelString& separator) = 0;
    virtual void SetSeparatorStyle(UID style) = 0;
    virtual void SetRunIn(int16_t runIn) = 0;
    virtual void SetInclude(int16_t include) = 0;
    virtual void SetLevel(int16_t level) = 0;
    virtual void SetRunInSeparator(const ZelString& separator) = 0;
    virtual void SetSortAlphabetically(int16_t sort) = 0;
    // 27-36.
    virtual UID GetEntryStyle() = 0;
    virtual int32_t GetPageNumberPosition() = 0;
    virtual UID GetPageNumberStyle() = 0;
    virtual ZelString GetSeparator() = 0;
    virtual UID GetSeparatorStyle() = 0;
    virtual int16_t GetRunIn() = 0;
    virtual int16_t GetInclude() = 0;
    virtual int16_t GetLevel() = 0;
    // The last two getters stand the other way round from their setters: sorting is 35 and the
    // run-in separator 36, against 26 and 25.
    virtual int16_t GetSortAlphabetically() = 0;
    virtual ZelString GetRunInSeparator() = 0;
    virtual int16_t GetCurrentLevel() = 0;                                        // 37

protected:
    // Protected and not virtual, so an entry list cannot be deleted through this interface.
    ~ITOCEntryList() = default;
};

// Title and body text have a flag each, so one style can be asked for without the other.
class ITOCDefaultStyleFlags : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x11703};
    virtual void SetMakeTitleStyle(bool16 make) = 0;     // 3: "TOC title" must be made
    virtual void SetMakeBodyTextStyle(bool16 make) = 0;  // 4: "TOC body text" must be made
    virtual bool16 GetMakeTitleStyle() = 0;              // 5
    virtual bool16 GetMakeBodyTextStyle() = 0;           // 6

protected:
    // Keeps callers from deleting the object through this interface, as in ITOCEntryList.
    ~ITOCDefaultStyleFlags() = default;
};
