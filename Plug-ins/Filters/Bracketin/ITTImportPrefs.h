// The tagged-text import options, kept on the session workspace.
#pragma once

#include "Platform/Public/ZelImplementation.h"

class ITTImportPrefs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8a0a};
    // The conflict policy: when a style of the file has the name of one of
    // the document, 0 the document's definition wins, 1 the file's.
    enum : int32_t { kDocumentDefinitionWins = 0, kFileDefinitionWins = 1 };
    // The problem tags: 0 shows their list at the end of an import, 1 not.
    enum : int32_t { kShowProblemTags = 0, kHideProblemTags = 1 };

    virtual void SetProblemTagsSetting(int32_t value) = 0; // 3
    virtual void SetConflictPolicy(int32_t value) = 0;     // 4
    virtual void SetThirdValue(int32_t value) = 0;         // 5: held, never stored
    virtual int32_t GetProblemTagsSetting() = 0;           // 6
    virtual int32_t GetConflictPolicy() = 0;               // 7
    virtual int32_t GetThirdValue() = 0;                   // 8

protected:
    ~ITTImportPrefs() = default;
};
