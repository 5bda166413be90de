// Placing files into the front document. The place options (0xe15) are what
// a place dialog offers; the session workspace keeps one set as the place
// preferences. The place utility (0x7310, on the utilities boss) takes a
// file to place: into the selected frame when the preferences say to
// replace the selected item and one frame is selected, else into the place
// cursor, where it stays loaded until the user clicks it into the layout.
// The file-type registry (class 0x7301, 0x7308) names the file-name
// extensions that the host's importers accept.
#pragma once

#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelImplementation.h"

#include <vector>

struct PlaceFileOptions {
    bool16 showImportOptions = kFalse;
    bool16 retainFormat = kTrue;
    bool16 convertQuotes = kTrue;
    bool16 replaceSelectedItem = kFalse;
    bool16 applyCharacterGrid = kFalse;
    bool operator==(const PlaceFileOptions&) const = default;
};

class IPlaceOptionsData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xe15};
    virtual PlaceFileOptions Get() = 0;                    // 3
    virtual void Set(const PlaceFileOptions& options) = 0; // 4

protected:
    ~IPlaceOptionsData() = default;
};

// The host's plain implementation of the options, for a plug-in's dialog.
constexpr ImplementationID kPlaceOptionsDataImpl{0xe22};

class IPlaceUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7310};
    enum UIChoice : int32_t { kPlaceWithoutOptions = 1, kPlaceShowingImportOptions = 2 };
    // 3: 0 when the file was placed or loaded into the place cursor; -1 with
    // no front document, or when the file is not there.
    virtual int32_t PlaceFile(const SysFile& file, int32_t uiChoice) = 0;
    // 4: the file in the place cursor and the UI choice it came with; kFalse
    // when the cursor is empty.
    virtual bool16 GetLoadedFile(SysFile* file, int32_t* uiChoice) = 0;
    virtual void ClearLoadedFile() = 0; // 5

protected:
    ~IPlaceUtils() = default;
};

constexpr ClassID kFileTypeRegistryBoss{0x7301};

class IFileTypeRegistry : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7308};
    // 3: appends the extensions (without the dot) that some importer reads.
    virtual void GetImportExtensions(std::vector<ZelString>& extensions) = 0;

protected:
    ~IFileTypeRegistry() = default;
};
