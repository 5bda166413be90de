// Image import and export formats: the host finds readers under service
// 0x1701 and writers under service 0x1702 in its service registry and
// drives them through 0x1703-0x1706. Pixels cross as RowRequest records
// into or out of buffers the host owns; everything else crosses as keyed
// attributes in an IImageAttributeList (class 0x1706), which the format
// copies into or out of.
#pragma once

#include "Platform/Public/IZelStream.h"
#include "Platform/Public/WBaseResourceAccess.h"

#include <cstdint>
#include <vector>

constexpr ServiceID kImageReadFormatService{0x1701};
constexpr ServiceID kImageWriteFormatService{0x1702};
constexpr ClassID kImageAttributesBoss{0x1706};

// Attribute keys. Sizes are in bytes; 32-bit values are native order.
enum ImageAttributeKey : int32_t {
    kImageWidthAttr = 100,         // 4
    kImageHeightAttr = 101,        // 4
    kImageBitsAttr = 102,          // 4: bits per sample
    kImageColorSpaceAttr = 103,    // 4: a colour-space code below
    kImageSamplesAttr = 106,       // 4: samples per pixel, extra samples included
    kImageXResolutionAttr = 108,   // 4: 16.16 fixed point, pixels per inch
    kImageYResolutionAttr = 109,   // 4
    kImageLayoutAttr = 110,        // 4: 1 samples interleaved, 2 one plane per sample
    kImagePaletteAttr = 111,       // entries (gray) or entries x 3 bytes
    kImageClipPathAttr = 117,
    kImageXClipUnitsAttr = 118,    // 4
    kImageYClipUnitsAttr = 119,    // 4
    kImageProxyAttr = 120,         // 2
    kImageIDAttr = 121,
    kImageICCProfileAttr = 122,
    kImageWhiteIsZeroAttr = 123,   // 1
    kImageAlphaKindAttr = 124,     // 4: 1 associated, 2 unassociated
    kImageResourcesAttr = 128,
    kImageAlphaIndexAttr = 129,    // 1 from readers, 4 to writers (low byte)
    kImageTextTagBase = 0x17000000 // + tag number: other text tags, as stored
};

// Colour-space codes (attribute 103) and their colour components.
enum ImageColorSpace : int32_t {
    kImageGray = 1,
    kImageRGB = 2,
    kImageCMYK = 4,
    kImageLab = 8,
    kImageSeparation1 = 32, // 32 << (inks - 1) for 1 to 8 inks
    kImageSeparation8 = 4096,
};

// Components of a colour-space code; 0 for a code that is none of them.
inline int32_t ImageColorComponents(int32_t space)
{
    switch (space) {
    case kImageGray: return 1;
    case kImageRGB:
    case kImageLab: return 3;
    case kImageCMYK: return 4;
    default:
        for (int32_t inks = 1; inks <= 8; ++inks)
            if (space == kImageSeparation1 << (inks - 1))
                return inks;
        return 0;
    }
}

// The host's request for rows (seven 32-bit fields). The data pointer is a
// handle in 32-bit form on the wire; in process it is the buffer itself.
struct RowRequest {
    uint8_t* data = nullptr;  // first row
    int32_t firstRow = 0;
    int32_t firstColumn = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t rowBytes = 0;     // distance from one row to the next
    int32_t plane = 0;        // sample index, for one plane per sample
};

// A 16-bit clipboard flavor of image formats.
constexpr int16_t kTIFFExternalFlavor = 0x2a01;
constexpr WidgetID kInvalidWidgetID{0};

class IImageAttributeList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1707};
    // 3: stores a copy of size bytes under the key (replacing one there);
    // flag 1 marks data kept as the file had it (texts, profiles).
    virtual void SetAttribute(int32_t key, uint32_t size, const void* data, int32_t flag) = 0;
    virtual uint32_t GetAttributeSize(int32_t key) = 0;                 // 4: 0 when missing
    // 5: copies the attribute into destination (GetAttributeSize bytes);
    // kFalse, nothing written, when it is missing.
    virtual bool16 GetAttribute(int32_t key, void* destination) = 0;
    virtual bool16 HasAttribute(int32_t key) = 0;                        // 6
    virtual int32_t GetAttributeFlag(int32_t key) = 0;                   // 7
    // 8: the keys in ascending order.
    virtual void GetKeys(std::vector<int32_t>& keys) = 0;
    virtual void Clear() = 0;                                            // 9

protected:
    ~IImageAttributeList() = default;
};

// What an exporter reads rows from (the host's image, or a plug-in's pixels).
class IImageRowSource : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfeb0};
    // 3: writes the requested rows at the request's data pointer; kFalse when
    // it cannot.
    virtual bool16 FillRows(RowRequest* request) = 0;

protected:
    ~IImageRowSource() = default;
};

class IImageReadFormatInfo : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1703};
    virtual void GetFileTypes(std::vector<uint32_t>& types) = 0;             // 3: appends
    virtual void GetFileExtensions(std::vector<ZelString>& extensions) = 0;  // 4: appends
    virtual void GetFormatName(ZelString& name) = 0;                         // 5: appends
    virtual void GetExternalFlavors(std::vector<int16_t>& flavors) = 0;      // 6: appends
    virtual bool16 CanReadFileType(uint32_t type) = 0;                       // 7
    virtual bool16 CanReadExtension(const ZelString& extension) = 0;         // 8
    virtual bool16 CanReadFlavor(int16_t flavor) = 0;                        // 9
    virtual void Reserved10(int32_t, void*) {}
    virtual WidgetID GetOptionsDialogID() = 0;                               // 11
    virtual void Reserved12(int32_t, void*) {}

