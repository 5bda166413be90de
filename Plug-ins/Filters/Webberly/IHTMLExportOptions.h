// The HTML export options (IID 0x13903) as they sit on the session
// workspace (the application defaults) and on each document's workspace,
// and the free-standing copy (IID 0x13904) that the Set HTML Export Options
// command carries.
//
// Pointer arguments are copied; a null one, or an integer outside its
// option's valid set, changes nothing. Getters return pointers that stay the
// object's (null when unset). Page indices count from 0; a page setter past
// the end grows the record list first.
#pragma once

#include "Plug-ins/Filters/Webberly/HTMLColor.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

// Declares the ids of the HTML export plug-in and two abstract interfaces over the same set of
// options. IHTMLExportOptions is the live set, and IHTMLExportOptionsData carries values on their
// way to it together with the workspace they are meant for. Both split into options for the whole
// export and records for single pages reached by index. They look alike but differ in method
// positions and in what some getters answer, so one cannot stand in for the other.
constexpr PluginID kWebberlyPlugInID{0x13901};

// A number is unique only within its kind of id: 0x13901 is both the plug-in and this class, and
// 0x13909 is both a class and an implementation. A new id has to be checked against others of the
// same kind.
constexpr ClassID kHTMLExportProviderBoss{0x13901};
constexpr ClassID kSetHTMLExportOptionsCmdBoss{0x13905};
constexpr ClassID kHTMLConversionProviderBoss{0x13909};

constexpr ImplementationID kHTMLApplicationExportOptionsImpl{0x1390a};
constexpr ImplementationID kHTMLDocumentExportOptionsImpl{0x1390b};
constexpr ImplementationID kHTMLExportOptionsDataImpl{0x1390c};
constexpr ImplementationID kSetHTMLExportOptionsCmdImpl{0x1390d};
constexpr ImplementationID kHTMLConversionProviderImpl{0x13911};
// The implementation the options name when they mark themselves changed.
constexpr ImplementationID kHTMLExportOptionsDirtyImpl{0x13909};
// Stored document options of the earlier format (no encoding).
constexpr ImplementationID kHTMLEarlierStoredOptionsImpl{0x4610b};

