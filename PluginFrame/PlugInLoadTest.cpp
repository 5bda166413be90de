// The test plug-ins loaded into the host: registration, bosses, forwarding,
// resources, translation, and one plug-in reaching another through the host.
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/Zelcore.h"
#include "Platform/Win32/Resources.h"
#include "Platform/Win32/TempFolder.h"
#include "PluginFrame/testdata/TestInterfaces.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using host::Registration;

class PlugInLoadTest : public ::testing::Test {
protected:
    void LoadBoth()
    {
        auto a = m_host.LoadPlugIn(FRAME_GREETER_MODULE);
        ASSERT_TRUE(a.ok) << a.error;
        auto b = m_host.LoadPlugIn(FRAME_CALLER_MODULE);
        ASSERT_TRUE(b.ok) << b.error;
        ASSERT_EQ(m_host.StartUp(), "");
        m_base = m_host.Model().LiveBosses(); // the session, application and utilities
    }

    host::PlugInHost m_host;
    size_t m_base = 0;
};

TEST_F(PlugInLoadTest, RegistersBossCreatorsFirstThenImplementationsInReverseConstructionOrder)
{
    auto r = m_host.LoadPlugIn(FRAME_GREETER_MODULE);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.id, kGreeterPlugInID);

    // The record with a null creator is skipped; records run newest first.
    const std::vector<std::pair<Registration::Kind, uint32_t>> expected = {
        {Registration::kBossCreator, 0x7e03},
        {Registration::kImplementation, 0x7e07},
        {Registration::kImplementation, 0x7e06},
        {Registration::kImplementation, 0x7e02},
        {Registration::kImplementation, 0x7e01},
    };
    std::vector<std::pair<Registration::Kind, uint32_t>> got;
    for (const auto& reg : m_host.Model().RegistrationLog()) {
        if (reg.plugin == host::kHostPlugIn)
            continue; // the host's own, registered when the host was made
        EXPECT_EQ(reg.plugin, kGreeterPlugInID);
        got.emplace_back(reg.kind, reg.id);
    }
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(m_host.Model().LastError().empty()) << m_host.Model().LastError();
}

TEST_F(PlugInLoadTest, BossAnswersItsInterfacesAndDiesWithItsLastReference)
{
    LoadBoth();
    InterfacePtr<IGreeter> greeter(CreateObjectTyped<IGreeter>(kGreeterBoss));
    ASSERT_TRUE(greeter) << m_host.Model().LastError();
    EXPECT_EQ(greeter->Greet(5), 1005);
    EXPECT_EQ(m_host.Model().LiveBosses(), m_base + 1);

    // Every interface is reached from every other one: they share the boss.
    InterfacePtr<ICounter> counter(greeter, ICounter::kDefaultIID);
    InterfacePtr<INote> note(counter, INote::kDefaultIID); // from the add-in
    ASSERT_TRUE(counter);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->Value(), 7);
    InterfacePtr<IGreeter> again(note, IGreeter::kDefaultIID);
    EXPECT_EQ(again.get(), greeter.get());
    EXPECT_FALSE(InterfacePtr<ICaller>(greeter, ICaller::kDefaultIID));

    // AddRef and Release on an implementation count on the boss.
    greeter->AddRef();
    greeter->Release();
    again = InterfacePtr<IGreeter>();
    note = InterfacePtr<INote>();
    counter = InterfacePtr<ICounter>();
    EXPECT_EQ(m_host.Model().LiveBosses(), m_base + 1);
    greeter = InterfacePtr<IGreeter>();
    EXPECT_EQ(m_host.Model().LiveBosses(), m_base);
    EXPECT_EQ(m_host.Model().LiveObjectsOf(kGreeterPlugInID), 0u);
}

