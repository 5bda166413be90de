// Composite fonts, as the composite-font plug-in keeps them: a font made of
// component fonts, each component covering the character codes of its
// ranges; every workspace lists its composite fonts in a name table (0xcb04)
// whose root entry "[No composite font]" is the template of new ones. The
// SDK declares them so that other plug-ins reach them by ID; slot numbers
// count from 0 with the three operations of IZelUnknown.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelString.h"

#include <array>
#include <cstdint>
#include <vector>

class IZelStream;

constexpr ClassID kCompositeFontBoss{0xcb02};
constexpr ClassID kCompositeFontComponentBoss{0xcb03};

// Editing commands: the workspace (or document) is the item, IUIDData
// (0x1004) names a composite font; * carries an ICompositeFontData as its
// description.
constexpr ClassID kCreateCompositeFontCmdBoss{0xcb0a};          // *
constexpr ClassID kDeleteCompositeFontCmdBoss{0xcb0b};
constexpr ClassID kEditCompositeFontCmdBoss{0xcb0c};            // *
constexpr ClassID kAddCompositeFontToDocumentCmdBoss{0xcb0d};
constexpr ClassID kCopyCompositeFontCmdBoss{0xcb0e};            // *
// File commands (no undo; the result is the global error code).
constexpr ClassID kWriteCompositeFontFileCmdBoss{0xcb14};       // *
constexpr ClassID kDeleteCompositeFontFileCmdBoss{0xcb15};
constexpr ClassID kCompositeFontPlaceholderCmdBoss{0xcb16};
constexpr ClassID kReadCompositeFontFileCmdBoss{0xcb17};        // *
constexpr ClassID kReplaceCompositeFontCmdBoss{0xcb18};
constexpr ClassID kLoadCompositeFontFileCmdBoss{0xcb19};        // *
constexpr ClassID kRegisterDocumentCompositeFontsCmdBoss{0xcb1a};
constexpr ClassID kPurgeCompositeFontFilesCmdBoss{0xcb1b};
constexpr ClassID kCompositeFontWarningCmdBoss{0xcb2a};

// Results of the font-file reader and writer and of the name lookups.
enum : int32_t {
    kCompositeFontLiteralMismatchError = 0xcb01, // a fixed line of the resource differs
    kCompositeFontEndOfDataError = 0xcb02,       // the data end early, or a count or offset lies outside them
    kCompositeFontNoComponentFontError = 0xcb03, // a component has no PostScript font name
    kCompositeFontNoResourceTableError = 0xcb04, // a container without its "CID " table
    kCompositeFontNoSuchFontError = 0xcb05,      // no installed face has that PostScript name
};

// Results of the file commands, as the global error code.
enum : int32_t {
    kCompositeFontFolderError = 0xcb0b,       // placeholder: the folder path cannot be formed
    kCompositeFontFolderCreateError = 0xcb0d, // placeholder: the folder cannot be created
    kCompositeFontFileOpenError = 0xcb0e,     // the font file cannot be put in place, even after releasing it
    kCompositeFontFileWriteError = 0xcb0f,    // the folder cannot be formed or created, or no such font
    kCompositeFontFileDeleteError = 0xcb15,   // a font file still has data after its delete, or its name was refused
};

// One code range of a component: codes first..last (inclusive) map to
// target + (code - first), 16-bit. flag: 1 CJK classes, -1 roman classes,
// 0 codes of a user-defined class that map to themselves.
struct CompositeFontRange {
    uint16_t first = 0;
    uint16_t last = 0;
    uint16_t target = 0;
    int32_t flag = 0;
    bool operator==(const CompositeFontRange&) const = default;
};

using CompositeFontSwitches = std::array<int16_t, 4>;

