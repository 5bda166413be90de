// The table's register of generic content over the loaded module: its
// lists, a table's stored registry read by its schema and written back to
// the same bytes, a story's table list brought from its first layout to the
// current one, attribute-boss iterators for content objects.
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Public/ContentIterators.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

// The format the tests ask for unless they name an older one.
constexpr VersionID kCurrent{kGridmerePlugInID, 4, 4};

class TableContentIteratorsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests use m_register
    // without checking it again.
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_register = InterfacePtr<IContentIteratorRegister>(
            CreateObjectTyped<IContentIteratorRegister>(kTableContentIteratorBoss));
        ASSERT_TRUE(m_register);
    }
    // Declared before m_register, so that the register is released first and the host goes down
    // after it.
    GridmereTestHost m_host;
    InterfacePtr<IContentIteratorRegister> m_register;
};

// The ids are written as numbers instead of the named constants, so that renumbering a constant
// fails here.
TEST_F(TableContentIteratorsTest, TheRegisterNamesItsClassesAndImplementations)
{
    ASSERT_EQ(m_register->CountClasses(), 2);
    EXPECT_EQ(m_register->GetNthClass(0), ClassID(0xb621));
    EXPECT_EQ(m_register->GetNthClass(1), ClassID(0xb610));
    // One past the end must give kInvalidClass and not read beyond the array.
    EXPECT_EQ(m_register->GetNthClass(2), kInvalidClass);
    // The order counts as well as the ids, because callers ask by position: below, 0 means the row
    // attribute list and 2 the table store registry.
    const uint32_t expected[] = {0xb616, 0xb617, 0xb6fb, 0xb61a, 0xb654, 0xb6fc};
    ASSERT_EQ(m_register->CountImplementations(), 6);
    for (int32_t n = 0; n < 6; ++n)
        EXPECT_EQ(m_register->GetNthImplementation(n), ImplementationID(expected[n]));

    // An empty stream is enough here: the checks look at the kind of iterator made and never call
    // Read.
    std::vector<uint8_t> none;
    host::MemoryStream in{std::span<const uint8_t>(none)};
    std::unique_ptr<ContentIterator> attributes(m_register->NewClassReadIterator(0, kCurrent, &in));
    EXPECT_TRUE(dynamic_cast<AttributeContentIterator*>(attributes.get())) << "content objects are attribute-boss runs";
    std::unique_ptr<ContentIterator> registry(m_register->NewImplementationReadIterator(2, kCurrent, &in));
    EXPECT_TRUE(dynamic_cast<SchemaReadIterator*>(registry.get()));
    std::unique_ptr<ContentIterator> lines(m_register->NewImplementationReadIterator(0, kCurrent, &in));
    EXPECT_FALSE(lines) << "run lists hold attribute runs, which no schema describes";
    std::unique_ptr<ContentIterator> before(m_register->NewImplementationReadIterator(2, {kGridmerePlugInID, 4, 0}, &in));
    EXPECT_FALSE(before) << "no layout before 4.1";
    // The writer is asked for without an index or a version, as one kind serves all the listed
    // implementations.
    std::unique_ptr<ContentIterator> writer(m_register->NewImplementationWriteIterator(&in));
    EXPECT_TRUE(dynamic_cast<SchemaBasedWriteIterator*>(writer.get()));
}

TEST_F(TableContentIteratorsTest, AStoredRegistryReadsByItsSchemaAndWritesBackTheSameBytes)
{
    IDataBase* db = m_host.NewDocument();
    const UIDRef table = m_host.NewTable(db, 3, 2);
    const std::vector<uint8_t> stored = GridmereTestHost::StoredBytes(db, table.GetUID(), kTableStoreRegistryImpl);
    host::MemoryStream in{std::span<const uint8_t>(stored)};
    std::unique_ptr<ContentIterator> it(m_register->NewImplementationReadIterator(2, kCurrent, &in));
    // The register hands out the base type, so the cast is needed to reach Read, and it also fails
    // when no iterator was made.
    auto* reader = dynamic_cast<SchemaReadIterator*>(it.get());
    ASSERT_TRUE(reader);
    SchemaRecord record;
    ASSERT_TRUE(reader->Read(record));
    // A record is indexed by field, then row, then element: rows[0][0] is the UID of the cell list
    // and rows[0][1] its class.
    ASSERT_EQ(record.size(), 2u);
    ASSERT_EQ(record[0].rows.size(), 2u) << "the cell list and the GridID allocator";
    EXPECT_EQ(record[0].rows[0][0].bits, GridmereTestHost::CellList(table).Get());
    EXPECT_EQ(record[0].rows[0][1].bits, kTableCellListBoss.Get());
    EXPECT_EQ(record[0].rows[1][1].bits, kGridIDAllocatorBoss.Get());
    EXPECT_TRUE(record[1].rows.empty()) << "no content stores";
    // The read must use up the stored bytes; a schema that describes too little would leave a tail
    // that the checks above do not notice.
    EXPECT_EQ(in.Tell(), int64_t(stored.size()));

    std::vector<uint8_t> written;
    host::MemoryStream out(&written);
    std::unique_ptr<ContentIterator> w(m_register->NewImplementationWriteIterator(&out));
    ASSERT_TRUE(static_cast<SchemaBasedWriteIterator*>(w.get())->Write(record));
    EXPECT_EQ(written, stored);
}

TEST_F(TableContentIteratorsTest, AStoryTableListOfTheFirstLayoutTakesTheCurrentOne)
{
    // Format 4.1: int32 count, then per table its UID.
    const std::vector<uint8_t> old{2, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0};
    Utils<ISchemaUtils> schemas;
    SchemaFields first, current;
    // The leading 0 is what the register passes for implementations, where it passes 1 for
    // classes.
    ASSERT_TRUE(schemas->FindSchema(0, 0xb66a, {kGridmerePlugInID, 4, 1}, first));
    ASSERT_TRUE(schemas->FindSchema(0, 0xb66a, kCurrent, current));
    ASSERT_EQ(current[0].elements.size(), 3u) << "4.2 is the newest at or below 4.4";
    host::MemoryStream in{std::span<const uint8_t>(old)};
    SchemaRecord record;
    // The old bytes have to be read by the first layout, since the current one would take 12 bytes
    // for a table where only 4 are stored.
    ASSERT_TRUE(SchemaReadIterator(first, &in).Read(record));
    std::vector<uint8_t> now;
    host::MemoryStream out(&now);
    // Conform gives the elements that the first layout lacks the value zero, so 4 + 2 x 4 = 12
    // bytes become 4 + 2 x 12 = 28.
    ASSERT_TRUE(SchemaBasedWriteIterator(&out).Write(SchemaUtil::Conform(record, current)));
    // Each table with no thread and key 0.
    const std::vector<uint8_t> expected{2, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(now, expected);
}

} // namespace
} // namespace gridmere
