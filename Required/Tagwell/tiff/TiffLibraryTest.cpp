// Library record, image tree, tag store, directory reading and writing,
// derived values and clipping paths.
#include "Required/Tagwell/tiff/testsupport/TempDir.h"
#include "Required/Tagwell/tiff/testsupport/TiffBuilder.h"
#include "Required/Tagwell/tiff/testsupport/TiffDecode.h"

#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace tagwell::tiff::testing {
namespace {

// A minimal 8-bit gray image description, without strips.
TiffBuilder Gray(bool big = false, uint32_t w = 8, uint32_t h = 4)
{
    // Field type 4 is a 32-bit LONG and 3 a 16-bit SHORT. StripOffsets is left out on purpose, so
    // a test that needs the file to open adds it to directory 0 itself.
    TiffBuilder b(big);
    b.Add(0, tag::ImageWidth, 4, {w});
    b.Add(0, tag::ImageLength, 4, {h});
    b.Add(0, tag::BitsPerSample, 3, {8});
    b.Add(0, tag::Photometric, 3, {1});
    return b;
}

TEST(TiffLibrary, LibraryRecordIsSharedAndCounted)
{
    // Two opens answer one record, so it takes two closes to let it go. The query after the first
    // close shows that b is still usable, and the third open shows that the library starts again
    // once the count has fallen to zero.
    void *a, *b, *c;
    ASSERT_EQ(ImLibOpen(&a), 0);
    ASSERT_EQ(ImLibOpen(&b), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(ImLibClose(a), 0);
    uint32_t bytes = 0;
    EXPECT_EQ(ImLibGetMaxVirtualImageMem(b, &bytes), 0); // still alive
    EXPECT_EQ(ImLibClose(b), 0);
    ASSERT_EQ(ImLibOpen(&c), 0);
    EXPECT_NE(ImLibHandle(c), 0u);
    EXPECT_EQ(ImLibClose(c), 0);
    EXPECT_EQ(IMRevision(), 0x04000033u);
}

TEST(TiffLibrary, OpenSetChecksKeysLengthsAndRoots)
{
    void *file, *sub;
    ASSERT_EQ(ImNewImageFileObject(&file), 0);
    ASSERT_EQ(ImNewSubImageObject(&sub), 0);
    const uint16_t mode = 1;
    const uint32_t wide = 2;
    EXPECT_EQ(ImOpenSet(sub, 1, &mode, 2), kImBadArgument);
    EXPECT_EQ(ImOpenSet(file, 12, &mode, 2), kImBadKey);
    // The length belongs to the key: key 1 takes 2 bytes, so 4 are refused. The value 2 differs
    // from the 1 in mode, which shows that the refused call is the one that reached openMode.
    EXPECT_EQ(ImOpenSet(file, 1, &wide, 4), kImBadLength);
    EXPECT_EQ(static_cast<TiffImage*>(file)->openMode, 2); // stored all the same
    // A 64-bit pointer does not fit the 4-byte key: handles only.
    void* ptr = file;
    EXPECT_EQ(ImOpenSet(file, 4, &ptr, sizeof ptr), kImBadLength);
    // Unlike key 1 above, a wrong length for key 4 leaves the field as it was.
    EXPECT_EQ(static_cast<TiffImage*>(file)->io, nullptr);
    EXPECT_EQ(ImDisposeSubImageObject(sub), 0);
    EXPECT_EQ(ImDisposeImageFileObject(file), 0);
}

TEST(TiffLibrary, NotATiffFile)
{
    // A TIFF header is 8 bytes: the byte order mark, the number 42 and the offset of the first
    // directory. The third case has a sound header, but its offset 8 equals the file length, so
    // the directory would start right at the end.
    const struct {
        std::vector<uint8_t> bytes;
        uint16_t expected;
    } cases[] = {
        {{'G', 'I', 'F', '8', '9', 'a', 0, 0}, kImNotTiff},
        {{'I', 'I', 43, 0, 8, 0, 0, 0}, kImBadArgument}, // not 42
        {{'M', 'M', 0, 42, 0, 0, 0, 8}, kImBadArgument}, // no directory after the header
        {{'I', 'I'}, kImEndOfData},                      // cut inside the header
    };
    for (const auto& c : cases) {
        OpenedFile f(c.bytes);
        EXPECT_EQ(f.error, c.expected);
        // A failed open must leave the image marked as not open, whatever the reason for the
        // failure.
        EXPECT_EQ(f.image->openFlag, 0u);
    }
}

TEST(TiffLibrary, ImageTreeLinksAndUnlinks)
{
    // The link codes used here are 1 for before the other image and 3 for its first child. Once
    // linked, root holds b and then a, and b holds c.
    void *root, *a, *b, *c;
    ASSERT_EQ(ImNewImageFileObject(&root), 0);
    ASSERT_EQ(ImNewImageFileObject(&a), 0); // linked images come from either constructor
    ASSERT_EQ(ImNewImageFileObject(&b), 0);
    ASSERT_EQ(ImNewImageFileObject(&c), 0);
    // The root cannot get siblings, so placing an image before it is refused.
    EXPECT_EQ(ImLinkImage(a, 1, root), kImRootLink);
    EXPECT_EQ(ImLinkImage(a, 3, root), 0);
    // Code 3 works only on a parent without children. Further children are placed beside an
    // existing one, as the next call does with code 1.
    EXPECT_EQ(ImLinkImage(b, 3, root), kImHasFirstChild);
    EXPECT_EQ(ImLinkImage(b, 1, a), 0); // before the first child: becomes first
    EXPECT_EQ(ImLinkImage(c, 3, b), 0);
    void* r;
    // Directions: 4 goes to the first child, 2 to the next sibling and 3 to the parent; 5 is not a
    // direction.
    EXPECT_EQ(ImGoTo(4, root, &r), 0);
    EXPECT_EQ(r, b);
    EXPECT_EQ(ImGoTo(2, b, &r), 0);
    EXPECT_EQ(r, a);
    EXPECT_EQ(ImGoTo(3, c, &r), 0);
    EXPECT_EQ(r, b);
    EXPECT_EQ(ImGoTo(5, c, &r), kImBadArgument);
    EXPECT_EQ(ImUnlinkImage(root), kImRootLink);
    // An image with children cannot be unlinked, so the tree is taken apart from the bottom: c has
    // to go before b.
    EXPECT_EQ(ImUnlinkImage(b), kImHasChildren);
    EXPECT_EQ(ImUnlinkImage(c), 0);
    EXPECT_EQ(ImUnlinkImage(b), 0);
    // With b gone, its next sibling a has to move up as first child of the root.
    EXPECT_EQ(ImGoTo(4, root, &r), 0);
    EXPECT_EQ(r, a);
    void* fresh;
    ASSERT_EQ(ImNewSubImageObject(&fresh), 0);
    // An image that was never linked gets its own code.
    EXPECT_EQ(ImUnlinkImage(fresh), kImUnlinkNew);
    for (void* p : {a})
        EXPECT_EQ(ImUnlinkImage(p), 0);
    // Images are unlinked before they are disposed of. a, b and c came from ImNewImageFileObject,
    // yet they go through the sub-image routine because they were linked below a root; only the
    // root takes the file routine.
    for (void* p : {a, b, c, fresh})
        EXPECT_EQ(ImDisposeSubImageObject(p), 0);
    EXPECT_EQ(ImDisposeImageFileObject(root), 0);
}

TEST(TiffLibrary, WarningsStopBeforeTheBufferFills)
{
    void* file;
    ASSERT_EQ(ImNewImageFileObject(&file), 0);
    TiffImage* image = static_cast<TiffImage*>(file);
    // No file is opened or created here, so the test sets the field itself.
    image->createFlag = 1;
    for (int i = 0; i < 100; ++i)
        AddWarning(image, 10000 + i); // "warning: 100xx\n" is 15 bytes
    // Larger than the warnings can grow, so the cut seen below comes from the library's own limit
    // and not from this buffer.
    char text[1200];
    EXPECT_EQ(ImGetOther(file, 3, text, sizeof text), 0);
    EXPECT_EQ(std::strlen(text), 66u * 15); // 990 bytes, the 67th would pass 1000
    EXPECT_EQ(std::string(text, 15), "warning: 10000\n");
    // The terminator counts towards the length: 10 bytes hold the 9 characters of "warning: " and
    // a zero.
    EXPECT_EQ(ImGetOther(file, 3, text, 10), 0);
    EXPECT_STREQ(text, "warning: ");
    EXPECT_EQ(ImDisposeImageFileObject(file), 0);
}

TEST(TiffLibrary, WordReverse)
{
    // The order of the words is reversed, not the bytes inside them; swapping bytes would turn 1
    // into 256.
    short words[] = {1, 2, 3};
    WordReverse(words, 3);
    EXPECT_EQ(words[0], 3);
    EXPECT_EQ(words[2], 1);
}

TEST(TiffLibrary, ErrorTableHasUniqueCodesAndTexts)
{
    unsigned n;
    const ErrorInfo* t = ErrorTable(&n);
    for (unsigned i = 0; i < n; ++i) {
        SCOPED_TRACE(t[i].name);
        EXPECT_STRNE(t[i].text, "");
        // Starting at i + 1 compares a pair of entries once and keeps an entry from being compared
        // with itself.
        for (unsigned j = i + 1; j < n; ++j)
            EXPECT_NE(t[i].code, t[j].code);
    }
    // The plain number pins the code that callers see; a named constant would let it change
    // unnoticed.
    EXPECT_STREQ(ErrorText(0x7444), "not a TIFF file");
}

// Gives a test a new image object without any file, so the tag store is exercised without I/O. A
// fatal failure in SetUp skips the test body, which is why the bodies use m_image unchecked.
class TagStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ImNewSubImageObject(&m_image), 0);
    }
    void TearDown() override { EXPECT_EQ(ImDisposeSubImageObject(m_image), 0); }
    void* m_image = nullptr;
};

