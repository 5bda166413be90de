// A composer for the host's tests and benchmarks that hands the recomposer
// composed lines (class 0x7fde0) of its own making, as a composer's line
// output does. Each line takes the words that fit the room the story's
// parcel model gives at the place asked, measured at the composer's own
// spacing (a letter space of 1 point after each character, so its
// positions are never the host's own): the line's first character in a run
// of its own at 18 points raised 4 points off the baseline, the rest at 12
// on it, all in one font of the font
// engine; a return is a record without a glyph and ends the line. In the
// hyphen modes a line that ends at a blank also carries a hyphen glyph at
// 12 points flagged as the line's hyphen (kComposedRunLineHyphen): its last
// run, or (kHyphenInside) a run before the others. Register
// it with RegisterComposedLineComposer before start-up; its state chooses a
// misbehaviour and keeps what it handed over when asked to.
#pragma once

#include "Platform/Fontrel/Face.h"
#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/GlyphRuns.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/IComposedLine.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ITextComposer.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace host::testing {

constexpr ClassID kComposedLineComposer{0x7fdeb};
constexpr ImplementationID kComposedLineComposerProviderImpl{0x7fdeb};
constexpr ImplementationID kComposedLineComposerImpl{0x7fdec};

struct ComposedLineComposerState {
    enum class Mode {
        kCompose,
        kIncomplete, // the line is never told it is complete
        kMiscounted, // its runs stand for one character fewer than its span
        kLineHyphen, // a line ending at a blank ends with a hyphen run
        kHyphenInside, // the hyphen run comes before the line's characters
    };
    Mode mode = Mode::kCompose;
    std::string postScriptName = "DejaVuSans";
    bool keep = false; // keep every line handed over (tests)
    std::vector<std::pair<int32_t, InterfacePtr<IComposedRunContainer>>> lines; // start, line
    int32_t asked = 0;
};
inline ComposedLineComposerState gComposedLineComposer;

class CComposedLineComposerProvider : public CServiceProvider {
public:
    explicit CComposedLineComposerProvider(IZelUnknown* boss) : CServiceProvider(boss, kTextComposerService) {}
};