// The number after each method is its position in the interface, counting on from the base's own.
// Callers compiled against this order call by position, so inserting, removing or moving a method
// sends them to the wrong one unless they are rebuilt. The setters hold 3 to 32, one action holds
// 33 and the getters follow from 34.
class IHTMLExportOptions : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x13903};
    using RGB = webberly::RGBColor16;

    // The mode decides which paths matter: a single export uses the output file, a multiple one
    // the file of each exported page.
    virtual void SetExportMode(int32_t mode) = 0;                          // 3
    // Because null changes nothing, passing it does not clear a file set earlier. With two
    // records, index 4 first grows the list so that it reaches records 0 to 4.
    virtual void SetPageFile(int32_t index, const SysFile* file) = 0;      // 4
    virtual void SetOutputFile(const SysFile* file) = 0;                   // 5
    virtual void SetPageTitle(int32_t index, const ZelString* title) = 0;  // 6
    virtual void SetTitle(const ZelString* title) = 0;                     // 7
    virtual void SetPageExport(int32_t index, int32_t value) = 0;          // 8
    // Kinds 13 and 14 need a companion value, a colour for 13 and an image for 14. Setting the
    // kind alone is not enough for GetBackgroundKind to report it.
    virtual void SetBackgroundKind(int32_t index, int32_t kind) = 0;       // 9
    virtual void SetBackgroundColor(int32_t index, const RGB* color) = 0;  // 10
    virtual void SetBackgroundImage(int32_t index, const SysFile* file) = 0; // 11
    // Kind 16 depends on SetTextColor in the same way as background kind 13 depends on its colour.
    virtual void SetTextColorKind(int32_t index, int32_t kind) = 0;        // 12
    virtual void SetTextColor(int32_t index, const RGB* color) = 0;        // 13
    virtual void SetPageCount(int32_t count) = 0;                          // 14
    // Covers in one call what the single page setters do for one record. The rule for null and
    // invalid arguments holds for each value, so a null title leaves the old title while the other
    // values can still change. The first two arguments are both int32_t, and swapping them
    // compiles without complaint.
    virtual void SetPage(int32_t index, int32_t pageExport, const SysFile* file, const ZelString* title,
                         int32_t backgroundKind, const RGB* backgroundColor, const SysFile* backgroundImage,
                         int32_t textColorKind, const RGB* textColor) = 0; // 15
    // From here on the options apply to the whole export and take no page index. The setters
    // return nothing, so a refused value shows only when the getter still gives the old one.
    virtual void SetPositioningMode(int32_t value) = 0;                    // 16
    virtual void SetMaintainMargins(int32_t value) = 0;                    // 17
    virtual void SetImageFormat(int32_t value) = 0;                        // 18
    virtual void SetUseImagesSubFolder(int32_t value) = 0;                 // 19
    virtual void SetImagesFolder(const SysFile* folder) = 0;               // 20
    virtual void SetNavigationBar(int32_t value) = 0;                      // 21
    virtual void SetGIFPalette(int32_t value) = 0;                         // 22
    virtual void SetColorDepth(int32_t value) = 0;                         // 23
    virtual void SetJPEGQuality(int32_t value) = 0;                        // 24
    virtual void SetReservedChoice(int32_t value) = 0;                     // 25
    virtual void SetGIFInterlace(int32_t value) = 0;                       // 26
    virtual void SetJPEGFormatMethod(int32_t value) = 0;                   // 27
    virtual void SetViewInBrowser(int32_t value) = 0;                      // 28
    virtual void SetBrowser(const ZelString* browser) = 0;                 // 29
    // The index picks one of three places, 0 to 2. The list does not grow as the page records do.
    virtual void SetBrowserListEntry(int32_t index, const ZelString* browser) = 0; // 30
    virtual void SetNonStandardText(int32_t value) = 0;                    // 31
    // Stored options of the earlier format carry no encoding, so for those documents the value has
    // to come from somewhere other than the stored data.
    virtual void SetEncoding(int32_t value) = 0;                           // 32
    // 33: removes the files an export of these options writes (single: the
    // output file; multiple: each exported page's file).
    virtual void DeleteOutputFiles() = 0;
    // The getters are not const, so the options cannot be read through a pointer or reference to
    // const.
    virtual int32_t GetExportMode() = 0;                                   // 34
    // Null means no file is set, so test the result before using it. The caller must not delete
    // it.
    virtual const SysFile* GetPageFile(int32_t index) = 0;                 // 35
    virtual const SysFile* GetOutputFile() = 0;                            // 36
    virtual const ZelString* GetPageTitle(int32_t index) = 0;              // 37
    virtual const ZelString* GetTitle() = 0;                               // 38
    // Valid page indices run from 0 to this count less one. Reading past the end does not add
    // records; only the setters do.
    virtual int32_t GetPageCount() = 0;                                    // 39
    // An index past the end gives 3 and no error, so compare the index with GetPageCount to know
    // whether a record is really there.
    virtual int32_t GetPageExport(int32_t index) = 0;                      // 40: 3 outside
    // The answer is already matched against the companion value: a caller that sees 13 can count
    // on a colour from GetBackgroundColor, and one that sees 14 on an image.
    virtual int32_t GetBackgroundKind(int32_t index) = 0;                  // 41: 13/14 only with a colour/image
    virtual const RGB* GetBackgroundColor(int32_t index) = 0;              // 42
    virtual const SysFile* GetBackgroundImage(int32_t index) = 0;          // 43
    // A result of 16 likewise means that GetTextColor has a colour to return.
    virtual int32_t GetTextColorKind(int32_t index) = 0;                   // 44: 16 only with a colour
    virtual const RGB* GetTextColor(int32_t index) = 0;                    // 45
    virtual int32_t GetPositioningMode() = 0;                              // 46
    virtual int32_t GetMaintainMargins() = 0;                              // 47
    virtual int32_t GetImageFormat() = 0;                                  // 48
    virtual int32_t GetUseImagesSubFolder() = 0;                           // 49
    virtual const SysFile* GetImagesFolder() = 0;                          // 50
    virtual int32_t GetNavigationBar() = 0;                                // 51
    virtual int32_t GetGIFPalette() = 0;                                   // 52
    virtual int32_t GetColorDepth() = 0;                                   // 53
    virtual int32_t GetJPEGQuality() = 0;                                  // 54
    virtual int32_t GetReservedChoice() = 0;                               // 55
    virtual int32_t GetGIFInterlace() = 0;                                 // 56
    virtual int32_t GetJPEGFormatMethod() = 0;                             // 57
    virtual int32_t GetViewInBrowser() = 0;                                // 58
    virtual const ZelString* GetBrowser() = 0;                             // 59
    virtual const ZelString* GetBrowserListEntry(int32_t index) = 0;       // 60: null outside 0..2
    virtual int32_t GetNonStandardText() = 0;                              // 61
    virtual int32_t GetEncoding() = 0;                                     // 62

