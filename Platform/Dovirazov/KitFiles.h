// The kit's file objects that hold no words of their own: the kit context,
// the phonetic environment (a file of ours naming the language code), the
// compound rules (an affix file) and the lexicons (word lists). Each is
// opened from a path in the Windows form; a zero-length lexicon or affix
// file opens as an empty one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace dvz {

struct KitContext {
    int32_t parameterA = 0; // as created (8 and 24); kept for the record
    int32_t parameterB = 0;
};
std::unique_ptr<KitContext> CreateContext(int32_t a, int32_t b);

// "DOVIRAZOV PHONETICS 1", then "language <code>", one per line.
class PhoneticEnvironment {
public:
    static std::unique_ptr<PhoneticEnvironment> Open(const std::string& path);
    int32_t LanguageCode() const { return m_code; }
    static std::string Contents(int32_t languageCode);

private:
    int32_t m_code = 0;
};

// A word list (LEX) or affix rules (CLX) for the speller: the native path
// and the encoding the affix file declares.
class LexiconFile {
public:
    static std::unique_ptr<LexiconFile> Open(const std::string& path);
    const std::string& NativePath() const { return m_native; }
    const std::string& Path() const { return m_path; }
    bool IsEmpty() const { return m_empty; }
    // The encoding an affix file names on its SET line ("ISO8859-1" without one).
    const std::string& Encoding() const { return m_encoding; }
    int32_t LanguageCode() const { return 0; } // these files carry none

private:
    std::string m_path;
    std::string m_native;
    std::string m_encoding = "ISO8859-1";
    bool m_empty = false;
};

} // namespace dvz