TEST_F(PlugInLoadTest, ClassesInheritUseAliasesAndSelfMadeBosses)
{
    LoadBoth();
    // 0x7e07 inherits the greeter and takes its counter through the alias.
    InterfacePtr<IGreeter> inherited(CreateObjectTyped<IGreeter>(0x7e07));
    ASSERT_TRUE(inherited) << m_host.Model().LastError();
    EXPECT_EQ(inherited->Greet(1), 1001);
    InterfacePtr<ICounter> counter(inherited, ICounter::kDefaultIID);
    ASSERT_TRUE(counter);
    EXPECT_TRUE(InterfacePtr<INote>(inherited, INote::kDefaultIID)) << "the parent's add-ins are inherited";

    InterfacePtr<ICounter> aliased(CreateObjectTyped<ICounter>(kAliasedBoss));
    ASSERT_TRUE(aliased) << m_host.Model().LastError();
    EXPECT_EQ(aliased->Count(), 0);

    InterfacePtr<INote> selfMade(CreateObjectTyped<INote>(kSelfMadeBoss));
    ASSERT_TRUE(selfMade);
    EXPECT_EQ(selfMade->Value(), 99);

    EXPECT_FALSE(CreateObject(kNullCreatorBoss, INote::kDefaultIID));
    EXPECT_FALSE(CreateObject(0x7eff, IGreeter::kDefaultIID));
    EXPECT_NE(m_host.Model().LastError().find("0x7eff"), std::string::npos);
}

TEST_F(PlugInLoadTest, ChangesMarkTheImplementation)
{
    LoadBoth();
    InterfacePtr<ICounter> counter(CreateObjectTyped<ICounter>(kGreeterBoss));
    ASSERT_TRUE(counter);
    EXPECT_FALSE(m_host.Model().IsDirty(counter, kCounterImpl));
    counter->Increment();
    EXPECT_TRUE(m_host.Model().IsDirty(counter, kCounterImpl));
    EXPECT_FALSE(m_host.Model().IsDirty(counter, kGreeterImpl));
}

TEST_F(PlugInLoadTest, ImplementationsAreBuiltOnFirstQueryAndFailuresGiveNull)
{
    LoadBoth();
    const size_t before = m_host.Model().LiveObjectsOf(kGreeterPlugInID);
    InterfacePtr<IGreeter> greeter(CreateObjectTyped<IGreeter>(kGreeterBoss));
    ASSERT_TRUE(greeter);
    EXPECT_EQ(m_host.Model().LiveObjectsOf(kGreeterPlugInID), before + 1) << "only the greeter is built";

    // A later implementation that cannot be allocated: the query answers
    // null, the boss and what it built stay usable, and a later query
    // builds it after all.
    ZelcoreFailAfter(0);
    EXPECT_FALSE(InterfacePtr<ICounter>(greeter, ICounter::kDefaultIID));
    ZelcoreFailAfter(-1);
    EXPECT_NE(m_host.Model().LastError().find("0x7e02 could not be created"), std::string::npos)
        << m_host.Model().LastError();
    EXPECT_EQ(greeter->Greet(1), 1001);
    EXPECT_TRUE(InterfacePtr<ICounter>(greeter, ICounter::kDefaultIID));

    // The first implementation failing leaves no boss.
    ZelcoreFailAfter(0);
    EXPECT_EQ(CreateObject(kGreeterBoss, IGreeter::kDefaultIID), nullptr);
    ZelcoreFailAfter(-1);
    EXPECT_EQ(m_host.Model().LiveBosses(), m_base + 1);

    // A constructor that throws: null and the exception's text, no exception here.
    EXPECT_EQ(CreateObject(0x7e08, INote::kDefaultIID), nullptr);
    EXPECT_NE(m_host.Model().LastError().find("no note today"), std::string::npos) << m_host.Model().LastError();
    EXPECT_EQ(m_host.Model().LiveBosses(), m_base + 1);
}

