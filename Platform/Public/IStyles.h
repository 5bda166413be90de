// Named styles of a workspace kept in a generic style list, their locks,
// the data of the style commands, styles files, and text descriptions.
//
// A style kind supplies its list manager: an IGenericStyleListMgr under an
// IID of its own, implemented on CGenStyleListMgr, which keeps the ordered
// list of style references (persistent) and carries out the generic
// operations through the kind's commands (add, rename, delete) and
// accessors. Styles are objects of the kind's class in the list's
// database; each has its name (IStringData 0x1007) and lock information
// (IGenStyleLockInfo 0xbc05).
//
// A styles file is a database whose root object is a list of the kind's
// list class holding the styles; reading one checks the file's form (the
// host's database reader) and that the root and every style are of the
// kind's classes, and changes nothing when they are not.
#pragma once

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ZelImplementation.h"

#include <vector>

class IDescription;

class IGenStyleLockInfo : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xbc05};
    virtual bool16 GetEditLock() = 0;          // 3
    virtual void SetEditLock(bool16 on) = 0;   // 4
    virtual bool16 GetDeleteLock() = 0;        // 5
    virtual void SetDeleteLock(bool16 on) = 0; // 6
    virtual bool16 GetNameLock() = 0;          // 7
    virtual void SetNameLock(bool16 on) = 0;   // 8

protected:
    ~IGenStyleLockInfo() = default;
};

// The three locks; a style kind's subclass streams them in its own order.
class CGenStyleLockInfo : public CZelImplementation<IGenStyleLockInfo> {
public:
    explicit CGenStyleLockInfo(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 GetEditLock() override { return m_editLock; }
    void SetEditLock(bool16 on) override { Set(m_editLock, on); }
    bool16 GetDeleteLock() override { return m_deleteLock; }
    void SetDeleteLock(bool16 on) override { Set(m_deleteLock, on); }
    bool16 GetNameLock() override { return m_nameLock; }
    void SetNameLock(bool16 on) override { Set(m_nameLock, on); }

protected:
    void Set(bool16& flag, bool16 on)
    {
        const bool16 v = on ? kTrue : kFalse;
        if (flag == v)
            return;
        flag = v;
        ZelUnknownDirty();
    }
    // The base's first, second and third flag.
    bool16 m_editLock = kFalse;
    bool16 m_deleteLock = kFalse;
    bool16 m_nameLock = kFalse;
};

// The data of the generic style commands (0xbc06, host implementation 0xaac).
class IGenericStyleCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xbc06};
    virtual void SetName(const ZelString& name) = 0;               // 3
    virtual const ZelString& GetName() = 0;                        // 4
    virtual void SetIndex(int32_t index) = 0;                      // 5: the source (add) or the style (delete, rename)
    virtual int32_t GetIndex() = 0;                                // 6
    virtual void SetSourceWorkspace(const UIDRef& workspace) = 0;  // 7
    virtual const UIDRef& GetSourceWorkspace() = 0;                // 8
    virtual void SetTargetWorkspace(const UIDRef& workspace) = 0;  // 9
    virtual const UIDRef& GetTargetWorkspace() = 0;                // 10

protected:
    ~IGenericStyleCmdData() = default;
};

// A text description: lines of a key (a string key) and a value.
constexpr ClassID kDescriptionBoss{0x13d1};

class IDescription : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x13d1};
    struct Line {
        ZelString key;   // translated when the description is read as text
        ZelString value; // as shown
    };
    virtual int32_t CountLines() = 0;                   // 3
    virtual const Line& GetNthLine(int32_t n) = 0;      // 4
    virtual void AddLine(const ZelString& key, const ZelString& value) = 0; // 5
    // 6: "key: value" per line, joined by the separator.
    virtual ZelString GetText(const ZelString& separator) = 0;

protected:
    ~IDescription() = default;
};

// The host's description utilities (0x13d6): values written as the host
// shows them.
class IDescriptionUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x13d6};
    // 3: a text value; translated when asked.
    virtual void AddTextLine(IDescription* d, const ZelString& key, const ZelString& text, bool16 translate) = 0;
    virtual void AddRealLine(IDescription* d, const ZelString& key, double value) = 0; // 4: as "%g"
    virtual void AddBoolLine(IDescription* d, const ZelString& key, bool16 value) = 0; // 5: "On" or "Off", translated by the caller's keys
    // 6: the keys of the two boolean texts.
    virtual void SetBoolKeys(const ZelString& on, const ZelString& off) = 0;

protected:
    ~IDescriptionUtils() = default;
};

