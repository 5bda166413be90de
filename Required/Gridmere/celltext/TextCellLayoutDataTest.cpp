// The stream form of a text cell's layout data: golden bytes of the header
// and of the records, what the writer leaves out and the reader makes
// again, and damaged streams that fail the read and leave the data empty.
#include "Platform/Host/Database/MemoryStream.h"
#include "Required/Gridmere/celltext/TextCellLayoutData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace gridmere {
namespace {

// Checks the stream form by comparing whole byte vectors built by hand with what the data writes,
// then reading those bytes into a second object and writing them once more. Write and Read wrap
// the same ReadWrite call around a memory stream, and Bytes spells out the expected words and
// doubles. Records are compared at the level of bits, so a change to the form shows up here even
// when reader and writer still agree with each other. The last test leaves the stream aside and
// checks the setters and the order of parcels.
std::vector<uint8_t> Write(CTextCellLayoutData& data)
{
    std::vector<uint8_t> bytes;
    host::MemoryStream out(&bytes);
    data.ReadWrite(&out, kInvalidImpl);
    return bytes;
}

bool Read(CTextCellLayoutData& data, const std::vector<uint8_t>& bytes)
{
    // The stream is given a view of the bytes, which therefore have to outlive it.
    host::MemoryStream in{std::span<const uint8_t>(bytes)};
    data.ReadWrite(&in, kInvalidImpl);
    return in.GetStreamState() == kStreamStateGood;
}

// Little-endian int32 and binary64, as the host's stream writes them.
struct Bytes {
    std::vector<uint8_t> v;
    // Shifting fixes the byte order whatever machine runs the test: 1000000 is 0xF4240 and becomes
    // 40 42 0F 00. Returning the object lets calls be chained in stream order.
    Bytes& I(uint32_t x)
    {
        for (int i = 0; i < 4; ++i)
            v.push_back(uint8_t(x >> (8 * i)));
        return *this;
    }
    // Writes the bit pattern, not a rounded text form, so 180 becomes 00 00 00 00 00 80 66 40.
    Bytes& D(double d)
    {
        uint64_t x;
        // Copying the bytes is the defined way to see a double's bits; reading it through an
        // integer pointer would break the aliasing rules.
        std::memcpy(&x, &d, 8);
        for (int i = 0; i < 8; ++i)
            v.push_back(uint8_t(x >> (8 * i)));
        return *this;
    }
};

// Header bits: space 0, vertical composition, real value 0, story direction.
constexpr uint32_t kPlainHeader = (1u << 16) | (1u << 17) | (1u << 19) | (1u << 20) | (1u << 6);
// A fresh record: identity matrix, no extent, flags 2 and 5 clear, end point.
constexpr uint32_t kFreshRecord = (1u << 15) | (1u << 16) | (1u << 17) | (1u << 21) | (1u << 25);

TEST(TextCellLayoutData, GoldenBytesOfCountsRotationsAndRecords)
{
    struct Case {
        const char* name;
        int32_t parcels;
        double rotation;
        Bytes expected;
    };
    // Appends n fresh records of 56 bytes: two 32-bit words, then four doubles of bounds and two
    // of the end point. The argument is taken by value, so each case extends its own copy.
    auto fresh = [](Bytes b, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            b.I(kFreshRecord).I(0).D(0).D(0).D(0).D(0).D(0).D(0);
        return b;
    };
    // The low four header bits hold the parcel count up to 14, while 15 says that the count
    // follows as a word of its own. The next two bits code the rotation: 0 for none, 1 for 90
    // degrees, 2 for 270, and 3 for any other angle, which follows as a double.
    const Case cases[] = {
        {"no parcels, 0 degrees", 0, 0, Bytes().I(kPlainHeader)},
        {"90 degrees as its code", 1, 90, fresh(Bytes().I(kPlainHeader | 1u | (1u << 4)), 1)},
        {"270 degrees as its code", 1, 270, fresh(Bytes().I(kPlainHeader | 1u | (2u << 4)), 1)},
        {"180 degrees as a double", 0, 180, Bytes().I(kPlainHeader | (3u << 4)).D(180)},
        {"15 parcels: the count escaped", 15, 0, fresh(Bytes().I(kPlainHeader | 15u).I(15), 15)},
        {"14 parcels in the header", 14, 0, fresh(Bytes().I(kPlainHeader | 14u), 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextCellLayoutData data(nullptr);
        for (int32_t i = 0; i < c.parcels; ++i)
            data.InsertParcel(i);
        data.SetRotation(c.rotation);
        const std::vector<uint8_t> bytes = Write(data);
        EXPECT_EQ(bytes, c.expected.v);
        CTextCellLayoutData back(nullptr);
        ASSERT_TRUE(Read(back, bytes));
        EXPECT_EQ(back.GetParcelCount(), c.parcels);
        EXPECT_EQ(back.GetRotation(), c.rotation) << "exactly";
        // Writing again catches a value that was read wrongly but has no accessor check above.
        EXPECT_EQ(Write(back), bytes);
    }
}

TEST(TextCellLayoutData, ExtentsOfTheTurnedBoundsAreLeftOutAndComeBack)
{
    CTextCellLayoutData data(nullptr);
    data.InsertParcel(0);
    data.SetBounds(0, {10, 20, 110, 70});
    data.ComputeContentMatrix(0); // translates by (-10, -20): the turned bounds are (0, 0, 100, 50)
    // Top 0 and bottom 50 are just the top and bottom of the turned bounds, which is what lets the
    // writer leave both out.
    data.SetTextExtent(0, 0, 50);
    data.SetEndPoint(0, {100, 50});
    data.SetTextSpan(0, 300);
    // There is no delete for this array, because SetEntries hands it to the record.
    auto* entries = new TextCellParcelEntry[2]{{7, UID(3)}, {9, UID(4)}};
    data.SetEntries(0, 2, entries);
    const std::vector<uint8_t> bytes = Write(data);
    // A span of 300 does not fit the low eight bits, so they hold 255 and the span follows as a
    // word. Bit 8 says that there is an entry list, and the count of 2 starts at bit 9.
    const uint32_t record = (1u << 15) | (1u << 17) | (1u << 21) | (1u << 24) | (1u << 25) | 255u | (1u << 8) | (2u << 9);
    const Bytes expected = Bytes()
                               .I(kPlainHeader | 1u)
                               .I(record)
                               .I(0)
                               .D(10).D(20).D(110).D(70)
                               .I(300)
                               .I(7).I(3).I(9).I(4)
                               .D(100).D(50);
    EXPECT_EQ(bytes, expected.v) << "neither extent is written";
    CTextCellLayoutData back(nullptr);
    ASSERT_TRUE(Read(back, bytes));
    // Neither start value is a right answer, so a getter that wrote nothing would fail the checks
    // below.
    double top = -1, bottom = -1;
    back.GetTextExtent(0, &top, &bottom);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 50);
    EXPECT_EQ(back.GetTextSpan(0), 300);
    int32_t count = 0;
    const TextCellParcelEntry* read = back.GetEntries(0, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(read[1].value, 9);
    EXPECT_EQ(back.GetContentMatrix(0), data.GetContentMatrix(0)) << "made again from the bounds";
    EXPECT_EQ(Write(back), bytes);

    // A text top off the turned bounds and a bottom inside them are written.
    data.SetTextExtent(0, 5, 40);
    CTextCellLayoutData moved(nullptr);
    ASSERT_TRUE(Read(moved, Write(data)));
    moved.GetTextExtent(0, &top, &bottom);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(bottom, 40);
}

TEST(TextCellLayoutData, DamagedStreamsFailTheReadAndLeaveNoParcels)
{
    CTextCellLayoutData good(nullptr);
    good.InsertParcel(0);
    // 33 degrees has no code of its own, so a double follows the header. That puts the record's
    // first word at byte 12: 4 for the header and 8 for the angle.
    good.SetRotation(33);
    const std::vector<uint8_t> valid = Write(good);
    // Overwrites one word in place and keeps the length, so the read can fail only because of that
    // word.
    auto with = [&](size_t at, uint32_t word) {
        std::vector<uint8_t> b = valid;
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(word >> (8 * i));
        return b;
    };
    // The top byte is widened before its shift, since a byte of 128 or more moved up by 24 would
    // not fit a signed int.
    const uint32_t header = valid[0] | valid[1] << 8 | valid[2] << 16 | uint32_t(valid[3]) << 24;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a reserved header bit", with(0, header | (1u << 18))},
        {"a count past the stream", Bytes().I(kPlainHeader | 15u).I(1000000).I(kFreshRecord).I(0).v},
        {"a negative count", Bytes().I(kPlainHeader | 15u).I(uint32_t(-2)).v},
        {"a record's reserved bit", with(12, kFreshRecord | (1u << 30))},
        {"an entry count without its list", with(12, kFreshRecord | (3u << 9))},
        {"cut short", std::vector<uint8_t>(valid.begin(), valid.end() - 3)},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextCellLayoutData data(nullptr);
        // Two parcels are there beforehand, so a failed read has to remove old data and not merely
        // add none.
        data.InsertParcel(0);
        data.InsertParcel(1);
        EXPECT_FALSE(Read(data, c.bytes));
        EXPECT_EQ(data.GetParcelCount(), 0);
        // In the cases damaged at byte 12 the angle of 33 comes before the bad word, so this shows
        // that values already read are taken back as well.
        EXPECT_EQ(data.GetRotation(), 0);
        EXPECT_EQ(data.Settings(), kDefaultTextCellSettings);
    }
    CTextCellLayoutData back(nullptr);
    // The undamaged bytes must still read, or the failures above would prove nothing about the
    // damage.
    EXPECT_TRUE(Read(back, valid));
    EXPECT_EQ(back.GetRotation(), 33);
}

TEST(TextCellLayoutData, SettersChangeOnlyOnADifferenceAndTheLastParcelLeavesNoRecords)
{
    CTextCellLayoutData data(nullptr);
    data.SetRotation(1e-9);
    EXPECT_EQ(data.GetRotation(), 0) << "within 1e-8 is the same";
    data.InsertParcel(0);
    // Inserting at 0 again pushes the first parcel to index 1. It is given the span 4 there, and
    // removing index 0 brings it back to the front with its span.
    data.InsertParcel(0);
    data.SetTextSpan(1, 4);
    data.RemoveParcel(0);
    EXPECT_EQ(data.GetTextSpan(0), 4);
    data.RemoveParcel(0);
    EXPECT_EQ(data.GetParcelCount(), 0);
    data.SetVerticalJustification(3);
    // Both codes share one word with the flags: 0xC01 becomes 0xCC1 and then 0xCC2, and bit 10 has
    // to survive both steps.
    data.SetFirstLineOffset(2);
    EXPECT_EQ(data.GetVerticalJustification(), 3);
    EXPECT_EQ(data.GetFirstLineOffset(), 2);
    EXPECT_TRUE(data.GetVerticalComposition());
}

} // namespace
} // namespace gridmere