TEST_F(PlugInLoadTest, AWrongIIDInAClassRefusesThePlugInAtLoad)
{
    ASSERT_TRUE(m_host.LoadPlugIn(FRAME_GREETER_MODULE).ok);
    auto r = m_host.LoadPlugIn(FRAME_MISTYPED_MODULE);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("class 0x7c01 interface 0x7e06: implementation 0x7c02 is of interface type 0x7e01, not 0x7e06"),
              std::string::npos)
        << r.error;
    EXPECT_EQ(m_host.Find(0x7c01), nullptr);
    EXPECT_FALSE(m_host.Model().IsRegistered(0x7c02));
    EXPECT_TRUE(m_host.Model().TypeMismatches().empty());

    // The class information of what stayed.
    ASSERT_EQ(m_host.StartUp(), "");
    IClassInfo* info = m_host.Model().QueryClassInfo(kGreeterBoss);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetPlugIn(), kGreeterPlugInID);
    ASSERT_EQ(info->CountInterfaces(), 3);
    EXPECT_EQ(info->GetNthInterface(2), INote::kDefaultIID);
    EXPECT_EQ(info->GetImplementation(ICounter::kDefaultIID), kCounterImpl);
    EXPECT_TRUE(info->IsPersistent(kCounterImpl));
    EXPECT_FALSE(info->IsPersistent(kGreeterImpl));
    EXPECT_EQ(m_host.Model().QueryClassInfo(0x7c01), nullptr);
}

TEST_F(PlugInLoadTest, HostBossesAreBuiltOnceAtStartUpAndKeepTheirState)
{
    ASSERT_TRUE(m_host.LoadPlugIn(FRAME_GREETER_MODULE).ok);
    EXPECT_FALSE(Utils<ICounter>()) << "phase 1: no utilities yet";
    ASSERT_EQ(m_host.StartUp(), "");
    {
        Utils<IGreeter> greeter;
        ASSERT_TRUE(greeter);
    }
    // The utilities boss keeps what its implementations hold between uses.
    EXPECT_FALSE(m_host.LoadPlugIn(FRAME_CALLER_MODULE).ok) << "no loading once started";
    Utils<IGreeter> first;
    Utils<IGreeter> second;
    EXPECT_EQ(static_cast<IGreeter*>(first), static_cast<IGreeter*>(second));
    m_host.ShutDown();
    EXPECT_FALSE(Utils<IGreeter>());
}

TEST_F(PlugInLoadTest, SecondPlugInReachesTheFirstOnlyThroughTheHost)
{
    LoadBoth();
    InterfacePtr<ICaller> caller(CreateObjectTyped<ICaller>(kCallerBoss));
    ASSERT_TRUE(caller);
    EXPECT_EQ(caller->CallGreeter(42), 1042);
    EXPECT_EQ(caller->LoadCount(), 1); // its own Load replaced the frame's
    EXPECT_EQ(m_host.Model().LiveBosses(), m_base + 1); // the greeter it made is gone again

    ASSERT_TRUE(m_host.UnloadPlugIn(kGreeterPlugInID));
    EXPECT_EQ(caller->CallGreeter(42), -1);
}

TEST_F(PlugInLoadTest, HostUtilitiesCarryAddIns)
{
    LoadBoth();
    Utils<IGreeter> greeter;
    ASSERT_TRUE(greeter) << m_host.Model().LastError();
    EXPECT_EQ(greeter->Greet(2), 1002);
    // The caller's add-in names an implementation nobody registered.
    EXPECT_EQ(UtilsBoss::QueryUtils(0x7f05), nullptr);
    EXPECT_NE(m_host.Model().LastError().find("0x7f09 is not registered"), std::string::npos);
    // A plug-in class with such a pair is not built at all.
    zelres::ClassDescription broken{0x7e30, 0, {{0x7e01, 0x7e01}, {0x7e31, 0x7e39}}};
    ASSERT_EQ(m_host.Model().DefineClass(kGreeterPlugInID, broken), "");
    EXPECT_EQ(CreateObject(0x7e30, IGreeter::kDefaultIID), nullptr);
}

TEST_F(PlugInLoadTest, ModuleKnowsItsOwnPath)
{
    LoadBoth();
    InterfacePtr<IGreeter> greeter(CreateObjectTyped<IGreeter>(kGreeterBoss));
    ASSERT_TRUE(greeter);
    EXPECT_EQ(std::filesystem::canonical(greeter->ModuleFile().GetPlatformString()),
              std::filesystem::canonical(FRAME_GREETER_MODULE));
}

