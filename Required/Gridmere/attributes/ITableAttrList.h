// An attribute-list holder (IID 0xb615; under 0xb62a on workspaces): the
// defaults object of a workspace and the table-level list of a table keep
// their list in one. Changes mark the holder changed.
#pragma once

#include "Platform/Public/AttributeBossList.h"

namespace gridmere {

class ITableAttrList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb615};
    virtual int32_t CountBosses() = 0;                                   // 3
    virtual ClassID GetClassN(int32_t n) = 0;                            // 4
    virtual IZelUnknown* QueryBossN(int32_t n, ZelIID iid) = 0;          // 5
    virtual IZelUnknown* QueryByClassID(ClassID cls, ZelIID iid) = 0;    // 6
    virtual void ApplyAttribute(const IZelUnknown* attribute) = 0;       // 7
    virtual void ApplyAttributes(const AttributeBossList* list) = 0;     // 8
    virtual void ClearOverride(ClassID cls) = 0;                         // 9
    virtual void ClearOverrides(const AttributeBossList* list) = 0;      // 10
    virtual void ClearAllOverrides() = 0;                                // 11
    virtual const AttributeBossList* GetList() = 0;                      // 12

protected:
    ~ITableAttrList() = default;
};

// The table defaults of a workspace (IID 0xb62c): its defaults object
// (class 0xb63f), made on first request.
class IWorkspaceTableDefaults : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb62c};
    virtual int32_t IsValid() = 0;                                              // 3: always 1
    virtual UID GetDefaultsUID() = 0;                                           // 4: kInvalidUID before creation
    virtual UIDRef GetDefaultsRef() = 0;                                        // 5
    virtual UID GetOrCreateDefaults(IZelUnknown* source) = 0;                   // 6
    // 7: a complete default list into `list`, its colours the swatches of
    // `source` (a workspace).
    virtual void FillDefaults(IZelUnknown* source, ITableAttrList* list) = 0;

protected:
    ~IWorkspaceTableDefaults() = default;
};

// The two swatches of a workspace that table defaults use: first for
// strokes and the first pattern colours, second for fills.
class TableAttrDefaults {
public:
    TableAttrDefaults() = default;
    explicit TableAttrDefaults(IZelUnknown* workspace) { ReadFrom(workspace); }
    void ReadFrom(IZelUnknown* workspace);
    // Gives every class of the list its value for this workspace and locale.
    void ApplyTo(ITableAttrList* list) const;
    UID First() const { return m_first; }
    UID Second() const { return m_second; }

private:
    UID m_first = kInvalidUID;
    UID m_second = kInvalidUID;
};

} // namespace gridmere
