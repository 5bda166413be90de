// The Table of Contents dialog's working entry list and default-style
// flags, on its boss.
#include "Plug-ins/Layout/Chapterix/ChapterixIDs.h"
#include "Plug-ins/Layout/Chapterix/ChapterixInterfaces.h"
#include "Plug-ins/Layout/Chapterix/ContentsEntries.h"

#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"

#include "Platform/Public/DataInterfaces.h"

// Puts the dialog's entry list and its flags on the dialog's boss as interfaces that other code
// can query. The entry list class holds one ContentsEntries and forwards to it, so the rules for
// levels, order and the current entry live there and can be tested without a boss. The field
// setters and getters work on whichever entry is current, so callers choose the entry first and
// then read or write its fields. The other two classes are plain value holders. The macro on this
// line binds a second interface ID to IBoolData, so one boss can carry two booleans.
ZEL_DECLARE_INTERFACE_TYPE(IBoolData, IID_ITOCSTYLEEDITINGFLAG)

namespace chapterix {

namespace {

// Translate replaces the key with the localized text in place, which is why a local copy is made
// and returned.
ZelString RunInSeparator()
{
    ZelString s("RunIn Separator String");
    s.Translate();
    return s;
}

class CContentsEntryList final : public CZelImplementation<ITOCEntryList> {
public:
    // The localized separator is handed over at construction, so entries added later can start
    // with it instead of the list's built-in "; ".
    explicit CContentsEntryList(IZelUnknown* boss) : CZelImplementation(boss), m_e(RunInSeparator()) {}
    void AddEntry(const ZelString& name) override { m_e.AddEntry(name); }
    void SetEntry(const ZelString& name, const TOCEntry& settings) override { m_e.SetEntry(name, settings); }
    void RemoveEntry(const ZelString& name) override { m_e.RemoveEntry(name); }
    void RemoveAllEntries() override { m_e.RemoveAllEntries(); }
    // Negative answers pass through unchanged: -1 for the default entry's name and -2 for one not
    // listed, so callers should test for below zero.
    int32_t IndexOf(const ZelString& name) override { return m_e.IndexOf(name); }
    void InsertEntries(const std::vector<ZelString>& names, int32_t before) override { m_e.InsertEntries(names, before); }
    void MoveEntries(const std::vector<ZelString>& names, int32_t before) override { m_e.MoveEntries(names, before); }
    int32_t Count() override { return m_e.Count(); }
    ZelString GetName(int32_t i) override { return m_e.GetName(i); }
    // Returned by value: changing the result does not change the list. Changes go through SetEntry
    // or the setters below.
    TOCEntry GetSettings(int32_t i) override { return m_e.GetSettings(i); }
    ZelString GetCurrentName() override { return m_e.GetCurrentName(); }
    TOCEntry GetCurrentSettings() override { return m_e.GetCurrentSettings(); }
    // Returns what the list answers, which for an index past the end is that same index although
    // the current entry has not moved. Compare with Count() to tell the cases apart.
    int32_t SetCurrent(int32_t i) override { return m_e.SetCurrent(i); }
    void SetCurrentByName(const ZelString& name) override { m_e.SetCurrentByName(name); }
    // This setter and those after it write straight into the current entry through Current(). They
    // take no name or index, so a change of current entry between two calls splits the values over
    // two entries.
    void SetEntryStyle(UID style) override { m_e.Current().entryStyle = style; }
    void SetPageNumberPosition(int32_t position) override { m_e.Current().pageNumberPosition = position; }
    void SetPageNumberStyle(UID style) override { m_e.Current().pageNumberStyle = style; }
    void SetSeparator(const ZelString& separator) override { m_e.Current().separator = separator; }
    void SetSeparatorStyle(UID style) override { m_e.Current().separatorStyle = style; }
    void SetRunIn(int16_t runIn) override { m_e.Current().runIn = runIn; }
    void SetInclude(int16_t include) override { m_e.Current().include = include; }
    // Stored as given; the limit on depth is applied when an entry is added, not here.
    void SetLevel(int16_t level) override { m_e.Current().level = level; }
    void SetRunInSeparator(const ZelString& separator) override { m_e.Current().runInSeparator = separator; }
    void SetSortAlphabetically(int16_t sort) override { m_e.Current().sortAlphabetically = sort; }
    UID GetEntryStyle() override { return m_e.GetCurrentSettings().entryStyle; }
    int32_t GetPageNumberPosition() override { return m_e.GetCurrentSettings().pageNumberPosition; }
    UID GetPageNumberStyle() override { return m_e.GetCurrentSettings().pageNumberStyle; }
    ZelString GetSeparator() override { return m_e.GetCurrentSettings().separator; }
    UID GetSeparatorStyle() override { return m_e.GetCurrentSettings().separatorStyle; }
    int16_t GetRunIn() override { return m_e.GetCurrentSettings().runIn; }
    int16_t GetInclude() override { return m_e.GetCurrentSettings().include; }
    int16_t GetLevel() override { return m_e.GetCurrentSettings().level; }
    int16_t GetSortAlphabetically() override { return m_e.GetCurrentSettings().sortAlphabetically; }
    ZelString GetRunInSeparator() override { return m_e.GetCurrentSettings().runInSeparator; }
    // Asks the list for the level instead of reading the settings as GetLevel does; it gives 0
    // when the list is empty.
    int16_t GetCurrentLevel() override { return m_e.GetCurrentLevel(); }

private:
    // Owned by value, so the entries live exactly as long as this implementation object.
    ContentsEntries m_e;
};

// Two independent choices, both off until a caller sets them. They are only remembered here;
// nothing in this class creates a style.
class CDefaultStyleFlags final : public CZelImplementation<ITOCDefaultStyleFlags> {
public:
    explicit CDefaultStyleFlags(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetMakeTitleStyle(bool16 make) override { m_title = make; }
    void SetMakeBodyTextStyle(bool16 make) override { m_body = make; }
    bool16 GetMakeTitleStyle() override { return m_title; }
    bool16 GetMakeBodyTextStyle() override { return m_body; }

private:
    bool16 m_title = kFalse;
    bool16 m_body = kFalse;
};

// The style-editing flag beside the build mode (the host's boolean data) on
// the same dialog: an implementation of its own, as one boss holds one
// object per implementation.
class CStyleEditingFlag final : public CZelImplementation<IBoolData> {
public:
    explicit CStyleEditingFlag(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(bool16 value) override { m_value = value; }
    bool16 Get() override { return m_value; }

private:
    bool16 m_value = kFalse;
};

} // namespace

} // namespace chapterix

ZEL_REGISTER_IMPLEMENTATION(chapterix::CContentsEntryList, kContentsEntryListImpl)
ZEL_REGISTER_IMPLEMENTATION(chapterix::CDefaultStyleFlags, kDefaultStyleFlagsImpl)
ZEL_REGISTER_IMPLEMENTATION(chapterix::CStyleEditingFlag, kStyleEditingFlagImpl)