TEST_F(TagStore, KeepsOneRecordPerTagInOrder)
{
    const uint16_t v1 = 5, v2 = 7, w = 10;
    // Tag 300 goes in before 256 and is then set again. The walk below must still give 256, 300,
    // so the order is by tag number and a second set replaces the first value.
    ASSERT_EQ(ImSetTag(m_image, 300, 3, 1, &v1), 0);
    ASSERT_EQ(ImSetTag(m_image, 256, 3, 1, &w), 0);
    ASSERT_EQ(ImSetTag(m_image, 300, 3, 1, &v2), 0);
    TField f;
    std::vector<uint16_t> seen;
    // Tag number 0 asks for the first record and 1 for the one after the last answer. The end is
    // no error: the call answers 0 with present cleared, so the loop has to test both.
    for (int16_t err = ImGetTag(m_image, 0, &f); err == 0 && f.present; err = ImGetTag(m_image, 1, &f))
        seen.push_back(f.tag);
    EXPECT_EQ(seen, (std::vector<uint16_t>{256, 300}));
    EXPECT_EQ(ImGetTag(m_image, 1, &f), kImTagNotReadable); // after the end
    EXPECT_EQ(ImGetWord(m_image, 300), 7);
    // A missing tag also answers 0 with present cleared, so the code alone does not tell whether a
    // tag exists. Such a lookup gives no position to go on from either, as the next step request
    // shows.
    EXPECT_EQ(ImGetTag(m_image, 999, &f), 0);
    EXPECT_EQ(f.present, 0);
    EXPECT_EQ(ImGetTag(m_image, 1, &f), kImTagNotReadable);
    // Deleting a tag that is not there counts as success; only the missing image is an error.
    EXPECT_EQ(ImDeleteTag(m_image, 999), 0);
    EXPECT_EQ(ImDeleteTag(nullptr, 999), kImDeleteTagNull);
}