// One component of a composite font (class 0xcb03), in the font's database.
class ICompositeFontComponent : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xcb02};
    virtual void ClearRanges() = 0;                                            // 3
    // 4: the session's default family and face, size, baseline and scales
    // 100/0/100/100, primary, no ranges, switches off.
    virtual void ResetToDefaults() = 0;
    virtual void SetName(const ZelString& name, bool16 translate) = 0;         // 5
    virtual void SetName(const ZelString& name) = 0;                           // 6: the argument's translation mark kept
    virtual const ZelString& GetName() = 0;                                    // 7
    virtual void SetFontUID(UID family) = 0;                                   // 8: a font family (0x3e03) of the database
    virtual UID GetFontUID() = 0;                                              // 9
    virtual void SetStyleName(const ZelString& style) = 0;                     // 10
    virtual const ZelString& GetStyleName() = 0;                               // 11
    virtual void SetSize(double percent) = 0;                                  // 12: of the composite font's size
    virtual double GetSize() = 0;                                              // 13
    virtual void SetBaseline(double percent) = 0;                              // 14: of the em
    virtual double GetBaseline() = 0;                                          // 15
    virtual void SetHorizontalScale(double percent) = 0;                       // 16
    virtual double GetHorizontalScale() = 0;                                   // 17
    virtual void SetVerticalScale(double percent) = 0;                         // 18
    virtual double GetVerticalScale() = 0;                                     // 19
    virtual void SetPrimary(int16_t primary) = 0;                              // 20
    virtual int16_t GetPrimary() = 0;                                          // 21
    virtual void SetRanges(const std::vector<CompositeFontRange>& ranges) = 0; // 22
    virtual std::vector<CompositeFontRange> GetRanges() = 0;                   // 23
    // 24: the ranges as a font file writes them (targets through the
    // component's own composite font, when it is one); context: whose
    // database finds the family, null the front document's.
    virtual std::vector<CompositeFontRange> GetResolvedRanges(IZelUnknown* context) = 0;
    virtual void ConvertLegacyRanges() = 0;                                    // 25: Shift-JIS ranges to Unicode
    // 26: merges the range in; no code of the others is lost (the new range
    // takes its span, the neighbours keep the rest) and the list stays
    // sorted without overlaps.
    virtual void AddRange(uint16_t first, uint16_t last, uint16_t target, int32_t flag) = 0;
    virtual void AddRangeRecord(uint16_t first, uint16_t last, uint16_t target, int32_t flag) = 0; // 27: as 26
    virtual void AddIdentityRange(uint16_t first, uint16_t last, int32_t flag) = 0;                // 28: target = first
    virtual void AddIdentityRangeRecord(uint16_t first, uint16_t last, int32_t flag) = 0;          // 29
    virtual WideString GetCoveredCharactersWide() = 0;                         // 30: every target code but 0
    virtual ZelString GetCoveredCharacters() = 0;                              // 31: the same, UTF-8
    // 32: the ranges become the text's characters (a user-defined class);
    // flag: the text's script.
    virtual void SetCoveredCharacters(const ZelString& text) = 0;
    // 33: the first range holding code gives *target; kFalse (and *target
    // untouched) when none does.
    virtual bool16 MapCode(int32_t code, int32_t* target) = 0;
    // 34: code in bits 0-15, the wanted flag in 16-23 (a signed byte; a
    // range's -1 reads as 0), a byte kept in 24-31.
    virtual bool16 MapCodeWithFlag(int32_t value, int32_t* result) = 0;
    virtual bool16 AcceptsFlag(int32_t flag) = 0;                              // 35
    virtual void CopyFrom(ICompositeFontComponent* other) = 0;                 // 36
    virtual void ReadWrite(IZelStream* s, ImplementationID impl) = 0;          // 37
    virtual void ClearSwitches() = 0;                                          // 38
    virtual CompositeFontSwitches GetSwitches() = 0;                           // 39
    virtual bool16 IsFirstSwitchOn() = 0;                                      // 40
    virtual void SetSwitches(int16_t on) = 0;                                  // 41: all four = (on == 1)

protected:
    ~ICompositeFontComponent() = default;
};

