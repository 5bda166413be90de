#include "Workgroup/Carrowick/WorkflowFile.h"

#include "Workgroup/Carrowick/CRunFile.h"

#include <expat.h>
#include <md5.h>

#include <cstring>

namespace {

constexpr char kOpening[] = "<Signature>";
constexpr char kClosing[] = "</Signature>";
constexpr size_t kDigits = 32;
constexpr char kRoot[] = "VeltraneWorkflow";
constexpr char kTempPrefix[] = "VeltraneWorkflowTemp_";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct ParseState {
    CQWFRequestList* requests = nullptr;
    bool inRoot = false;
    CQWFTargetEntry* target = nullptr;
    CQWFRequest* request = nullptr;
    bool collecting = false;
    std::string buffer;
};

void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char**)
{
    auto* s = static_cast<ParseState*>(data);
    if (s->request) {
        s->collecting = true;
        s->buffer.clear();
    } else if (s->target) {
        s->target->requests.push_back({name, {}});
        s->request = &s->target->requests.back();
    } else if (s->inRoot) {
        s->requests->push_back({name, {}});
        s->target = &s->requests->back();
    } else if (std::strcmp(name, kRoot) == 0) {
        s->inRoot = true;
    }
}

void XMLCALL EndElement(void* data, const XML_Char* name)
{
    auto* s = static_cast<ParseState*>(data);
    if (s->collecting) {
        s->request->params[name] = s->buffer;
        s->buffer.clear();
        s->collecting = false;
    } else if (s->request) {
        s->request = nullptr;
    } else if (s->target) {
        s->target = nullptr;
    } else if (s->inRoot) {
        s->inRoot = false;
    }
}

void XMLCALL CharacterData(void* data, const XML_Char* text, int length)
{
    auto* s = static_cast<ParseState*>(data);
    if (s->collecting)
        s->buffer.append(text, static_cast<size_t>(length));
}

} // namespace

const char* WorkflowSignatureText(WorkflowSignature result)
{
    switch (result) {
    case WorkflowSignature::kGood: return "good";
    case WorkflowSignature::kNoOpening: return "sig 1";
    case WorkflowSignature::kNoClosing: return "sig 2";
    case WorkflowSignature::kSecond: return "sig 3";
    case WorkflowSignature::kWrongLength: return "sig 4";
    case WorkflowSignature::kNotHex: return "sig 5";
    case WorkflowSignature::kMismatch: return "sig 6";
    }
    return "";
}

std::string WorkflowDigest(const char* text, size_t length)
{
    uint8_t digest[MD5_DIGEST_LENGTH];
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const uint8_t*>(text), length);
    MD5Final(digest, &context);
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t byte : digest) {
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

WorkflowSignature CheckWorkflowSignature(char* content, size_t length)
{
    // The searches run on the zero-terminated text, as the file's first zero
    // byte ends what can be signed in place.
    char* opening = std::strstr(content, kOpening);
    if (!opening)
        return WorkflowSignature::kNoOpening;
    char* digits = opening + sizeof kOpening - 1;
    char* closing = std::strstr(digits, kClosing);
    if (!closing)
        return WorkflowSignature::kNoClosing;
    if (std::strstr(closing + sizeof kClosing - 1, kOpening))
        return WorkflowSignature::kSecond;
    if (static_cast<size_t>(closing - digits) != kDigits)
        return WorkflowSignature::kWrongLength;
    uint8_t expected[kDigits / 2];
    for (size_t i = 0; i < kDigits; i += 2) {
        int high = HexDigit(digits[i]), low = HexDigit(digits[i + 1]);
        if (high < 0 || low < 0)
            return WorkflowSignature::kNotHex;
        expected[i / 2] = static_cast<uint8_t>(high * 16 + low);
    }
    std::string saved(digits, kDigits);
    std::memset(digits, ' ', kDigits);
    uint8_t actual[MD5_DIGEST_LENGTH];
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const uint8_t*>(content), length);
    MD5Final(actual, &context);
    if (std::memcmp(actual, expected, sizeof expected) != 0) {
        std::memcpy(digits, saved.data(), kDigits);
        return WorkflowSignature::kMismatch;
    }
    return WorkflowSignature::kGood;
}

void ParseWorkflow(const char* content, size_t length, CQWFRequestList& requests)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        throw std::bad_alloc();
    ParseState state;
    state.requests = &requests;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, &StartElement, &EndElement);
    XML_SetCharacterDataHandler(parser, &CharacterData);
    // Not marked final: an unterminated document simply ends.
    XML_Parse(parser, content, static_cast<int>(length), XML_FALSE);
    XML_ParserFree(parser);
}

bool OpenWorkflowFile(CRunFileMi& file, CQWFRequestList& requests, const WorkflowOptionReader& readOption)
{
    bool contributed = false;
    try {
        char* content = file.GetContent();
        if (content && CheckWorkflowSignature(content, file.ContentLength()) == WorkflowSignature::kGood) {
            ParseWorkflow(content, file.ContentLength(), requests);
            contributed = true;
        }
    } catch (...) {
        // A broken file contributes what was parsed before the failure.
    }
    try {
        if (file.FileName().rfind(kTempPrefix, 0) == 0) {
            std::string keep = readOption ? readOption("Debug Delete QWF") : std::string();
            if (keep.empty() || keep[0] != 'n')
                file.Delete();
        }
    } catch (...) {
    }
    return contributed;
}