TEST_F(TagStore, ValuesLiveInFieldSmallOrLargeBlock)
{
    // The sizes pick the three storage places: two SHORTs are 4 bytes and fit in the field, three
    // are 6 bytes and need the small block, and 9000 characters pass the 8000-byte limit and go to
    // the large block.
    const uint16_t two[] = {1, 2}, three[] = {1, 2, 3};
    std::string text(9000, 'x');
    text[8999] = 'y';
    ASSERT_EQ(ImSetTag(m_image, 400, 3, 2, two), 0);
    ASSERT_EQ(ImSetTag(m_image, 401, 3, 3, three), 0);
    ASSERT_EQ(ImSetTag(m_image, 402, 2, 9000, text.data()), 0);
    TField f;
    ASSERT_EQ(ImGetTag(m_image, 400, &f), 0);
    EXPECT_EQ(f.ownsStorage, 0);
    ASSERT_EQ(ImGetTag(m_image, 401, &f), 0);
    EXPECT_NE(f.smallBlock, nullptr);
    EXPECT_EQ(f.largeBlock, 0u);
    ASSERT_EQ(ImGetTag(m_image, 402, &f), 0);
    EXPECT_NE(f.largeBlock, 0u);
    void* data;
    // The large block is a movable handle, so its address is good only between TfLock and the
    // matching TfUnlock.
    ASSERT_EQ(TfLock(&f, &data), 0);
    EXPECT_EQ(static_cast<char*>(data)[8999], 'y');
    EXPECT_EQ(TfUnlock(&f), 0);
    char buf[10];
    // TFieldToBuf cuts the value to the capacity and still answers 0, while ImGetLpStr below
    // refuses a buffer that is one byte short. A caller who needs the whole value must compare
    // sizes before using TFieldToBuf.
    EXPECT_EQ(TFieldToBuf(&f, buf, 10), 0);
    EXPECT_EQ(std::string(buf, 10), std::string(10, 'x'));
    EXPECT_EQ(ImGetTagSize(m_image, 402), 9000);
    std::vector<char> whole(9000);
    EXPECT_EQ(ImGetLpStr(m_image, 402, whole.data(), 8999), kImBadLength); // never past the buffer
    EXPECT_EQ(ImGetLpStr(m_image, 402, whole.data(), 9000), 0);
    EXPECT_EQ(whole[8999], 'y');
    EXPECT_EQ(ImGetMaxWord(m_image, 401), 3);
    EXPECT_EQ(ImGetaWord(m_image, 401, 2), 3);
    EXPECT_EQ(ImGetaWord(m_image, 401, 3), 0); // beyond the count reads nothing
}

