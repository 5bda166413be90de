// The host's run style (class 0x21e): the resolved values of every
// attribute in force for one run of text, built by the host for the
// composer. Plug-ins add their own settings to the class; these are the
// host's own interfaces on it.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/TabStop.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>

constexpr ClassID kRunStyleBoss{0x21e};

// 0x20f: where the run's text lives. The database is borrowed (the run
// style never outlives its story's database); null until the host sets it.
class IRunStyle : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x20f};
    virtual IDataBase* GetDataBase() = 0;           // 3
    virtual void SetDataBase(IDataBase* db) = 0;    // 4
    // 5: the interface iid of the entry kept under the key class, one
    // reference; null when there is none. Entries are objects a plug-in's
    // attribute puts on the run style for its own composer (class 0x2406,
    // added through the entry's IRunStyleEntry); each key holds one.
    virtual IZelUnknown* QueryEntry(ClassID key, ZelIID iid) = 0;
    // 6: keeps the entry under the key, in place of any the key held (the
    // run style holds a reference). Plug-ins call IRunStyleEntry::AddTo.
    virtual void PutEntry(ClassID key, IZelUnknown* entry) = 0;
    virtual int32_t CountEntries() = 0; // 7
    // 8-9: the story the run lies in (in GetDataBase), kInvalidUID until set.
    virtual UID GetStory() = 0;           // 8
    virtual void SetStory(UID story) = 0; // 9

protected:
    ~IRunStyle() = default;
};

// 0x210: the paragraph values a run needs. Alignments: 0 left, 1 centre,
// 2 right, 3 justified (the last line then has its own alignment, 0-2).
class ICompositionStyle : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x210};
    virtual int32_t GetAlignment() = 0;                  // 3
    virtual int32_t GetLastLineAlignment() = 0;          // 4
    virtual void SetAlignment(int32_t value) = 0;        // 5
    virtual void SetLastLineAlignment(int32_t value) = 0; // 6
    // 7-12: the paragraph's indents, in points: left, first line (from the
    // left indent; negative hangs), right.
    virtual double GetLeftIndent() = 0;                  // 7
    virtual double GetFirstLineIndent() = 0;             // 8
    virtual double GetRightIndent() = 0;                 // 9
    virtual void SetLeftIndent(double value) = 0;        // 10
    virtual void SetFirstLineIndent(double value) = 0;   // 11
    virtual void SetRightIndent(double value) = 0;       // 12
    // 13-14: the run's no-break setting (its text stays on one line and is
    // never hyphenated).
    virtual bool16 GetNoBreak() = 0;                     // 13
    virtual void SetNoBreak(bool16 value) = 0;           // 14
    // 15-16: how a justified line without a word space is set (the
    // alignment values above; 3 spreads its letters).
    virtual int32_t GetSingleWordAlignment() = 0;        // 15
    virtual void SetSingleWordAlignment(int32_t value) = 0; // 16
    // 17-18: the paragraph's tab stops (the tab-settings value 0x1b05;
    // empty until set: default stops only).
    virtual const TabStopTable& GetTabStops() = 0;       // 17
    virtual void SetTabStops(const TabStopTable& value) = 0; // 18
    // 19-22: the paragraph's drop cap (0x1b0d, 0x1b0e): how many of its
    // first characters are set large, over how many lines (0 none).
    virtual int16_t GetDropCapCharacters() = 0;          // 19
    virtual int16_t GetDropCapLines() = 0;               // 20
    virtual void SetDropCapCharacters(int16_t value) = 0; // 21
    virtual void SetDropCapLines(int16_t value) = 0;     // 22

protected:
    ~ICompositionStyle() = default;
};

// 0x214: the paragraph's justification settings, three triples (minimum,
// desired, maximum) as its attributes give them: word spacing and letter
// spacing as shares of the space width and of the em (1 is the space's own
// width, 0 no letter spacing), glyph scaling as a scale (1 is 100 %).
// Zero until set; the host writes them from the attributes in force.
class IJustificationStyle : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x214};
    enum Means : int32_t { kWordSpacing = 0, kLetterSpacing = 1, kGlyphScaling = 2 };
    enum Value : int32_t { kMinimum = 0, kDesired = 1, kMaximum = 2 };
    // 3-5: a triple; a null out is passed over.
    virtual void GetWordSpacing(double* minimum, double* desired, double* maximum) = 0;   // 3
    virtual void GetLetterSpacing(double* minimum, double* desired, double* maximum) = 0; // 4
    virtual void GetGlyphScaling(double* minimum, double* desired, double* maximum) = 0;  // 5
    // 6: one value of a triple; a means or value outside the enums changes
    // nothing.
    virtual void SetJustificationValue(int32_t means, int32_t value, double amount) = 0;
    // 7: what the paragraph adds to the price of a line of natural width
    // that is short of the available width (a ragged last line). This host
    // puts no price on it: 0.
    virtual double RaggedLinePrice(double width, double available) = 0;
    // 8: what the paragraph adds when a line's fit class differs from the
    // one before it (classes 1 very loose to 5 overfull; size in points).
    // This host puts no price on it: 0.
    virtual double FitClassChangePrice(int32_t previousClass, int32_t fitClass, double size) = 0;

