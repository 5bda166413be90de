// 0x7fdf0 (host-private), on the run style 0x21e: the run's character
// settings beyond its font, written by the host from the attributes in
// force, for the composer's shaping and placement: capitals (cCase 0x1b11),
// the kerning value (cKerning 0x1b13) and pair-kerning method (cAutoPairKern
// 0x1b07), the baseline shift (cBaselineShift 0x1b10) and the CJK character
// alignment (cHang 0x1b3e).
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/IZelUnknown.h"

#include <cstdint>

class IRunCharacterStyle : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fdf0};
    // The kerning value that asks for the method's own pairs.
    static constexpr double kAutomaticKerning = 1e8;

    // 3: 0 normal, 1 small capitals, 2 all capitals, 3 capitals to small
    // capitals (0 until set).
    virtual int32_t GetCapitalization() = 0;
    // 4: ems between each character and the next; kAutomaticKerning (until
    // set) lets the kerning method kern the pairs.
    virtual double GetKerning() = 0;
    // 5: the pair-kerning method's class; kInvalidClass (until set) is the
    // font's own kerning, class 0x3e64.
    virtual ClassID GetKerningMethod() = 0;
    // 6: points the run is raised above the baseline (negative lowers it).
    virtual double GetBaselineShift() = 0;
    // 7: which part of a CJK glyph sits on the line: 0 the Roman baseline,
    // 1 the em box's centre, 2 its bottom, 3 its top, 4 the ideographic
    // face's bottom, 5 its top.
    virtual int32_t GetCharacterAlignment() = 0;
    // 8-12: out-of-range values are refused, the last sound one kept.
    virtual void SetCapitalization(int32_t value) = 0;   // 8: 0-3
    virtual void SetKerning(double ems) = 0;            // 9: -1 to 10, or kAutomaticKerning
    virtual void SetKerningMethod(ClassID method) = 0;  // 10
    virtual void SetBaselineShift(double points) = 0;   // 11: -5000 to 5000
    virtual void SetCharacterAlignment(int32_t value) = 0; // 12: 0-5

protected:
    ~IRunCharacterStyle() = default;
};
