// What an object's text uses (0x217): the font families and their styles,
// the families not installed, and the paragraph and character styles, so
// that packaging, preflight and the font list can report them. The SDK base
// CTextReferences gathers them from the runs of text its subclass names
// (FirstTextRun, FollowingTextRun) once, until Invalidate.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

#include <vector>

class ITextModel;

class ITextReferences : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x217};
    virtual int32_t CountUsedFontFamilies() = 0;         // 3
    virtual UID GetUsedFontFamily(int32_t n) = 0;        // 4: kInvalidUID past the end
    // 5, 6: the styles used of family n (by name, "" for the family's own).
    virtual int32_t CountUsedFontVariants(int32_t family) = 0;
    virtual ZelString GetUsedFontVariant(int32_t family, int32_t n) = 0;
    virtual int32_t CountMissingFonts() = 0;             // 7: used families not installed
    virtual UID GetMissingFont(int32_t n) = 0;           // 8
    virtual int32_t CountUsedParaStyles() = 0;           // 9
    virtual UID GetUsedParaStyle(int32_t n) = 0;         // 10
    virtual int32_t CountUsedCharStyles() = 0;           // 11
    virtual UID GetUsedCharStyle(int32_t n) = 0;         // 12
    // 13, 14: swatches the text is coloured with (text has no colour
    // attribute in this host yet: none).
    virtual int32_t CountUsedColors() = 0;
    virtual UID GetUsedColor(int32_t n) = 0;
    virtual void Invalidate() = 0;                       // 15: gathered again when next asked
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    // 18: the story whose text is reported, one reference; null for none.
    virtual ITextModel* QueryTextModel() = 0;
    // 19, 20: the runs of text to report: the first (its start into start)
    // and each one after, their lengths; 0 when there are no more.
    virtual int32_t FirstTextRun(int32_t& start) = 0;
    virtual int32_t FollowingTextRun(int32_t& start) = 0;

protected:
    ~ITextReferences() = default;
};

// The SDK base: each run is read by stretches where both the character and
// the paragraph strand's runs hold, so a run costs its stretches.
class CTextReferences : public CZelImplementation<ITextReferences> {
public:
    explicit CTextReferences(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t CountUsedFontFamilies() override { return Count(Gathered().families); }
    UID GetUsedFontFamily(int32_t n) override { return At(Gathered().families, n); }
    int32_t CountUsedFontVariants(int32_t family) override;
    ZelString GetUsedFontVariant(int32_t family, int32_t n) override;
    int32_t CountMissingFonts() override { return Count(Gathered().missing); }
    UID GetMissingFont(int32_t n) override { return At(Gathered().missing, n); }
    int32_t CountUsedParaStyles() override { return Count(Gathered().paraStyles); }
    UID GetUsedParaStyle(int32_t n) override { return At(Gathered().paraStyles, n); }
    int32_t CountUsedCharStyles() override { return Count(Gathered().charStyles); }
    UID GetUsedCharStyle(int32_t n) override { return At(Gathered().charStyles, n); }
    int32_t CountUsedColors() override { return 0; }
    UID GetUsedColor(int32_t) override { return kInvalidUID; }
    void Invalidate() override { m_valid = false; }

private:
    struct Used {
        std::vector<UID> families;                 // in order of first use
        std::vector<std::vector<ZelString>> variants; // per family
        std::vector<UID> missing;
        std::vector<UID> paraStyles, charStyles;
    };
    const Used& Gathered();
    static int32_t Count(const std::vector<UID>& v) { return int32_t(v.size()); }
    static UID At(const std::vector<UID>& v, int32_t n)
    {
        return n >= 0 && n < int32_t(v.size()) ? v[size_t(n)] : kInvalidUID;
    }

    Used m_used;
    bool m_valid = false;
};
