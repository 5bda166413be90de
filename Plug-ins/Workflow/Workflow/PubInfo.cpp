// The placement-information builder (kPubInfoBuilderImpl 0x814a);
// the writer is PubInfoWriter.cpp.
#include "Plug-ins/Workflow/Workflow/PubInfo.h"

#include "Plug-ins/Workflow/Workflow/WorkflowIDs.h"
#include "PluginFrame/ImplementationRecord.h"
#include <fstream>
#include <memory>

namespace workflow {

namespace {

class CPubInfoBuilder : public CZelImplementation<IPubInfoBuilder> {
public:
    explicit CPubInfoBuilder(IZelUnknown* boss) : CZelImplementation(boss) {}

    void* Begin() override
    {
        m_model = std::make_unique<PubInfoModel>();
        return m_model.get();
    }
    int32_t AddSpread(const ZelReal& width, const ZelReal& height) override
    {
        if (!m_model)
            return -1;
        m_model->spreads.push_back({std::string(), width, height, {}, {}});
        return m_spreadCount++;
    }
    void AddPage(int32_t spread, const ZelRect& b) override
    {
        if (m_model && spread >= 0 && size_t(spread) < m_model->spreads.size())
            m_model->spreads[size_t(spread)].pages.push_back({b.left, b.top, b.Width(), b.Height()});
    }
    int32_t AddPlacement(const ZelString& assetRef, const ZelString& revision, bool16 isDummy) override
    {
        if (!m_model)
            return -1;
        m_model->placements.push_back({PubInfoText(assetRef), PubInfoText(revision), isDummy != kFalse, {}});
        return m_placementCount++;
    }
    void AddFrame(int32_t spread, int32_t placement, const ZelRect& b, const ZelString& id) override
    {
        if (!m_model || spread < 0 || size_t(spread) >= m_model->spreads.size())
            return;
        const std::string text = PubInfoText(id);
        m_model->spreads[size_t(spread)].frames.push_back({text, b.left, b.top, b.Width(), b.Height()});
        if (placement >= 0 && size_t(placement) < m_model->placements.size())
            m_model->placements[size_t(placement)].frameRefs.push_back(text);
    }
    void Write(const SysFile& file) override
    {
        if (!m_model)
            return;
        std::ofstream out(file.GetPath(), std::ios::binary | std::ios::trunc);
        if (!out)
            return;
        out << WritePubInfo(*m_model);
    }

private:
    std::unique_ptr<PubInfoModel> m_model;
    int32_t m_spreadCount = 0;
    int32_t m_placementCount = 0;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CPubInfoBuilder, kPubInfoBuilderImpl)

} // namespace workflow
