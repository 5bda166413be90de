// The framing between the engine and the reader helper (the program a
// reader of a foreign format runs in, ReaderHelper.h). Both directions are
// a sequence of frames: an eight-byte header (a tag byte, three zero bytes,
// the payload's length as four bytes, least significant first) and the
// payload. A payload is at most kMaxFrameBytes; a side that meets a header
// it does not know, a length past the bound or a stream that ends inside a
// frame refuses the whole stream.
//
// The engine sends a request (kRequest: the operation, the reader ID and,
// for a read, the options), the source in kSource blocks and kEnd. The
// helper answers, for a recognition, kAnswer (the answer and the error code
// and sub-code after it); for the options, kPreferences; for a read, kAnswer
// (what Read answered and the error code once the root was asked for), kRoot
// when there is one, kChunk (a depth and an element) each, kWarning each and
// kFormat; then always kError (the error code and sub-code at the end) and
// kEnd. Elements and values travel whole: every value
// kind, every class by its index and type code, nesting bounded.
#pragma once

#include "Platform/Orvelle/Element.h"
#include "Platform/Orvelle/Records.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvelle::helper {

enum class FrameTag : uint8_t {
    kRequest = 'Q',
    kSource = 'B',
    kEnd = 'Z',
    kAnswer = 'A',
    kPreferences = 'P',
    kRoot = 'R',
    kChunk = 'C',
    kWarning = 'W',
    kFormat = 'F',
    kError = 'E',
};

enum class Operation : uint8_t {
    kRecognise = 1,
    kDefaultPreferences = 2,
    kRead = 3,
};

constexpr size_t kFrameHeaderBytes = 8;
constexpr uint32_t kMaxFrameBytes = 512u << 20;
// Elements nested deeper than this (the root at 1) are refused.
constexpr int32_t kMaxElementDepth = 256;
// Preference groups nested deeper than this are refused.
constexpr int32_t kMaxPreferenceDepth = 8;
// The bytes a source block carries at most.
constexpr size_t kSourceBlockBytes = 1u << 20;

// The frame of the tag with the payload (at most kMaxFrameBytes).
std::string EncodeFrame(FrameTag tag, std::string_view payload);

struct Frame {
    FrameTag tag = FrameTag::kEnd;
    std::string payload;
};

// Frames out of a byte stream that arrives in pieces.
class FrameReader {
public:
    enum class Status { kFrame, kMore, kMalformed };

    void Feed(const char* bytes, size_t count) { m_buffer.append(bytes, count); }
    // The next whole frame; kMore when the bytes so far end inside one;
    // kMalformed (for good: the stream is refused) for an unknown tag, a
    // reserved byte set or a length past the bound.
    Status Next(Frame& frame);
    // Bytes received that make no whole frame yet: at the end of the stream
    // a frame cut short.
    bool HasPartial() const { return m_buffer.size() > m_at; }
    const std::string& Error() const { return m_error; }

private:
    std::string m_buffer;
    size_t m_at = 0;
    bool m_failed = false;
    std::string m_error;
};

// An element subtree as bytes, and back. Decoding refuses (null, with the
// reason) a class index or type code that do not agree, an unknown value
// kind, nesting past kMaxElementDepth, counts past the bytes left, slots
// out of order or past their bound, and bytes left over.
std::string EncodeElement(const Element& element);
std::unique_ptr<Element> DecodeElement(std::string_view bytes, std::string& error);

// A preference list (value preferences and groups), and back.
std::string EncodePreferences(const OVPreferenceList& prefs);
bool DecodePreferences(std::string_view bytes, OVPreferenceList& prefs, std::string& error);

struct Request {
    Operation operation = Operation::kRecognise;
    int32_t readerID = 0;
    OVPreferenceList prefs;
};
std::string EncodeRequest(const Request& request);
bool DecodeRequest(std::string_view bytes, Request& request, std::string& error);

// What a helper answered, gathered frame by frame.
struct Answer {
    bool16 result = 0; // the recognition's answer, or what Read answered
    int32_t resultCode = 0;
    int32_t resultSubCode = 0;
    OVPreferenceList prefs;
    std::unique_ptr<Element> root;
    std::vector<std::pair<int32_t, std::unique_ptr<Element>>> chunks;
    std::vector<int32_t> warnings;
    bool16 formatFound = 0;
    Format format;
    int32_t errorCode = 0;
    int32_t subErrorCode = 0;
};

// The helper's side of the answer frames.
std::string EncodeAnswer(bool16 result, int32_t code, int32_t subCode);
std::string EncodeChunk(int32_t depth, const Element& element);
std::string EncodeFormat(bool16 found, const Format& format);
std::string EncodeError(int32_t code, int32_t subCode);
std::string EncodeInteger(int32_t value);

// The engine's side: takes the helper's frames in order and refuses any
// that do not belong to the operation, come twice, come after the end or
// do not decode. A whole answer has its error frame and then its end.
class AnswerCollector {
public:
    explicit AnswerCollector(Operation operation) : m_operation(operation) {}

    // False (for good, with the reason) when the frame is refused.
    bool Take(const Frame& frame);
    bool Complete() const { return m_ended; }
    const std::string& Error() const { return m_error; }
    Answer& Result() { return m_answer; }

private:
    bool Refuse(std::string reason);

    Operation m_operation;
    Answer m_answer;
    bool m_rooted = false;
    bool m_formatted = false;
    bool m_errored = false;
    bool m_answered = false;
    bool m_ended = false;
    bool m_failed = false;
    std::string m_error;
};

// Every frame of the bytes through a collector: true for a whole answer
// and nothing after it (the fuzz target's road and the tests').
bool CollectAnswer(std::string_view bytes, AnswerCollector& collector, std::string& error);

} // namespace orvelle::helper
