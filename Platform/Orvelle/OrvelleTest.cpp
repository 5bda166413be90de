// The engine's element model, values, streams, records and reader manager.
#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Orvelle/Errors.h"
#include "Platform/Orvelle/ReaderManager.h"
#include "Platform/Orvelle/testing/ScriptedReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace orvelle {
namespace {

TEST(ElementClassesTest, TableGivesEveryClassItsCodeGettersAndDynamicType)
{
    std::set<int32_t> codes;
    size_t getters = 0;
    // The row must be bound by reference: its address is compared below with what GetClassInfo and
    // FindElementClass answer, and a copied row would have another address.
    for (const ElementClassInfo& info : ElementClasses()) {
        SCOPED_TRACE(std::string(info.name));
        // Only the two colour models share a code.
        EXPECT_TRUE(codes.insert(info.code).second || info.code == 49);
        EXPECT_EQ(static_cast<int32_t>(info.getters.size()), info.getterCount);
        // Slots need to be unique within one class only, so the set starts afresh for each row.
        // Two getters on one slot would answer each other's value.
        std::set<int32_t> slots;
        for (const ElementGetterInfo& g : info.getters)
            EXPECT_TRUE(slots.insert(g.slot).second) << g.name;
        getters += info.getters.size();
        const std::unique_ptr<Element> made = info.create();
        EXPECT_EQ(made->GetElementType(), info.code);
        EXPECT_EQ(made->GetClassInfo(), &info);
        EXPECT_EQ(FindElementClass(info.name), &info);
        // A copy keeps the class, not just the code.
        const std::unique_ptr<Element> copy = made->Clone();
        // typeid reports the dynamic class only through a reference to a polymorphic object.
        // Applied to the pointers it would compare their static types and pass for any pair.
        const Element& copied = *copy;
        const Element& original = *made;
        EXPECT_EQ(typeid(copied), typeid(original));
    }
    EXPECT_EQ(ElementClasses().size(), 169u);
    // Gaps in the numbering and a negative code answer null instead of a neighbouring row.
    for (int32_t unused : {7, 29, 35, 36, 37, 75, 110, 123, 124, 125, 126, 133, 138, 139, 140, 183, -1})
        EXPECT_EQ(FindElementClass(unused), nullptr) << unused;
    // Two rows carry code 49, so a lookup by code can reach just one of them; a lookup by name
    // still finds both, as the loop has shown.
    EXPECT_EQ(FindElementClass(49)->name, "ORVHLS");
    // A lower bound on the sum over all classes, so that a table whose getter lists came out empty
    // would not pass.
    EXPECT_GT(getters, 1000u);
}

TEST(ElementClassesTest, GettersAnswerOwnedCopiesOrNull)
{
    ORVPublication publication;
    // The slot number is looked up through the getter's name, so the test writes to the place that
    // GetPageWidth reads without fixing the number here.
    const ElementGetterInfo* width = publication.GetClassInfo()->FindGetter("GetPageWidth");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(publication.GetPageWidth(), nullptr);
    publication.SetSlot(width->slot, std::make_unique<ValueLength>(612.0));

    // The getter hands over a value of the general type, and ValueAs narrows it to the kind asked
    // for.
    auto first = ValueAs<ValueLength>(publication.GetPageWidth());
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->GetLength(), 612.0);
    ValueLength changed(1.0);
    first->Assign(changed);
    // The caller's copy is its own: the element still holds its value.
    EXPECT_DOUBLE_EQ(ValueAs<ValueLength>(publication.GetPageWidth())->GetLength(), 612.0);
    // Another getter's slot stays empty; a wrong kind gives null, not a cast.
    EXPECT_EQ(publication.GetPageHeight(), nullptr);
    EXPECT_EQ(ValueAs<ValueString>(publication.GetPageWidth()), nullptr);

    ORVColumnWidthList columns;
    const auto* nthWidth = columns.GetClassInfo()->FindGetter("GetNthColumnWidth");
    const auto* nthAlign = columns.GetClassInfo()->FindGetter("GetNthColumnAlignment");
    ASSERT_TRUE(nthWidth && nthAlign);
    for (int32_t n = 0; n < 3; ++n) {
        // Indexed values lie stride slots apart, starting at the getter's own slot: column 2 is
        // written at slot + 2 * stride. Widths are 10, 20 and 30, so a mixed-up column would show.
        columns.SetSlot(nthWidth->slot + n * nthWidth->stride, std::make_unique<ValueLength>(10.0 * (n + 1)));
        columns.SetSlot(nthAlign->slot + n * nthAlign->stride, std::make_unique<ValueAlignmentEnum>(n));
    }
    // The number of columns is a value in a slot of its own and is filled here like the widths.
    columns.SetSlot(columns.GetClassInfo()->FindGetter("GetNumberOfColumns")->slot,
                    std::make_unique<ValueInteger32>(3));
    EXPECT_EQ(ValueAs<ValueInteger32>(columns.GetNumberOfColumns())->Get(), 3);
    for (long n = 0; n < 3; ++n) {
        EXPECT_DOUBLE_EQ(ValueAs<ValueLength>(columns.GetNthColumnWidth(n))->GetLength(), 10.0 * (n + 1));
        EXPECT_EQ(ValueAs<ValueAlignmentEnum>(columns.GetNthColumnAlignment(n))->Get(), n);
    }
    // No fourth column was stored, and an index of -1 must not reach back into the slots before
    // the first width.
    EXPECT_EQ(columns.GetNthColumnWidth(3), nullptr);
    EXPECT_EQ(columns.GetNthColumnWidth(-1), nullptr);
}