TEST_F(PlugInLoadTest, StringsTranslateInEveryLanguage)
{
    LoadBoth();
    InterfacePtr<IGreeter> greeter(CreateObjectTyped<IGreeter>(kGreeterBoss));
    ASSERT_TRUE(greeter);
    struct Case {
        uint16_t featureSet;
        uint16_t language;
        const char* expected; // in the language's code page
    } cases[] = {
        {0xfffe, 1, "Hello Ann"},
        {0xfffe, 2, "Hello Ann"},
        {0xfffe, 3, "Sch\xf6n, Ann"},
        {0xfffe, 4, "Bonjour Ann"},
        {0xfffe, 5, "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd Ann"},
        {0x101, 5, "\x82\xe2\x82\xa0 Ann"},    // the CJK feature set's own table
        {0x101, 3, "Sch\xf6n, Ann"},            // falls back to any feature set
        {0xfffe, 9, "Hello Ann"},               // no Danish table: the key stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        m_host.SetFeatureSet(c.featureSet);
        m_host.SetLanguage(c.language);
        EXPECT_EQ(greeter->Hello("Ann").GetPlatformString(), c.expected);
    }
}

TEST_F(PlugInLoadTest, LocaleIndexPicksTheVariantOfTheFeatureSet)
{
    LoadBoth();
    for (auto [featureSet, name] : {std::pair<uint16_t, uint32_t>{0xfffe, 10}, {0x100, 10}, {0x101, 11}}) {
        SCOPED_TRACE(featureSet);
        m_host.SetFeatureSet(featureSet);
        const host::PlugInResource* view = m_host.FindLocalized(kGreeterPlugInID, 501, 2);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->name, name);
    }
    EXPECT_EQ(m_host.FindLocalized(kGreeterPlugInID, 501, 1), nullptr); // index 1 is for string tables
    EXPECT_EQ(m_host.FindLocalized(kCallerPlugInID, 501, 2), nullptr);
}

TEST_F(PlugInLoadTest, ResourceAccessSelectsThePlugInsOwnStrings)
{
    LoadBoth();
    InterfacePtr<ICaller> caller(CreateObjectTyped<ICaller>(kCallerBoss));
    ASSERT_TRUE(caller);
    ZelString plain("Shared key");
    plain.Translate();
    EXPECT_EQ(plain.GetPlatformString(), "Greeter says");
    EXPECT_EQ(caller->TranslateOwn("Shared key").GetPlatformString(), "Caller says");
    m_host.SetLanguage(7); // the caller's table serves every language
    EXPECT_EQ(caller->TranslateOwn("Shared key").GetPlatformString(), "Caller says");
}

TEST_F(PlugInLoadTest, RefusesBadModulesWithAClearError)
{
    auto r = m_host.LoadPlugIn("relative/FrameGreeter.so");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("absolute"), std::string::npos);

    ASSERT_TRUE(m_host.LoadPlugIn(FRAME_GREETER_MODULE).ok);
    r = m_host.LoadPlugIn(FRAME_GREETER_MODULE);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("already loaded"), std::string::npos);

    r = m_host.LoadPlugIn(MODULE_WITHOUT_RESOURCES);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("no PluginVersion resource"), std::string::npos) << r.error;

    // A file that is no module at all.
    const win32::TempFolder dir;
    const auto junk = std::filesystem::path(dir / "junk.so");
    std::ofstream(junk) << "not a module";
    r = m_host.LoadPlugIn(junk.string());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("ELF"), std::string::npos) << r.error;
}

TEST_F(PlugInLoadTest, RepeatedImplementationIDRefusesTheLaterPlugIn)
{
    ASSERT_TRUE(m_host.LoadPlugIn(FRAME_GREETER_MODULE).ok);
    auto r = m_host.LoadPlugIn(FRAME_CLASH_MODULE);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("implementation 0x7e01 registered twice"), std::string::npos) << r.error;
    EXPECT_EQ(m_host.Find(0x7d01), nullptr);
    EXPECT_FALSE(m_host.Model().IsRegistered(0x7d02)); // its other registrations are gone too
    EXPECT_FALSE(CreateObject(0x7d01, INote::kDefaultIID));

    InterfacePtr<IGreeter> greeter(CreateObjectTyped<IGreeter>(kGreeterBoss));
    ASSERT_TRUE(greeter);
    EXPECT_EQ(greeter->Greet(0), 1000);
}