protected:
    ~IImageReadFormatInfo() = default;
};

class IImageReadFormat : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1704};
    // 3: reads the image's header from the stream's current position.
    virtual bool16 Open(IZelStream* stream) = 0;
    // 4: sets the image's attributes; kFalse, nothing set, when not open.
    virtual bool16 GetImageInfo(IImageAttributeList* attributes) = 0;
    virtual bool16 Close() = 0;                                              // 5
    // 6: whether the stream holds this format; the position is unchanged.
    virtual bool16 CanRead(IZelStream* stream) = 0;
    // 7: kind 1 asks for a resolution in pixels per inch (*value; 0x7FFFFFFF:
    // the file's own); true when the format chose an image for it, and
    // *value is then its resolution. The attributes change with the image.
    virtual bool16 NegotiateResolution(int32_t kind, uint32_t* value) = 0;
    virtual bool16 ReadRows(RowRequest* request) = 0;                        // 8
    virtual IZelStream* GetStream() = 0;                                     // 9: no reference added

protected:
    ~IImageReadFormat() = default;
};

// The 22-byte colour-space support record of IImageWriteFormatInfo.
struct ImageColorSpaceSupport {
    uint8_t bytes[22] = {};
};

class IImageWriteFormatInfo : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1705};
    virtual uint32_t GetFileType() = 0;                                      // 3
    virtual uint32_t GetFileCreator() = 0;                                   // 4
    virtual void GetFileExtensions(ZelString& extension) = 0;                // 5: appends
    virtual void GetFormatName(ZelString& name) = 0;                         // 6: sets
    // 7: fills the record; whether images of that code can be written.
    virtual bool16 GetColorSpaceSupport(int32_t space, ImageColorSpaceSupport* support) = 0;
    virtual int32_t Reserved8() { return -1; }
    virtual int32_t Reserved9() { return -1; }
    virtual int32_t Reserved10() { return 0; }
    virtual WidgetID GetOptionsDialogID() = 0;                               // 11

protected:
    ~IImageWriteFormatInfo() = default;
};

class IImageWriteFormat : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1706};
    // 3: takes the image's attributes; needs a successful Open first.
    virtual bool16 Setup(IImageAttributeList* attributes) = 0;
    virtual bool16 Open(IZelStream* stream) = 0;                             // 4
    // 5: ends the file; kFalse when anything failed, the rows included (the
    // stream then holds no complete image).
    virtual bool16 Close() = 0;
    virtual bool16 CanWrite(int32_t a, int32_t b) = 0;                       // 6
    virtual bool16 WriteRows(IImageRowSource* source) = 0;                   // 7
    virtual IZelStream* GetStream() = 0;                                     // 8: no reference added

protected:
    ~IImageWriteFormat() = default;
};

// The import filter manager (class 0x170e): the reader of a stream's format.
constexpr ClassID kImageFilterManagerBoss{0x170e};

class IImageFilterManager : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x170e};
    // 3: a new reader (IImageReadFormat; its boss answers
    // IImageReadFormatInfo) of the first format among the providers of
    // service 0x1701 that takes the stream, whose position is unchanged;
    // null when none does.
    virtual IImageReadFormat* QueryFilterFor(IZelStream* stream) = 0;

protected:
    ~IImageFilterManager() = default;
};

// Host utility (0xfeb3, on the utilities boss): writing image files.
class IImageExportUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfeb3};
    // 3: writes the image (attributes 100-110 at least, rows from source)
    // through the export format of class `format` into a temporary file
    // beside `file`, renamed over it only when every step succeeded. kFalse
    // otherwise: nothing stands under the file's name that was not there
    // before; the format may have set the global error code.
    virtual bool16 ExportImage(ClassID format, IImageAttributeList* attributes, IImageRowSource* source,
                               const SysFile& file) = 0;

protected:
    ~IImageExportUtils() = default;
};

// The JPEG export filter (class 0x1d02): the host's JPEG export format
// (gray or RGB of 8 bits) with its settings below; the format's own class
// 0x1707 writes as a filter left at its first settings.
constexpr ClassID kJPEGExportFilterBoss{0x1d02};

class IJPEGSettings : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1d01};
    enum FormatMethod : int32_t { kBaseline = 0, kProgressive = 2 };
    static constexpr int32_t kMaxQuality = 9;
    // 3: 0 (smallest files) to kMaxQuality (best pictures); 8 at first.
    // Values outside that range change nothing. Read by WriteRows.
    virtual void SetQuality(int32_t quality) = 0;
    virtual int32_t GetQuality() = 0;                  // 4
    // 5: kBaseline (at first) or kProgressive; any other value changes nothing.
    virtual void SetFormatMethod(int32_t method) = 0;
    virtual int32_t GetFormatMethod() = 0;             // 6

protected:
    ~IJPEGSettings() = default;
};

// The GIF export filter (class 0x3b02): IImageWriteFormat and
// IImageWriteFormatInfo over palette images (attribute 103 RGB, 102 8 bits,
// 106 one sample, the palette index, or two: the index then a mask byte
// where 0 is transparent; 111 the palette, 3 bytes an entry, 1 to 256
// entries), and its settings below.
constexpr ClassID kGIFExportFilterBoss{0x3b02};

class IGIFSettings : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x3b01};
    virtual void SetInterlaced(bool16 interlaced) = 0; // 3: before WriteRows
    virtual bool16 GetInterlaced() = 0;               // 4: kFalse at first

protected:
    ~IGIFSettings() = default;
};
