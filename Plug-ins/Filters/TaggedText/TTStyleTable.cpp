#include "Plug-ins/Filters/TaggedText/TTStyleTable.h"

#include "Plug-ins/Filters/TaggedText/TTLimits.h"

namespace taggedtext {

bool TTStyleTable::IsEmpty()
{
    if (m_definitions.empty())
        m_done = true;
    return m_done;
}

TTStyleDefinition& TTStyleTable::Add(std::unique_ptr<TTStyleDefinition> definition)
{
    m_done = false;
    return *m_definitions.emplace_back(std::move(definition));
}

int32_t TTStyleTable::LookupDefinitionByName(const std::string& name, bool includeUnresolved) const
{
    for (size_t i = 0; i < m_definitions.size(); ++i)
        if (m_definitions[i]->name == name && (includeUnresolved || m_definitions[i]->resolved))
            return int32_t(i);
    return -1;
}

int32_t TTStyleTable::LookupDefinitionByStyle(UID style, bool includeUnresolved) const
{
    for (size_t i = 0; i < m_definitions.size(); ++i)
        if (m_definitions[i]->style == style && (includeUnresolved || m_definitions[i]->resolved))
            return int32_t(i);
    return -1;
}

const char* TTStyleTable::DefaultName() const
{
    return m_paragraph ? "[No paragraph style]" : "[No character style]";
}

int TTStyleTable::ResolveStyleDefinition(TTStyleDefinition& d, int32_t& flag, TTStyleHost& host, TTErrorList& errors)
{
    if (m_depth >= kTTMaxReferenceDepth) {
        flag = 2; // a chain this long is cut like a cycle
        return 1;
    }
    TTDepthGuard depth(m_depth);
    if (d.visiting) {
        flag = 2; // met again while being resolved: a cycle
        return 1;
    }
    if (d.resolved)
        return 1;
    d.visiting = true;

    // A reference to another definition: its style, or the root style with
    // the report the outcome calls for. False when a report stopped.
    auto reference = [&](const std::string& refName, UID& target, std::string& nameField, int32_t missing,
                         int32_t incomplete, int& answer) {
        int32_t index = LookupDefinitionByName(refName, true);
        auto useDefault = [&] {
            target = m_root;
            nameField = DefaultName();
        };
        if (index < 0) {
            flag = 1;
            answer = errors.Report(missing, {}, d.name.c_str(), refName.c_str());
            useDefault();
            return answer == 1;
        }
        TTStyleDefinition& ref = *m_definitions[size_t(index)];
        int32_t own = 0;
        int refAnswer = ResolveStyleDefinition(ref, own, host, errors);
        if (own == 0) {
            target = ref.style;
            return true;
        }
        // A cycle stays a cycle up the chain (flag 2, no report), so the
        // table's flag tells the story builder what went wrong.
        flag = own == 2 ? 2 : 1;
        if (refAnswer != 1) {
            answer = refAnswer;
            return false;
        }
        if (own != 2) {
            answer = errors.Report(incomplete, {}, d.name.c_str(), refName.c_str());
            useDefault();
            return answer == 1;
        }
        useDefault();
        return true;
    };

    int answer = 1;
    if (!d.basedOnName.empty() &&
        !reference(std::string(d.basedOnName), d.basedOn, d.basedOnName, m_paragraph ? 37 : 38, m_paragraph ? 41 : 42,
                   answer))
        return answer;
    if (!d.nextStyleName.empty() && d.nextStyleName != d.name &&
        !reference(std::string(d.nextStyleName), d.nextStyle, d.nextStyleName, m_paragraph ? 39 : 40,
                   m_paragraph ? 43 : 44, answer))
        return answer;

    UID existing = host.FindStyle(m_paragraph, d.name);
    if (existing != kInvalidUID && existing == m_root) {
        d.style = m_root;
        d.nextStyle = m_root;
        d.basedOn = kInvalidUID;
    } else if (existing == kInvalidUID) {
        d.style = host.CreateHostStyle(m_paragraph, d, d.name);
    } else if (host.ConflictPolicy() == 0) {
        host.ReadHostStyle(m_paragraph, d, existing);
        d.style = existing;
    } else {
        d.alternativeName = MakeUniqueStyleName(d.name + "-", [&](const std::string& candidate) {
            return host.FindStyle(m_paragraph, candidate) != kInvalidUID;
        });
        d.style = host.CreateHostStyle(m_paragraph, d, d.alternativeName);
    }
    d.visiting = false;
    d.resolved = true;
    return 1;
}

int TTStyleTable::ResolveStyleTable(int32_t& flag, TTStyleHost& host, TTErrorList& errors)
{
    flag = 0;
    if (m_done)
        return 1;
    int answer = 1;
    for (const auto& d : m_definitions) {
        int32_t own = 0;
        answer = ResolveStyleDefinition(*d, own, host, errors);
        if (own) {
            flag = own;
            if (answer != 1)
                return answer;
        }
    }
    for (const auto& d : m_definitions) {
        int32_t index = LookupDefinitionByName(d->nextStyleName, true);
        if (index >= 0 && d->style != kInvalidUID)
            host.SetNextStyle(d->style, m_definitions[size_t(index)]->style);
    }
    if (!flag)
        m_done = true;
    return answer;
}

} // namespace taggedtext
