// The TIFF library's exported functions: a process-wide library record, image
// objects (one per image file directory, linked into a tree), tag access and
// derived values. Every routine answers a 16-bit code, 0 for success (see
// TiffErrors.h). The library never touches files: all reads and writes go
// through the caller's TIFFIOProcRecord. One operation runs at a time.
#pragma once

#include <cstdint>

extern "C" {

struct TIFFIOProcRecord;

// op 1 read count bytes at offset, 2 write (gaps filled with zeros), 3 put the
// file size into *result. Answers 0, or 0x4011 for a read that passes the end
// of the data: it transfers the bytes there are and zeroes the rest.
typedef int16_t (*TIFFIOProc)(uint16_t op, TIFFIOProcRecord* record, uint32_t offset, uint32_t count,
                              void* buffer, uint32_t* result);

// The caller may place its own fields after the procedure; the library hands
// the record itself back.
struct TIFFIOProcRecord {
    TIFFIOProc proc;
};

// One tag as the store keeps it. A copy from ImGetTag shares the value block
// with the stored record and is valid until the tag is set again or deleted.
struct TField {
    int32_t present;
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    int32_t ownsStorage;
    void* smallBlock;      // value of 5..8000 bytes
    uint32_t largeBlock;   // movable block handle, value above 8000 bytes
    uint8_t value[4];      // value up to 4 bytes, else its first 4 bytes
};

// 32-bit handles for the pointers that options and answers carry in 4 bytes:
// the library record (ImOpenSet key 3, ImGetOther key 2) and the caller's
// I/O record (key 4). A handle stays valid until released.
uint32_t ImLibHandle(void* library);
uint32_t ImIOProcRegister(TIFFIOProcRecord* record);
void ImIOProcRelease(uint32_t handle);

int16_t ImLibOpen(void** library);
int16_t ImLibClose(void* library);
// The tile cache's budget. Unless the caller sets one, it is the work's: a
// few bands of tiles of each running image, under a ceiling of two thirds of
// what the system could hand out (which Get answers once a tile was locked).
// Setting 0 gives the choice back to the library.
int16_t ImLibGetMaxVirtualImageMem(void* library, uint32_t* bytes);
int16_t ImLibSetMaxVirtualImageMem(void* library, uint32_t* bytes);
uint32_t IMRevision();

int16_t ImNewImageFileObject(void** image);
int16_t ImNewSubImageObject(void** image);
int16_t ImOpenSet(void* image, uint16_t key, const void* value, uint32_t length);
int16_t ImOpenImageFile(void* image);
int16_t ImCloseImageFile(void* image, int write);
int16_t ImDisposeImageFileObject(void* image);
int16_t ImDisposeSubImageObject(void* image);
int16_t ImGoTo(uint16_t direction, void* image, void** result);
int16_t ImLinkImage(void* image, uint16_t how, void* other);
int16_t ImUnlinkImage(void* image);
int ImFindLowResKid(void* image, void** result);
int _ImBool(uint16_t question, void* image);

void CharDump(uint16_t count, char* text);
void ByteHexDump(uint16_t count, unsigned char* bytes);
void ByteDecimalDump(uint16_t count, unsigned char* bytes);
void WordHexDump(uint16_t count, unsigned short* words);
void WordDecimalDump(uint16_t count, unsigned short* words);
void DwordHexDump(uint16_t count, uint32_t* dwords);
void DwordDecimalDump(uint16_t count, uint32_t* dwords);
void WordReverse(short* words, uint16_t count);

// Tag store.
int16_t ImSetTag(void* image, uint16_t tag, uint16_t type, uint32_t count, const void* values);
int16_t ImGetTag(void* image, uint16_t tag, TField* out);
int16_t ImDeleteTag(void* image, uint16_t tag);
int16_t ImCopyTag(void* source, void* target, uint16_t tag);
int16_t ImCopyTags(void* source, void* target);
int ImTagExists(void* image, uint16_t tag);
int ImGetTagSize(void* image, uint16_t tag);
int16_t ImGetOther(void* image, uint16_t key, void* buffer, uint16_t length);

int16_t GtTiffSizeof(uint16_t type, int16_t* size);
int16_t TfLock(TField* field, void** data);
int16_t TfUnlock(TField* field);
int16_t TfNuke(TField* field);
int16_t TFieldToBuf(TField* field, void* buffer, uint16_t capacity);
int16_t TFieldToHand(TField* field, uint32_t* handle);

uint16_t TfGetAsAWord(void* image, TField* field, int index);
uint16_t TfGetAsWord(void* image, TField* field);
uint32_t TfGetAsADWord(void* image, TField* field, int index);
uint32_t TfGetAsDWord(void* image, TField* field);
double TfGetAsDouble(void* image, TField* field);
uint16_t ImGetWord(void* image, uint16_t tag);
uint32_t ImGetDWord(void* image, uint16_t tag);
double ImGetDouble(void* image, uint16_t tag);
uint16_t ImGetaWord(void* image, uint16_t tag, int index);
uint32_t ImGetaDWord(void* image, uint16_t tag, int index);
uint16_t ImGetMaxWord(void* image, uint16_t tag);
uint32_t ImGetMaxDWord(void* image, uint16_t tag);
// Copies the whole value; at most capacity bytes (the capacity is ours: the
// value's size can be asked with ImGetTagSize).
int16_t ImGetLpStr(void* image, uint16_t tag, char* buffer, uint32_t capacity);
uint16_t IGExtraSamples(void* image);

int16_t DoubleToRat(double value, int32_t result[2]);
int16_t ImCalcDerivedValues(void* image);

int GetDexilImageResource(const void* blocks, int32_t length, uint16_t resourceId, void** data, int32_t* size);

int16_t ImMkGrayMap(int16_t photometric, uint16_t entries, void** map);
int16_t ImDisposeGrayMap(void* map);

} // extern "C"