protected:
    // Protected and not virtual: deleting through an interface pointer does not compile, so a
    // holder cannot destroy the object that way.
    ~IHTMLExportOptions() = default;
};

// The free-standing copy: the same setters (no naming of page files, nothing
// marked changed), a target workspace and the raw page values.
class IHTMLExportOptionsData : public IZelUnknown {
public:
    // Setters 3 to 32 match the live options in order, but 33 and 34 are different methods here,
    // which moves the getters along. A pointer to one interface must never be cast to the other;
    // query for the IID instead.
    static constexpr ZelIID kDefaultIID{0x13904};
    using RGB = webberly::RGBColor16;

    virtual void SetExportMode(int32_t mode) = 0;                          // 3
    virtual void SetPageFile(int32_t index, const SysFile* file) = 0;      // 4
    virtual void SetOutputFile(const SysFile* file) = 0;                   // 5
    virtual void SetPageTitle(int32_t index, const ZelString* title) = 0;  // 6
    virtual void SetTitle(const ZelString* title) = 0;                     // 7
    virtual void SetPageExport(int32_t index, int32_t value) = 0;          // 8
    virtual void SetBackgroundKind(int32_t index, int32_t kind) = 0;       // 9
    virtual void SetBackgroundColor(int32_t index, const RGB* color) = 0;  // 10
    virtual void SetBackgroundImage(int32_t index, const SysFile* file) = 0; // 11
    virtual void SetTextColorKind(int32_t index, int32_t kind) = 0;        // 12
    virtual void SetTextColor(int32_t index, const RGB* color) = 0;        // 13
    // Growing from two records to five adds records 2, 3 and 4, whose integers read 0 and whose
    // pointers read null until they are set.
    virtual void SetPageCount(int32_t count) = 0;                          // 14: new records all 0, unset
    virtual void SetPage(int32_t index, int32_t pageExport, const SysFile* file, const ZelString* title,
                         int32_t backgroundKind, const RGB* backgroundColor, const SysFile* backgroundImage,
                         int32_t textColorKind, const RGB* textColor) = 0; // 15
    virtual void SetPositioningMode(int32_t value) = 0;                    // 16
    virtual void SetMaintainMargins(int32_t value) = 0;                    // 17
    virtual void SetImageFormat(int32_t value) = 0;                        // 18
    virtual void SetUseImagesSubFolder(int32_t value) = 0;                 // 19
    virtual void SetImagesFolder(const SysFile* folder) = 0;               // 20
    virtual void SetNavigationBar(int32_t value) = 0;                      // 21
    virtual void SetGIFPalette(int32_t value) = 0;                         // 22
    virtual void SetColorDepth(int32_t value) = 0;                         // 23
    virtual void SetJPEGQuality(int32_t value) = 0;                        // 24
    virtual void SetReservedChoice(int32_t value) = 0;                     // 25
    virtual void SetGIFInterlace(int32_t value) = 0;                       // 26
    virtual void SetJPEGFormatMethod(int32_t value) = 0;                   // 27
    virtual void SetViewInBrowser(int32_t value) = 0;                      // 28
    virtual void SetBrowser(const ZelString* browser) = 0;                 // 29
    virtual void SetBrowserListEntry(int32_t index, const ZelString* browser) = 0; // 30
    virtual void SetNonStandardText(int32_t value) = 0;                    // 31
    virtual void SetEncoding(int32_t value) = 0;                           // 32
    // 33: the workspace whose options the command changes; no database or
    // an invalid UID: the application's.
    virtual void SetTargetWorkspace(const UIDRef& target) = 0;
    // The source is another free-standing copy. The live options are an unrelated type, so taking
    // their values over means reading their getters and calling the setters here. The pointer is
    // not const because the getters are not.
    virtual void CopyFrom(IHTMLExportOptionsData* other) = 0;              // 34
    // One position later than in IHTMLExportOptions, and the same holds for the getters down to
    // GetNonStandardText.
    virtual int32_t GetExportMode() = 0;                                   // 35
    virtual const SysFile* GetPageFile(int32_t index) = 0;                 // 36
    virtual const SysFile* GetOutputFile() = 0;                            // 37
    virtual const ZelString* GetPageTitle(int32_t index) = 0;              // 38
    virtual const ZelString* GetTitle() = 0;                               // 39
    virtual int32_t GetPageCount() = 0;                                    // 40
    // The live options answer 3 for a missing record, so code that reads both interfaces cannot
    // share one test for it.
    virtual int32_t GetPageExport(int32_t index) = 0;                      // 41: 0 outside
    // Nothing is matched against the companion value here. After SetBackgroundKind(0, 13) with no
    // colour given, this returns 13 while GetBackgroundColor returns null, so a caller has to test
    // the pointer as well.
    virtual int32_t GetBackgroundKind(int32_t index) = 0;                  // 42: as stored
    virtual const RGB* GetBackgroundColor(int32_t index) = 0;              // 43
    virtual const SysFile* GetBackgroundImage(int32_t index) = 0;          // 44
    // A stored 16 comes back even when no text colour is set, so GetTextColor still needs its null
    // test.
    virtual int32_t GetTextColorKind(int32_t index) = 0;                   // 45: as stored
    virtual const RGB* GetTextColor(int32_t index) = 0;                    // 46
    virtual int32_t GetPositioningMode() = 0;                              // 47
    virtual int32_t GetMaintainMargins() = 0;                              // 48
    virtual int32_t GetImageFormat() = 0;                                  // 49
    virtual int32_t GetUseImagesSubFolder() = 0;                           // 50
    virtual const SysFile* GetImagesFolder() = 0;                          // 51
    virtual int32_t GetNavigationBar() = 0;                                // 52
    virtual int32_t GetGIFPalette() = 0;                                   // 53
    virtual int32_t GetColorDepth() = 0;                                   // 54
    virtual int32_t GetJPEGQuality() = 0;                                  // 55
    virtual int32_t GetReservedChoice() = 0;                               // 56
    virtual int32_t GetGIFInterlace() = 0;                                 // 57
    virtual int32_t GetJPEGFormatMethod() = 0;                             // 58
    virtual int32_t GetViewInBrowser() = 0;                                // 59
    virtual const ZelString* GetBrowser() = 0;                             // 60
    virtual const ZelString* GetBrowserListEntry(int32_t index) = 0;       // 61
    virtual int32_t GetNonStandardText() = 0;                              // 62
    // Returned by value, unlike the files, titles and colours, so the result does not depend on
    // the object staying alive.
    virtual UIDRef GetTargetWorkspace() = 0;                               // 63
    // Two positions after its place in the live options, because GetTargetWorkspace comes in
    // before it.
    virtual int32_t GetEncoding() = 0;                                     // 64

protected:
    ~IHTMLExportOptionsData() = default;
};