TEST(ElementTest, SubtreesHaveOneOwner)
{
    // The tree has three levels: the list with ID 1, parent stories with IDs 10, 11 and 12, and
    // one child story holding a text under each of them.
    auto root = std::make_unique<ORVStoryList>();
    root->SetId(1);
    for (uint32_t i = 0; i < 3; ++i) {
        auto story = std::make_unique<ORVParentStory>();
        story->SetId(10 + i);
        auto child = std::make_unique<ORVChildStory>();
        // Slot 2 is the one GetTextStream reads back further down. The child is filled before it
        // is moved into the story, because the local pointer is empty afterwards.
        child->SetSlot(2, std::make_unique<ValueString>(OVString("text")));
        story->AddChild(std::move(child));
        root->AddChild(std::move(story));
    }

    // A copy is deep: it outlives the original and shares no child.
    const std::unique_ptr<Element> copy = root->Clone();
    // Kept for its address alone: once root is reset the pointer dangles and must not be followed.
    // The copy was made while the original still lived, so equal addresses would mean a shared
    // child.
    const Element* originalChild = root->GetNthChild(0);
    root.reset();
    ASSERT_EQ(copy->GetChildCount(), 3);
    EXPECT_NE(copy->GetNthChild(0), originalChild);
    EXPECT_EQ(copy->GetNthChild(2)->GetId(), 12u);
    // GetChild searches by class code and answers the general type; the cast gives null if the
    // copied child had lost its class.
    const auto* story = dynamic_cast<ORVChildStory*>(copy->GetNthChild(1)->GetChild(EL::kORVChildStory));
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(ValueAs<ValueString>(story->GetTextStream())->GetString(), OVString("text"));

    // A released child is the caller's alone; the gap closes.
    std::unique_ptr<Element> taken = copy->ReleaseChild(1);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetId(), 11u);
    EXPECT_EQ(copy->GetChildCount(), 2);
    // With 11 taken out of 10, 11, 12, the child that was at position 2 is now at position 1.
    EXPECT_EQ(copy->GetNthChild(1)->GetId(), 12u);
    // A position past the end releases nothing and leaves the two remaining children alone.
    EXPECT_EQ(copy->ReleaseChild(5), nullptr);

    EXPECT_EQ(copy->GetChild(EL::kORVParentStory)->GetId(), 10u);
    EXPECT_EQ(copy->GetChild(EL::kORVChildStory), nullptr); // children only, not grandchildren
    EXPECT_EQ(copy->GetNthChild(2), nullptr);
    EXPECT_EQ(copy->GetNthChild(-1), nullptr);

    // Assignment over a tree frees the old one (ASan watches) and copies.
    ORVStoryList target;
    // The target needs a child of its own first, or the assignment would have no old tree to free.
    target.AddChild(std::make_unique<ORVParentStory>());
    // The copy is known here only as an Element, so the cast selects the list's own assignment.
    // The count of 2 is 10 and 12; the target's earlier child is gone.
    target = static_cast<const ORVStoryList&>(*copy);
    EXPECT_EQ(target.GetChildCount(), 2);
}

// Turns the stored pointers back into numbers, so that a list's whole content and order compare
// with one literal vector.
std::vector<uintptr_t> Tags(const ElementList& list)
{
    std::vector<uintptr_t> tags;
    for (Element* e : list)
        tags.push_back(reinterpret_cast<uintptr_t>(e));
    return tags;
}
// The pointers made here lead to no object. They work because the list operations under test only
// store and move pointers; following or deleting one would be undefined.
Element* Tag(uintptr_t n) { return reinterpret_cast<Element*>(n); }

