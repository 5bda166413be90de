// The report interfaces (0x232) of Orientyl's attribute classes: each writes
// its value into the host's run style before a run is composed, and says
// itself in words. So far the three table attributes (mojikumi, kinsoku,
// tsume), whose value is the table's UID (host value 0x1b01).
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"
#include "Required/Orientyl/tables/Workspaces.h"

namespace orientyl {
namespace {

// The seven constant answers of a reporter family, in slot order.
struct Answers {
    int32_t a[7];
};
constexpr Answers kParagraph{{1, 0, 1, 1, 1, 2, 0}};
constexpr Answers kTsume{{0, 0, 1, 1, 1, 2, 0}};

template <const Answers& kAnswers>
class CReporterBase : public CZelImplementation<IAttributeReporter> {
public:
    explicit CReporterBase(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetLevel() override { return kAnswers.a[0]; }
    int32_t GetTrait1() override { return kAnswers.a[1]; }
    int32_t GetTrait2() override { return kAnswers.a[2]; }
    int32_t GetTrait3() override { return kAnswers.a[3]; }
    int32_t GetTrait4() override { return kAnswers.a[4]; }
    int32_t GetTrait5() override { return kAnswers.a[5]; }
    int32_t GetTrait6() override { return kAnswers.a[6]; }

protected:
    UID Value()
    {
        InterfacePtr<ITextAttrUID> value(this, ITextAttrUID::kDefaultIID);
        return value ? value->Get() : kInvalidUID;
    }
};

// The name of the table the UID names in the list of the workspace that owns
// db; empty when the UID is 0 or names no entry of that list.
ZelString TableName(IDataBase* db, UID table, ZelIID listIID)
{
    if (!db || table == kInvalidUID)
        return {};
    InterfacePtr<ICJKTableList> list(static_cast<ICJKTableList*>(QueryWorkspaceOf(db, listIID)));
    if (!list || list->IndexOf(table) < 0)
        return {};
    InterfacePtr<IStringData> name(db, table, IStringData::kDefaultIID);
    return name ? name->GetString() : ZelString();
}

// Mojikumi and kinsoku: paragraph family, described as " + " and the label
// then the table's name.
template <void (IAsianComposeSettings::*kSet)(UID), uint32_t kList, const char* kLabel>
class CTableReporter final : public CReporterBase<kParagraph> {
public:
    explicit CTableReporter(IZelUnknown* boss) : CReporterBase(boss) {}
    void Apply(IZelUnknown* runStyle, IZelUnknown*) override
    {
        if (InterfacePtr<IAsianComposeSettings> settings{runStyle, IAsianComposeSettings::kDefaultIID})
            ((*settings).*kSet)(Value());
    }
    void AppendDescription(ZelString* out, IDataBase* db, const AttributeBossList*) override
    {
        if (!out)
            return;
        ZelString label(kLabel);
        label.SetTranslatable(kTrue);
        label.Translate();
        out->Append(" + ");
        out->Append(label.GetPlatformString());
        out->Append(TableName(db, Value(), ZelIID(kList)).GetPlatformString());
    }
};

// Tsume: its own answers, described by nothing.
class CTsumeTableReporter final : public CReporterBase<kTsume> {
public:
    explicit CTsumeTableReporter(IZelUnknown* boss) : CReporterBase(boss) {}
    void Apply(IZelUnknown* runStyle, IZelUnknown*) override
    {
        if (InterfacePtr<IAsianComposeSettings> settings{runStyle, IAsianComposeSettings::kDefaultIID})
            settings->SetTsumeTable(Value());
    }
    void AppendDescription(ZelString*, IDataBase*, const AttributeBossList*) override {}
};

constexpr char kMojikumiLabel[] = "Mojikumi:  ";
constexpr char kKinsokuLabel[] = "Kinsoku:  ";
using CMojikumiReporter = CTableReporter<&IAsianComposeSettings::SetMojikumiTable, 0x4204, kMojikumiLabel>;
using CKinsokuReporter = CTableReporter<&IAsianComposeSettings::SetKinsokuTable, 0x4207, kKinsokuLabel>;

} // namespace
} // namespace orientyl

ZEL_REGISTER_IMPLEMENTATION(orientyl::CMojikumiReporter, kMojikumiAttrReporterImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CKinsokuReporter, kKinsokuAttrReporterImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CTsumeTableReporter, kTsumeTableAttrReporterImpl)