// A composite font (class 0xcb02) of a workspace's database, and the
// description that the composite-font commands carry.
class ICompositeFontData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xcb01};
    virtual UID GetBasedOnUID() = 0;                                           // 3
    virtual ZelString GetFamilyPostScriptName() = 0;                           // 4: "QTC-" and the name's codes in hex
    virtual const ZelString& GetName() = 0;                                    // 5
    virtual void SetBasedOnUID(UID font) = 0;                                  // 6
    virtual void SetName(const ZelString& name) = 0;                           // 7
    virtual const ZelString& GetStyleName() = 0;                               // 8
    virtual void SetStyleName(const ZelString& style) = 0;                     // 9
    // 10: the stored PostScript name, else one formed from name and style
    // ("QTC-" forms); empty for an empty name.
    virtual ZelString GetPostScriptName() = 0;
    virtual void SetPostScriptName(const ZelString& name) = 0;                 // 11
    virtual const ZelString& GetFileName() = 0;                                // 12
    virtual void SetFileName(const ZelString& name) = 0;                       // 13: ignored while a context is set
    virtual int32_t CountComponents() = 0;                                     // 14
    // 15: the component whose ranges take the code, asked from the last to
    // the first, one reference; null when none.
    virtual ICompositeFontComponent* FindComponentForCode(int32_t code, int32_t* target) = 0;
    // 16: one reference, null when none; a name with the translation mark
    // compares with each component's translated name.
    virtual ICompositeFontComponent* FindComponentByName(const ZelString& name) = 0;
    // 17: one reference; null outside 0..count-1.
    virtual ICompositeFontComponent* QueryComponent(int32_t index) = 0;
    virtual UID GetComponentUID(int32_t index) = 0;                            // 18: kInvalidUID outside
    virtual int32_t IndexOfComponentName(const ZelString& name) = 0;          // 19: 0 when none matches
    // 20: a new component appended, one reference (null when the database
    // cannot make one).
    virtual ICompositeFontComponent* AddNewComponent() = 0;
    virtual void AppendComponentObject(IZelUnknown* component) = 0;            // 21
    virtual void AppendComponentUID(UID component) = 0;                        // 22
    virtual void RemoveComponent(int32_t index) = 0;                           // 23: the object deleted
    virtual void RestoreComponent(UID component) = 0;                          // 24: undeleted and appended
    virtual void CopyComponentsFrom(ICompositeFontData* source) = 0;           // 25
    // 26: the whole stored form of another font, through a copy stream
    // between the two databases.
    virtual void CopyStoredFrom(ICompositeFontData* source, IDataBase* sourceDB, IDataBase* targetDB) = 0;
    // 27: the PostScript name of the component's face, with "-UniJIS-UCS2-H"
    // when withCMap is 1; empty when it has none.
    virtual ZelString GetComponentFontName(int32_t index, int16_t withCMap) = 0;
    virtual int16_t IsEqual(ICompositeFontData* other) = 0;                    // 28
    virtual void DeleteAllComponents() = 0;                                    // 29
    virtual int16_t IsModified() = 0;                                          // 30
    virtual void Commit() = 0;                                                 // 31
    virtual void SetFlagA(int16_t flag) = 0;                                   // 32
    virtual int16_t GetFlagA() = 0;                                            // 33
    virtual void SetFlagB(int16_t flag) = 0;                                   // 34
    virtual int16_t GetFlagB() = 0;                                            // 35
    virtual void ReadWrite(IZelStream* s, ImplementationID impl) = 0;          // 36
    // 37: reads or writes the composite-font file, by the stream's
    // direction; 0, 1 for a null stream, or a kCompositeFont... error.
    virtual int32_t ReadWriteFontFile(IZelStream* s) = 0;
    virtual IZelUnknown* GetContext() = 0;                                     // 38: not counted
    virtual void SetContext(IZelUnknown* context) = 0;                         // 39: not stored, not counted
    virtual void AddUser(IZelUnknown* object) = 0;                             // 40: by the object's name
    virtual void ClearUsers() = 0;                                             // 41
    virtual int16_t IsUsedBy(IZelUnknown* object) = 0;                         // 42
    // 43: binds the component to the installed face of that PostScript name
    // (character-map suffixes allowed); 0 or kCompositeFontNoSuchFontError.
    virtual int32_t SetComponentFontByPostScriptName(int32_t index, const ZelString& name) = 0;
    // 44: the first component with exactly these ranges; -1 when none.
    virtual int32_t FindComponentWithRanges(int32_t count, std::vector<CompositeFontRange> ranges) = 0;

