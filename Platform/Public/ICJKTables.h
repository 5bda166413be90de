// The kinsoku and mojikumi tables of a workspace, as the CJK text plug-in
// keeps them: found by name in the workspace's lists, made by its create
// commands, filled through the tables' own interfaces. The host declares
// them so that other plug-ins reach them by ID; the CJK plug-in carries them.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/MojikumiAki.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <vector>

// Create commands: the workspace is the item; IUIDData (0x1004) names the
// database and the table to copy (kInvalidUID: a new one), IStringData
// (0x1007) the new table's name. The item list then holds the new table.
constexpr ClassID kKinsokuTableCreateCmdBoss{0x4285};
constexpr ClassID kMojikumiTableCreateCmdBoss{0x4283};
constexpr ClassID kTsumeTableCreateCmdBoss{0x429a};
// Delete commands: the workspace is the item; IUIDData (0x1004) names the
// table. Text, styles and the text defaults that used it take the list's
// current table (another entry when the current one is the deleted table).
constexpr ClassID kKinsokuTableDeleteCmdBoss{0x4286};
constexpr ClassID kMojikumiTableDeleteCmdBoss{0x4284};
constexpr ClassID kTsumeTableDeleteCmdBoss{0x429b};
// Copy command: the item list names the target database; IUIDData (0x1004)
// the source table (in another database), IIntData (0x1002) the IID of the
// list it joins there. The item list then holds the copy.
constexpr ClassID kCJKTableCopyCmdBoss{0x4211};
// Replace commands: the target workspace is the item; ITableReplaceCmdData
// names the source and the target table, whose contents the source's
// replace.
constexpr ClassID kKinsokuTableReplaceCmdBoss{0x429d};
constexpr ClassID kMojikumiTableReplaceCmdBoss{0x429e};
constexpr ClassID kTsumeTableReplaceCmdBoss{0x429c};
// Load command: loads another document's tables into the workspace named
// by IUIDData (0x1004); ISysFileData (0xe03) the document's file, IIntData
// (0x1002) the choice: 4 mojikumi, 5 tsume, 6 kinsoku tables.
constexpr ClassID kLoadCJKTablesCmdBoss{0x4299};

// The attributes that name a table of a workspace (value: ITextAttrUID 0x1b01).
constexpr ClassID kMojikumiAttrBoss{0x4221};
constexpr ClassID kKinsokuAttrBoss{0x4224};
constexpr ClassID kTsumeTableAttrBoss{0x4228};

class ITableReplaceCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x42f0};
    virtual void Set(const UIDRef& source, const UIDRef& target) = 0; // 3
    virtual const UIDRef& GetSource() = 0;                            // 4
    virtual const UIDRef& GetTarget() = 0;                            // 5

protected:
    ~ITableReplaceCmdData() = default;
};

// On the workspace. The predefined tables are set up when the list is
// first used empty, so the default is never kInvalidUID in a workspace
// that has the list.
// The slots the four table lists of a workspace share: the UIDs of tables
// in the workspace's database, in list order, and a current entry.
class ICJKTableList : public IZelUnknown {
public:
    // 3: the first entry whose name (IStringData 0x1007 on the table) equals
    // name; a name with the translated mark is compared with each entry's
    // translated name. kInvalidUID when none.
    virtual UID LookupByName(const ZelString& name) = 0;
    virtual int32_t Count() = 0;                 // 4
    virtual void Append(UID table) = 0;          // 5
    virtual int32_t Remove(UID table) = 0;       // 6: negative, and no change, when absent
    virtual UID GetNth(int32_t index) = 0;       // 7: kInvalidUID outside
    virtual int32_t IndexOf(UID table) = 0;      // 8: negative when absent
    virtual UID GetCurrent() = 0;                // 9
    virtual UID SetCurrent(UID table) = 0;       // 10: the old current entry; absent: entry 0 current
    // 11: the first entry; an empty list makes its built-in defaults first,
    // in one transaction of the workspace's database.
    virtual UID GetDefault() = 0;
    virtual bool16 Reserved12(int32_t, int32_t) { return kFalse; } // 12

protected:
    ~ICJKTableList() = default;
};