TEST(ElementListTest, PositionsSurviveTheArrayMoving)
{
    ElementList list(1); // grows one slot at a time: every insert may move it
    EXPECT_EQ(list.ChunkSize(), 1);
    // Neither zero nor a negative size is taken over: a growth step below one slot would never
    // make room.
    list.SetChunkSize(0);
    list.SetChunkSize(-4);
    EXPECT_EQ(list.ChunkSize(), 1);

    for (uintptr_t i = 1; i <= 4; ++i)
        list.push_back(Tag(i));
    // From 1 2 3 4 this makes 1 2 9 3 4. The returned iterator is the one to use afterwards, since
    // an iterator taken before the insert may point into the old array.
    ElementList::iterator at = list.insert(list.begin() + 2, Tag(9));
    EXPECT_EQ(*at, Tag(9));
    // Erasing the 2 at position 1 answers the position of the element that moved up, which is the
    // 9.
    at = list.erase(list.begin() + 1);
    EXPECT_EQ(*at, Tag(9));
    EXPECT_EQ(Tags(list), (std::vector<uintptr_t>{1, 9, 3, 4}));

    // Without a position, Insert puts the element in front.
    list.Insert(Tag(7));
    list.Insert(Tag(8), 99); // past the end appends
    EXPECT_EQ(Tags(list), (std::vector<uintptr_t>{7, 1, 9, 3, 4, 8}));

    // A range out of the list itself, inserted into it.
    list.range_insert(list.begin(), list.begin() + 1, list.begin() + 3);
    // The source was the 1 and 9 at positions 1 and 2 of 7 1 9 3 4 8. Opening the gap in front
    // shifts them, so the insert has to deliver the values they had before the move.
    EXPECT_EQ(Tags(list), (std::vector<uintptr_t>{1, 9, 7, 1, 9, 3, 4, 8}));
    // The range is half open: positions 2, 3 and 4 go, which turns 1 9 7 1 9 3 4 8 into 1 9 3 4 8.
    list.Remove(2, 5);
    list.fill_insert(list.begin() + 1, 2, Tag(5));
    EXPECT_EQ(Tags(list), (std::vector<uintptr_t>{1, 5, 5, 9, 3, 4, 8}));
    list.resize(3);
    // Growing fills just the new places: 1 5 5 keeps its three and gains two sixes.
    list.resize(5, Tag(6));
    EXPECT_EQ(Tags(list), (std::vector<uintptr_t>{1, 5, 5, 6, 6}));
    list.pop_back();
    list.Replace(0, Tag(2));
    EXPECT_EQ(list.front(), Tag(2));
    EXPECT_EQ(list.Last(), Tag(6));

    ElementList other;
    // The arguments are source, position and count. The source is 2 5 5 6 at this point, so the
    // empty list becomes 2 5.
    other.Insert(list, 0, 2);
    // A count of 99 is cut to the four elements there are, and they go in between the 2 and the 5.
    other.Insert(list, 1, 99);
    EXPECT_EQ(Tags(other), (std::vector<uintptr_t>{2, 2, 5, 5, 6, 5}));
    // FillN overwrites the first two places and leaves the length at six.
    other.FillN(2, Tag(3));
    EXPECT_EQ(Tags(other), (std::vector<uintptr_t>{3, 3, 5, 5, 6, 5}));
    other.clear();
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(ElementList::max_size(), 0x3fffffff);
}

TEST(OVTypesTest, RectanglesCompareWithinTheTolerance)
{
    const OVRect r(0, 0, 10, 20);
    // Equal and inside are separate answers. A shift of 5e-9 is half the tolerance and changes
    // neither. A left edge 2e-8 further in breaks equality but stays inside, while the same
    // distance outwards fails both. In the last row only the right edge fails, as 11 is beyond 10.
    struct Case {
        OVRect other;
        bool equal;
        bool inside;
    } cases[] = {
        {{0, 0, 10, 20}, true, true},
        {{5e-9, -5e-9, 10 + 5e-9, 20}, true, true},
        {{2e-8, 0, 10, 20}, false, true},
        {{-2e-8, 0, 10, 20}, false, false},
        {{1, 1, 9, 19}, false, true},
        {{1, 1, 11, 19}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.other.Left() << " " << c.other.Top() << " " << c.other.Right());
        EXPECT_EQ(r == c.other, c.equal);
        EXPECT_EQ(r != c.other, !c.equal);
        EXPECT_EQ(r.RectIn(c.other), c.inside);
    }
    // A width of 5e-9 is enough to make the rectangle empty, although it is 8 high.
    EXPECT_TRUE(OVRect(3, 1, 3 + 5e-9, 9).IsEmpty());
    EXPECT_FALSE(OVRect(3, 1, 4, 9).IsEmpty());
    // The point lies outside on both axes, by half the tolerance each time; the next one is out by
    // twice the tolerance on x alone.
    EXPECT_TRUE(r.PointIn({10 + 5e-9, -5e-9}));
    EXPECT_FALSE(r.PointIn({10 + 2e-8, 0}));

    // Each step below starts from the result of the one before, so the expected numbers hold in
    // this order only.
    OVRect moved = r;
    moved.MoveTo(5, 7);
    EXPECT_EQ(moved, OVRect(5, 7, 15, 27));
    // The inset is taken from both sides of an axis, so 10 by 20 shrinks to 8 by 16.
    moved.Inset(1, 2);
    EXPECT_EQ(moved, OVRect(6, 9, 14, 25));
    moved.CenterOn({0, 0});
    EXPECT_EQ(moved, OVRect(-4, -8, 4, 8));
    // Right is pulled onto left and bottom onto top, which leaves the single point (-4, -8).
    moved.SetEmpty();
    EXPECT_TRUE(moved.IsEmpty());

    // The mapping adds two within a ring of four: the left top corner, 4, gives 4 + (0 + 2) % 4 =
    // 6, and the left bottom corner, 7, wraps to 4 + (3 + 2) % 4 = 5.
    const struct {
        _PointIndex index, opposite;
        bool corner;
    } rings[] = {
        {kLeftSide, kRightSide, false},   {kTopSide, kBottomSide, false},   {kRightSide, kLeftSide, false},
        {kBottomSide, kTopSide, false},   {kLeftTop, kRightBottom, true},   {kRightTop, kLeftBottom, true},
        {kRightBottom, kLeftTop, true},   {kLeftBottom, kRightTop, true},
    };
    for (const auto& c : rings) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(OppositeIndex(c.index), c.opposite);
        EXPECT_EQ(IsCorner(c.index), c.corner);
        // Opposite points mirror through the centre.
        const OVPoint p = r.GetPoint(c.index), q = r.GetPoint(c.opposite);
        // The centre is (5, 10), so the coordinates of two opposite points add up to 10 and 20:
        // the left midpoint (0, 10) and the right one (10, 10), for example.
        EXPECT_DOUBLE_EQ(p.X() + q.X(), 10);
        EXPECT_DOUBLE_EQ(p.Y() + q.Y(), 20);
    }

    OVMatrix m;
    // The order shows in the result: rotating (1, 0) gives (0, 1), and the shift then gives (5,
    // 1). Shifting first would end at (0, 6). The tolerant comparison of points absorbs the cosine
    // of 90 degrees, which is not exactly zero in floating point.
    m.Rotate(90);
    m.Concat(OVMatrix(1, 0, 0, 1, 5, 0));
    EXPECT_EQ(m.Transform({1, 0}), OVPoint(5, 1));
}

