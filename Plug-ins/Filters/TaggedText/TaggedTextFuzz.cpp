// Fuzzes what a tagged-text file meets before the story builder: header
// detection, line reading, decoding to UTF-16 and the tokenizer. The sink
// reads every byte it is handed and asks for unknown tags as text, as the
// story builder does.
#include "Plug-ins/Filters/TaggedText/TTLineDriver.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace taggedtext;

class ReadingSink : public TTDeliverySink {
public:
    int Deliver(const TTDelivery& d) override
    {
        auto touch = [&](const std::u16string* s) {
            if (s)
                for (char16_t c : *s)
                    m_sum += c;
        };
        touch(d.first);
        touch(d.second);
        for (const TTTagNode& n : d.chain) {
            touch(&n.name);
            if (n.value)
                touch(&*n.value);
        }
        return d.code == kTTUnknownTag ? kTTInsertAsText : 1;
    }
    uint64_t m_sum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    TTHeaderInfo header = DetectHeader(bytes);
    // Files without a header are still read as lines of each kind.
    if (!header.Recognised())
        header = DetectHeader(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("<ANSI-WIN>\r\n"), 12));
    TTHandlerTable handlers;
    handlers.Add({0, ClassID(0x1b03), ZelIID(0x1b06), u"cSize", u"cs", kTTHandlerTextAttribute});
    handlers.Add({1, ClassID(0x1b26), ZelIID(0x1b06), u"pSpaceBefore", u"psb", kTTHandlerTextAttribute});
    handlers.Add({0, ClassID(0xb63d), ZelIID(0x1b01), u"tCellFillColor", u"tcfc", kTTHandlerCell});
    TTErrorList errors;
    ReadingSink sink;
    TTTokenizer tokenizer(sink, &handlers, errors);
    TTConverterHolder converters;
    TTLineDriver driver(tokenizer, errors, converters);
    TTMemorySource source(bytes);
    (void)driver.Run(source, header);
    (void)errors.LogBytes();
    return 0;
}
