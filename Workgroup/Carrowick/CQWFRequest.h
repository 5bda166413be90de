// The parsed form of a workflow file: target entries, their requests and each
// request's parameters, and the base of the request walkers.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>

using CQWFParamMap = std::map<std::string, std::string>;

struct CQWFRequest {
    std::string name;
    CQWFParamMap params;
};

struct CQWFTargetEntry {
    std::string name;
    std::list<CQWFRequest> requests;
};

// Entries in file order; lists keep element addresses stable while appended.
using CQWFRequestList = std::list<CQWFTargetEntry>;

// One request's parameters as carried out.
class CQWFRequestParams {
public:
    CQWFRequestParams() = default;
    CQWFRequestParams(std::string name, CQWFParamMap params) : m_name(std::move(name)), m_params(std::move(params)) {}
    explicit CQWFRequestParams(const CQWFRequest& request) : m_name(request.name), m_params(request.params) {}

    const std::string& Name() const { return m_name; }
    const CQWFParamMap& Map() const { return m_params; }

    // Throws std::runtime_error("missing key") when absent.
    std::string Get(const std::string& key) const;
    std::string Get(const std::string& key, bool& found) const;
    // Get, then percent-decoded (DecodeWorkflowValue). Throws std::out_of_range
    // for a "%" with fewer than two characters after it.
    std::string GetDecoded(const std::string& key, bool& found) const;
    // False when absent; otherwise value as atol reads it.
    bool GetLong(const std::string& key, int32_t& value) const;
    void Set(const std::string& key, const std::string& value);
    void SetLong(const std::string& key, int32_t value);

private:
    std::string m_name;
    CQWFParamMap m_params;
};

// Each "%" and the two characters after it become one byte (a character that
// is not a hexadecimal digit counts 0); a byte 0 removes the three characters.
// The search resumes one place after the replacement, so inserted bytes are
// never decoded again.
std::string DecodeWorkflowValue(std::string value);

// Walks the requests of one target entry.
class CQWFRequestTarget {
public:
    virtual ~CQWFRequestTarget() = default;
    virtual bool Begin() { return true; }
    virtual void ClearWaiting() { m_waiting = false; }
    // True: finished, go on; false: the request waits.
    virtual bool ProcessRequest() = 0;
    virtual void Next();

    void Attach(std::list<CQWFRequest>* requests);
    bool IsDone() const;
    bool IsWaiting() const { return m_waiting; }
    const std::string& TargetName() const { return m_targetName; }
    // True while a request waits; false when every request is done.
    bool Run();

protected:
    // The current request, or null at the end.
    CQWFRequest* Current() const;

    std::list<CQWFRequest>* m_requests = nullptr;
    std::list<CQWFRequest>::iterator m_position;
    bool m_waiting = false;
    int32_t m_scratch = 0;
    std::string m_targetName;
    bool m_stopped = false;
};

// "minVersion" against this program's version 2.8.1: true when the file asks
// for a newer program. A value that does not read as major.minor[.patch]
// asks for nothing.
bool RequiresNewerVersion(const std::string& minVersion);