TEST(OVTypesTest, StringsReadZeroPastTheirEnd)
{
    const OVString s("abcabc", 1);
    EXPECT_EQ(s.GetChar(5), 'c');
    // Position 6 is one past the last of six characters; -1 and an empty string take the same path
    // to 0.
    EXPECT_EQ(s[6], 0);
    EXPECT_EQ(s[-1], 0);
    EXPECT_EQ(OVString()[0], 0);
    EXPECT_EQ(s.IndexOfString("ca"), 2);
    // The search starts at 3 and finds the second "bc" at 4. From 4 on there is no "ab" left,
    // although one starts at 3.
    EXPECT_TRUE(s.Contains("bc", 3));
    EXPECT_FALSE(s.Contains("ab", 4));
    // Start 7 is beyond the length of 6 and is refused before any search is made.
    EXPECT_FALSE(s.Contains("a", 7));
    EXPECT_EQ(s.GetScript(), 1);
    EXPECT_TRUE(OVString("a") < OVString("b") && OVString("a") <= OVString("a") && OVString("b") >= OVString("a"));
    OVString t("ab");
    t += OVString("cd");
    EXPECT_STREQ(t.GrabTString(), "abcd");
}

TEST(ValuesTest, AssignCopiesTheSameKindOnly)
{
    ValueLength length;
    EXPECT_FALSE(length.IsInitialized());
    // Refusing another kind also leaves the target as it was, still not initialized.
    EXPECT_FALSE(length.Assign(ValueOVReal(3.0)));
    EXPECT_FALSE(length.IsInitialized());
    ValueLength source(12.5, 2, 0, 1);
    source.SetInitialized(0);
    EXPECT_TRUE(length.Assign(source));
    // Assignment marks the target set whatever the source said.
    EXPECT_TRUE(length.IsInitialized());
    EXPECT_DOUBLE_EQ(length.GetLength(), 12.5);
    EXPECT_EQ(length.GetUnit(), 2);
    EXPECT_TRUE(length.IsRelative());

    // The path, directory ID and volume reference are copied as separate fields; 7 and 3 differ,
    // so a swap would show.
    ValueFileSpec file(OVString("/a/b.tif"), 7, 3);
    ValueFileSpec target;
    EXPECT_TRUE(target.Assign(file));
    EXPECT_EQ(target.GetPath(), OVString("/a/b.tif"));
    EXPECT_EQ(target.GetDirID(), 7);
    EXPECT_EQ(target.GetVolRefID(), 3);

    // Enumerations of different names are different kinds.
    EXPECT_FALSE(ValueAlignmentEnum().Assign(ValueCapStyleEnum(1)));

    // The name given to MakeValueOfKind has to be the one KindName answers, both for the value
    // made and for its clone. The names cover plain numbers, an enumeration and lists.
    for (std::string_view name : {"ValueBool16", "ValueWritingScriptEnum", "ValueOVReal", "ValuePercent",
                                  "ValueDateTime", "ValueGradientStopList", "ValueRangeList"}) {
        SCOPED_TRACE(std::string(name));
        const std::unique_ptr<Value> made = MakeValueOfKind(name);
        // This stops the test instead of only recording a failure, because the next line follows
        // the pointer.
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->KindName(), name);
        EXPECT_EQ(made->Clone()->KindName(), name);
    }
    // An unknown name gives null, so callers have to check before using the value.
    EXPECT_EQ(MakeValueOfKind("ValueNothing"), nullptr);

    ValueRangeList ranges({{0, 4}, {4, 9}});
    EXPECT_EQ(ranges.Count(), 2);
    EXPECT_EQ(ranges.Nth(1)->end, 9);
    EXPECT_EQ(ranges.Nth(2), nullptr);
}

TEST(RecordsTest, FormatStringsAreCutAndTerminated)
{
    // Ten characters are the most that is kept: a text of exactly ten survives whole, and thirteen
    // are cut to the first ten.
    const struct {
        std::string_view given, kept;
    } cases[] = {{"qxd", "qxd"}, {"0123456789", "0123456789"}, {"0123456789abc", "0123456789"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.given));
        Format format(c.given, 0x54455854, 0x74747874);
        // Building the view from a C string reads up to the terminator, so a missing one would
        // give a longer text here or run on past the field.
        EXPECT_EQ(std::string_view(format.GetFormatString()), c.kept);
        Format copy(format);
        EXPECT_EQ(std::string_view(copy.GetFormatString()), c.kept);
        EXPECT_EQ(copy.GetFileType(), 0x54455854u);
    }
}

