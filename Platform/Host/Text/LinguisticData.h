// The data plug-in linguistic classes carry from the host: a provider's
// name, dictionary folder, options and hyphenation mode (0x2d02), and a
// language's ID and names (0x2d0c).
#pragma once

#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ZelImplementation.h"

namespace host {

// No setter checks its value; options and mode read back as set, or as the defaults below.
class CLinguisticProviderData : public CZelImplementation<ILinguisticProviderData> {
public:
    explicit CLinguisticProviderData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void GetName(ZelString& name) override { name = m_name; }
    void SetName(const ZelString& name) override { m_name = name; }
    void SetFolder(const ZelString& folder) override { m_folder = folder; }
    void GetFolder(ZelString& folder) override { folder = m_folder; }
    int32_t GetOptions() override { return m_options; }
    void SetOptions(int32_t options) override { m_options = options; }
    void SetHyphenationMode(int32_t mode) override { m_mode = mode; }
    int32_t GetHyphenationMode() override { return m_mode; }

private:
    ZelString m_name;
    ZelString m_folder;
    int32_t m_options = kUseProviderHyphenation;
    int32_t m_mode = 15;
};

// Setting the display name does not derive the name or the variant, so whoever creates the object
// fills in all four fields, as QueryLanguageByName does.
class CLanguageData : public CZelImplementation<ILanguageData> {
public:
    explicit CLanguageData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void GetDisplayName(ZelString& name) override { name = m_displayName; }
    int16_t GetLanguageID() override { return m_id; }
    void GetName(ZelString& name) override { name = m_name; }
    void GetVariant(ZelString& variant) override { variant = m_variant; }
    void SetLanguageID(int16_t id) override { m_id = id; }
    void SetDisplayName(const ZelString& name) override { m_displayName = name; }
    void SetName(const ZelString& name) override { m_name = name; }
    void SetVariant(const ZelString& variant) override { m_variant = variant; }
    bool16 IsEqual(ILanguageData* other) override
    {
        if (!other || other->GetLanguageID() != m_id)
            return kFalse;
        ZelString theirs;
        other->GetDisplayName(theirs);
        // An empty display name counts as unknown and matches any other. Equality is therefore not
        // transitive: with one ID, a nameless object equals both "English: USA" and "English: USA
        // Legal", which differ from each other.
        return theirs.IsEmpty() || m_displayName.IsEmpty() || theirs == m_displayName ? kTrue : kFalse;
    }
    // Japanese is told by its ID, Korean and Chinese by the base name as spelled here, so an
    // object whose name was never set gives 0 unless its ID is 0x011a.
    int16_t GetScript() override
    {
        if (m_id == 0x011a)
            return 1;
        const std::string name = m_name.GetPlatformString();
        if (name == "Korean")
            return 3;
        // Only the variant "Traditional" gives 2; any other, an empty one included, gives 25.
        if (name == "Chinese")
            return m_variant.GetPlatformString() == "Traditional" ? 2 : 25;
        return 0;
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // The order of these four transfers is the stored layout; changing it would put saved
        // values into the wrong fields.
        s->XferInt16(m_id);
        s->XferString(m_displayName);
        s->XferString(m_name);
        s->XferString(m_variant);
    }

private:
    int16_t m_id = 0;
    ZelString m_displayName;
    ZelString m_name;
    ZelString m_variant;
};

} // namespace host