class IKinsokuTableList : public ICJKTableList {
public:
    static constexpr ZelIID kDefaultIID{0x4207};

protected:
    ~IKinsokuTableList() = default;
};
class ITsumeTableList : public ICJKTableList {
public:
    static constexpr ZelIID kDefaultIID{0x4209};

protected:
    ~ITsumeTableList() = default;
};
class IMojikumiClassSetList : public ICJKTableList {
public:
    static constexpr ZelIID kDefaultIID{0x421a};

protected:
    ~IMojikumiClassSetList() = default;
};

class IKinsokuTable : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x4206};
    // The four sets by type: 0 may not begin, 1 may not end, 2 may hang,
    // 3 may not be separated; other types are ignored (reads give 0). Each
    // set is kept ascending; an insert does not test for an equal entry.
    // Built-in tables ignore every change but AddChar and AddCharArray.
    virtual void AddNoBeginChars(const std::vector<uint16_t>& chars) = 0;     // 3
    virtual void AddNoEndChars(const std::vector<uint16_t>& chars) = 0;       // 4
    virtual void AddHangingChars(const std::vector<uint16_t>& chars) = 0;     // 5
    virtual void AddInseparableChars(const std::vector<uint16_t>& chars) = 0; // 6
    virtual void GetNoBeginChars(WideString& out) = 0;                        // 7
    virtual void GetNoEndChars(WideString& out) = 0;                          // 8
    virtual void GetHangingChars(WideString& out) = 0;                        // 9
    virtual void GetInseparableChars(WideString& out) = 0;                    // 10
    virtual bool16 IsNoBeginChar(uint16_t ch) = 0;                            // 11
    virtual bool16 IsNoEndChar(uint16_t ch) = 0;                              // 12
    virtual bool16 IsHangingChar(uint16_t ch) = 0;                            // 13
    virtual bool16 IsInseparableChar(uint16_t ch) = 0;                        // 14
    virtual int32_t CountNoBeginChars() = 0;                                  // 15
    virtual int32_t CountNoEndChars() = 0;                                    // 16
    virtual int32_t CountHangingChars() = 0;                                  // 17
    virtual int32_t CountInseparableChars() = 0;                              // 18
    virtual void Clear() = 0;                                                 // 19: the four sets and the pairs
    virtual void ClearNoBeginChars() = 0;                                     // 20
    virtual void ClearNoEndChars() = 0;                                       // 21
    virtual void ClearHangingChars() = 0;                                     // 22
    virtual void ClearInseparableChars() = 0;                                 // 23
    // Pairs are ((uint16) first << 16) | second, unsigned.
    virtual void AddPairs(const int16_t* firsts, const uint16_t* seconds, int32_t count) = 0; // 24
    virtual bool16 HasPair(int16_t first, uint16_t second) = 0;              // 25
    virtual int32_t CountPairs() = 0;                                         // 26
    virtual void ClearPairs() = 0;                                            // 27
    virtual uint16_t GetChar(int32_t index, int32_t setType) = 0;             // 28: 0 outside
    virtual void AddChar(uint16_t ch, int32_t setType) = 0;                   // 29: ch 0 is not added
    virtual void CopyFrom(IKinsokuTable* source) = 0;                         // 30: sets and pairs
    virtual bool16 IsUserDefined() = 0;                                       // 31
    virtual void Reserved32(int32_t) {}                                       // 32
    virtual void ResetToDefault() = 0;                                        // 33
    virtual void AddCharArray(int32_t setType, const uint16_t* chars, int32_t count) = 0; // 34
    // The tagged-text importer's calls: every set emptied, one set replaced.
    virtual void ClearAll() = 0;                                        // 35: every character set empty
    virtual void SetNotBeginCharacters(const WideString& chars) = 0;     // 36: may not begin a line
    virtual void SetNotEndCharacters(const WideString& chars) = 0;       // 37: may not end a line
    virtual void SetHangingCharacters(const WideString& chars) = 0;      // 38: may hang
    virtual void SetNotSeparateCharacters(const WideString& chars) = 0;  // 39: may not be separated

protected:
    ~IKinsokuTable() = default;
};

// An exception of a mojikumi table to its base entry: the cell for class
// indices (first, second) on one side (0 before, 1 after).
struct MojikumiOverride {
    MojikumiAki aki;
    int16_t first = 0;
    int16_t second = 0;
    int16_t side = 0;
};

