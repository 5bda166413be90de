// The host utilities under the linguistic services: normalisation (0x28a)
// and the word-character test (0x284) over ICU, and the folders and
// listings of dictionaries (0xfec0) over the Win32 layer's files.
#pragma once

#include "Platform/Public/ILinguisticUtils.h"
#include "Platform/Public/ZelImplementation.h"

namespace host {

class CTextNormalizer : public CZelImplementation<ITextNormalizer> {
public:
    explicit CTextNormalizer(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Normalize(const WideString& text, WideString& out, const NormalizationOptions& options) override;
    bool16 IsFontIndependentChar(uint32_t c) override;
    int32_t ScaleText(ITextModel* story, int32_t start, int32_t length, double xFactor, double yFactor, int32_t flags,
                      Compound_Undo* undo) override;
    int32_t CollectOwnedItems(ITextModel* story, int32_t start, int32_t length,
                              std::vector<OwnedItemData>* out) override;
};

class CWordCharacters : public CZelImplementation<IWordCharacters> {
public:
    explicit CWordCharacters(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 IsWordCharacter(char32_t c) override;
};

class CFileUtilities : public CZelImplementation<IFileUtilities> {
public:
    explicit CFileUtilities(IZelUnknown* boss) : CZelImplementation(boss) {}
    void GetAppFolder(ZelString& folder) override;
    void GetUserDictionariesFolder(ZelString& folder) override;
    bool16 FileExists(const ZelString& path) override;
    bool16 ListFiles(const ZelString& folder, const ZelString& pattern, std::vector<ZelString>& names) override;
};

} // namespace host