class IGenericStyleListMgr : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xffcb}; // the type; each style kind has its IID
    // The generic operations.
    virtual int32_t GetNumStyles() = 0;                                        // 3
    virtual ZelString GetNthStyleName(int32_t n) = 0;                          // 4: empty outside
    virtual UIDRef GetNthStyleRef(int32_t n) = 0;                              // 5: invalid UID outside
    virtual bool16 IsNthStyleEditable(int32_t n) = 0;                          // 6
    virtual bool16 IsNthStyleDeleteable(int32_t n) = 0;                        // 7
    virtual int32_t SetNthStyleName(int32_t n, const ZelString& name) = 0;     // 8: the rename command
    virtual void ListInsert(const UIDRef& style, int32_t position) = 0;        // 9: -1 appends
    virtual void ListRemove(int32_t n) = 0;                                    // 10
    virtual int32_t GetStyleIndexByName(const ZelString& name) = 0;            // 11: -1 when none
    virtual ZelString GetUniqueStyleName(const ZelString& base) = 0;           // 12
    virtual int32_t AddStyle(const ZelString& name) = 0;                       // 13: the add command; its result
    virtual int32_t CopyNthStyle(int32_t n, const ZelString& name) = 0;        // 14: add from the n-th
    virtual int32_t DeleteNthStyle(int32_t n) = 0;                             // 15: the delete command
    // 16: reads a styles file and adds its styles (unique names); 0, or 1
    // with the kind's alert when the file is not a styles file of the kind.
    virtual int32_t ImportStyles(const SysFile& file) = 0;
    // 17: writes the styles at the positions (all when empty) to a styles file.
    virtual int32_t ExportStyles(const SysFile& file, const std::vector<int32_t>& positions) = 0;
    virtual ZelIID GetLockInfoIID() = 0;                                       // 18
    // 19: the description of the n-th style as one text: the kind's format
    // with the lines joined by the separator.
    virtual ZelString GetNthStyleDescriptionText(int32_t n) = 0;
    virtual void ReadWrite(IZelStream* stream, ImplementationID impl) = 0;     // 20

    // What a style kind supplies.
    virtual bool16 GetUIString(int32_t index, ZelString* text) = 0;            // 21
    virtual ClassID GetStyleListClass() = 0;                                   // 22
    virtual void GetFileTypeAndCreator(uint32_t* type, uint32_t* creator) = 0; // 23
    virtual void GetFileExtension(ZelString* extension) = 0;                   // 24
    virtual bool16 EditNthStyle(int32_t n) = 0;                                // 25
    virtual int32_t CopyStyleData(const UIDRef& from, const UIDRef& to) = 0;   // 26
    virtual int32_t Reserved27(int32_t a, int32_t b) = 0;                      // 27
    virtual IDescription* QueryNthStyleDescription(int32_t n) = 0;             // 28
    virtual void GetDescriptionFormat(ZelString* format) = 0;                  // 29
    virtual ClassID GetAddStyleCmdClass() = 0;                                 // 30
    virtual ClassID GetSetStyleNameCmdClass() = 0;                             // 31
    virtual ClassID GetDeleteStyleCmdClass() = 0;                              // 32
    virtual ClassID GetStyleClass() = 0;                                       // 33
    virtual ZelIID GetStyleListIID() = 0;                                      // 34
    virtual ZelString GetListSeparator() = 0;                                  // 35

protected:
    ~IGenericStyleListMgr() = default;
};

// The generic half: the list and the operations over the kind's commands.
// Persistent (ReadWrite streams the list).
class CGenStyleListMgr : public CZelImplementation<IGenericStyleListMgr> {
public:
    explicit CGenStyleListMgr(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t GetNumStyles() override { return m_styles.Length(); }
    ZelString GetNthStyleName(int32_t n) override;
    UIDRef GetNthStyleRef(int32_t n) override;
    bool16 IsNthStyleEditable(int32_t n) override;
    bool16 IsNthStyleDeleteable(int32_t n) override;
    int32_t SetNthStyleName(int32_t n, const ZelString& name) override;
    void ListInsert(const UIDRef& style, int32_t position) override;
    void ListRemove(int32_t n) override;
    int32_t GetStyleIndexByName(const ZelString& name) override;
    ZelString GetUniqueStyleName(const ZelString& base) override;
    int32_t AddStyle(const ZelString& name) override;
    int32_t CopyNthStyle(int32_t n, const ZelString& name) override;
    int32_t DeleteNthStyle(int32_t n) override;
    int32_t ImportStyles(const SysFile& file) override;
    int32_t ExportStyles(const SysFile& file, const std::vector<int32_t>& positions) override;
    ZelIID GetLockInfoIID() override { return IGenStyleLockInfo::kDefaultIID; }
    ZelString GetNthStyleDescriptionText(int32_t n) override;
    void ReadWrite(IZelStream* stream, ImplementationID impl) override;

    int32_t Reserved27(int32_t, int32_t) override { return 0; }
    ZelString GetListSeparator() override { return ZelString("; "); }
    // Shows a text of the kind (a key) as an error alert; the kind's plug-in
    // does it (the SDK has no widgets).
    virtual void ShowAlert(const ZelString& key) { (void)key; }

protected:
    // The workspace (or styles list) object this list sits on.
    UIDRef Home() { return GetUIDRef(this); }
    int32_t RunStyleCommand(ClassID cls, const ZelString& name, int32_t index, const UIDRef& source);

private:
    PersistUIDList m_styles;
};

// Style and style-list classes carry host role markers (IHostRoleMarker.h)
// besides their own interfaces: 0x130 (host implementation 0x14f) on styles
// and lists, 0x16e (0x15d) and 0x1012 (0x1001) on lists. They mark the
// object's role for the host's generic style dialogs, which this host does
// not have; nothing here reads them.

// Styles files (host-private 0xffcc, on the utilities boss): databases that
// hold a style list, made, saved, read and closed by the host.
class IStylesFileUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xffcc};
    // 3: a new database whose root object is of the class; null when the
    // class cannot be made.
    virtual IDataBase* NewStylesFile(ClassID rootClass) = 0;
    // 4: the database read from the file, or null (and the reason) when the
    // file is not one the host wrote or its root is of another class.
    virtual IDataBase* OpenStylesFile(const SysFile& file, ClassID rootClass, ZelString* reason) = 0;
    virtual bool16 SaveStylesFile(IDataBase* db, const SysFile& file) = 0; // 5
    virtual void CloseStylesFile(IDataBase* db) = 0;                       // 6

protected:
    ~IStylesFileUtils() = default;
};
