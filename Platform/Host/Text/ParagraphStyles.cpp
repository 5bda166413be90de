// The paragraph's justification (0x214) and hyphenation (0x22f) settings on
// the run style 0x21e, as the host's add-ins to that class: the host's text
// attributes write them through their reporters when a run style is built
// (Attributes/RunStyles.cpp), and the composer reads them once per
// paragraph. Nothing here is stored; the attributes they come from are,
// with their undo.
#include "Platform/Host/Text/ParagraphStyles.h"

#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/ZelImplementation.h"

#include <array>

namespace host {
namespace {

// Holds the values behind two interfaces of a run style: a three by three table of justification
// amounts and a set of hyphenation fields. Setters fill them while the style is built, and the
// getters hand back what was last written, or zeros, a false flag and an invalid language where
// nothing was. The two classes share no state. RegisterParagraphStyles puts both on the run-style
// class, so a caller reaches them by asking a run style for the interface.
class CJustificationStyle final : public CZelImplementation<IJustificationStyle> {
public:
    explicit CJustificationStyle(IZelUnknown* boss) : CZelImplementation(boss) {}
    void GetWordSpacing(double* minimum, double* desired, double* maximum) override
    {
        Get(kWordSpacing, minimum, desired, maximum);
    }
    void GetLetterSpacing(double* minimum, double* desired, double* maximum) override
    {
        Get(kLetterSpacing, minimum, desired, maximum);
    }
    void GetGlyphScaling(double* minimum, double* desired, double* maximum) override
    {
        Get(kGlyphScaling, minimum, desired, maximum);
    }
    void SetJustificationValue(int32_t means, int32_t value, double amount) override
    {
        // Both numbers become array indices below, so a pair outside the enums is dropped and the
        // table stays as it was. A means of 3, for example, lies past kGlyphScaling and would
        // index a fourth row that isn't there.
        if (means < kWordSpacing || means > kGlyphScaling || value < kMinimum || value > kMaximum)
            return;
        m_values[size_t(means)][size_t(value)] = amount;
    }
    // Both prices are a constant 0 whatever the arguments, so this object adds no cost of its own
    // to a line.
    double RaggedLinePrice(double, double) override { return 0; }
    double FitClassChangePrice(int32_t, int32_t, double) override { return 0; }

private:
    // Serves the three public getters, which pass fixed rows, so the index needs no check here. A
    // null pointer means the caller doesn't want that number.
    void Get(int32_t means, double* minimum, double* desired, double* maximum) const
    {
        const auto& t = m_values[size_t(means)];
        if (minimum)
            *minimum = t[kMinimum];
        if (desired)
            *desired = t[kDesired];
        if (maximum)
            *maximum = t[kMaximum];
    }

    // Indexed [means][value], so both enums have to stay within 0 to 2. The braces zero the table:
    // an amount nobody wrote reads as 0.
    std::array<std::array<double, 3>, 3> m_values{};
};

class CHyphenationStyle final : public CZelImplementation<IHyphenationStyle> {
public:
    explicit CHyphenationStyle(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetHyphenationMode() override { return m_mode; }
    double GetHyphenationZone() override { return m_zone; }
    int16_t GetConsecutiveLimit() override { return m_limit; }
    int16_t GetMinimumWordLength() override { return m_minimumWord; }
    int16_t GetAfterFirst() override { return m_afterFirst; }
    int16_t GetBeforeLast() override { return m_beforeLast; }
    double GetHyphenationWeight() override { return m_weight; }
    double GetLastWordWeight() override { return m_lastWordWeight; }
    bool16 GetHyphenateCapitals() override { return m_capitals; }
    UID GetLanguage() override { return m_language; }
    void SetHyphenationMode(int32_t value) override { m_mode = value; }
    void SetHyphenationZone(double value) override { m_zone = value; }
    void SetConsecutiveLimit(int16_t value) override { m_limit = value; }
    void SetMinimumWordLength(int16_t value) override { m_minimumWord = value; }
    void SetAfterFirst(int16_t value) override { m_afterFirst = value; }
    void SetBeforeLast(int16_t value) override { m_beforeLast = value; }
    void SetHyphenationWeight(double value) override { m_weight = value; }
    void SetLastWordWeight(double value) override { m_lastWordWeight = value; }
    // A nonzero value of another kind is stored as kTrue, so the getter can be compared with kTrue
    // directly.
    void SetHyphenateCapitals(bool16 value) override { m_capitals = value ? kTrue : kFalse; }
    void SetLanguage(UID value) override { m_language = value; }

private:
    int32_t m_mode = 0;
    double m_zone = 0;
    int16_t m_limit = 0, m_minimumWord = 0, m_afterFirst = 0, m_beforeLast = 0;
    double m_weight = 0, m_lastWordWeight = 0;
    bool16 m_capitals = kFalse;
    UID m_language = kInvalidUID;
};

} // namespace

void RegisterParagraphStyles(HostRegistrar& r)
{
    r.Implementation<CJustificationStyle>(kJustificationStyleImpl);
    r.Implementation<CHyphenationStyle>(kHyphenationStyleImpl);
    // Each interface ID is paired with the implementation ID its class was registered under above;
    // a new interface here needs both lines.
    r.AddIn(kRunStyleBoss, {{IJustificationStyle::kDefaultIID.Get(), kJustificationStyleImpl.Get()},
                            {IHyphenationStyle::kDefaultIID.Get(), kHyphenationStyleImpl.Get()}});
}

} // namespace host
