// Schema iterators over memory streams: every field type written and read
// back, a record brought to another layout by field ID, damaged data refused.
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Public/ContentIterators.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

// Builds one field of a layout. The value is the field's default as raw 64-bit contents, whatever
// the type, and the ID is what Conform matches fields by.
zelres::SchemaField Scalar(uint16_t type, uint16_t id, uint64_t value = 0)
{
    zelres::SchemaField f;
    f.type = type;
    f.id = id;
    f.value = value;
    return f;
}

// Builds a repeated group of fields. The count type sets the stored width of the row count: 0x02
// takes two bytes and 0x08 takes four, which the size checks below rely on.
zelres::SchemaField Rows(uint16_t id, uint16_t countType, SchemaFields elements)
{
    zelres::SchemaField f = Scalar(zelres::kSchemaVariableArray, id);
    f.countType = countType;
    f.elements = std::move(elements);
    return f;
}

// The real's default goes in as its bit pattern, not as a converted integer, and the -1 as all
// ones, the sign-extended form a read must give back.
SchemaFields Layout()
{
    zelres::SchemaField block = Scalar(0x4004, 4);
    block.fixed = {1, 2, 3, 4};
    return {Scalar(0x08, 1, 7), Scalar(0x09, 2, std::bit_cast<uint64_t>(72.0)), Scalar(0x8001, 3), block,
            Rows(5, 0x02, {Scalar(0x12, 6), Scalar(0x13, 7), Scalar(0x05, 8, uint64_t(-1))})};
}

// A failed write is recorded without stopping the test, so the caller still gets whatever bytes
// were written.
std::vector<uint8_t> Written(const SchemaRecord& record)
{
    std::vector<uint8_t> bytes;
    host::MemoryStream out(&bytes);
    SchemaBasedWriteIterator writer(&out);
    EXPECT_TRUE(writer.Write(record));
    return bytes;
}

TEST(Schemas, EveryFieldTypeIsWrittenAndReadBack)
{
    SchemaRecord record = SchemaUtil::DefaultRecord(Layout());
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[0].bits, 7u);
    EXPECT_TRUE(record[4].rows.empty()) << "variable arrays start empty";
    // Widened to 64 bits before the sign is dropped. Only four bytes are stored, so the read has
    // to restore the upper half for the records to compare equal.
    record[0].bits = uint64_t(int64_t(-5));
    record[2].text = ZelString("cell");
    record[3].fixed = {9, 8, 7, 6};
    // The third element is left at its default of -1, so a negative int16 makes the round trip in
    // every row too.
    for (uint32_t k = 1; k <= 3; ++k) {
        SchemaRecord row = SchemaUtil::DefaultRecord(Layout()[4].elements);
        row[0].bits = k;
        row[1].bits = 10 + k;
        record[4].rows.push_back(row);
    }
    const std::vector<uint8_t> bytes = Written(record);
    // int32, real, string (uint32 length + bytes), 4 bytes, int16 count, 3 x (UID, UID, int16).
    EXPECT_EQ(bytes.size(), 4 + 8 + (4 + 4) + 4 + 2 + 3 * 10u);

    host::MemoryStream in{std::span<const uint8_t>(bytes)};
    SchemaReadIterator reader(Layout(), &in);
    SchemaRecord back;
    ASSERT_TRUE(reader.Read(back));
    EXPECT_EQ(back, record);
    EXPECT_EQ(int64_t(back[0].bits), -5) << "signed values sign-extend";
    // The reader must stop exactly at the end, as data left over would mean that the two sides
    // disagree on some field's width.
    EXPECT_EQ(in.Tell(), int64_t(bytes.size()));
}

TEST(Schemas, ARecordTakesAnotherLayoutByFieldID)
{
    // 4.1: a counted list of one UID; 4.2 adds a reference and a key, defaults 0 and 3.
    const SchemaFields before{Rows(1, 0x08, {Scalar(0x12, 2)})};
    // Element 2 keeps its ID and type, so its values carry over. The other IDs are new and start
    // from their defaults, which turns the row holding 9 into 9, 0, 3.
    const SchemaFields after{Rows(1, 0x08, {Scalar(0x12, 2), Scalar(0x13, 3), Scalar(0x08, 4, 3)}),
                             Scalar(0x0a, 5, 0xb608)};
    SchemaRecord old = SchemaUtil::DefaultRecord(before);
    for (uint32_t uid : {7u, 9u}) {
        SchemaRecord row = SchemaUtil::DefaultRecord(before[0].elements);
        row[0].bits = uid;
        old[0].rows.push_back(row);
    }
    const SchemaRecord now = SchemaUtil::Conform(old, after);
    ASSERT_EQ(now.size(), 2u);
    ASSERT_EQ(now[0].rows.size(), 2u);
    EXPECT_EQ(now[0].rows[1][0].bits, 9u) << "the UID kept";
    EXPECT_EQ(now[0].rows[1][1].bits, 0u);
    EXPECT_EQ(now[0].rows[1][2].bits, 3u) << "a new field takes its default";
    EXPECT_EQ(now[1].bits, 0xb608u);

    std::vector<uint8_t> bytes = Written(now);
    // A four-byte count, two rows of three four-byte fields and the four-byte last field make 32
    // bytes.
    EXPECT_EQ(bytes.size(), 4 + 2 * 12u + 4);
    host::MemoryStream in{std::span<const uint8_t>(bytes)};
    SchemaRecord back;
    ASSERT_TRUE(SchemaReadIterator(after, &in).Read(back));
    EXPECT_EQ(back, now);

    // The ID is still 2 but the type is now 0x08 instead of 0x12, so the stored 7 gives way to the
    // default 1.
    const SchemaFields retyped{Rows(1, 0x08, {Scalar(0x08, 2, 1)})};
    EXPECT_EQ(SchemaUtil::Conform(old, retyped)[0].rows[0][0].bits, 1u) << "a field of another type is not taken";
}

TEST(Schemas, DamagedDataFailTheRead)
{
    // Each case breaks this layout at another point. The first claims 65535 rows with data for
    // one, the third ends two bytes into its second row, and the last has no rows and half of the
    // closing field.
    const SchemaFields layout{Rows(1, 0x08, {Scalar(0x12, 2)}), Scalar(0x08, 3)};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a count beyond the data", {0xff, 0xff, 0x00, 0x00, 1, 0, 0, 0}},
        {"a negative count", {0xff, 0xff, 0xff, 0xff}},
        {"cut inside a row", {2, 0, 0, 0, 7, 0, 0, 0, 9, 0}},
        {"cut before the last field", {0, 0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::MemoryStream in{std::span<const uint8_t>(c.bytes)};
        SchemaRecord out;
        EXPECT_FALSE(SchemaReadIterator(layout, &in).Read(out));
        // The failure has to show on the stream as well as in the result of the read.
        EXPECT_NE(in.GetStreamState(), kStreamStateGood);
    }
}

} // namespace