TEST_F(TagStore, DefaultsAndDerivedReadings)
{
    // No tag is set yet, so these are defaults, and they depend on the reader: for the same
    // missing tag ImGetWord answers 1 and ImGetDWord 0.
    EXPECT_EQ(ImGetWord(m_image, tag::SamplesPerPixel), 1);
    EXPECT_EQ(ImGetDWord(m_image, tag::SamplesPerPixel), 0u);
    EXPECT_EQ(ImGetWord(m_image, tag::ResolutionUnit), 2);
    EXPECT_EQ(ImGetWord(m_image, tag::NumberOfInks), 4);
    const uint32_t length = 100;
    ASSERT_EQ(ImSetTag(m_image, tag::ImageLength, 4, 1, &length), 0);
    // Without RowsPerStrip the image counts as one strip, so the answer is the image length.
    EXPECT_EQ(ImGetDWord(m_image, tag::RowsPerStrip), 100u);
    // Both values mean one strip as well: 4294967295 is the largest 32-bit number, TIFF's way of
    // saying no limit, and 0 would otherwise end up as a divisor in strip arithmetic.
    for (uint32_t rps : {0u, 4294967295u}) {
        ASSERT_EQ(ImSetTag(m_image, tag::RowsPerStrip, 4, 1, &rps), 0);
        EXPECT_EQ(ImGetDWord(m_image, tag::RowsPerStrip), 100u);
    }
    const uint32_t res[] = {72, 1};
    ASSERT_EQ(ImSetTag(m_image, tag::XResolution, 5, 1, res), 0);
    // Unit 3 is the centimetre. The reading is given per inch, so 72 becomes 72 * 2.54 = 182.88.
    uint16_t unit = 3;
    ASSERT_EQ(ImSetTag(m_image, tag::ResolutionUnit, 3, 1, &unit), 0);
    EXPECT_NEAR(ImGetDouble(m_image, tag::XResolution), 182.88, 1e-9);
    // Unit 1 means no absolute unit, and the stored 72 is not what comes out. For 800 by 600 the
    // answer is 200, which equals both 800 / 4 and 600 / 3.
    unit = 1;
    const uint32_t w = 800, h = 600;
    ASSERT_EQ(ImSetTag(m_image, tag::ResolutionUnit, 3, 1, &unit), 0);
    ASSERT_EQ(ImSetTag(m_image, tag::ImageWidth, 4, 1, &w), 0);
    ASSERT_EQ(ImSetTag(m_image, tag::ImageLength, 4, 1, &h), 0);
    EXPECT_NEAR(ImGetDouble(m_image, tag::XResolution), 200.0, 1e-9);
    // Type 10 is the signed rational. Read as unsigned, -3 would be 4294967293 and the result more
    // than a thousand million.
    const int32_t srat[] = {-3, 4};
    ASSERT_EQ(ImSetTag(m_image, 500, 10, 1, srat), 0);
    EXPECT_DOUBLE_EQ(ImGetDouble(m_image, 500), -0.75);
}

