#include "Workgroup/Carrowick/CQWFRequest.h"

#include "Workgroup/Shared/UrlText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

std::string CQWFRequestParams::Get(const std::string& key) const
{
    auto it = m_params.find(key);
    if (it == m_params.end())
        throw std::runtime_error("missing key");
    return it->second;
}

std::string CQWFRequestParams::Get(const std::string& key, bool& found) const
{
    auto it = m_params.find(key);
    found = it != m_params.end();
    return found ? it->second : std::string();
}

std::string CQWFRequestParams::GetDecoded(const std::string& key, bool& found) const
{
    std::string value = Get(key, found);
    return found ? DecodeWorkflowValue(std::move(value)) : value;
}

bool CQWFRequestParams::GetLong(const std::string& key, int32_t& value) const
{
    bool found = false;
    std::string text = Get(key, found);
    if (!found)
        return false;
    value = static_cast<int32_t>(std::atol(text.c_str()));
    return true;
}

void CQWFRequestParams::Set(const std::string& key, const std::string& value) { m_params[key] = value; }

void CQWFRequestParams::SetLong(const std::string& key, int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    m_params[key] = text;
}

namespace {

// A character that is no hexadecimal digit counts as 0.
int HexValue(char c)
{
    return std::max(0, HexDigitValue(c));
}

} // namespace

std::string DecodeWorkflowValue(std::string value)
{
    size_t at = value.find('%');
    while (at != std::string::npos) {
        if (value.size() - at < 3)
            throw std::out_of_range("percent escape cut short");
        char byte = static_cast<char>(HexValue(value[at + 1]) * 16 + HexValue(value[at + 2]));
        if (byte == 0)
            value.erase(at, 3);
        else
            value.replace(at, 3, 1, byte);
        at = value.find('%', at + 1);
    }
    return value;
}

void CQWFRequestTarget::Next()
{
    if (m_requests && m_position != m_requests->end())
        ++m_position;
}

void CQWFRequestTarget::Attach(std::list<CQWFRequest>* requests)
{
    m_stopped = false;
    m_requests = requests;
    if (m_requests)
        m_position = m_requests->begin();
}

bool CQWFRequestTarget::IsDone() const
{
    return !m_waiting && (!m_requests || m_position == m_requests->end());
}

CQWFRequest* CQWFRequestTarget::Current() const
{
    return m_requests && m_position != m_requests->end() ? &*m_position : nullptr;
}

bool CQWFRequestTarget::Run()
{
    while (!IsDone()) {
        if (!m_stopped) {
            m_scratch = 0;
            m_waiting = !ProcessRequest();
            if (m_waiting)
                return true;
        }
        if (m_stopped) {
            ClearWaiting();
            m_position = m_requests->end();
        } else {
            Next();
        }
    }
    return false;
}

bool RequiresNewerVersion(const std::string& minVersion)
{
    long major = 0, minor = 0, patch = 0;
    char rest[16] = {};
    if (minVersion.empty() || minVersion.size() > 13)
        return false;
    int read = std::sscanf(minVersion.c_str(), "%ld.%ld%15s", &major, &minor, rest);
    if (read < 2)
        return false;
    if (read == 3) {
        char tail[16] = {};
        if (std::sscanf(rest, ".%ld%15s", &patch, tail) < 1)
            return false;
    }
    auto ma = static_cast<unsigned long>(major), mi = static_cast<unsigned long>(minor),
         pa = static_cast<unsigned long>(patch);
    return ma > 2 || (ma == 2 && mi > 8) || (ma == 2 && mi == 8 && pa > 1);
}