// The caller's test that GetCharClass asks about a character it would put
// in class 12; true moves it to class 3.
class MojikumiCharTest {
public:
    virtual bool16 operator()(uint16_t ch) const = 0;

protected:
    ~MojikumiCharTest() = default;
};

class IMojikumiTableList : public ICJKTableList {
public:
    static constexpr ZelIID kDefaultIID{0x4204};

protected:
    ~IMojikumiTableList() = default;
};

class IMojikumiTable : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x4205};
    // Classes are 0 to 25; some have no stored index and every get or set
    // with them fails. Side 0: the aki before a character of class A when B
    // precedes it; side 1: after it when B follows.
    virtual MojikumiAki& GetAkiBeforeScaled(int16_t a, int16_t b, double scale, MojikumiAki& out) = 0; // 3
    virtual MojikumiAki& GetAkiAfterScaled(int16_t a, int16_t b, double scale, MojikumiAki& out) = 0;  // 4
    virtual bool16 GetAkiBefore(int16_t a, int16_t b, MojikumiAki& out) = 0;        // 5: out cleared on failure
    virtual bool16 GetAkiAfter(int16_t a, int16_t b, MojikumiAki& out) = 0;         // 6
    virtual void SetAkiBefore(int16_t a, int16_t b, const MojikumiAki& cell) = 0;   // 7
    virtual void SetAkiAfter(int16_t a, int16_t b, const MojikumiAki& cell) = 0;    // 8
    virtual bool16 GetBaseEntry(int32_t index, int16_t& outIndex, MojikumiAki pair[2]) = 0; // 9
    virtual bool16 GetOverride(int32_t index, MojikumiOverride& out) = 0;          // 10
    virtual int32_t CountOverrides() = 0;                                          // 11
    virtual void InitFrom(IMojikumiTable* source) = 0;                             // 12: null: 19 zero entries
    virtual int32_t CountBaseEntries() = 0;                                        // 13
    virtual int16_t GetCharClass(uint16_t ch, bool16 vertical, const MojikumiCharTest* test, int32_t glyphID) = 0; // 14
    virtual bool16 UsesTsumeTable() = 0;                                           // 15
    virtual bool16 GetTsume(uint16_t ch, double& before, double& after, bool16 vertical, int32_t glyphID) = 0; // 16
    virtual UID GetTsumeTable() = 0;                                               // 17
    virtual void SetTsumeTable(UID table) = 0;                                     // 18
    virtual UID GetClassSet() = 0;                                                 // 19
    virtual void SetClassSet(UID set) = 0;                                         // 20
    virtual void ApplyPreset(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t indent,
                             int16_t noIndentAdd) = 0;                             // 21
    virtual bool16 IsUserDefined() = 0;                                            // 22
    virtual int16_t GetDefaultDoubleByteClass() = 0;                               // 23: 12
    virtual int16_t GetDefaultSingleByteClass() = 0;                               // 24: 18
    virtual int16_t GetParagraphBeginClass() = 0;                                  // 25: 23
    virtual int16_t GetLineBeginClass() = 0;                                       // 26: 22
    virtual void BuildBasic() = 0;                                                 // 27: the basic table only
    // 28, the tagged-text importer's call: kind 0 the first, 1 the second of
    // the two cells kept for the pair of character classes (first, second).
    virtual void SetAki(int32_t kind, int32_t firstClass, int32_t secondClass, const MojikumiAki& cell) = 0;

protected:
    ~IMojikumiTable() = default;
};
constexpr ClassID kMojikumiTableBoss{0x4203};
constexpr ClassID kBasicMojikumiTableBoss{0x4206};

// Tsume: the blank removed before and after a full-width character, in em
// (negative pulls the neighbours closer). A user table keeps values per
// character and falls back to the punctuation rule for the others.
class ITsumeTable : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x4208};
    virtual void Clear() = 0;                                                              // 3
    virtual void AddTsume(uint16_t ch, const double& before, const double& after) = 0;    // 4: a present ch keeps its values
    virtual bool16 GetTsume(uint16_t ch, double& before, double& after, bool16 vertical) = 0; // 5
    virtual bool16 GetTsumeScaled(uint16_t ch, double scale, double& before, double& after, bool16 vertical) = 0; // 6
    virtual bool16 IsUserDefined() = 0;                                                    // 7
    virtual void SetUserDefined(int16_t userDefined) = 0;                                  // 8
    virtual void CopyTo(ITsumeTable* target) = 0;                                          // 9