class CComposedLineComposer : public CZelImplementation<ITextComposer> {
public:
    explicit CComposedLineComposer(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 ComposeParagraph(IZelUnknown*, int32_t, IZelUnknown*, int32_t*, ZelReal*, IZelUnknown*) override
    {
        return kFalse;
    }
    bool16 ComposeLineAt(IZelUnknown* lineTarget, int32_t start, IZelUnknown* textBoss, IZelUnknown* frame) override
    {
        ComposedLineComposerState& state = gComposedLineComposer;
        ++state.asked;
        InterfacePtr<IComposerLineTarget> target(lineTarget, IComposerLineTarget::kDefaultIID);
        InterfacePtr<ITextModel> model(textBoss, ITextModel::kDefaultIID);
        InterfacePtr<IParcelModel> parcels(frame, IParcelModel::kDefaultIID);
        if (!target || !model || !parcels)
            return kFalse;
        target->Prepare();
        int32_t parcel = -1;
        ZelReal y = 0;
        target->GetPlace(&parcel, &y);
        const int32_t end = target->GetTextEnd();
        ParcelRoom room;
        for (int asks = 0; asks < 8 && !parcels->FindRoom(&parcel, &y, 14, &room); ++asks) {
        }
        if (room.parcelIndex < 0 || room.intervals.empty() || end <= start)
            return kFalse;
        const double measure = room.intervals.front().Width();
        const fontrel::FontHandle font = fontrel::FindFont(fontrel::GetFontDatabase(), state.postScriptName);
        if (!font)
            return kFalse;
        WideString window;
        model->GetText(start, std::min(end - start, 1024), &window);
        const std::u16string text(window.Get());

        // The words that fit, a blank hanging past the measure.
        std::vector<int32_t> glyphs;
        std::vector<double> advances;
        int32_t span = int32_t(text.size()), lastBreak = 0;
        double pen = 0;
        for (int32_t i = 0; i < int32_t(text.size()); ++i) {
            const char16_t c = text[size_t(i)];
            const double size = i == 0 ? 18 : 12;
            int32_t glyph = -1;
            double advance = 0;
            if (c != u'\r') {
                glyph = int32_t(fontrel::GlyphForChar(font, c));
                uint32_t faceGlyph = 0;
                const fontrel::Face* face = fontrel::FaceOfGlyph(font, uint32_t(glyph), &faceGlyph);
                advance = (face ? face->Advance(faceGlyph) * size / face->Metrics().unitsPerEm : 0) + 1;
            }
            if (c != u' ' && c != u'\r' && i > 0 && pen + advance > measure) {
                span = lastBreak > 0 ? lastBreak : i;
                break;
            }
            glyphs.push_back(glyph);
            advances.push_back(advance);
            pen += advance;
            if (c == u' ')
                lastBreak = i + 1;
            if (c == u'\r') {
                span = i + 1;
                break;
            }
        }
        glyphs.resize(size_t(span));
        advances.resize(size_t(span));

        InterfacePtr<IComposedRunContainer> line(CreateObjectTyped<IComposedRunContainer>(kComposedLineBoss));
        if (!line)
            return kFalse;
        line->SetMeasure(measure);
        const int32_t records = state.mode == ComposedLineComposerState::Mode::kMiscounted ? span - 1 : span;
        double x = 0;
        for (int32_t from = 0; from < records;) {
            const int32_t to = from == 0 ? 1 : records;
            std::vector<fontrel::GlyphRecord> glyphRecords;
            std::vector<int32_t> fixedAdvances;
            int32_t fixedX = 0;
            for (int32_t i = from; i <= to; ++i) {
                fontrel::GlyphRecord record;
                record.x = fixedX;
                record.glyph = i < to ? glyphs[size_t(i)] : 0;
                glyphRecords.push_back(record);
                if (i < to) {
                    fixedAdvances.push_back(int32_t(advances[size_t(i)] * 65536.0 + 0.5));
                    fixedX += fixedAdvances.back();
                }
            }
            InterfacePtr<IComposedRun> run(CreateObjectTyped<IComposedRun>(kComposedGlyphRunBoss));
            run->SetFont(font, from == 0 ? 18 : 12);
            run->SetPosition(x, from == 0 ? -4 : 0);
            run->SetGlyphs(glyphRecords.data(), to - from, fixedAdvances.data());
            line->AddRun(run.get());
            x += double(run->GetWidth());
            from = to;
        }
        const bool hyphenMode = state.mode == ComposedLineComposerState::Mode::kLineHyphen ||
                                state.mode == ComposedLineComposerState::Mode::kHyphenInside;
        if (hyphenMode && span > 0 && text[size_t(span) - 1] == u' ') {
            fontrel::GlyphRecord hyphen[2];
            hyphen[0].glyph = int32_t(fontrel::GlyphForChar(font, u'-'));
            uint32_t faceGlyph = 0;
            const fontrel::Face* face = fontrel::FaceOfGlyph(font, uint32_t(hyphen[0].glyph), &faceGlyph);
            hyphen[1].x = int32_t((face ? face->Advance(faceGlyph) * 12.0 / face->Metrics().unitsPerEm : 0) * 65536.0);
            hyphen[1].glyph = -1;
            InterfacePtr<IComposedRun> run(CreateObjectTyped<IComposedRun>(kComposedGlyphRunBoss));
            run->SetFont(font, 12);
            run->SetFlags(kComposedRunLineHyphen);
            run->SetGlyphs(hyphen, 1, nullptr);
            if (state.mode == ComposedLineComposerState::Mode::kLineHyphen) {
                run->SetPosition(x, 0);
                line->AddRun(run.get());
            } else {
                // Before the others: a line whose runs are out of order.
                InterfacePtr<IComposedRunContainer> reordered(
                    CreateObjectTyped<IComposedRunContainer>(kComposedLineBoss));
                reordered->SetMeasure(measure);
                run->SetPosition(0, 0);
                reordered->AddRun(run.get());
                for (int32_t n = 0; n < line->GetRunCount(); ++n) {
                    InterfacePtr<IZelUnknown> other(line->QueryRun(n));
                    reordered->AddRun(other.get());
                }
                line = reordered;
            }
        }
        if (state.mode != ComposedLineComposerState::Mode::kIncomplete)
            line->Complete();
        target->SetComposedLine(line.get(), span);
        if (state.keep)
            state.lines.emplace_back(start, line);
        return kTrue;
    }
};

inline std::string RegisterComposedLineComposer(HostRegistrar& r)
{
    r.Implementation<CComposedLineComposerProvider>(kComposedLineComposerProviderImpl);
    r.Implementation<CComposedLineComposer>(kComposedLineComposerImpl);
    return r.Class(kComposedLineComposer, kInvalidClass,
                   {{IK2ServiceProvider::kDefaultIID.Get(), kComposedLineComposerProviderImpl.Get()},
                    {ITextComposer::kDefaultIID.Get(), kComposedLineComposerImpl.Get()}});
}

} // namespace host::testing
