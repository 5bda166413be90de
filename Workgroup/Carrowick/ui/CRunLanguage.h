// The language of Carrowick's texts. The locale is per thread: the worker
// sets the application's language before it builds texts, so both threads
// read the same language.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kLanguageEnglish = 10;
constexpr uint32_t kLocaleEnglish = 1033;

// The Windows language identifier of a language index; 1033 for an index
// without one of its own.
uint32_t LocaleOfLanguage(int32_t index);

// The calling thread's locale (1033 until set).
uint32_t ThreadLocale();
void SetThreadLocale(uint32_t locale);

class CRunSetLocalizedResourceMi {
public:
    virtual ~CRunSetLocalizedResourceMi() = default;
    virtual void Load() {}
    // Case-insensitive language code of a workflow file ("fra") to its
    // index, applied; unknown and empty codes give English.
    virtual int32_t SetLanguageCode(const std::string& code);
    virtual void SetLanguage(int32_t index);
    virtual void BeforeApply() {}
    virtual void ApplyLanguage(int32_t index) = 0;

    int32_t Language() const { return m_language; }

protected:
    int32_t m_language = kLanguageEnglish;
};

class CRunSetLocalizedResourceMd : public CRunSetLocalizedResourceMi {
public:
    void ApplyLanguage(int32_t index) override { SetThreadLocale(LocaleOfLanguage(index)); }
};