protected:
    ~IJustificationStyle() = default;
};

// 0x22f: the paragraph's hyphenation settings as its attributes give them.
// Mode: 0 none, 1 the default hyphenator only, 2 and more the language's
// hyphenation as well; counts are characters. Zero until set; the host
// writes them from the attributes in force.
class IHyphenationStyle : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x22f};
    virtual int32_t GetHyphenationMode() = 0;   // 3
    virtual double GetHyphenationZone() = 0;    // 4: points
    virtual int16_t GetConsecutiveLimit() = 0;  // 5: hyphenated lines in a row, 0 unlimited
    virtual int16_t GetMinimumWordLength() = 0; // 6
    virtual int16_t GetAfterFirst() = 0;        // 7: characters before the hyphen
    virtual int16_t GetBeforeLast() = 0;        // 8: characters after the hyphen
    virtual double GetHyphenationWeight() = 0;  // 9: the price of a hyphen (0-10)
    virtual double GetLastWordWeight() = 0;     // 10: the price of a hyphen in the last word
    virtual bool16 GetHyphenateCapitals() = 0;  // 11
    virtual UID GetLanguage() = 0;              // 12: the language object, kInvalidUID for none
    virtual void SetHyphenationMode(int32_t value) = 0;   // 13
    virtual void SetHyphenationZone(double value) = 0;    // 14
    virtual void SetConsecutiveLimit(int16_t value) = 0;  // 15
    virtual void SetMinimumWordLength(int16_t value) = 0; // 16
    virtual void SetAfterFirst(int16_t value) = 0;        // 17
    virtual void SetBeforeLast(int16_t value) = 0;        // 18
    virtual void SetHyphenationWeight(double value) = 0;  // 19
    virtual void SetLastWordWeight(double value) = 0;     // 20
    virtual void SetHyphenateCapitals(bool16 value) = 0;  // 21
    virtual void SetLanguage(UID value) = 0;              // 22

protected:
    ~IHyphenationStyle() = default;
};

// 0x7fde9 (host-private): the run's font as its character attributes give
// it, written by the host from the attributes in force: the font family
// (an IFontFamily of the run style's database; kInvalidUID the default
// family), the face's style name, the size in points (12 until set), the
// tracking in thousandths of an em after each character, the horizontal
// scale (1) and the ligature setting (on).
class IRunFontStyle : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fde9};
    virtual UID GetFontFamily() = 0;                       // 3
    virtual ZelString GetStyleName() = 0;                  // 4
    virtual double GetPointSize() = 0;                     // 5
    virtual double GetTracking() = 0;                      // 6
    virtual double GetXScale() = 0;                        // 7
    virtual bool16 GetLigatures() = 0;                     // 8
    virtual void SetFontFamily(UID family) = 0;            // 9
    virtual void SetStyleName(const ZelString& name) = 0;  // 10
    virtual void SetPointSize(double size) = 0;            // 11
    virtual void SetTracking(double tracking) = 0;         // 12
    virtual void SetXScale(double scale) = 0;              // 13
    virtual void SetLigatures(bool16 on) = 0;              // 14

protected:
    ~IRunFontStyle() = default;
};

// The run-style entry classes: 0x2405, the kind every entry is, and 0x2406,
// the host's plain entry (parent 0x2405), which carries IRunStyleEntry and
// takes plug-ins' add-ins for the values they keep.
constexpr ClassID kRunStyleEntryKindBoss{0x2405};
constexpr ClassID kRunStyleEntryBoss{0x2406};

// 0x25d, on an entry: puts it on a run style.
class IRunStyleEntry : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x25d};
    // 3: puts this entry on the run style's boss under the key, as an
    // entry of the kind (a class this entry's class is or derives from);
    // kFalse and nothing kept for another kind or an object without
    // IRunStyle.
    virtual bool16 AddTo(IZelUnknown* runStyle, ClassID key, ClassID kind) = 0;
    virtual ClassID GetKey() = 0; // 4: kInvalidClass until added

protected:
    ~IRunStyleEntry() = default;
};

// 0x7f504 (this host's own), on the run style: the OpenType features the
// run is set with, each a tag (its four letters read as a little-endian
// 32-bit number) and a value, in the order they were first set.
class IRunStyleFeatures : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f504};
    virtual void SetFeature(int32_t tag, int32_t value) = 0; // 3: a new tag goes last
    virtual void RemoveFeature(int32_t tag) = 0;             // 4
    // 5: kTrue and the value when the tag is set.
    virtual bool16 GetFeature(int32_t tag, int32_t* value) = 0;
    virtual int32_t CountFeatures() = 0;                            // 6
    virtual void GetNthFeature(int32_t n, int32_t* tag, int32_t* value) = 0; // 7

protected:
    ~IRunStyleFeatures() = default;
};
