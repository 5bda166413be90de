/*
 * Turns the style definitions of a file into document styles. ResolveStyleTable goes through them
 * in order, and each is resolved through ResolveOnStack, which follows its based-on and next-style
 * references first, so a style referred to has its UID before the one naming it is created. A
 * second pass links next styles by name. A run that raised a flag leaves the table not done; the
 * next run finds the resolved definitions clean.
 */
#include "Plug-ins/Filters/TaggedText/TTStyleTable.h"

#include "Plug-ins/Filters/TaggedText/TTReferenceWalk.h"

namespace taggedtext {

bool TTStyleTable::IsEmpty()
{
    if (m_definitions.empty())
        m_done = true;
    return m_done;
}

// A new definition reopens a table that was done. The reference stays good as the table grows,
// since the vector moves the pointers and not the definitions.
TTStyleDefinition& TTStyleTable::Add(std::unique_ptr<TTStyleDefinition> definition)
{
    m_done = false;
    return *m_definitions.emplace_back(std::move(definition));
}

// The first match in the order of adding, -1 when there is none. Without includeUnresolved an
// unresolved namesake is passed over, and a later resolved one can answer.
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

namespace {

// A definition being resolved: its based-on reference, then its next style.
struct StyleFrame {
    explicit StyleFrame(TTStyleDefinition& d) : node(&d) {}
    TTStyleDefinition* node;
    int stage = 0; // 0 start, 1 based-on followed, 2 next style followed
    TTStyleDefinition* ref = nullptr; // the reference followed last
    // 0 clean, 1 a reference missing or incomplete, 2 a cycle.
    int32_t flag = 0;
    int answer = 1;
};

} // namespace

int TTStyleTable::ResolveStyleDefinition(TTStyleDefinition& root, int32_t& flag, TTStyleHost& host,
                                         TTErrorList& errors)
{
    // Runs once per visit and takes up at f.stage. What must outlast a followed reference has to
    // be in the frame, as the locals are made anew.
    auto step = [&](StyleFrame& f, int32_t refFlag, int refAnswer) -> TTStyleDefinition* {
        TTStyleDefinition& d = *f.node;
        auto useDefault = [&](std::string& nameField) -> UID {
            nameField = DefaultName();
            return m_root;
        };
        // Looks a reference up: the definition to follow, or nullptr with
        // the root style taken and the report for a missing one made.
        auto follow = [&](std::string& nameField, UID& target, int32_t missing) -> TTStyleDefinition* {
            int32_t index = LookupDefinitionByName(nameField, true);
            if (index >= 0)
                return m_definitions[size_t(index)].get();
            f.flag = 1;
            // Reported before useDefault, which overwrites the name the message quotes.
            f.answer = errors.Report(missing, {}, d.name.c_str(), nameField.c_str());
            target = useDefault(nameField);
            return nullptr;
        };
        // Takes what a followed reference came to. False when a report stopped.
        auto settle = [&](std::string& nameField, UID& target, int32_t incomplete) {
            if (refFlag == 0) {
                target = f.ref->style;
                return true;
            }
            // A cycle stays a cycle up the chain (flag 2, no report), so the
            // table's flag tells the story builder what went wrong.
            f.flag = refFlag == 2 ? 2 : 1;
            // A report further down stopped the work, so none is added here and this frame ends
            // unresolved too.
            if (refAnswer != 1) {
                f.answer = refAnswer;
                return false;
            }
            if (refFlag != 2) {
                std::string refName = nameField;
                f.answer = errors.Report(incomplete, {}, d.name.c_str(), refName.c_str());
                target = useDefault(nameField);
                return f.answer == 1;
            }
            target = useDefault(nameField);
            return true;
        };

        if (f.stage == 0) {
            f.stage = 1;
            if (!d.basedOnName.empty() && (f.ref = follow(d.basedOnName, d.basedOn, m_paragraph ? 37 : 38)))
                return f.ref;
            if (f.answer != 1)
                return nullptr;
        }
        if (f.stage == 1) {
            if (f.ref && !settle(d.basedOnName, d.basedOn, m_paragraph ? 41 : 42))
                return nullptr;
            f.ref = nullptr;
            f.stage = 2;
            // A style that is its own next is not followed: it would meet itself still being
            // visited and count as a cycle.
            if (!d.nextStyleName.empty() && d.nextStyleName != d.name &&
                (f.ref = follow(d.nextStyleName, d.nextStyle, m_paragraph ? 39 : 40)))
                return f.ref;
            if (f.answer != 1)
                return nullptr;
        } else if (f.ref && !settle(d.nextStyleName, d.nextStyle, m_paragraph ? 43 : 44)) {
            return nullptr;
        }

        UID existing = host.FindStyle(m_paragraph, d.name);
        // The validity test keeps a name the document lacks from matching a root that is itself
        // kInvalidUID.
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
            // With Body and Body-1 in the document, the copy of Body becomes Body-2.
            d.alternativeName = MakeUniqueStyleName(d.name + "-", [&](const std::string& candidate) {
                return host.FindStyle(m_paragraph, candidate) != kInvalidUID;
            });
            d.style = host.CreateHostStyle(m_paragraph, d, d.alternativeName);
        }
        // Reached only when no report stopped the frame; a stopped one stays unresolved, so a
        // later call tries it again.
        d.resolved = true;
        f.answer = 1;
        return nullptr;
    };
    // The caller's flag is written only on a problem, so it has to hold 0 beforehand.
    int32_t own = 0;
    int answer = ResolveOnStack<StyleFrame>(root, own, 2, step);
    if (own)
        flag = own;
    return answer;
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
            // The last flag raised wins: a 1 after a 2 leaves 1.
            flag = own;
            if (answer != 1)
                return answer;
        }
    }
    // Waits for the first pass, because a style that is its own next has no UID until it has been
    // created.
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