// A copy of the greeter whose resource section is damaged in one way.
std::string DamagedCopy(const std::filesystem::path& dir, const char* name,
                        void (*damage)(std::vector<char>& file, size_t section))
{
    std::ifstream in(FRAME_GREETER_MODULE, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string magic = "VZRS";
    auto it = std::search(file.begin(), file.end(), magic.begin(), magic.end());
    EXPECT_NE(it, file.end());
    damage(file, static_cast<size_t>(it - file.begin()));
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
    return path.string();
}

TEST_F(PlugInLoadTest, DamagedResourceRefusesTheModuleBeforeItsCodeRuns)
{
    const win32::TempFolder folder;
    const std::filesystem::path dir = folder.Path();
    struct Case {
        const char* name;
        void (*damage)(std::vector<char>&, size_t);
        const char* says;
    } cases[] = {
        {"count.so", [](std::vector<char>& f, size_t at) { f[at + 8] = char(0xff); f[at + 9] = char(0xff); },
         "runs past the section"},
        {"size.so", [](std::vector<char>& f, size_t at) { f[at + 12 + 16 + 2] = char(0x7f); }, "outside the section"},
        {"version.so", [](std::vector<char>& f, size_t at) { f[at + 4] = 2; }, "version 2"},
        // The first resource (PluginVersion) loses its last byte to the next one.
        {"short.so", [](std::vector<char>& f, size_t at) { f[at + 12 + 16] = 37; }, "119/1 (PluginVersion)"},
        // The ELF headers around the section.
        {"shoff.so", [](std::vector<char>& f, size_t) { f[offsetof(Elf64_Ehdr, e_shoff) + 6] = 0x7f; }, "not a readable ELF64"},
        {"section-size.so",
         [](std::vector<char>& f, size_t at) {
             Elf64_Ehdr eh;
             std::memcpy(&eh, f.data(), sizeof eh);
             for (unsigned i = 0; i < eh.e_shnum; ++i) {
                 char* sh = f.data() + eh.e_shoff + i * sizeof(Elf64_Shdr);
                 Elf64_Off offset;
                 std::memcpy(&offset, sh + offsetof(Elf64_Shdr, sh_offset), sizeof offset);
                 if (offset == at)
                     sh[offsetof(Elf64_Shdr, sh_size) + 7] = 0x7f; // about 2^63 bytes
             }
         },
         "resource section lies outside the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = m_host.LoadPlugIn(DamagedCopy(dir, c.name, c.damage));
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    }
    for (const auto& reg : m_host.Model().RegistrationLog())
        EXPECT_EQ(reg.plugin, host::kHostPlugIn) << "no plug-in code ran";
}

TEST(PlugInModule, ResourcesAreFoundInTheLoadedModule)
{
    win32::HMODULE module = win32::LoadLibraryA(FRAME_GREETER_MODULE);
    ASSERT_NE(module, nullptr);
    win32::HRSRC version = win32::FindResourceA(module, win32::ResourceId{1u}, win32::ResourceId{119u});
    ASSERT_NE(version, nullptr);
    ASSERT_EQ(win32::SizeofResource(module, version), 38u);
    const auto* bytes = static_cast<const uint8_t*>(win32::LockResource(win32::LoadResource(module, version)));
    zelres::Decoded d = zelres::Decode(119, std::span<const uint8_t>(bytes, 38));
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(std::get<zelres::PluginVersion>(d.content).pluginID, kGreeterPlugInID.Get());

    EXPECT_EQ(win32::FindResourceA(module, win32::ResourceId{2u}, win32::ResourceId{119u}), nullptr);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(win32::FindResourceA(module, win32::ResourceId{"named"}, win32::ResourceId{119u}), nullptr);

    // The same through the module's base address, as code inside it finds it.
    win32::HMODULE base =
        win32::GetModuleHandleFromAddress(reinterpret_cast<const void*>(win32::GetProcAddress(module, "GetPlugIn")));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(win32::FindResourceA(base, win32::ResourceId{1u}, win32::ResourceId{119u}), version);
    // A pointer that is no module finds nothing and is not followed.
    int notAModule = 0;
    EXPECT_EQ(win32::FindResourceA(&notAModule, win32::ResourceId{1u}, win32::ResourceId{119u}), nullptr);
    win32::FreeLibrary(module);
}

} // namespace