TEST(RecordsTest, PreferenceListsCopyDeeply)
{
    OVPreferenceList prefs;
    // The preference has ID 3 and stands at position 0. FindPreference goes by ID and
    // GetNthPreference by position, which is why the two null checks at the end use 4 and 1.
    prefs.AddPreference(std::make_unique<OVValuePreference>(VT::kBoolean, 3, OVString("Use Typographer's Quotes"),
                                                            std::make_unique<ValueBool16>(1)));
    OVPreferenceList copy = prefs;
    ASSERT_EQ(copy.GetNumberOfPreferences(), 1);
    EXPECT_TRUE(copy.FindPreference(3)->SetValue(ValueBool16(0)));
    // A value of another kind is refused, and the 0 set just before has to survive it.
    EXPECT_FALSE(copy.FindPreference(3)->SetValue(ValueString(OVString("no"))));
    // The static cast relies on that refusal: the preference was created with a ValueBool16 and
    // cannot change its kind.
    EXPECT_EQ(static_cast<const ValueBool16*>(prefs.FindPreference(3)->GetValue())->Get(), 1);
    EXPECT_EQ(static_cast<const ValueBool16*>(copy.FindPreference(3)->GetValue())->Get(), 0);
    EXPECT_EQ(copy.GetNthPreference(1), nullptr);
    EXPECT_EQ(copy.FindPreference(4), nullptr);
}

// Writes a file of 11 bytes before each test of this fixture and removes it afterwards.
class StreamsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_path = std::filesystem::path(testing::TempDir()) / "orvelle-stream.txt";
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the test opens the file. Binary mode keeps the byte count the same on each
        // platform.
        std::ofstream(m_path, std::ios::binary) << "Hello, file";
    }
    void TearDown() override { std::filesystem::remove(m_path); }
    std::filesystem::path m_path;
};

TEST_F(StreamsTest, FileAndMemoryStreamsReadTheirBytes)
{
    OVFileStreamRead file(OVSysFile(OVString(m_path.string())), 1, 0, 0);
    EXPECT_EQ(file.Open(), 0);
    EXPECT_EQ(file.GetStreamState(), 0);
    EXPECT_EQ(file.Size(), 11);
    char buffer[32] = {};
    // "Hello, " takes seven bytes, which leaves four for a read that asks for 32. The buffer
    // starts zeroed, so the text is terminated for the comparison.
    ASSERT_TRUE(file.Seek(7));
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u); // short at the end
    EXPECT_STREQ(buffer, "file");
    // The file has 11 bytes, so 12 is past its end. The refused seek leaves the position at 11,
    // where the read had stopped.
    EXPECT_FALSE(file.Seek(12));
    EXPECT_EQ(file.Tell(), 11u);

    // A copy reads its own file handle, from its own position.
    OVFileStreamRead copy(file);
    EXPECT_EQ(copy.GetSysFile(), file.GetSysFile());
    // Both streams name the same file but hold different byte sources.
    EXPECT_EQ(copy.GetXferBytes() == file.GetXferBytes(), false);
    ASSERT_TRUE(copy.Seek(0));
    char five[6] = {};
    EXPECT_EQ(copy.Read(five, 5), 5u);
    EXPECT_STREQ(five, "Hello");
    // Closing the first stream must not take the copy's handle with it.
    file.Close();
    EXPECT_NE(file.GetStreamState(), 0);
    EXPECT_EQ(copy.GetStreamState(), 0);

    // A file that is not there shows in the stream state after construction, and reading from it
    // answers zero bytes.
    OVFileStreamRead missing(OVSysFile(OVString((m_path.string() + ".none"))));
    EXPECT_NE(missing.GetStreamState(), 0);
    EXPECT_EQ(missing.Read(buffer, 4), 0u);

    // A memory source is shared: the stream over a copy reads the same block.
    OVMemXferBytes bytes;
    bytes.Write("memory", 6);
    OVMemStreamRead memory(bytes);
    // Written after the stream was made and still seen through it and its copy: 6 + 5 = 11 bytes.
    bytes.Write(" more", 5);
    std::unique_ptr<OVMemStreamRead> second = std::make_unique<OVMemStreamRead>(memory);
    char all[16] = {};
    EXPECT_EQ(second->Read(all, sizeof all), 11u);
    EXPECT_STREQ(all, "memory more");
    EXPECT_EQ(memory.GetStreamState(), 0);
}

class FirstByteReader : public OVReader {
public:
    explicit FirstByteReader(char first) : m_first(first) {}
    bool16 CanReadStream(COVStreamRead& stream) override
    {
        char c = 0;
        // An empty stream delivers no byte and is refused before c is looked at.
        return stream.Read(&c, 1) == 1 && c == m_first;
    }
    void FillDefaultPrefs(OVPreferenceList&, COVStreamRead&) override {}
    bool16 Read(COVStreamRead&, const OVPreferenceList&) override { return 1; }
    void Close() override {}
    std::unique_ptr<Element> GetRootElement() override { return nullptr; }
    std::unique_ptr<Element> GetNextChunkElement() override { return nullptr; }
    // The comma expression clears found first and then yields the null pointer that is returned.
    std::unique_ptr<Format> GetFormat(bool16& found) override { return found = 0, nullptr; }

private:
    char m_first;
};

