// Library record, image objects and their tree, opening and closing an image
// file, options, warnings and the small exported utilities.
#include "Required/Tagwell/tiff/TiffLibrary.h"

#include "Required/Tagwell/tiff/Ccitt.h"
#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/RowPath.h"
#include "Required/Tagwell/tiff/StripLayout.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include "Platform/Win32/HandleTable.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace tagwell::tiff {

namespace {
// Manages one shared library record and the image objects that callers hold as void pointers,
// which are checked by kind before use. A file object is created, configured through ImOpenSet and
// opened; opening reads its directories into a tree joined by parent, child and sibling links, and
// closing writes that tree if asked and takes it down again. File access goes through CallIO to a
// procedure the caller registered, while the root image gathers the written blocks and the end of
// file for its whole tree. Handles map 32-bit numbers to objects that the handle table does not
// own.
LibraryRecord* gLibrary = nullptr;
// Counts ImLibOpen calls not yet matched by ImLibClose. Two opens return the same record, and it
// is destroyed only at the second close.
unsigned gLibraryReferences = 0;

win32::HandleTable& Handles()
{
    static win32::HandleTable table;
    return table;
}

// Wraps a pointer in a shared_ptr whose deleter does nothing, so releasing a handle never frees
// the object. The owner must keep the object alive while its handle is in use.
template <class T>
std::shared_ptr<T> Borrowed(T* p)
{
    return std::shared_ptr<T>(p, [](T*) {});
}

// Frees siblings and children before the node itself, because the links are gone once the node is
// deleted. The root is passed over, since its owner disposes of it separately.
void DisposeTree(TiffImage* image, TiffImage* root)
{
    if (!image)
        return;
    DisposeTree(image->nextSibling, root);
    DisposeTree(image->firstChild, root);
    if (image != root)
        DisposeImage(image);
}

// Drops what an open file holds: its tree of images below the root and its
// list of written blocks.
void DropOpenTree(TiffImage* image)
{
    DisposeTree(image->firstChild, image);
    image->firstChild = nullptr;
    if (image->writtenBlocks) {
        (void)ListDestroy(image->writtenBlocks);
        image->writtenBlocks = nullptr;
    }
}

// Computes derived values for the whole tree but keeps only the root's result, so a sub-image with
// bad tags does not stop the file from opening.
void CalcTree(TiffImage* image, TiffImage* root, uint16_t* rootResult)
{
    if (!image)
        return;
    CalcTree(image->nextSibling, root, rootResult);
    CalcTree(image->firstChild, root, rootResult);
    const uint16_t err = static_cast<uint16_t>(ImCalcDerivedValues(image));
    if (image == root)
        *rootResult = err;
}

// The list stores image pointers by value, so the search is given the address of the pointer. An
// image that was opened without a library is in no list, and nothing happens.
void RemoveFromOpenList(TiffImage* image)
{
    LibraryRecord* lib = image->library;
    if (!lib || !lib->openImages)
        return;
    ListNode* node;
    if (ListFind(lib->openImages, &image, &node) == 0)
        (void)ListRemove(lib->openImages, node);
}

// Searches depth first and leaves the first match in *result. Sizes are always compared with the
// image the search began at, not with the direct parent.
bool FindLowRes(TiffImage* image, TiffImage* parentImage, void** result)
{
    const uint32_t width = ImGetDWord(parentImage, tag::ImageWidth);
    const uint32_t length = ImGetDWord(parentImage, tag::ImageLength);
    for (TiffImage* kid = image->firstChild; kid; kid = kid->nextSibling) {
        const uint32_t w = ImGetDWord(kid, tag::ImageWidth);
        const uint32_t h = ImGetDWord(kid, tag::ImageLength);
        const uint16_t photometric = ImGetWord(kid, tag::Photometric);
        const bool photometricOk = photometric <= 3 || photometric == 5 || photometric == 8 || photometric == 9;
        // Bit 0 of NewSubfileType marks a reduced-resolution image. One fitting dimension is
        // enough: under a 1000 x 800 parent, a 1200 x 600 kid passes. Among the photometric values
        // turned down are 4 (transparency mask) and 6 (YCbCr).
        if ((ImGetDWord(kid, tag::NewSubfileType) & 1) && w && h && (w <= width || h <= length) && photometricOk) {
            *result = kid;
            return true;
        }
        // A kid that fails the test is still descended into, since one of its own sub-images may
        // qualify.
        if (FindLowRes(kid, parentImage, result))
            return true;
    }
    return false;
}
LibraryRecord* AsLibrary(void* p)
{
    auto* lib = static_cast<LibraryRecord*>(p);
    return lib && lib->kind == kLibraryKind ? lib : nullptr;
}
} // namespace

