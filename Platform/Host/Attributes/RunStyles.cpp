// The run style 0x21e: its database (0x20f) and its paragraph alignments
// (0x210). The class takes plug-ins' add-ins, which is how the CJK settings
// ride on it. Neither interface is stored: the host builds a run style
// afresh for each run it composes.
#include "Platform/Host/Attributes/AttributesPart.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/ZelImplementation.h"

namespace host {
namespace {

class CRunStyle final : public CZelImplementation<IRunStyle> {
public:
    explicit CRunStyle(IZelUnknown* boss) : CZelImplementation(boss) {}
    IDataBase* GetDataBase() override { return m_db; }
    void SetDataBase(IDataBase* db) override { m_db = db; }

private:
    IDataBase* m_db = nullptr;
};

class CCompositionStyle final : public CZelImplementation<ICompositionStyle> {
public:
    explicit CCompositionStyle(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetAlignment() override { return m_alignment; }
    int32_t GetLastLineAlignment() override { return m_lastLine; }
    void SetAlignment(int32_t value) override { m_alignment = value; }
    void SetLastLineAlignment(int32_t value) override { m_lastLine = value; }

private:
    int32_t m_alignment = 0;
    int32_t m_lastLine = 0;
};

} // namespace

std::string RegisterRunStyles(HostRegistrar& r)
{
    r.Implementation<CRunStyle>(kRunStyleImpl);
    r.Implementation<CCompositionStyle>(kCompositionStyleImpl);
    return r.Class(kRunStyleBoss, kInvalidClass,
                   {{IRunStyle::kDefaultIID.Get(), kRunStyleImpl.Get()},
                    {ICompositionStyle::kDefaultIID.Get(), kCompositionStyleImpl.Get()}});
}

} // namespace host
