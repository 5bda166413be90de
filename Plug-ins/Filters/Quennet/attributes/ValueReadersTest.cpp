// The typed value readers over null and foreign kinds, and the character
// counter over one- and two-byte scripts.
#include "Plug-ins/Filters/Quennet/attributes/ValueReaders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quennet {
namespace {

using namespace orvelle;

// Each row goes through all six numeric readers, so a kind that one reader accepts is also shown
// to read as zero in the readers that do not take it.
TEST(ValueReadersTest, NumbersAcceptTheirKindsAndReadZeroOtherwise)
{
    // The number column is expected of both GetNumberValue and GetRealValue, the integer column of
    // both GetIntegerValue and GetCountValue. The two can differ for one value: 0x80000000 is
    // 2147483648.0 as a double but wraps to -2147483648 as an int32_t.
    const struct {
        const char* name;
        // The table owns the values; the readers get only the raw pointer, which is null for the
        // first row.
        std::shared_ptr<Value> value;
        double number, plain;
        int32_t integer, boolean;
    } cases[] = {
        {"null", nullptr, 0, 0, 0, 0},
        {"length", std::make_shared<ValueLength>(12.5), 12.5, 0, 0, 0},
        {"real", std::make_shared<ValueOVReal>(0.25), 0.25, 0.25, 0, 0},
        {"int32", std::make_shared<ValueInteger32>(-7), -7, 0, -7, 0},
        {"int16 is sign-extended", std::make_shared<ValueInteger16>(int16_t(-2)), -2, 0, -2, 0},
        {"uint16 is zero-extended", std::make_shared<ValueUnInteger16>(uint16_t(0xfffe)), 65534, 0, 65534, 0},
        {"uint32 above 2^31 as a number", std::make_shared<ValueUnInteger32>(0x80000000u), 2147483648.0, 0,
         int32_t(0x80000000u), 0},
        // An integer reader reads a boolean as 0 or 1.
        {"boolean", std::make_shared<ValueBool16>(int16_t(5)), 0, 0, 1, 1},
        {"foreign kind", std::make_shared<ValueString>(OVString("12")), 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects 99, so a reader that left its out-parameter uncleared would fail on the
        // rows that expect 0.
        double number = 99, plain = 99;
        int32_t integer = 99, boolean = 99, count = 99;
        GetNumberValue(c.value.get(), number);
        GetPlainReal(c.value.get(), plain);
        GetIntegerValue(c.value.get(), integer);
        GetBooleanValue(c.value.get(), boolean);
        GetCountValue(c.value.get(), count);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(plain, c.plain);
        EXPECT_EQ(integer, c.integer);
        EXPECT_EQ(boolean, c.boolean);
        EXPECT_EQ(count, c.integer);
        // A length is only one of the kinds taken here: the int32 row must give -7 as it does
        // through GetNumberValue.
        double real = 99;
        GetRealValue(c.value.get(), real);
        EXPECT_EQ(real, c.number);
    }
}

TEST(ValueReadersTest, ReferenceEnumerationAndTextReadersKeepTheirDefaults)
{
    // Neither -1 nor 42, so the first check proves that the reader itself wrote -1 for null.
    int32_t ref = 5;
    GetReferenceValue(nullptr, ref);
    EXPECT_EQ(ref, -1);
    ValueOVID id(42);
    GetReferenceValue(&id, ref);
    EXPECT_EQ(ref, 42);
    // The same number in an integer kind: the kind decides, not the number, so ref falls from 42
    // back to -1.
    ValueInteger32 notAnId(42);
    GetReferenceValue(&notAnId, ref);
    EXPECT_EQ(ref, -1);

    // An enumeration reader leaves the caller's value for another kind.
    int32_t e = 7;
    // Holds 2 under another enumeration kind, so the cast to ValueAlignmentEnum fails and e stays
    // 7.
    ValueCharacterCaseEnum caseValue(2);
    GetEnumValue<ValueAlignmentEnum>(&caseValue, e);
    EXPECT_EQ(e, 7);
    GetEnumValue<ValueAlignmentEnum>(nullptr, e);
    EXPECT_EQ(e, 7);
    GetEnumValue<ValueCharacterCaseEnum>(&caseValue, e);
    EXPECT_EQ(e, 2);

    // One string runs through the whole sequence: null and an integer leave "kept", the character
    // makes it "kept!", and the Japanese text then replaces all of it.
    ZelString text("kept");
    GetTextValue(nullptr, text);
    GetTextValue(&notAnId, text);
    EXPECT_EQ(text.GetPlatformString(), "kept");
    ValueChar c(u'!');
    GetTextValue(&c, text);
    EXPECT_EQ(text.GetPlatformString(), "kept!");
    // A Japanese text is decoded from its code page, its script kept.
    ValueString japanese(OVString("\x93\xfa\x96\x7b", 1));
    GetTextValue(&japanese, text);
    EXPECT_EQ(text.GetPlatformString(), "日本");
    EXPECT_EQ(text.GetScript(), 1);
    // The result is the first unit after decoding, not the raw byte 0x93, and the null read that
    // follows must leave it in place.
    char16_t first = u'?';
    GetCharacterValue(&japanese, first);
    EXPECT_EQ(first, u'日');
    GetCharacterValue(nullptr, first);
    EXPECT_EQ(first, u'日');

    // c is a character, not a point, so the coordinates stay as they were until a real point is
    // read.
    double x = 1, y = 2;
    GetPointValue(&c, x, y);
    EXPECT_EQ(x, 1);
    ValuePoint point(3, 4);
    GetPointValue(&point, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
}

TEST(ValueReadersTest, CountCharactersByScript)
{
    // The length is given apart from the bytes, so a row can stop inside a pair: 93 FA with length
    // 1 counts one character although the second byte is there. The literal "a\x93\xfa" "b" is
    // split because b is a hex digit and would otherwise join the \xfa escape.
    const struct {
        const char* name;
        std::string bytes;
        int32_t length, script, expected;
    } cases[] = {
        {"script 0 counts bytes", "\x93\xfa\x96\x7b", 4, 0, 4},
        {"Shift-JIS pairs", "\x93\xfa\x96\x7b", 4, 1, 2},
        {"ASCII between pairs", "a\x93\xfa" "b", 4, 1, 3},
        {"a lead byte at the very end is one character", "ab\x93", 3, 1, 3},
        {"a lead byte before a byte that cannot follow it", "\x93\x20", 2, 1, 2},
        {"the length cuts a pair", "\x93\xfa", 1, 1, 1},
        {"a non-positive length", "abc", 0, 1, 0},
        {"a negative length", "abc", -3, 0, 0},
        {"a script of no double-byte code page", "\x93\xfa", 2, 7, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CountCharacters(c.bytes.data(), c.length, c.script), c.expected);
    }
}

} // namespace
} // namespace quennet