TEST(TiffDirectory, BigEndianValuesComeOutInHostOrder)
{
    TiffBuilder b = Gray(true);
    // Two SHORTs share the 4-byte value field and must be swapped one by one. Swapping the field
    // as a single 32-bit number would make them trade places and give 0x5678 first.
    b.Add(0, 600, 3, {0x1234, 0x5678});
    // Type 1 is BYTE: these four have no byte order and must come out as they are stored.
    b.AddRaw(0, 601, 1, 4, {1, 2, 3, 4});
    b.Add(0, tag::XResolution, 5, {300, 1});
    b.Add(0, tag::StripOffsets, 4, {8});
    b.Add(0, tag::StripByteCounts, 4, {32});
    b.Add(0, tag::ImageSourceData, 7, {1, 2, 3, 4, 5});
    OpenedFile f(b.Build());
    ASSERT_EQ(f.error, 0);
    EXPECT_EQ(ImGetaWord(f.image, 600, 0), 0x1234);
    EXPECT_EQ(ImGetaWord(f.image, 600, 1), 0x5678);
    TField t;
    ASSERT_EQ(ImGetTag(f.image, 601, &t), 0);
    EXPECT_EQ(std::vector<uint8_t>(t.value, t.value + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_DOUBLE_EQ(ImGetDouble(f.image, tag::XResolution), 300.0);
    // The tag was in the file, but after opening this big-endian file it is not in the store.
    EXPECT_EQ(ImTagExists(f.image, tag::ImageSourceData), 0);
}

TEST(TiffDirectory, TopLevelChainIsNotFollowedButSubIfdChainsAre)
{
    TiffBuilder b = Gray();
    b.Add(0, tag::StripOffsets, 4, {8});
    // Directories are numbered in the order they are added: 0 is the root, 1 the second top-level
    // one, and 2 the first of the loop below, which does not exist yet at this point.
    b.Add(0, tag::SubIFDs, 13, {IfdOffset(2)});
    const uint32_t second = b.AddIfd();
    // Width 9 occurs nowhere else, so it would show up in the widths if the top-level chain were
    // taken into the tree.
    b.Add(second, tag::ImageWidth, 4, {9});
    b.SetNext(0, IfdOffset(second));
    uint32_t previous = 0;
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t d = b.AddIfd();
        // The shift gives the widths 4, 2 and 1, which tell the three sub-images apart and show
        // their order.
        b.Add(d, tag::ImageWidth, 4, {4u >> k});
        b.Add(d, tag::ImageLength, 4, {2});
        b.Add(d, tag::NewSubfileType, 4, {1});
        if (k)
            b.SetNext(previous, IfdOffset(d));
        previous = d;
    }
    // The last one loops back to the first: the chain still ends.
    b.SetNext(previous, IfdOffset(2));
    OpenedFile f(b.Build());
    ASSERT_EQ(f.error, 0);
    TiffImage* kid = f.image->firstChild;
    std::vector<uint32_t> widths;
    for (; kid; kid = kid->nextSibling)
        widths.push_back(ImGetDWord(kid, tag::ImageWidth));
    EXPECT_EQ(widths, (std::vector<uint32_t>{4, 2, 1}));
    EXPECT_EQ(f.image->nextSibling, nullptr);
    void* low;
    // The first child is marked as reduced (NewSubfileType 1), so the search ends there although
    // smaller images follow.
    EXPECT_EQ(ImFindLowResKid(f.image, &low), 1);
    EXPECT_EQ(low, f.image->firstChild);
}

TEST(TiffDirectory, DamagedSubImagesAreDropped)
{
    TiffBuilder b = Gray();
    b.Add(0, tag::StripOffsets, 4, {8});
    // This offset lies far beyond the end. A bad sub-image costs only that sub-image and the file
    // still opens, while a bad first directory makes the open fail, as the next test shows.
    b.Add(0, tag::SubIFDs, 13, {0x7FFFFF00});
    b.Add(0, 700, 4, {1, 2, 3, 4});
    OpenedFile f(b.Build());
    ASSERT_EQ(f.error, 0);
    EXPECT_EQ(f.image->firstChild, nullptr);
}

TEST(TiffDirectory, ValuesOutsideTheFileAreNotRead)
{
    std::vector<uint8_t> bytes = Gray().Build();
    // Entry count far beyond the file.
    std::vector<uint8_t> huge = bytes;
    uint32_t ifd;
    // Bytes 4 to 7 of the header hold the offset of the first directory. Copying them straight
    // into an integer works because the file is little-endian, like the host.
    std::memcpy(&ifd, &huge[4], 4);
    // A directory starts with its 16-bit entry count. Both bytes at 0xFF make it 65535 entries of
    // 12 bytes, about 786 KB in a file of a few hundred bytes at most.
    huge[ifd] = 0xFF;
    huge[ifd + 1] = 0xFF;
    OpenedFile a(huge);
    EXPECT_NE(a.error, 0);
    // A first directory beyond the end.
    std::vector<uint8_t> far = bytes;
    // Byte 7 is the highest byte of the little-endian offset, so the directory moves to 0x70000000
    // or above.
    far[7] = 0x70;
    OpenedFile b(far);
    EXPECT_NE(b.error, 0);
}

TEST(TiffDirectory, FindLowResKidSearchesBelowNonReducedImages)
{
    TiffBuilder b = Gray(false, 100, 100);
    b.Add(0, tag::StripOffsets, 4, {8});
    b.Add(0, tag::SubIFDs, 13, {IfdOffset(1)});
    const uint32_t full = b.AddIfd();
    b.Add(full, tag::ImageWidth, 4, {100});
    b.Add(full, tag::ImageLength, 4, {100});
    // NewSubfileType 0 marks a full-size image, so the search may not answer with this child and
    // has to go on to its children, where the 50 by 50 one is.
    b.Add(full, tag::NewSubfileType, 4, {0});
    b.Add(full, tag::SubIFDs, 13, {IfdOffset(2)});
    const uint32_t half = b.AddIfd();
    b.Add(half, tag::ImageWidth, 4, {50});
    b.Add(half, tag::ImageLength, 4, {50});
    b.Add(half, tag::NewSubfileType, 4, {1});
    OpenedFile f(b.Build());
    ASSERT_EQ(f.error, 0);
    void* low;
    ASSERT_EQ(ImFindLowResKid(f.image, &low), 1);
    EXPECT_EQ(ImGetDWord(low, tag::ImageWidth), 50u);
}

TEST(TiffDirectory, DoubleToRat)
{
    // The result is the simple fraction close to the value, not its decimal digits: 0.3333 gives
    // 1/3 and not 3333/10000. The sign goes to the numerator, so the denominator stays positive.
    struct {
        double v;
        int32_t n, d;
    } cases[] = {{72.0, 72, 1}, {0.3333, 1, 3}, {72.5, 145, 2}, {-0.5, -1, 2}};
    for (const auto& c : cases) {
        int32_t r[2];
        EXPECT_EQ(DoubleToRat(c.v, r), 0);
        EXPECT_EQ(r[0], c.n) << c.v;
        EXPECT_EQ(r[1], c.d) << c.v;
    }
}

TEST(TiffDirectory, WritingRefusesTooManyTags)
{
    OpenedFile f({}, 2, true);
    ASSERT_EQ(f.error, 0);
    f.image->layout = new StripLayout;
    const uint8_t byte = 0;
    ASSERT_EQ(WriteBlock(f.image, 8, 1, &byte), 0);
    // 1000 to 1256 makes 257 tags. The store accepts every one of them; the refusal comes only at
    // closing, when the directory is to be written.
    for (uint16_t t = 1000; t < 1257; ++t)
        ASSERT_EQ(ImSetTag(f.image, t, 1, 1, &byte), 0);
    EXPECT_EQ(f.Close(1), kImBadArgument);
}

TEST(TiffDirectory, WrittenTreeReadsBack)
{
    std::vector<uint8_t> bytes;
    {
        OpenedFile f({}, 2, true);
        ASSERT_EQ(f.error, 0);
        TiffImage* root = f.image;
        root->layout = new StripLayout;
        const uint8_t pixels[4] = {1, 2, 3, 4};
        // The pixels go right behind the 8-byte header, which is why StripOffsets is 8 and
        // StripByteCounts 4 below.
        ASSERT_EQ(WriteBlock(root, 8, 4, pixels), 0);
        const uint32_t w = 2, h = 2, off = 8, count = 4;
        const float res = 72.5f;
        for (TiffImage* img : {root}) {
            ASSERT_EQ(ImSetTag(img, tag::ImageWidth, 4, 1, &w), 0);
            ASSERT_EQ(ImSetTag(img, tag::ImageLength, 4, 1, &h), 0);
            ASSERT_EQ(ImSetTag(img, tag::StripOffsets, 4, 1, &off), 0);
            ASSERT_EQ(ImSetTag(img, tag::StripByteCounts, 4, 1, &count), 0);
            // This type exists only inside the library. Writing has to turn it into a RATIONAL,
            // and 72.5 is exactly 145/2, so the value read back can be compared without a
            // tolerance.
            ASSERT_EQ(ImSetTag(img, tag::XResolution, kTypeLibraryFloat, 1, &res), 0);
        }
        void* kids[2];
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(ImNewSubImageObject(&kids[k]), 0);
            // The first sub-image becomes the first child of the root (3), the second goes after
            // the first one (2).
            ASSERT_EQ(ImLinkImage(kids[k], k == 0 ? 3 : 2, k == 0 ? static_cast<void*>(root) : kids[0]), 0);
            static_cast<TiffImage*>(kids[k])->layout = new StripLayout;
            // The widths 1 and 2 tell the two apart when they are read back. With one row of 8-bit
            // pixels the width is also the byte count, and both reuse the root's pixels at offset
            // 8.
            const uint32_t kw = 1u + uint32_t(k), one = 1;
            ASSERT_EQ(ImSetTag(kids[k], tag::ImageWidth, 4, 1, &kw), 0);
            ASSERT_EQ(ImSetTag(kids[k], tag::ImageLength, 4, 1, &one), 0);
            ASSERT_EQ(ImSetTag(kids[k], tag::NewSubfileType, 4, 1, &one), 0);
            ASSERT_EQ(ImSetTag(kids[k], tag::StripOffsets, 4, 1, &off), 0);
            ASSERT_EQ(ImSetTag(kids[k], tag::StripByteCounts, 4, 1, &kw), 0);
        }
        ASSERT_EQ(f.Close(1), 0);
        // The file lives in memory inside f, so its bytes must be copied out before the block
        // ends.
        bytes = f.io.bytes;
    }
    TempDir dir;
    WriteFile(dir.File("tree.tif"), bytes);
    std::string log;
    // tiffinfo reads the file independently of this library, so a mistake made the same way in
    // writing and in reading would still show.
    EXPECT_EQ(RunTool({"tiffinfo", "-D", dir.File("tree.tif")}, &log), 0) << log;
    EXPECT_NE(log.find("SubIFD"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    OpenedFile back(bytes);
    ASSERT_EQ(back.error, 0);
    EXPECT_EQ(ImGetDWord(back.image, tag::ImageWidth), 2u);
    TField res;
    ASSERT_EQ(ImGetTag(back.image, tag::XResolution, &res), 0);
    EXPECT_EQ(res.type, 5); // RATIONAL, as TIFF 6.0 gives it
    EXPECT_DOUBLE_EQ(ImGetDouble(back.image, tag::XResolution), 72.5);
    ASSERT_NE(back.image->firstChild, nullptr);
    EXPECT_EQ(ImGetDWord(back.image->firstChild, tag::ImageWidth), 1u);
    ASSERT_NE(back.image->firstChild->nextSibling, nullptr);
    EXPECT_EQ(ImGetDWord(back.image->firstChild->nextSibling, tag::ImageWidth), 2u);
}

// One row describes one small file and the code that opening it must answer. The list of bits may
// be shorter than spp: several rows give a single 8 for three samples.
struct DerivedCase {
    const char* name;
    uint16_t photometric;
    std::vector<uint32_t> bits;
    uint16_t spp;
    uint16_t compression;
    uint32_t colorMapValues; // 0: none
    uint16_t expected;
};

TEST(TiffDerived, ChecksTable)
{
    // A palette needs three planes of 2 to the power of bits entries, so 8 bits allow 3 * 256 =
    // 768 values and 800 are too many. YCbCr passes with compression 7 (JPEG) but not with 5
    // (LZW).
    const DerivedCase cases[] = {
        {"palette 768", 3, {8}, 1, 1, 768, 0},
        {"palette 800", 3, {8}, 1, 1, 800, kImColorMapTooLong},
        {"palette without map", 3, {8}, 1, 1, 0, kImNoColorMap},
        {"rgb 8 8 16", 2, {8, 8, 16}, 3, 1, 0, kImBitsDiffer},
        {"rgb 8 8 8", 2, {8, 8, 8}, 3, 1, 0, 0},
        {"ycbcr lzw", 6, {8}, 3, 5, 0, kImBadPhotometric},
        {"ycbcr jpeg", 6, {8}, 3, 7, 0, 0},
        {"gray 3 bits", 1, {3}, 1, 1, 0, kImBadBits},
        {"lab 16", 8, {16}, 3, 1, 0, kImBadBits},
        {"photometric 4", 4, {1}, 1, 1, 0, kImBadPhotometric},
    };
    for (const DerivedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TiffBuilder b;
        b.Add(0, tag::ImageWidth, 4, {4});
        b.Add(0, tag::ImageLength, 4, {4});
        b.Add(0, tag::BitsPerSample, 3, c.bits);
        b.Add(0, tag::SamplesPerPixel, 3, {c.spp});
        b.Add(0, tag::Photometric, 3, {c.photometric});
        b.Add(0, tag::Compression, 3, {c.compression});
        b.Add(0, tag::StripOffsets, 4, {8});
        if (c.colorMapValues)
            b.Add(0, tag::ColorMap, 3, std::vector<uint32_t>(c.colorMapValues, 7));
        OpenedFile f(b.Build());
        // The checks run as part of opening, so their answer is the open's own error. EXPECT lets
        // the remaining rows run after a mismatch.
        EXPECT_EQ(f.error, c.expected);
    }
}

TEST(TiffDerived, RepairsAndExtraSamples)
{
    TiffBuilder pal;
    pal.Add(0, tag::ImageWidth, 4, {4});
    pal.Add(0, tag::ImageLength, 4, {4});
    pal.Add(0, tag::BitsPerSample, 3, {2});
    pal.Add(0, tag::Photometric, 3, {3});
    pal.Add(0, tag::StripOffsets, 4, {8});
    // 2 bits make 4 colours, times three planes is 12 values: the reds first, then the greens,
    // then the blues.
    std::vector<uint32_t> map(12);
    for (uint32_t i = 0; i < 4; ++i)
        map[i] = map[4 + i] = map[8 + i] = i * 1000;
    pal.Add(0, tag::ColorMap, 3, map);
    OpenedFile p(pal.Build());
    ASSERT_EQ(p.error, 0);
    // The file has no Indexed tag; opening adds it because the photometric value is palette.
    EXPECT_EQ(ImGetWord(p.image, tag::Indexed), 1);
    EXPECT_EQ(_ImBool(5, p.image), 1); // equal planes: a gray palette

    TiffBuilder gray = Gray();
    gray.Add(0, tag::StripOffsets, 4, {8});
    // A gray image has no use for a colour map or the Indexed mark. Opening removes both instead
    // of refusing the file.
    gray.Add(0, tag::ColorMap, 3, std::vector<uint32_t>(768, 1));
    gray.Add(0, tag::Indexed, 3, {1});
    OpenedFile g(gray.Build());
    ASSERT_EQ(g.error, 0);
    EXPECT_EQ(ImTagExists(g.image, tag::ColorMap), 0);
    EXPECT_EQ(ImTagExists(g.image, tag::Indexed), 0);

    TiffBuilder rgba;
    rgba.Add(0, tag::ImageWidth, 4, {4});
    rgba.Add(0, tag::ImageLength, 4, {4});
    rgba.Add(0, tag::BitsPerSample, 3, {8, 8, 8, 8});
    // RGB uses three of the four samples, so one is extra. No ExtraSamples tag says what it is, so
    // opening reports kind 0, unspecified, and logs a warning.
    rgba.Add(0, tag::SamplesPerPixel, 3, {4});
    rgba.Add(0, tag::Photometric, 3, {2});
    rgba.Add(0, tag::StripOffsets, 4, {8});
    OpenedFile r(rgba.Build());
    ASSERT_EQ(r.error, 0);
    // The start values differ from the expected 1 and 0, so an answer that was not written would
    // be noticed.
    uint16_t extra = 0, kind = 9;
    EXPECT_EQ(ImGetOther(r.image, 6, &extra, 2), 0);
    EXPECT_EQ(ImGetOther(r.image, 7, &kind, 2), 0);
    EXPECT_EQ(extra, 1);
    EXPECT_EQ(kind, 0);
    char log[100];
    EXPECT_EQ(ImGetOther(r.image, 3, log, sizeof log), 0);
    EXPECT_STREQ(log, "warning: 10799\n"); // 0x2A2F

    TiffBuilder none;
    none.Add(0, tag::ImageLength, 4, {4});
    none.Add(0, tag::StripOffsets, 4, {8});
    OpenedFile n(none.Build());
    EXPECT_EQ(n.error, kImNoWidth);
}

// Resource block run with IDs 1005, 1036, 1036.
std::vector<uint8_t> ResourceRun()
{
    std::vector<uint8_t> run;
    // Appends one block: the signature, a big-endian ID, a name led by its length byte, a
    // big-endian data size and the data.
    auto block = [&](uint16_t id, const std::string& name, const std::vector<uint8_t>& data) {
        run.insert(run.end(), {'8', 'B', 'I', 'M', uint8_t(id >> 8), uint8_t(id)});
        run.push_back(uint8_t(name.size()));
        run.insert(run.end(), name.begin(), name.end());
        // The padding counts the length byte too: "odd" takes 4 bytes and needs none, while an
        // empty name takes 1 and gets a zero.
        if ((name.size() + 1) % 2)
            run.push_back(0);
        const uint32_t n = uint32_t(data.size());
        run.insert(run.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
        run.insert(run.end(), data.begin(), data.end());
        // Data of odd length gets a filler byte that the size field does not count, so a reader
        // must skip it to find the next block.
        if (n % 2)
            run.push_back(0);
    };
    block(1005, "odd", {1, 2, 3});
    // 255 is the longest name a length byte can give; taken as a signed char it would be -1.
    block(1036, std::string(255, 'n'), {4});
    block(1036, "", {5, 6});
    return run;
}

TEST(TiffImageResources, FindsTheFirstBlockOfAnId)
{
    std::vector<uint8_t> run = ResourceRun();
    void* data;
    int32_t size;
    // Two blocks have this ID. Size 1 and value 4 belong to the earlier one; the later one has 2
    // bytes.
    ASSERT_EQ(GetDexilImageResource(run.data(), int32_t(run.size()), 1036, &data, &size), 1);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(*static_cast<uint8_t*>(data), 4);
    EXPECT_EQ(GetDexilImageResource(run.data(), int32_t(run.size()), 2999, &data, &size), 0);
    EXPECT_EQ(data, nullptr);
    // Cut inside the second block: only the first can be found.
    EXPECT_EQ(GetDexilImageResource(run.data(), 30, 1036, &data, nullptr), 0);
    // The first block takes 18 bytes, so a cut at 30 falls in the name of the second, and the
    // first is still complete. The size pointer may be null when only the data is wanted.
    EXPECT_EQ(GetDexilImageResource(run.data(), 30, 1005, &data, nullptr), 1);
}

TEST(TiffImageResources, ClipPathFromTheFixture)
{
    OpenedFile f(ReadFile(std::string(TAGWELL_TESTDATA) + "/clip-path.tif"));
    ASSERT_EQ(f.error, 0);
    ASSERT_EQ(ImGetTagSize(f.image, tag::ClipPath), 148);
    // The units are 2 to the power of 24 for the full width, so a coordinate of 0x400000 is a
    // quarter and 0xC00000 three quarters.
    EXPECT_EQ(ImGetDWord(f.image, tag::XClipPathUnits), 0x1000000u);
    std::vector<uint8_t> clip(148);
    ASSERT_EQ(ImGetLpStr(f.image, tag::ClipPath, reinterpret_cast<char*>(clip.data()), 148), 0);
    EXPECT_EQ(std::string(clip.begin(), clip.begin() + 2), "II");
    // memcpy reads from any offset without alignment trouble. The path is marked "II", so its
    // numbers are in the order of a little-endian host.
    auto at32 = [&](size_t i) {
        int32_t v;
        std::memcpy(&v, &clip[i], 4);
        return v;
    };
    EXPECT_EQ(std::vector<uint8_t>(clip.begin() + 16, clip.begin() + 20), (std::vector<uint8_t>{1, 6, 0, 0}));
    // The last byte of such a 4-byte head equals the size of the data behind it: 8 here for one
    // point, 0x18 = 24 at offset 32 for three points, and 0 for the opening and closing records.
    EXPECT_EQ(std::vector<uint8_t>(clip.begin() + 20, clip.begin() + 24), (std::vector<uint8_t>{3, 9, 0, 8}));
    EXPECT_EQ(at32(24), 0x400000); // first anchor, horizontal 0.25
    EXPECT_EQ(at32(28), 0x400000); // vertical 0.25
    EXPECT_EQ(std::vector<uint8_t>(clip.begin() + 32, clip.begin() + 36), (std::vector<uint8_t>{8, 9, 0, 0x18}));
    // Skips the 4-byte head and two points of 8 bytes each, which leads to the third point, the
    // end of the curve.
    EXPECT_EQ(at32(32 + 4 + 16), 0xC00000); // second anchor, horizontal 0.75
    EXPECT_EQ(std::vector<uint8_t>(clip.end() - 4, clip.end()), (std::vector<uint8_t>{2, 6, 0, 0}));
}

} // namespace
} // namespace tagwell::tiff::testing