protected:
    ~ICompositeFontData() = default;
};

// On the session and document workspaces: the name table of the
// workspace's composite fonts (IStyleNameTable's slots). FindEntryByName
// finds a font by its name, the root entry by "[No composite font]" (or its
// translation); GetRootStyleUID makes the root entry on first use.
class ICompositeFontList : public IStyleNameTable {
public:
    static constexpr ZelIID kDefaultIID{0xcb04};

protected:
    ~ICompositeFontList() = default;
};

class IZelFont;
class SysFile;

// On the session and document workspaces: the hub of the composite-font
// folder's files and the chooser of the default fonts new composite fonts
// get. Its used names and rename table are not stored (the rename table is
// filled by the document observers for the fonts of an opened document whose
// names clash, and read by the replace command); only the manager text is.
class ICompositeFontManager : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xcb06};
    // 3: the font list looked at again, the font menus refreshed and
    // updated, the placeholder "dummyFont" of the folder deleted. The
    // argument is not used.
    virtual void ResetFonts(int32_t fontListState) = 0;
    // 4: the application's "Fonts" then "CompositeFont" (nothing is made;
    // an empty path when the application folder is unknown).
    virtual void GetFontFolder(SysFile& folder) = 0;
    // 5: the font's "fullpath"; empty when it has none (or for null).
    virtual ZelString GetFontFilePath(IZelFont* font) = 0;
    virtual const ZelString& GetManagerText() = 0;               // 6
    virtual void SetManagerText(const ZelString& text) = 0;      // 7: one step of the session's database
    virtual void AddUsedName(const ZelString& name) = 0;         // 8: not an empty or present one
    virtual int32_t CountUsedNames() = 0;                        // 9
    virtual int16_t HasUsedName(const ZelString& name) = 0;      // 10
    virtual ZelString GetUsedName(int32_t index) = 0;            // 11: empty outside
    virtual void RemoveUsedName(const ZelString& name) = 0;      // 12: the first equal one
    virtual void ClearUsedNames() = 0;                           // 13
    virtual void AddRenameCandidate(UID font, const ZelString& oldName) = 0; // 14
    virtual void AddNewName(UID font, const ZelString& newName) = 0;        // 15
    // 16, 17: entry index; kInvalidUID and an empty name outside.
    virtual UID GetRenameCandidate(int32_t index, ZelString& oldName) = 0;
    virtual UID GetNewName(int32_t index, ZelString& newName) = 0;
    virtual int32_t CountRenameCandidates() = 0;                 // 18
    virtual int32_t CountNewNames() = 0;                         // 19
    virtual void ClearRenameTable() = 0;                         // 20
    // 21, 22: chosen again on every call (the installed fonts change).
    virtual const ZelString& GetDefaultRomanFontName() = 0;
    virtual const ZelString& GetDefaultCJKFontName() = 0;
    // 23: a font with the six predefined components gets the default CJK
    // font on components 0-3 and the roman one on 4 and 5, families from
    // the owner's font-family list; nothing changes when a default font or
    // component 0 or 4 is missing.
    virtual void ApplyDefaultFonts(IZelUnknown* owner, ICompositeFontData* font) = 0;
    virtual void ReadWrite(IZelStream* s, ImplementationID impl) = 0; // 24
    // 25: "Times-Roman", "TimesNewRomanPSMT", "ArialMT", "CourierMT" when
    // installed and available, else the first face of the first font
    // group; empty when none.
    virtual ZelString ChooseDefaultRomanFont() = 0;
    // 26: "TarwinStd-Regular", "Tarwin-Regular", "Ryumin-Light",
    // "HeiseiMincho-W3", "MS-Mincho", the first installed and available.
    virtual ZelString ChooseDefaultCJKFont() = 0;

protected:
    ~ICompositeFontManager() = default;
};