ReaderKind FirstByteKind(int32_t id, char first, std::string_view extension)
{
    ReaderKind kind;
    kind.readerID = id;
    kind.logicalName = OVString(std::string("first ") + first);
    kind.formats = {Format(extension, 0, 0)};
    // The character is captured by value, because the factory is called after this function's
    // parameters are gone. Each call makes a new reader.
    kind.create = [first] { return std::make_unique<FirstByteReader>(first); };
    return kind;
}

TEST(ReaderManagerTest, TheFirstReaderThatRecognisesTheStreamIsChosen)
{
    // Both kinds have to be in place before the manager detects and loads its readers.
    const ScopedReaderKind a(FirstByteKind(101, 'A', "aaa"));
    const ScopedReaderKind b(FirstByteKind(102, 'B', "bbb"));
    ReaderManager manager(OVString("/readers"));
    manager.DetectReaders();
    manager.LoadAllReaders();
    // Not an exact count, because the built-in readers are loaded too.
    EXPECT_GE(manager.GetNumberOfReaders(), 2);

    std::unique_ptr<Format[]> formats;
    // The manager allocates the array and answers its length, which is the only bound for the loop
    // below.
    const int32_t count = manager.GetFormats(formats);
    std::set<std::string> extensions;
    for (int32_t i = 0; i < count; ++i)
        extensions.insert(formats[static_cast<size_t>(i)].GetFormatString());
    EXPECT_TRUE(extensions.count("aaa") && extensions.count("bbb"));

    // "C..." suits neither test reader nor RTF and falls through to text, and so does an empty
    // stream. The last row gives its length of 4 explicitly, since a view built from the literal
    // alone would end at the NUL byte.
    const struct {
        std::string_view bytes;
        bool16 answer;
        int32_t readerID;
    } cases[] = {{"B...", 1, 102},
                 {"A...", 1, 101},
                 // The built-in readers after the test's: RTF, then text (no NUL byte).
                 {"{\\rtf1 x}", 1, kReaderRTF},
                 {"C...", 1, kReaderText},
                 {"", 1, kReaderText},
                 {std::string_view("C\0..", 4), 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        OVMemXferBytes bytes;
        bytes.Write(c.bytes.data(), c.bytes.size());
        OVMemStreamRead stream(bytes);
        // The stream is left at its end on purpose: without a rewind by the manager, no reader
        // would see the first byte.
        ASSERT_TRUE(stream.Seek(c.bytes.size()));
        // 2 is neither possible answer, so a manager that left the variable unwritten would be
        // noticed.
        bool16 answer = 2;
        const OVReaderData data = manager.CanImportThis(stream, answer);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(data.GetReaderID(), c.readerID);
        EXPECT_EQ(data.GetReaderRoot() != nullptr, c.answer != 0);
        // After a match the stream is back at byte 0 for the reading that follows. After a refusal
        // the position is compared with itself, which leaves it open.
        EXPECT_EQ(stream.Tell(), c.answer ? 0u : stream.Tell());
        if (c.answer) {
            EXPECT_EQ(data.GetReaderRoot()->GetReaderID(), c.readerID);
            EXPECT_EQ(data.GetPathName().GetPath(), OVString("/readers"));
            EXPECT_FALSE(data.HasError());
        }
    }
}

TEST(ErrorsTest, CodesAreUniqueInOrderAndClearable)
{
    // Starting at -1 admits 0 as the first code. Demanding that each code is greater than the last
    // covers order and uniqueness at once.
    int32_t last = -1;
    for (const OVErrorText& entry : OVErrorTexts()) {
        EXPECT_GT(entry.code, last);
        EXPECT_FALSE(entry.text.empty());
        last = entry.code;
    }
    EXPECT_EQ(OVErrorString(8003), "the file is password protected");
    // A code that is not in the table gets a general text instead of an empty one.
    EXPECT_EQ(OVErrorString(1234), "unknown engine error");
    OVErrorUtils::OVSetGlobalErrorCode(kOVInvalidPreferences, 2);
    EXPECT_EQ(OVErrorUtils::OVGetGlobalErrorCode(), 8111);
    EXPECT_EQ(OVErrorUtils::OVGetGlobalSubErrorCode(), 2);
    // The code is global and outlives this test, so it is cleared again; the sub-code is passed
    // along with it.
    OVErrorUtils::OVSetGlobalErrorCode(0, 0);
    EXPECT_EQ(OVErrorUtils::OVGetGlobalErrorCode(), 0);
}

// The byte object is local, but the stream returned shares its block and stays readable after this
// function ends.
OVMemStreamRead StreamOf(const std::string& text)
{
    OVMemXferBytes bytes;
    bytes.Write(text.data(), text.size());
    return OVMemStreamRead(bytes);
}

// The tests below cut and replace pieces of this text by searching for them literally, so its
// spelling and spacing matter as much as its values. An index in brackets, as in
// GetNthColumnWidth[1], addresses one value of an indexed getter.
const char kScript[] = R"({"orvelle-script": 1, "readerID": 9,
  "format": {"extension": "txt", "fileType": 1413830740},
  "warnings": [9050, 9052],
  "prefs": [{"id": 1, "name": "Convert Quotes", "kind": "ValueBool16", "value": 1}],
  "root": {"class": "ORVPublication", "id": 1,
           "values": {"GetPageWidth": {"kind": "ValueLength", "value": 612},
                      "GetOrigin": {"kind": "ValuePoint", "value": [3, 4]}}},
  "chunks": [
    {"depth": 1, "element": {"class": "ORVColorList", "id": 2, "children": [
       {"class": "ORVColor", "id": 3, "values": {"GetName": {"kind": "ValueString", "value": "Red"}}}]}},
    {"depth": 2, "element": {"class": "ORVColumnWidthList", "id": 4,
       "values": {"GetNthColumnWidth[1]": {"kind": "ValueLength", "value": 72},
                  "GetNumberOfColumns": {"kind": "ValueInteger32", "value": 2}}}}]})";