// Entry points turn a caller's pointer into an image here; null or a mismatch in either marker
// gives null, which they report as an error or as a plain 0.
TiffImage* AsImage(void* p)
{
    auto* image = static_cast<TiffImage*>(p);
    if (!image || image->kind != kImageKind || image->nodeMarker != kImageNodeMarker)
        return nullptr;
    return image;
}

bool ValidByteOrder(const TiffImage* image)
{
    return image->byteOrder == kOrderII || image->byteOrder == kOrderMM;
}

// Appends a line such as "warning: 10776" for 0x2A18 to the image's text buffer, which ImGetOther
// hands out under key 3.
void AddWarning(TiffImage* image, uint16_t code)
{
    if (!image || image->kind != kImageKind || !image->warnings)
        return;
    char line[32];
    const int n = std::snprintf(line, sizeof line, "warning: %hd\n", static_cast<short>(code));
    const size_t used = std::strlen(image->warnings);
    // The extra 1 is for the closing zero. A line that does not fit is dropped whole, so the text
    // never ends in half a warning.
    if (n <= 0 || used + size_t(n) + 1 > image->warningsCapacity)
        return;
    std::memcpy(image->warnings + used, line, size_t(n) + 1);
}

// The operations used here are 1 to read, 2 to write and 3 to ask for the file size. The procedure
// is handed a place for its result even when the caller wants none.
uint16_t CallIO(TiffImage* image, uint16_t op, uint32_t offset, uint32_t count, void* buffer, uint32_t* result)
{
    if (!image->io || !image->io->proc)
        return kImBadArgument;
    uint32_t scratch = 0;
    return static_cast<uint16_t>(image->io->proc(op, image->io, offset, count, buffer, result ? result : &scratch));
}

uint16_t FileSize(TiffImage* image, uint32_t* size)
{
    *size = 0;
    return CallIO(image, 3, 0, 0, nullptr, size);
}

uint16_t WriteBlock(TiffImage* image, uint32_t offset, uint32_t count, const void* data)
{
    // The sum is made in 64 bits so that it cannot wrap: offset 0xFFFFFFF0 with count 0x10 gives
    // 0x100000000 and is refused, while count 0x0F just fits.
    if (uint64_t(offset) + count > 0xFFFFFFFFu)
        return kImNotSupported; // classic TIFF offsets are 32-bit
    const uint16_t err = CallIO(image, 2, offset, count, const_cast<void*>(data));
    if (err)
        return err;
    // A sub-image that is not linked has no root and keeps its own account.
    TiffImage* root = image->root ? image->root : image;
    if (root->writtenBlocks) {
        const WrittenBlock block{offset, count};
        const uint16_t ins = ListInsertCopy(root->writtenBlocks, kListTail, nullptr, &block);
        if (ins)
            return kImNoMemory;
    }
    const uint32_t end = offset + count;
    // The end only moves forward, so rewriting an earlier block leaves it unchanged.
    if (end > root->endOfFile)
        root->endOfFile = end;
    return kImOk;
}

// Returns an image with both its warning buffer and its tag list, or null with nothing left
// allocated. Later code relies on the buffer starting as an empty string.
TiffImage* NewImage()
{
    auto* image = new (std::nothrow) TiffImage;
    if (!image)
        return nullptr;
    image->warnings = new (std::nothrow) char[kWarningsCapacity];
    if (!image->warnings || ListCreate(sizeof(TField), &image->tags)) {
        delete[] image->warnings;
        delete image;
        return nullptr;
    }
    image->warnings[0] = 0;
    image->warningsCapacity = kWarningsCapacity;
    return image;
}

// Answers a new image object in *image (null when there is no memory), set up
// by setUp first.
template <class SetUp>
int16_t HandOutNewImage(void** image, SetUp setUp)
{
    *image = nullptr;
    TiffImage* img = NewImage();
    if (!img)
        return kImNoMemory;
    setUp(img);
    *image = img;
    return kImOk;
}

