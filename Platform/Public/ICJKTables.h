// The kinsoku and mojikumi tables of a workspace, as the CJK text plug-in
// keeps them: found by name in the workspace's lists, made by its create
// commands, filled through the tables' own interfaces. The host declares
// them so that other plug-ins reach them by ID; the CJK plug-in carries them.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/MojikumiAki.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelString.h"

// Create commands: the workspace is the item; IUIDData (0x1004) names the
// database and the table to copy (kInvalidUID: a new one), IStringData
// (0x1007) the new table's name. The item list then holds the new table.
constexpr ClassID kKinsokuTableCreateCmdBoss{0x4285};
constexpr ClassID kMojikumiTableCreateCmdBoss{0x4283};

// On the workspace. The predefined tables are set up when the list is
// first used empty, so the default is never kInvalidUID in a workspace
// that has the list.
class IKinsokuTableList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x4207};
    virtual UID FindByName(const ZelString& name) = 0; // 3: kInvalidUID when none
    virtual UID GetDefaultTable() = 0;                 // 4

protected:
    ~IKinsokuTableList() = default;
};

class IKinsokuTable : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x4206};
    virtual void ClearAll() = 0;                                        // 3: every character set empty
    virtual void SetNotBeginCharacters(const WideString& chars) = 0;     // 4: may not begin a line
    virtual void SetNotEndCharacters(const WideString& chars) = 0;       // 5: may not end a line
    virtual void SetHangingCharacters(const WideString& chars) = 0;      // 6: may hang
    virtual void SetNotSeparateCharacters(const WideString& chars) = 0;  // 7: may not be separated

protected:
    ~IKinsokuTable() = default;
};

class IMojikumiTableList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x4204};
    virtual UID FindByName(const ZelString& name) = 0; // 3: kInvalidUID when none
    virtual UID GetDefaultTable() = 0;                 // 4

protected:
    ~IMojikumiTableList() = default;
};

class IMojikumiTable : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x4205};
    // 3: kind 0 the first, 1 the second of the two cells kept for the pair
    // of character classes (first, second).
    virtual void SetAki(int32_t kind, int32_t firstClass, int32_t secondClass, const MojikumiAki& cell) = 0;

protected:
    ~IMojikumiTable() = default;
};
