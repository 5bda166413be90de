#include "Platform/Public/ZelString.h"

#include "Platform/Public/HostRuntime.h"

void ZelString::SetCString(const char* text, int16_t translatable)
{
    m_text = text ? text : "";
    m_translatable = translatable ? kTrue : kFalse;
}

void ZelString::Translate()
{
    IHostRuntime* runtime = GetHostRuntime();
    if (!runtime)
        return;
    if (auto translation = runtime->Translate(m_text)) {
        m_text = std::move(*translation);
        m_translatable = kFalse;
    }
}

void ReplaceStringParameters(ZelString* s, const ZelString* p1, const ZelString* p2, const ZelString* p3,
                             const ZelString* p4, const ZelString* p5, const ZelString* p6, const ZelString* p7,
                             const ZelString* p8, const ZelString* p9)
{
    if (!s)
        return;
    const ZelString* params[] = {p1, p2, p3, p4, p5, p6, p7, p8, p9};
    const std::string& in = s->GetPlatformString();
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '^' && i + 1 < in.size() && in[i + 1] >= '1' && in[i + 1] <= '9') {
            if (const ZelString* p = params[in[i + 1] - '1']) {
                out += p->GetPlatformString();
                ++i;
                continue;
            }
        }
        out += in[i];
    }
    *s = ZelString(std::move(out));
}