TEST(ScriptedReaderTest, AFixtureBecomesAnElementStream)
{
    const ScopedReaderKind scripted(scripted::ScriptedReaderKind());
    ReaderManager manager(OVString("/readers"));
    manager.DetectReaders();
    manager.LoadAllReaders();
    OVMemStreamRead stream = StreamOf(kScript);
    bool16 answer = 0;
    const OVReaderData data = manager.CanImportThis(stream, answer);
    ASSERT_EQ(answer, 1);
    // The built-in text reader accepts this stream as well, so the cast also shows that the
    // scripted reader was asked first.
    auto* reader = dynamic_cast<scripted::ScriptedReader*>(data.GetReaderRoot());
    ASSERT_NE(reader, nullptr);

    // Clears what earlier tests may have left, so that the zero checked near the end belongs to
    // this reading.
    OVErrorUtils::OVSetGlobalErrorCode(0, 0);
    OVPreferenceList prefs;
    // The defaults come out of the script itself, and the filled list is then passed to Read.
    reader->FillDefaultPrefs(prefs, stream);
    ASSERT_EQ(prefs.GetNumberOfPreferences(), 1);
    EXPECT_EQ(prefs.FindPreference(1)->GetType(), VT::kBoolean);
    ASSERT_TRUE(reader->Read(stream, prefs));
    // This is the 9 written in the script, kept as data of the fixture.
    EXPECT_EQ(reader->ScriptReaderID(), 9);
    bool16 found = 0;
    const std::unique_ptr<Format> format = reader->GetFormat(found);
    ASSERT_TRUE(found && format);
    EXPECT_STREQ(format->GetFormatString(), "txt");
    EXPECT_EQ(reader->GetNoOfWarnings(), 2);
    // Positions count from 0, so 1 is the second warning; past the last one the answer is 0, not
    // an error.
    EXPECT_EQ(reader->GetNthWarningCode(1), 9052);
    EXPECT_EQ(reader->GetNthWarningCode(2), 0);

    const std::unique_ptr<Element> root = reader->GetRootElement();
    auto* publication = dynamic_cast<ORVPublication*>(root.get());
    ASSERT_NE(publication, nullptr);
    EXPECT_DOUBLE_EQ(ValueAs<ValueLength>(publication->GetPageWidth())->GetLength(), 612);
    // The pair [3, 4] is x followed by y.
    EXPECT_DOUBLE_EQ(ValueAs<ValuePoint>(publication->GetOrigin())->GetY(), 4);
    EXPECT_EQ(reader->GetRootElement(), nullptr); // handed out once

    std::vector<std::pair<int32_t, int32_t>> seen; // (type, depth)
    std::vector<std::unique_ptr<Element>> chunks;
    while (std::unique_ptr<Element> chunk = reader->GetNextChunkElement()) {
        // The depth is not part of the element but global state belonging to the chunk handed out
        // last, so it has to be read before the next call replaces it.
        seen.emplace_back(chunk->GetElementType(), ElementUtil::GetChunkStatus());
        chunks.push_back(std::move(chunk));
    }
    // The colour with ID 3 is missing here because it is a child inside the first chunk, not a
    // chunk of its own.
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{EL::kORVColorList, 1}, {EL::kORVColumnWidthList, 2}}));
    auto* red = dynamic_cast<ORVColor*>(chunks[0]->GetChild(EL::kORVColor));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(ValueAs<ValueString>(red->GetName())->GetString(), OVString("Red"));
    auto* columns = static_cast<ORVColumnWidthList*>(chunks[1].get());
    // The script gives a width for column 1 only. Column 0 stays null, although the number of
    // columns says 2.
    EXPECT_EQ(columns->GetNthColumnWidth(0), nullptr);
    EXPECT_DOUBLE_EQ(ValueAs<ValueLength>(columns->GetNthColumnWidth(1))->GetLength(), 72);
    EXPECT_EQ(OVErrorUtils::OVGetGlobalErrorCode(), 0);
    reader->Close();
    // Closing puts the global depth back to 0, so the 2 of the last chunk does not linger.
    EXPECT_EQ(ElementUtil::GetChunkStatus(), 0);
}