// Puts the byte order back afterwards, because the image may outlive its layout, as it does on
// close. Clearing the pointer makes a second call harmless, which matters when an image is closed
// and then disposed of.
void FreeLayout(TiffImage* image)
{
    if (image->layout && image->layout->rowPath) {
        const uint16_t order = image->byteOrder;
        image->byteOrder = kOrderII; // the row-path state goes whatever the order
        (void)RowPathStop(image);
        image->byteOrder = order;
    }
    delete image->layout;
    image->layout = nullptr;
}

// Stops the virtual image and tile coding first, while the layout and tags still exist. The links
// of neighbouring images are not touched, so the image must be unlinked beforehand or its whole
// tree must be going away.
void DisposeImage(TiffImage* image)
{
    if (!image)
        return;
    DisposeVirtualImage(image);
    TileCodingStop(image);
    FreeLayout(image);
    if (image->tags) {
        // Each field is released on its own before the list holding it is destroyed.
        for (ListNode* node = image->tags->head; node; node = node->next)
            TfNuke(reinterpret_cast<TField*>(NodeData(node)));
        (void)ListDestroy(image->tags);
    }
    delete[] image->warnings;
    image->kind = 0;
    image->nodeMarker = 0;
    delete image;
}

// Follows siblings as well as children, so a call on the root reaches every image in the tree.
void FreeLayouts(TiffImage* image)
{
    if (!image)
        return;
    FreeLayouts(image->nextSibling);
    FreeLayouts(image->firstChild);
    FreeLayout(image);
}

} // namespace tagwell::tiff

using namespace tagwell::tiff;

