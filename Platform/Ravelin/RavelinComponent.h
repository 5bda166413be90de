// The component's instance: its buffer table, its connections and the
// registered callbacks. One instance serves one caller at a time.
#pragma once

#include "Platform/MFC/CertificateDialog.h"
#include "Platform/Ravelin/Ravelin.h"

#include <curl/curl.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace ravelin {

struct Buffer {
    const void* data = nullptr;
    uint32_t size = 0;
    std::string owned; // the component's own bytes; data points into it
    bool lent = false;
};

struct Connection {
    std::string server; // host alone for http, else scheme "//" host
    int32_t port = 0;
    CURL* easy = nullptr;
};

struct Component : RavelinInstance {
    RavelinSettings settings;
    std::map<uint32_t, Buffer> buffers;
    std::map<uint32_t, Connection> connections;
    uint32_t lastBuffer = 0;
    uint32_t lastConnection = 0;
    RavelinCallback progress = nullptr;
    RavelinCallback certificate = nullptr;
    uint32_t messageWindow = 0; // attached by the online services, 0 for none
    // What the user answered in the certificate dialog, by server and
    // certificate fingerprint; each answer holds for the rest of the run.
    std::mutex decisionsMutex;
    std::map<std::string, bool> certificateDecisions;

    uint32_t Lend(const void* data, uint32_t size);
    uint32_t Keep(std::string bytes);
    const Buffer* FindBuffer(uint32_t handle) const;
    // The NUL-terminated text of a lent buffer; null for an unknown handle.
    const char* Text(uint32_t handle) const;
    void Release(uint32_t handle) { buffers.erase(handle); }
};

// The certificate being reported to the certificate callback on this thread,
// for the length of the call, so that the certificate dialog its caller may
// ask for shows that certificate; null outside a report.
struct CertificateReport {
    const Component* component = nullptr;
    mfc::CertificateFacts facts;
};
const CertificateReport*& CurrentCertificateReport();

// Puts the online services' slots and GoToURL into the instance table.
void FillPageSlots(RavelinEntry* entries);

// Test variants only: replaces slots of the table with scripted ones, and
// counts the live instances (delta +1 or -1).
void ApplyTestScript(RavelinEntry* entries);
void NoteTestInstance(int delta);

// The HTTP exchange of one request over the connection's easy handle; with
// a sink, the response body goes to it as it arrives.
int32_t Exchange(Component& component, Connection& connection, const char* target, RavelinRequest& request,
                 const char* method, const RavelinBodySink* sink = nullptr);

} // namespace ravelin