TEST(ScriptedReaderTest, InjectedErrorsAndBadFixturesFailWithTheirCode)
{
    const struct {
        const char* name;
        std::string error;
        int32_t code;
        // A value of -1 means that Read itself fails; otherwise it is the number of chunks
        // delivered before the null. An error at chunk index 1 lets chunk 0 through, which gives
        // 1, while a preference error sets its code and still lets both chunks come.
        int chunksRead;
    } injected[] = {
        {"read refused", R"("error": {"at": "read", "code": 8003},)", 8003, -1},
        {"second chunk", R"("error": {"at": "chunk", "index": 1, "code": 5},)", 5, 1},
        {"bad preferences", R"("error": {"at": "prefs", "code": 8111},)", 8111, 2},
        {"none", "", 0, 2},
    };
    for (const auto& c : injected) {
        SCOPED_TRACE(c.name);
        std::string script = kScript;
        // The error goes in as one more top-level member ahead of the reader ID, which is why each
        // text ends in a comma. The empty text leaves the script unchanged.
        script.insert(script.find("\"readerID\""), c.error);
        OVMemStreamRead stream = StreamOf(script);
        scripted::ScriptedReader reader;
        // Without this reset the code of one row would carry over into the next, and the last row
        // expects 0.
        OVErrorUtils::OVSetGlobalErrorCode(0, 0);
        OVPreferenceList prefs;
        reader.FillDefaultPrefs(prefs, stream);
        const bool16 read = reader.Read(stream, prefs);
        EXPECT_EQ(read, c.chunksRead >= 0);
        int chunks = 0;
        if (read) {
            (void)reader.GetRootElement();
            // A null ends the loop both at the end of the script and at an injected error; only
            // the global code tells them apart.
            while (reader.GetNextChunkElement())
                ++chunks;
            EXPECT_EQ(chunks, c.chunksRead);
        }
        EXPECT_EQ(OVErrorUtils::OVGetGlobalErrorCode(), c.code);
    }

    // A number its field cannot hold refuses the script (it was converted
    // unchecked: undefined for a huge or negative value).
    const struct {
        // Each row replaces one piece of the script. The two error rows keep the reader ID valid
        // and add an error member, so the number in that member is the only one out of range.
        const char* name;
        std::string from, to;
    } outOfRange[] = {
        {"reader ID", R"("readerID": 9)", R"("readerID": 1e300)"},
        {"error code", R"("readerID": 9)", R"("error": {"at": "read", "code": 8.9e69}, "readerID": 9)"},
        {"error index", R"("readerID": 9)", R"("error": {"at": "chunk", "index": -1e40}, "readerID": 9)"},
        {"chunk depth", R"("depth": 2)", R"("depth": 1e20)"},
        {"file type", R"("fileType": 1413830740)", R"("fileType": -1.5)"},
        {"preference ID", R"("id": 1, "name")", R"("id": 1e12, "name")"},
    };
    for (const auto& c : outOfRange) {
        SCOPED_TRACE(c.name);
        std::string script = kScript;
        // Checked first because replace throws when it is given the position of a text that was
        // not found.
        ASSERT_NE(script.find(c.from), std::string::npos);
        script.replace(script.find(c.from), c.from.size(), c.to);
        OVMemStreamRead stream = StreamOf(script);
        scripted::ScriptedReader reader;
        OVErrorUtils::OVSetGlobalErrorCode(0, 0);
        OVPreferenceList prefs;
        // The refusal already comes at this first step, so Read is not needed to see it.
        reader.FillDefaultPrefs(prefs, stream);
        EXPECT_NE(OVErrorUtils::OVGetGlobalErrorCode(), 0);
        // Looking for the wording makes sure the script was refused for its number and not for
        // some other reason.
        EXPECT_NE(reader.LastProblem().find("out of range"), std::string::npos) << reader.LastProblem();
    }

    const struct {
        // The rows go from names that do not exist, through an index on a getter that takes none
        // and values that do not suit their kind, to text that is no complete JSON. The last row
        // nests 200 arrays, more than the parser lets through.
        const char* name;
        std::string element;
    } bad[] = {
        {"unknown class", R"({"class": "ORVNothing"})"},
        {"unknown getter", R"({"class": "ORVColor", "values": {"GetWidth": {"kind": "ValueLength", "value": 1}}})"},
        {"index on a plain getter", R"({"class": "ORVColor", "values": {"GetName[1]": {"kind": "ValueString", "value": "x"}}})"},
        {"unknown kind", R"({"class": "ORVColor", "values": {"GetName": {"kind": "ValueNothing", "value": 1}}})"},
        {"kind and value disagree", R"({"class": "ORVColor", "values": {"GetName": {"kind": "ValueString", "value": 1}}})"},
        {"short rectangle", R"({"class": "ORVText", "values": {"GetBoundingBox": {"kind": "ValueRectangle", "value": [1, 2]}}})"},
        {"not JSON", R"({"class": "ORVColor",)"},
        {"too deep", std::string(200, '[') + std::string(200, ']')},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so a message left by one row cannot satisfy the check of the
        // next.
        std::string problem;
        EXPECT_EQ(scripted::ElementFromJson(c.element, problem), nullptr);
        EXPECT_FALSE(problem.empty());
    }
}

} // namespace
} // namespace orvelle
