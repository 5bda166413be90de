// The attribute groups of the pick-up tool: the tables of their rows and
// default classes, and the one group implementation that serves all eight
// interface IDs on the tool and on the options dialog.
#include "Plug-ins/Layout/Colorsip/ColorsipGroups.h"
#include "Plug-ins/Layout/Colorsip/ColorsipIDs.h"
#include "Plug-ins/Layout/Colorsip/IColorsip.h"

#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"

#include <algorithm>

namespace colorsip {

namespace {

// first..last, both included.
std::vector<uint32_t> Span(uint32_t first, uint32_t last)
{
    // Gives an empty list when first is greater than last. Span(0x1b2d, 0x1b35) gives nine IDs.
    // last has to stay below the largest uint32_t, because the loop ends only once c has gone past
    // it.
    std::vector<uint32_t> out;
    for (uint32_t c = first; c <= last; ++c)
        out.push_back(c);
    return out;
}

std::vector<uint32_t> Join(std::initializer_list<std::vector<uint32_t>> parts)
{
    // The parts keep the order they are given in and duplicates are not dropped, so a table entry
    // decides both. Join({Span(0x1b2d, 0x1b35), {0x1b1a}}) gives ten IDs with 0x1b1a at the end.
    std::vector<uint32_t> out;
    for (const std::vector<uint32_t>& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<GroupDef> MakeGroups()
{
    // The order of the push_back calls matters: Def() picks a group by its position in this
    // vector, not by the treeIndex field. The first number of each entry therefore has to equal
    // its position, and a new group needs a matching template argument in the registrations at the
    // end.
    std::vector<GroupDef> g;
    // Each row gives widget, key, the classes it switches and its representative, the one class
    // whose presence counts as "on". The Type row is known by 0xb002, so a list holding only
    // 0x6e6e and 0x5a35 shows it off. The last list holds the defaults, in their own order: here
    // the same 14 classes as the rows, but not row by row.
    g.push_back({0, IID_ICOLORSIPSTROKEGROUP, kColorsipStrokeGroupImpl, "&Enable Stroke Settings", true, false,
                 {
                     {0xbaa2, "Color Stroke", {0x6e64}, 0x6e64},
                     {0xbaa9, "Tint Stroke", {0x6e66}, 0x6e66},
                     {0xbaa3, "Overprint", {0x6e67}, 0x6e67},
                     {0xbaa4, "Weight", {0x6e65}, 0x6e65},
                     {0xbaa5, "Cap", {0x6e6b}, 0x6e6b},
                     {0xbaa6, "Join", {0x6e6c}, 0x6e6c},
                     {0xbaa7, "Miter Limit", {0x6e6d}, 0x6e6d},
                     {0xbaa8, "Type", {0x6e6e, 0x5a35, 0xb002}, 0xb002},
                     {0xbaaa, "Line Start", {0x6e71}, 0x6e71},
                     {0xbaab, "Line End", {0x6e72}, 0x6e72},
                     {0xbaac, "Corner Effects", {0x6e6f, 0x6e70}, 0x6e6f},
                 },
                 {0x6e64, 0x6e65, 0x6e66, 0x6e67, 0x6e6b, 0x6e6c, 0x6e6d, 0x6e6e, 0x6e71, 0x6e72, 0x5a35, 0xb002,
                  0x6e6f, 0x6e70}});
    // Every row here switches a single class, which is therefore its own representative.
    g.push_back({1, IID_ICOLORSIPFILLGROUP, kColorsipFillGroupImpl, "&Enable Fill Settings", true, false,
                 {
                     {0xba6b, "Color Fill", {0x6e68}, 0x6e68},
                     {0xba6d, "Tint Fill", {0x6e69}, 0x6e69},
                     {0xba6c, "Overprint", {0x6e6a}, 0x6e6a},
                 },
                 {0x6e68, 0x6e69, 0x6e6a}});
    // The Character Style row has no classes and representative 0, which makes it a style row: it
    // reads and writes the group's style flag and never touches the class list. The other 15 rows
    // together cover the 39 default classes.
    g.push_back({2, IID_ICOLORSIPCHARACTERGROUP, kColorsipCharacterGroupImpl, "&Enable Character Settings", true, false,
                 {
                     {0xba08, "Character Style", {}, 0},
                     {0xba02, "Font&", {0x1b2b, 0x1b02}, 0x1b2b},
                     {0xba03, "Size&", {0x1b03}, 0x1b03},
                     {0xba04, "Color and Tint",
                      {0x1b01, 0x1b12, 0x1b42, 0x1b41, 0x1b43, 0x1b44, 0x1b4a, 0x1b48, 0x1b46, 0x1b47, 0x1b49, 0x1b45},
                      0x1b01},
                     {0xba09, "Leading&", {0x1b1b}, 0x1b1b},
                     {0xba0a, "Kerning, Tracking", {0x1b0b, 0x1b13, 0x1b07}, 0x1b0b},
                     {0xba0c, "Underline&", {0x1b2a}, 0x1b2a},
                     {0xba0d, "Strikethrough&", {0x1b3d}, 0x1b3d},
                     {0xba0e, "Ligatures, Old Style", {0x1b08}, 0x1b08},
                     {0xba0f, "Scaling, Skewing", {0x1b4b, 0x1b06, 0x1b15}, 0x1b4b},
                     {0xba10, "Baseline Shift&", {0x1b10}, 0x1b10},
                     {0xba0b, "Caps, Position", {0x1b3c, 0x1b11}, 0x1b3c},
                     {0xba11, "Language", {0x1b1d}, 0x1b1d},
                     {0xba12, "No Breaks", {0x1b24}, 0x1b24},
                     {0xba13, "Stroke Weight", {0x1b0a}, 0x1b0a},
                     {0xba14, "OpenType", {0x1bca, 0x1b8c, 0x1b7a, 0x1b6f, 0x1b6e, 0x1b6d, 0x1b6c, 0x1b2c}, 0x1bca},
                 },
                 {0x1b2b, 0x1b02, 0x1b03, 0x1b1b, 0x1b0b, 0x1b3c, 0x1b13, 0x1b07, 0x1b2a, 0x1b3d, 0x1b08, 0x1b24, 0x1b11,
                  0x1b0a, 0x1b10, 0x1b1d, 0x1b4b, 0x1b06, 0x1b15, 0x1b01, 0x1b12, 0x1b42, 0x1b41, 0x1b43, 0x1b44, 0x1b4a,
                  0x1b48, 0x1b46, 0x1b47, 0x1b49, 0x1b45, 0x1bca, 0x1b8c, 0x1b7a, 0x1b6f, 0x1b6e, 0x1b6d, 0x1b6c, 0x1b2c}});
    // The representative is often the last class of its row. Rules covers 18 classes and is known
    // by 0x1b5d, so a list with 0x1b4c to 0x1b5c but without 0x1b5d shows the row off. Paragraph
    // Style is a style row like the one in the character group.
    g.push_back({3, IID_ICOLORSIPPARAGRAPHGROUP, kColorsipParagraphGroupImpl, "&Enable Paragraph Settings", true, false,
                 {
                     {0xba37, "Rules", Span(0x1b4c, 0x1b5d), 0x1b5d},
                     {0xba39, "Keeps", {0x1b37, 0x1b38, 0x1b39, 0x1b3a, 0x1b3b, 0x1b40}, 0x1b40},
                     {0xba38, "Paragraph Style", {}, 0},
                     {0xba3b, "Justification", Join({Span(0x1b2d, 0x1b35), {0x1b1a}}), 0x1b1a},
                     {0xba3a, "Hyphenation", {0x1b20, 0x1b21, 0x1b23, 0x1b14, 0x1b1f, 0x1b22, 0x1b25}, 0x1b25},
                     {0xba3c, "Tabs", {0x1b29}, 0x1b29},
                     {0xba42, "Colorsip_Align to Grid", {0x4266}, 0x4266},
                     {0xba3d, "Para Alignment", {0x1b04, 0x1b05, 0x1b6b}, 0x1b05},
                     {0xba3f, "Spacing", {0x1b26, 0x1b27}, 0x1b27},
                     {0xba40, "Drop Caps", {0x1b0d, 0x1b0e}, 0x1b0e},
                     {0xba3e, "Indents", {0x1b16, 0x1b17, 0x1b18}, 0x1b18},
                     {0xba41, "Composer", {0x1b0c}, 0x1b0c},
                 },
                 Join({Span(0x1b4c, 0x1b5d), {0x1b37, 0x1b38, 0x1b39, 0x1b3a, 0x1b3b, 0x1b40}, Span(0x1b2d, 0x1b35),
                       {0x1b1a, 0x1b20, 0x1b21, 0x1b23, 0x1b14, 0x1b1f, 0x1b22, 0x1b25, 0x1b29, 0x1b04, 0x1b05, 0x1b6b,
                        0x4266, 0x1b26, 0x1b27, 0x1b0d, 0x1b0e, 0x1b16, 0x1b17, 0x1b18, 0x1b0c}})});
    // The Drop Shadow classes are written out because they are no unbroken run: 0x10837 stands
    // where 0x1081d would be, so a Span from 0x1081a to 0x10820 would change the set.
    g.push_back({4, IID_ICOLORSIPTRANSPARENCYGROUP, kColorsipTransparencyGroupImpl, "&Transparency Settings", true,
                 false,
                 {
                     {0xbb5f, "Drop Shadow", {0x1081a, 0x1081b, 0x1081c, 0x10837, 0x1081e, 0x1081f, 0x10820}, 0x1081a},
                     {0xbb60, "Feather", {0x10821, 0x10822, 0x10823, 0x10824, 0x10825}, 0x10821},
                     {0xbb61, "Transparency", {0x10816, 0x10817, 0x10818, 0x10819}, 0x10816},
                 },
                 {0x1081a, 0x1081b, 0x1081c, 0x10837, 0x1081e, 0x1081f, 0x10820, 0x10821, 0x10822, 0x10823, 0x10824,
                  0x10825, 0x10816, 0x10817, 0x10818, 0x10819}});
    // rowsReadEnabled is false here, so the rows go on showing what the list holds while the group
    // is disabled. The Kenten row joins several spans because 0x424e and 0x4254 to 0x4256 are left
    // out; one span over the whole range would bring them in.
    g.push_back({5, IID_ICOLORSIPJAPANESECHARACTERGROUP, kColorsipJapaneseCharacterGroupImpl,
                 "&Japanese Character Settings", false, false,
                 {
                     {0xbabd, "Tsume", {0x421d}, 0x421d},
                     {0xbac1, "Forced Aki", {0x4222, 0x4223}, 0x4223},
                     {0xbac2, "Character Alignment", {0x1b3e}, 0x1b3e},
                     {0xbabf, "Character Rotation", {0x4267}, 0x4267},
                     {0xbabe, "Jidori", {0x4263}, 0x4263},
                     {0xbab9, "Tate-chu-yoko", {0x425e, 0x425f, 0x4260}, 0x4260},
                     {0xbabb, "Wari-chu", {0x427d, 0x427e, 0x427f, 0x4280, 0x4281, 0x428f, 0x428e}, 0x4281},
                     {0xbac3, "Rubi Attributes", Join({{0x422d, 0x422f}, Span(0x4231, 0x4246), {0x422c, 0x4230}}),
                      0x422c},
                     {0xbaba, "Kenten", Join({Span(0x4247, 0x424d), Span(0x424f, 0x4252), Span(0x4257, 0x425d), {0x4253}}),
                      0x4253},
                     {0xbabc, "Shatai", {0x4278, 0x4279, 0x427a, 0x427b}, 0x427b},
                     {0xba15, "OpenType", {0x4294, 0x4282, 0x4296, 0x4295}, 0x4294},
                 },
                 Join({{0x421d, 0x4228, 0x4263}, Span(0x4247, 0x424d), Span(0x424f, 0x4252), Span(0x4257, 0x425d),
                       {0x4253, 0x425e, 0x425f, 0x4260, 0x4267, 0x427d, 0x427e, 0x427f, 0x4280, 0x4281, 0x428f, 0x428e,
                        0x4278, 0x4279, 0x427a, 0x427b, 0x4222, 0x4223, 0x1b3e, 0x422d, 0x422f},
                       Span(0x4231, 0x4246), {0x422c, 0x4230, 0x4294, 0x4282, 0x4296, 0x4295}})});
    // As in the group before, rows are read without regard to the enabled flag. The representative
    // has no fixed place in a row: Mojikumi is known by 0x4206, the sixth of its seven classes,
    // Kumi Numbers by 0x4261, the first of two.
    g.push_back({6, IID_ICOLORSIPJAPANESEPARAGRAPHGROUP, kColorsipJapaneseParagraphGroupImpl,
                 "&Japanese Paragraph Settings", false, false,
                 {
                     {0xbad0, "Mojikumi", {0x4221, 0x426a, 0x426b, 0x4228, 0x4203, 0x4206, 0x4269}, 0x4206},
                     {0xbacf, "Kinsoku", {0x4224, 0x4225, 0x4226, 0x4204, 0x4209, 0x420a, 0x420b}, 0x420b},
                     {0xbacd, "Only Align First Line To Grid", {0x4265}, 0x4265},
                     {0xbad1, "Gyoudori", {0x4264}, 0x4264},
                     {0xbad2, "Roman rotation in Vertical Text", {0x4268}, 0x4268},
                     {0xbace, "Kumi Numbers", {0x4261, 0x4262}, 0x4261},
                     {0xbad3, "Rensuuji", {0x426c}, 0x426c},
                     {0xbad4, "Bunri-Kinshi", {0x4227}, 0x4227},
                     {0xbad5, "Use Centered Leading", {0x4297}, 0x4297},
                 },
                 {0x4221, 0x426a, 0x426b, 0x426c, 0x4224, 0x4225, 0x4226, 0x4264, 0x4268, 0x4265, 0x4261, 0x4262,
                  0x4203, 0x4269, 0x4206, 0x4204, 0x4209, 0x420a, 0x420b, 0x4227, 0x4297}});
    // With no rows, every widget lookup in this group finds nothing, and its class list starts
    // empty. Classes can still be added to it, and its two flags work as in the other groups.
    g.push_back({7, IID_ICOLORSIPTABLEGROUP, kColorsipTableGroupImpl, "", true, true, {}, {}});
    return g;
}

const std::vector<GroupDef>& Table()
{
    // Built on the first call and never changed afterwards, so the pointers and spans handed out
    // by Row(), Groups() and GroupOf() stay valid until the program ends. Being local to the
    // function, it is also ready for callers that run during static initialisation.
    static const std::vector<GroupDef> groups = MakeGroups();
    return groups;
}

// A stored list longer than this is not one the options could have made
// (every group's rows hold fewer than a hundred classes); such a count is
// damage, and the list keeps its defaults.
constexpr int32_t kMaxStoredClasses = 4096;

// One behaviour, eight implementations: an implementation is one object on
// its boss, so each group needs its own ID.
template <int Index>
class CColorsipGroupPrefs final : public CZelImplementation<IColorsipGroupPrefs> {
public:
    // A new object starts with its group's default classes and, from the member initialisers, with
    // both flags on. The class is final, so the virtual call in the constructor can only reach
    // this SetDefaults().
    explicit CColorsipGroupPrefs(IZelUnknown* boss) : CZelImplementation(boss) { SetDefaults(); }

    void AddClass(const ClassID& cls, int32_t position) override
    {
        // Only the two named positions insert; any other value leaves the list as it is. There is
        // no check for a class already listed, so the same class can stand in the list more than
        // once.
        if (position == kColorsipAppend)
            m_classes.push_back(cls);
        else if (position == kColorsipFront)
            m_classes.insert(m_classes.begin(), cls);
        MarkDirty();
    }
    void RemoveClassAt(int32_t index) override
    {
        // This check also takes the -1 that IndexOfClass() gives for a class not in the list,
        // which lets SetRowOn() pass that result straight in.
        if (index < 0 || index >= CountClasses())
            return;
        m_classes.erase(m_classes.begin() + index);
        MarkDirty();
    }
    void ClearClasses() override
    {
        m_classes.clear();
        MarkDirty();
    }
    ClassID GetClassAt(int32_t index) override
    {
        // An index outside the list gives kInvalidClass, so a caller can tell it from a stored
        // class without asking for the count first.
        return index < 0 || index >= CountClasses() ? kInvalidClass : m_classes[size_t(index)];
    }
    void SetClassAt(int32_t index, ClassID cls) override
    {
        if (index < 0 || index >= CountClasses())
            return;
        m_classes[size_t(index)] = cls;
        MarkDirty();
    }
    int32_t IndexOfClass(const ClassID& cls) override
    {
        // Finds the first match when a class is listed twice. The enabled flag plays no part;
        // IsClassOn() is the query that adds it.
        const auto at = std::find(m_classes.begin(), m_classes.end(), cls);
        return at == m_classes.end() ? -1 : int32_t(at - m_classes.begin());
    }
    int32_t CountClasses() override { return int32_t(m_classes.size()); }
    bool16 CopyFrom(IColorsipGroupPrefs* other) override
    {
        // Copying from itself has to stop here, because the clear() below would empty the source
        // before it is read. The result is this group's enabled flag, not a sign of success, so a
        // null source gives the present flag.
        if (!other || other == this)
            return m_enabled;
        m_classes.clear();
        for (int32_t i = 0, n = other->CountClasses(); i < n; ++i)
            m_classes.push_back(other->GetClassAt(i));
        // The flags are brought to kTrue or kFalse on the way in. SetStyleFlag() and SetEnabled()
        // compare for equality and rely on no other value being held.
        m_style = other->GetStyleFlag() ? kTrue : kFalse;
        m_enabled = other->IsEnabled() ? kTrue : kFalse;
        return m_enabled;
    }
    void AppendFrom(IColorsipGroupPrefs* other) override
    {
        if (!other)
            return;
        const int32_t n = other->CountClasses(); // taken first: appending to itself doubles the list once
        // Only classes are taken over: both flags keep their values, and classes present in both
        // lists end up listed twice.
        for (int32_t i = 0; i < n; ++i)
            m_classes.push_back(other->GetClassAt(i));
    }
    void SetDefaults() override
    {
        // Resets the class list alone; the enabled and style flags stay as they are. For the table
        // group the result is an empty list.
        m_classes.clear();
        for (uint32_t c : Def().defaults)
            m_classes.emplace_back(c);
    }
    bool16 IsEnabled() override { return m_enabled; }
    void SetEnabled(bool16 enabled) override
    {
        // Any non-zero value becomes kTrue before the comparison, so setting the state the group
        // already has does not mark the object dirty.
        const bool16 value = enabled ? kTrue : kFalse;
        if (value == m_enabled)
            return;
        m_enabled = value;
        MarkDirty();
    }
    // A disabled group reports each class as off although the list is kept, so enabling it again
    // brings back the former choice.
    bool16 IsClassOn(const ClassID& cls) override { return m_enabled && IndexOfClass(cls) >= 0 ? kTrue : kFalse; }
    bool16 AreAllRowsOn() override
    {
        const GroupDef& def = Def();
        // Without this the table group would answer kTrue, since a loop over no rows finds nothing
        // missing.
        if (def.table)
            return kFalse;
        // Only the representative of each row is looked up, and style rows are passed over, so the
        // style flag has no effect on the answer. The enabled flag is not looked at either.
        for (const GroupRow& row : def.rows)
            if (!row.IsStyleRow() && IndexOfClass(ClassID(row.representative)) < 0)
                return kFalse;
        return kTrue;
    }
    bool16 IsRowOn(const WidgetID& widget) override
    {
        const GroupRow* row = Row(widget);
        // A widget that belongs to another group reads as off. The second test holds only for
        // groups whose table entry sets rowsReadEnabled: a disabled stroke group shows its rows
        // off, a disabled Japanese character group still shows them by its list.
        if (!row || (Def().rowsReadEnabled && !m_enabled))
            return kFalse;
        if (row->IsStyleRow())
            return m_style;
        return IndexOfClass(ClassID(row->representative)) >= 0 ? kTrue : kFalse;
    }
    void SetRowOn(const WidgetID& widget, bool16 on) override
    {
        const GroupRow* row = Row(widget);
        if (!row)
            return;
        // A style row has no classes to add or remove, so the loop below would do nothing for it;
        // its state lives in m_style.
        if (row->IsStyleRow())
            return SetStyleFlag(on);
        // The whole row is switched, not just its representative. Turning on 0xbaa8 appends
        // 0x6e6e, 0x5a35 and 0xb002, after which IsRowOn() finds 0xb002; turning it off looks up
        // each of the three and skips those not listed.
        for (uint32_t c : row->classes) {
            if (on)
                AddClass(ClassID(c), kColorsipAppend);
            else
                RemoveClassAt(IndexOfClass(ClassID(c)));
        }
    }
    void SetStyleFlag(bool16 style) override
    {
        const bool16 value = style ? kTrue : kFalse;
        if (value == m_style)
            return;
        m_style = value;
        MarkDirty();
    }
    bool16 GetStyleFlag() override { return m_style; }
    void ReadWrite(IZelStream* s, ImplementationID) override
    {
        // The same transfer calls serve writing and reading, so the bytes start with the present
        // flags: writing sends them, reading replaces them. The stored form is the enabled byte,
        // the style byte, the class count, then the classes.
        uint8_t enabled = m_enabled ? 1 : 0, style = m_style ? 1 : 0;
        s->XferByte(enabled);
        s->XferByte(style);
        if (!s->IsReading()) {
            int32_t count = CountClasses();
            s->XferInt32(count);
            for (auto at = m_classes.rbegin(); at != m_classes.rend(); ++at) {
                ClassID c = *at;
                s->XferClassID(c);
            }
            return;
        }
        int32_t count = 0;
        s->XferInt32(count);
        // One check covers the three transfers above; after a failure neither the flags nor the
        // list change.
        bool good = s->GetStreamState() == kStreamStateGood;
        // A byte other than 0 or 1 is ignored and the flag keeps its value. The flags are taken
        // over before the count is judged, so a refused count still leaves the stored flags in
        // place.
        if (good && enabled <= 1)
            m_enabled = enabled ? kTrue : kFalse;
        if (good && style <= 1)
            m_style = style ? kTrue : kFalse;
        // Each class takes four bytes: a count the rest of the stream cannot
        // hold is not read at all (a stream that knows no size is read up
        // to the bound and its own failure).
        const int64_t size = s->Size(), at = s->Tell();
        // The product is formed in 64 bits, as a large count times four would overflow an int32_t.
        // With a size of 30 and a position of 6, 24 bytes remain: a count of 6 passes and 7 is
        // refused. A negative count slips through here and is caught by the next test.
        const bool past = size >= 0 && at >= 0 && int64_t(count) * 4 > size - at;
        if (!good || count < 0 || count > kMaxStoredClasses || past)
            return;
        // The classes are gathered aside and moved in only when all have been read, so a stream
        // that fails halfway leaves the present list whole. The bounds tested above also keep the
        // reserve() small.
        std::vector<ClassID> read;
        read.reserve(size_t(count));
        for (int32_t i = 0; i < count && good; ++i) {
            ClassID c = kInvalidClass;
            s->XferClassID(c);
            // The class of a failed transfer is still pushed, which does no harm: good is then
            // false, the loop ends and the gathered list is dropped.
            good = s->GetStreamState() == kStreamStateGood;
            read.push_back(c);
        }
        // A count of 0 also arrives here with good set, so a stored empty list replaces the
        // defaults with an empty one.
        if (good)
            m_classes = std::move(read);
    }

private:
    // Index is not checked against the table size, so each registered instance needs an entry at
    // that position in MakeGroups().
    static const GroupDef& Def() { return Table()[Index]; }
    static const GroupRow* Row(const WidgetID& widget)
    {
        // Searches only this group's rows and gives null for a widget outside them, such as 0xba08
        // asked of the stroke group. The pointer leads into the shared table and must not be
        // freed.
        for (const GroupRow& row : Def().rows)
            if (row.widget == widget.Get())
                return &row;
        return nullptr;
    }

    // The classes switched on, in list order; the rows hold no state of their own and are worked
    // out from this list.
    std::vector<ClassID> m_classes;
    bool16 m_enabled = kTrue;
    // State of the style row. Every group keeps and stores it, though only the character and
    // paragraph groups have a row that shows it.
    bool16 m_style = kTrue;
};

} // namespace

// The span refers to the shared static table, so callers may keep it.
std::span<const GroupDef> Groups() { return Table(); }

const GroupDef* GroupOf(ZelIID iid)
{
    // Compares interface IDs one by one; an ID that belongs to no group gives null, which callers
    // have to expect.
    for (const GroupDef& g : Table())
        if (g.iid == iid)
            return &g;
    return nullptr;
}

} // namespace colorsip

// One C++ interface stands behind several interface IDs, so the groups differ by ID and not by
// type. In the registrations that follow, the template argument has to be the position of the
// GroupDef naming the same implementation ID: 4 goes with kColorsipTransparencyGroupImpl. A
// mismatch would compile and give that ID another group's rows and defaults.
ZEL_DECLARE_INTERFACE_TYPE(IColorsipGroupPrefs, IID_ICOLORSIPCHARACTERGROUP)
ZEL_DECLARE_INTERFACE_TYPE(IColorsipGroupPrefs, IID_ICOLORSIPPARAGRAPHGROUP)
ZEL_DECLARE_INTERFACE_TYPE(IColorsipGroupPrefs, IID_ICOLORSIPFILLGROUP)
ZEL_DECLARE_INTERFACE_TYPE(IColorsipGroupPrefs, IID_ICOLORSIPJAPANESECHARACTERGROUP)
ZEL_DECLARE_INTERFACE_TYPE(IColorsipGroupPrefs, IID_ICOLORSIPJAPANESEPARAGRAPHGROUP)
ZEL_DECLARE_INTERFACE_TYPE(IColorsipGroupPrefs, IID_ICOLORSIPTRANSPARENCYGROUP)
ZEL_DECLARE_INTERFACE_TYPE(IColorsipGroupPrefs, IID_ICOLORSIPTABLEGROUP)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(colorsip::CColorsipGroupPrefs<0>, kColorsipStrokeGroupImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(colorsip::CColorsipGroupPrefs<1>, kColorsipFillGroupImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(colorsip::CColorsipGroupPrefs<2>, kColorsipCharacterGroupImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(colorsip::CColorsipGroupPrefs<3>, kColorsipParagraphGroupImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(colorsip::CColorsipGroupPrefs<4>, kColorsipTransparencyGroupImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(colorsip::CColorsipGroupPrefs<5>, kColorsipJapaneseCharacterGroupImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(colorsip::CColorsipGroupPrefs<6>, kColorsipJapaneseParagraphGroupImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(colorsip::CColorsipGroupPrefs<7>, kColorsipTableGroupImpl)
