// Workflow files: the signature check (an MD5 digest of the file with its 32
// digits blanked, RFC 1321) and the parser that turns the XML into target
// entries. A file that fails either yields no requests, silently.
#pragma once

#include "Workgroup/Carrowick/CQWFRequest.h"

#include <cstddef>
#include <functional>
#include <string>

class CRunFileMi;

// Signature failures, for diagnosis only.
enum class WorkflowSignature {
    kGood,
    kNoOpening,   // "sig 1"
    kNoClosing,   // "sig 2"
    kSecond,      // "sig 3"
    kWrongLength, // "sig 4"
    kNotHex,      // "sig 5"
    kMismatch,    // "sig 6"
};
const char* WorkflowSignatureText(WorkflowSignature result);

// Checks the signature of content (length bytes, a zero byte after them);
// when it is good, the 32 digits in content are left replaced by spaces.
WorkflowSignature CheckWorkflowSignature(char* content, size_t length);

// The 32 upper-case digits that sign text whose digits are already blanked.
std::string WorkflowDigest(const char* text, size_t length);

// Appends one target entry per depth-2 element below "VeltraneWorkflow";
// a syntax error ends the parse and keeps what was read before it.
void ParseWorkflow(const char* content, size_t length, CQWFRequestList& requests);

// Reads a workflow file into requests: signature, then parse. A file whose
// name begins with "VeltraneWorkflowTemp_" is deleted afterwards unless the
// workflow option "Debug Delete QWF" begins with "n". The content stays
// loaded for the caller to free. Answers whether the file contributed.
using WorkflowOptionReader = std::function<std::string(const char* name)>;
bool OpenWorkflowFile(CRunFileMi& file, CQWFRequestList& requests, const WorkflowOptionReader& readOption);