extern "C" {

uint32_t ImLibHandle(void* library)
{
    LibraryRecord* lib = AsLibrary(library);
    return lib ? lib->handle : 0;
}

// Stores the pointer and not a copy, so the caller's record must stay alive until the handle is
// released and no image uses it any longer.
uint32_t ImIOProcRegister(TIFFIOProcRecord* record)
{
    return Handles().Add(Borrowed(record));
}

void ImIOProcRelease(uint32_t handle)
{
    if (Handles().Get<TIFFIOProcRecord>(handle))
        Handles().Release(handle);
}

int16_t ImLibOpen(void** library)
{
    *library = nullptr;
    if (!gLibrary) {
        auto* lib = new (std::nothrow) LibraryRecord;
        if (!lib)
            return kImNoMemory;
        if (ListCreate(sizeof(void*), &lib->openImages)) {
            delete lib;
            return kImNoMemory;
        }
        // The handle lets ImOpenSet receive the library as a 32-bit value under key 3.
        lib->handle = Handles().Add(Borrowed(lib));
        gLibrary = lib;
    }
    ++gLibraryReferences;
    *library = gLibrary;
    return kImOk;
}

int16_t ImLibClose(void* library)
{
    auto* lib = static_cast<LibraryRecord*>(library);
    // The comparison with gLibrary comes before kind is read, so a pointer that is not the current
    // record is refused without being followed.
    if (!lib || lib != gLibrary || lib->kind != kLibraryKind)
        return kImWrongKind;
    if (--gLibraryReferences > 0)
        return kImOk;
    (void)ListDestroy(lib->openImages);
    // The CCITT tables and the handle both refer to the record, so they go before it is deleted.
    CcittFreeTables(lib);
    Handles().Release(lib->handle);
    lib->kind = 0;
    delete lib;
    gLibrary = nullptr;
    return kImOk;
}

int16_t ImLibGetMaxVirtualImageMem(void* library, uint32_t* bytes)
{
    LibraryRecord* lib = AsLibrary(library);
    if (!lib)
        return kImWrongKind;
    *bytes = lib->maxVirtualMemory;
    return kImOk;
}

int16_t ImLibSetMaxVirtualImageMem(void* library, uint32_t* bytes)
{
    LibraryRecord* lib = AsLibrary(library);
    if (!lib)
        return kImWrongKind;
    lib->maxVirtualMemory = *bytes;
    lib->budgetAsked = *bytes != 0; // 0 gives the choice back to the library
    return kImOk;
}

uint32_t IMRevision()
{
    return 0x04000033;
}

// An image that is its own root is what marks a file object; the open, close and option calls test
// for exactly that.
int16_t ImNewImageFileObject(void** image)
{
    return HandOutNewImage(image, [](TiffImage* img) { img->root = img; });
}

// The image has no root, library or file settings until ImLinkImage copies them from a neighbour
// or parent.
int16_t ImNewSubImageObject(void** image)
{
    return HandOutNewImage(image, [](TiffImage* img) { img->newImage = true; });
}

int16_t ImOpenSet(void* p, uint16_t key, const void* value, uint32_t length)
{
    TiffImage* image = AsImage(p);
    if (!image || image->root != image || !value)
        return kImBadArgument;
    // Expected byte lengths, indexed by key; entry 0 is a filler because keys start at 1.
    static constexpr uint32_t kLength[] = {0, 2, 4, 4, 4, 4, 4, 4, 2, 8, 8, 4};
    if (key < 1 || key > 11)
        return kImBadKey;
    const uint32_t want = kLength[key];
    // The value is stored all the same when the length is wrong; never read
    // more bytes than were given.
    uint8_t bytes[8] = {};
    // Missing bytes stay zero and extra ones are ignored. A 4-byte value for key 1 therefore sets
    // openMode from its first two bytes, and the call still returns kImBadLength.
    std::memcpy(bytes, value, std::min(length, want));
    uint16_t u16;
    uint32_t u32;
    double d;
    std::memcpy(&u16, bytes, 2);
    std::memcpy(&u32, bytes, 4);
    std::memcpy(&d, bytes, 8);
    switch (key) {
    case 1: image->openMode = u16; break;
    case 2: image->createFlag = u32 ? 1 : 0; break;
    case 3:
        // A handle is looked up only when all four bytes were given, as part of one could name
        // another object. The pointer outlives the local shared_ptr because the table entry is
        // borrowed.
        if (length == want) {
            std::shared_ptr<LibraryRecord> lib = Handles().Get<LibraryRecord>(u32);
            image->library = lib.get();
        }
        break;
    case 4:
        if (length == want) {
            std::shared_ptr<TIFFIOProcRecord> io = Handles().Get<TIFFIOProcRecord>(u32);
            image->io = io.get();
        }
        break;
    case 5: std::memcpy(image->fileType, bytes, 4); break;
    case 6: image->option6 = u32; break;
    case 7: image->option7 = u32; break;
    case 8: image->option8 = static_cast<int16_t>(u16); break;
    case 9: image->defaultXResolution = d; break;
    case 10: image->defaultYResolution = d; break;
    case 11: image->option11 = u32; break;
    }
    return length == want ? kImOk : kImBadLength;
}

int16_t ImOpenImageFile(void* p)
{
    TiffImage* image = AsImage(p);
    if (!image || image->root != image)
        return kImBadArgument;
    uint16_t err = kImOk;
    if (image->createFlag) {
        std::memcpy(image->fileType, "TIF", 4);
        image->byteOrder = kOrderII;
    } else {
        uint8_t head[4];
        // A failed read returns before openFlag is set or a list is created, so there is nothing
        // to undo.
        err = CallIO(image, 1, 0, 4, head);
        if (err)
            return static_cast<int16_t>(err);
        // Both letters of II and of MM are equal, so a raw copy compares correctly whatever the
        // host's byte order.
        std::memcpy(&image->byteOrder, head, 2);
    }
    image->openFlag = 1;
    if (image->openMode == 2 && ListCreate(sizeof(WrittenBlock), &image->writtenBlocks))
        err = kImNoMemory;
    if (!err && image->createFlag) {
        // A TIFF header takes 8 bytes, so the first block of a new file goes after it.
        image->endOfFile = 8;
        image->newImage = true;
    } else if (!err) {
        if (image->openMode == 2)
            err = FileSize(image, &image->endOfFile);
        if (!err && !ValidByteOrder(image))
            err = kImNotTiffOrder;
        if (!err)
            err = ReadDirectoryTree(image);
        // The root's derived-value result decides whether the open succeeds.
        if (!err)
            CalcTree(image, image, &err);
    }
    if (!err && image->library)
        err = ListInsertCopy(image->library->openImages, kListTail, nullptr, &image) ? kImNoMemory : kImOk;
    // Takes down whatever was built so far, layouts before the images that own them, and lowers
    // openFlag. A wrong byte-order mark is reported to the caller as kImNotTiff.
    if (err) {
        if (ValidByteOrder(image))
            FreeLayouts(image);
        DropOpenTree(image);
        image->openFlag = 0;
        return static_cast<int16_t>(err == kImNotTiffOrder ? kImNotTiff : err);
    }
    return kImOk;
}

// Directories are written first, while the tree is still complete. If that fails, the rest is
// released all the same and the write's code is returned at the end. The root object itself
// survives until it is disposed of.
int16_t ImCloseImageFile(void* p, int write)
{
    TiffImage* image = AsImage(p);
    if (!image || image->root != image)
        return kImBadArgument;
    uint16_t first = kImOk;
    if (write && image->openMode == 2 && image->openFlag)
        first = WriteDirectoryTree(image);
    DisposeVirtualImage(image);
    FreeLayouts(image);
    DropOpenTree(image);
    RemoveFromOpenList(image);
    image->openFlag = 0;
    return static_cast<int16_t>(first);
}

int16_t ImDisposeImageFileObject(void* p)
{
    TiffImage* image = AsImage(p);
    if (!image || image->root != image)
        return kImBadArgument;
    // An open file is closed without writing, so changes are lost unless ImCloseImageFile was
    // called with write set beforehand.
    if (image->openFlag)
        (void)ImCloseImageFile(image, 0);
    DisposeImage(image);
    return kImOk;
}

int16_t ImDisposeSubImageObject(void* p)
{
    TiffImage* image = AsImage(p);
    if (!image)
        return kImBadArgument;
    DisposeImage(image);
    return kImOk;
}

// A null *result together with kImOk means there is no image in that direction. A null p and an
// object of the wrong kind give different codes.
int16_t ImGoTo(uint16_t direction, void* p, void** result)
{
    *result = nullptr;
    if (!p || direction < 1 || direction > 4)
        return kImBadArgument;
    TiffImage* image = AsImage(p);
    if (!image)
        return kImWrongKind;
    switch (direction) {
    case 1: *result = image->prevSibling; break;
    case 2: *result = image->nextSibling; break;
    case 3: *result = image->parent; break;
    case 4: *result = image->firstChild; break;
    }
    return kImOk;
}

// Links image before other (1), after it (2) or as its first child (3), then copies the open
// file's settings so that image works on the same file.
int16_t ImLinkImage(void* p, uint16_t how, void* q)
{
    TiffImage* image = AsImage(p);
    TiffImage* other = AsImage(q);
    if (!image || !other || how < 1 || how > 3)
        return kImBadArgument;
    if (how == 1 && other->root == other)
        return kImRootLink;
    if (how == 3 && other->firstChild)
        return kImHasFirstChild;
    image->root = other->root;
    if (how == 1) {
        image->parent = other->parent;
        image->nextSibling = other;
        image->prevSibling = other->prevSibling;
        // If other was the first child, its parent must now start at image. other->prevSibling is
        // changed last because these lines still read the old value.
        if (other->prevSibling)
            other->prevSibling->nextSibling = image;
        else if (other->parent)
            other->parent->firstChild = image;
        other->prevSibling = image;
    } else if (how == 2) {
        image->parent = other->parent;
        image->prevSibling = other;
        image->nextSibling = other->nextSibling;
        if (other->nextSibling)
            other->nextSibling->prevSibling = image;
        other->nextSibling = image;
    } else {
        image->parent = other;
        image->prevSibling = image->nextSibling = nullptr;
        other->firstChild = image;
    }
    if (image->virtualImage.running)
        return kImVirtualRunning;
    image->writtenBlocks = nullptr; // shared with the root, owned there
    image->openMode = other->openMode;
    image->createFlag = other->createFlag;
    image->openFlag = other->openFlag;
    image->library = other->library;
    image->io = other->io;
    std::memcpy(image->fileType, other->fileType, 4);
    image->option6 = other->option6;
    image->option7 = other->option7;
    image->byteOrder = other->byteOrder;
    image->endOfFile = other->endOfFile;
    return kImOk;
}

// Takes a childless, non-root image out of its tree without freeing it; the caller then owns it
// and disposes of it. With its root cleared it no longer reports to the file's root.
int16_t ImUnlinkImage(void* p)
{
    TiffImage* image = AsImage(p);
    if (!image)
        return kImBadArgument;
    if (image->newImage)
        return kImUnlinkNew;
    if (image->virtualImage.running)
        return kImVirtualRunning;
    if (image->root == image)
        return kImRootLink;
    if (image->firstChild)
        return kImHasChildren;
    if (image->prevSibling)
        image->prevSibling->nextSibling = image->nextSibling;
    if (image->nextSibling)
        image->nextSibling->prevSibling = image->prevSibling;
    // A first child hands its place to the next sibling, or leaves the parent with no children.
    if (image->parent && image->parent->firstChild == image)
        image->parent->firstChild = image->nextSibling;
    image->prevSibling = image->nextSibling = image->parent = nullptr;
    image->root = nullptr;
    return kImOk;
}

// Returns 1 or 0 rather than a result code, so an invalid object looks the same as no match.
int ImFindLowResKid(void* p, void** result)
{
    *result = nullptr;
    TiffImage* image = AsImage(p);
    if (!image)
        return 0;
    return FindLowRes(image, image, result) ? 1 : 0;
}

int _ImBool(uint16_t question, void* p)
{
    TiffImage* image = AsImage(p);
    if (!image)
        return 0;
    switch (question) {
    case 1: return image->openMode == 2;
    case 2: return image->virtualImage.running;
    case 3: return image->newImage;
    // While a virtual image runs, the layout alone answers; otherwise the byte order must be valid
    // too.
    case 4:
        if (image->virtualImage.running)
            return image->layout && image->layout->tiled;
        return ValidByteOrder(image) && image->layout && image->layout->tiled;
    case 5: return image->derived.grayColorMap;
    default: return 0;
    }
}

void CharDump(uint16_t count, char* text)
{
    char line[80 * 8];
    size_t n = 0;
    for (uint16_t i = 0; i < count && i < 70 && text; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F)
            line[n++] = static_cast<char>(c);
        else
            n += size_t(std::snprintf(line + n, sizeof line - n, " %#hx", static_cast<unsigned short>(c)));
    }
    (void)n;
}