protected:
    ~ITsumeTable() = default;
};
constexpr ClassID kTsumeTableBoss{0x4205};
constexpr ClassID kPunctuationTsumeTableBoss{0x4207};
constexpr ClassID kNoTsumeTableBoss{0x4208};

constexpr ClassID kKinsokuTableBoss{0x4204};
constexpr ClassID kHardKinsokuTableBoss{0x4209};
constexpr ClassID kSoftKinsokuTableBoss{0x420a};
constexpr ClassID kEmptyKinsokuTableBoss{0x420b};

// One class of a mojikumi character-class set: its characters in the
// order added, its name and its glyph IDs. Owned by its set.
class MojikumiClassEntry {
public:
    bool16 ContainsChar(int16_t ch) const
    {
        for (char16_t c : m_chars.Get())
            if (c == char16_t(uint16_t(ch)))
                return kTrue;
        return kFalse;
    }
    void ClearChars() { m_chars.Clear(); }
    int32_t CountChars() const { return m_chars.Length(); }
    void InsertChars(const uint16_t* chars, int32_t count)
    {
        for (int32_t i = 0; chars && i < count; ++i)
            m_chars.Append(char16_t(chars[i]));
    }
    int32_t GetChars(uint16_t* out) const
    {
        for (int32_t i = 0; out && i < m_chars.Length(); ++i)
            out[i] = uint16_t(m_chars[i]);
        return m_chars.Length();
    }
    void AppendChar(uint16_t ch) { m_chars.Append(char16_t(ch)); }
    bool16 ContainsGlyph(int32_t glyph) const // by the low 16 bits
    {
        for (int32_t g : m_glyphs)
            if (uint16_t(g) == uint16_t(glyph))
                return kTrue;
        return kFalse;
    }
    void ClearGlyphs() { m_glyphs.clear(); }
    int32_t CountGlyphs() const { return int32_t(m_glyphs.size()); }
    void SetGlyphs(const int32_t* glyphs, int32_t count)
    {
        m_glyphs.clear();
        for (int32_t i = 0; glyphs && i < count; ++i)
            m_glyphs.push_back(glyphs[i]);
    }
    int32_t GetGlyphs(int32_t* out) const
    {
        for (size_t i = 0; out && i < m_glyphs.size(); ++i)
            out[i] = m_glyphs[i];
        return int32_t(m_glyphs.size());
    }
    void AppendGlyph(int32_t glyph) { m_glyphs.push_back(glyph); }
    const ZelString& GetName() const { return m_name; }
    void SetName(const ZelString& name) { m_name = name; }
    const WideString& Chars() const { return m_chars; }
    const std::vector<int32_t>& Glyphs() const { return m_glyphs; }

private:
    WideString m_chars;
    ZelString m_name;
    std::vector<int32_t> m_glyphs;
};

class IMojikumiClassSet : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x421b};
    virtual void ClearEntries() = 0;                                  // 3
    virtual void AddEntry(MojikumiClassEntry* entry) = 0;             // 4: the set owns it
    virtual int32_t RemoveEntry(MojikumiClassEntry* entry) = 0;       // 5: not deleted; the remaining count
    virtual MojikumiClassEntry* FindEntryByChar(int16_t ch) = 0;      // 6
    virtual int32_t FindEntryIndexByChar(int16_t ch) = 0;             // 7: -1 when none
    virtual MojikumiClassEntry* FindEntryByGlyph(int32_t glyph) = 0;  // 8
    virtual int32_t FindEntryIndexByGlyph(int32_t glyph) = 0;         // 9
    virtual int32_t CountEntries() = 0;                               // 10
    virtual int32_t CountCharsOf(int32_t index) = 0;                  // 11
    virtual ZelString GetNameOf(int32_t index) = 0;                   // 12
    virtual void SetNameOf(int32_t index, const ZelString& name) = 0; // 13
    virtual int16_t NormaliseKind(int16_t kind) = 0;                  // 14
    virtual int32_t CountGlyphsOf(int32_t index) = 0;                 // 15

protected:
    ~IMojikumiClassSet() = default;
};
constexpr ClassID kMojikumiClassSetBoss{0x4217};
constexpr ClassID kDefaultMojikumiClassSetBoss{0x4218};