void ByteHexDump(uint16_t, unsigned char*) {}
void ByteDecimalDump(uint16_t, unsigned char*) {}
void WordHexDump(uint16_t, unsigned short*) {}
void WordDecimalDump(uint16_t, unsigned short*) {}
void DwordHexDump(uint16_t, uint32_t*) {}
void DwordDecimalDump(uint16_t, uint32_t*) {}

// Reverses the order of the words, not the bytes inside them. j is one past the last word, so {1,
// 2, 3} swaps its ends and stops at i = 1, j = 2. Null or a count below 2 changes nothing.
void WordReverse(short* words, uint16_t count)
{
    for (uint16_t i = 0, j = count; words && i + 1 < j; ++i, --j) {
        const short t = words[i];
        words[i] = words[j - 1];
        words[j - 1] = t;
    }
}

// Numeric answers demand exactly their own size, while the warning text is cut to fit. The object
// must be open, set for creation or new.
int16_t ImGetOther(void* p, uint16_t key, void* buffer, uint16_t length)
{
    TiffImage* image = AsImage(p);
    if (!image || !buffer || length == 0 || !(image->openFlag || image->createFlag || image->newImage))
        return kImGetOtherBad;
    auto put16 = [&](uint16_t v) -> int16_t {
        if (length != 2)
            return kImBadLength;
        std::memcpy(buffer, &v, 2);
        return 0;
    };
    auto put32 = [&](uint32_t v) -> int16_t {
        if (length != 4)
            return kImBadLength;
        std::memcpy(buffer, &v, 4);
        return 0;
    };
    switch (key) {
    case 1:
        if (length != 4)
            return kImBadLength;
        std::memcpy(buffer, image->fileType, 4);
        return 0;
    case 2: return put32(image->library ? image->library->handle : 0);
    case 3: {
        char* out = static_cast<char*>(buffer);
        const char* text = image->warnings ? image->warnings : "";
        // length is at least 1 here, so the subtraction cannot wrap, and a one-byte buffer
        // receives just the closing zero.
        const size_t n = std::min(std::strlen(text), size_t(length) - 1);
        std::memcpy(out, text, n);
        out[n] = 0;
        return 0;
    }
    case 4: return put32(ImTagExists(image, tag::XResolution) ? 1 : 0);
    case 5: {
        TField f;
        if (ImGetTag(image, tag::ColorMap, &f) || !f.present)
            return kImNoColorMap;
        // Entries are 16-bit, so 768 of them need 1536 bytes. The product is made in 64 bits,
        // since a count of 0x80000000 would otherwise wrap to 0 and pass.
        if (uint64_t(f.count) * 2 > length)
            return kImBadLength;
        return TFieldToBuf(&f, buffer, length);
    }
    case 6: return put16(image->derived.extraSamples);
    case 7: return put16(image->derived.firstExtraKind);
    case 8: return put16(image->derived.colourSamples);
    default: return 0;
    }
}

} // extern "C"
