// The callers' side of the component against the built variants: the
// version gate for both callers' levels, the waiting update and its guard,
// the count of instances that hold the library, and signatures.
#include "Platform/Ravelin/ComponentSignature.h"
#include "Platform/Ravelin/ComponentSignatureTestSupport.h"
#include "Platform/Ravelin/RavelinLoader.h"

#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>
#include <openssl/ec.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ravelin {
namespace {

namespace fs = std::filesystem;

std::string Variant(const char* name) { return std::string(RAVELIN_VARIANTS) + "/VeltraneWeb" + name + ".dll"; }

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class LoaderTest : public ::testing::Test {
protected:
    // Renamed into place: a library must never be rewritten where it lies.
    void Install(const std::string& module, const std::string& as, fs::perms mode = fs::perms(0755))
    {
        fs::copy_file(module, as + ".new", fs::copy_options::overwrite_existing);
        fs::permissions(as + ".new", mode);
        fs::rename(as + ".new", as);
    }

    win32::TempFolder m_folder;
    const std::string m_library = m_folder / "VeltraneWeb.dll";
};

// The online services speak levels 1 to 5 through the second generation,
// the transport up to 6; other levels take the first generation ungated.
TEST_F(LoaderTest, VersionGateByLevel)
{
    struct Case {
        const char* variant;
        int32_t level;
        int32_t highest;
        int32_t status;
    } cases[] = {
        {"V20", 2, 5, kTooOld}, {"V21", 2, 5, 0},     {"Next", 2, 5, 0},    {"V20", 1, 5, 0},
        {"V24", 3, 5, kTooOld}, {"V25", 3, 5, 0},     {"V25", 4, 5, kTooOld}, {"V26", 4, 5, 0},
        {"V26", 5, 5, kTooOld}, {"Old", 5, 5, 0},     {"V20", 6, 5, 0},     {"V20", 0, 5, 0},
        {"Old", 6, 6, kTooOld}, {"", 6, 6, 0},        {"Unstamped", 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.variant << " at level " << c.level << " of " << c.highest);
        Install(*c.variant ? Variant(c.variant) : std::string(RAVELIN_MODULE), m_library);
        ComponentLoader loader("test", c.highest);
        CreateInstanceFn create = nullptr;
        EXPECT_EQ(loader.Acquire(m_library, c.level, create), c.status);
        EXPECT_EQ(create != nullptr, c.status == 0);
        EXPECT_EQ(loader.IsLoaded(), c.status == 0) << "a refused library is not kept";
        if (create) {
            EXPECT_EQ(loader.Release(create(), c.level), 0);
        }
        EXPECT_FALSE(loader.IsLoaded());
    }
}

TEST_F(LoaderTest, NothingIsLoadedWithoutAFullPath)
{
    ComponentLoader loader("test", 5);
    CreateInstanceFn create = nullptr;
    for (const std::string& path : {std::string(), std::string("VeltraneWeb.dll"), m_library}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(loader.Acquire(path, 2, create), kLoadFailed);
    }
}

TEST_F(LoaderTest, WaitingUpdateIsSwappedInAtTheNextLoadOnlyWhenGuarded)
{
    Install(Variant("V20"), m_library);
    ComponentLoader loader("test", 5);
    CreateInstanceFn create = nullptr;

    Install(Variant("V21"), m_library + ".tmp", fs::perms(0775));
    EXPECT_EQ(loader.Acquire(m_library, 2, create), kTooOld) << "a group-writable copy is refused";
    EXPECT_EQ(loader.RefusedUpdate(), m_library + ".tmp");
    EXPECT_TRUE(fs::exists(m_library + ".tmp"));
    EXPECT_EQ(Read(m_library), Read(Variant("V20")));

    fs::permissions(m_library + ".tmp", fs::perms(0755));
    ASSERT_EQ(loader.Acquire(m_library, 2, create), 0);
    EXPECT_FALSE(fs::exists(m_library + ".tmp"));
    EXPECT_EQ(Read(m_library), Read(Variant("V21")));

    // While the library is loaded, a new waiting copy waits.
    Install(Variant("V20"), m_library + ".tmp");
    CreateInstanceFn second = nullptr;
    ASSERT_EQ(loader.Acquire(m_library, 2, second), 0);
    EXPECT_TRUE(fs::exists(m_library + ".tmp"));
    loader.Release(create(), 2);
    loader.Release(second(), 2);
    fs::remove(m_library + ".tmp");
}

TEST_F(LoaderTest, TheLibraryStaysWhileAnyInstanceHoldsIt)
{
    Install(Variant("Scripted"), m_library);
    ComponentLoader loader("test", 5);
    CreateInstanceFn create = nullptr;
    ASSERT_EQ(loader.Acquire(m_library, 2, create), 0);
    RavelinInstance* first = create();
    ASSERT_EQ(loader.Acquire(m_library, 2, create), 0);
    RavelinInstance* second = create();
    // The test's own hold on the library, to read the variant's count.
    win32::HMODULE held = win32::LoadLibraryA(m_library.c_str());
    auto live = reinterpret_cast<int32_t (*)()>(win32::GetProcAddress(held, "RavelinTestLiveInstances"));
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live(), 2);

    EXPECT_EQ(loader.Release(first, 2), 0);
    EXPECT_TRUE(loader.IsLoaded());
    EXPECT_EQ(loader.Instances(), 1);
    EXPECT_EQ(live(), 1) << "the first instance is destroyed at once";
    EXPECT_EQ(loader.Release(second, 2), 0);
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_EQ(live(), 0);

    // A factory that gave nothing still counts its acquisition back.
    ASSERT_EQ(loader.Acquire(m_library, 2, create), 0);
    EXPECT_EQ(loader.Release(nullptr, 2), 0);
    EXPECT_FALSE(loader.IsLoaded());
    win32::FreeLibrary(held);
}

TEST(ComponentSignature, OnlyTheInstalledKeysSignatureOverTheWholeFileVerifies)
{
    win32::TempFolder folder;
    const std::string file = folder / "VeltraneWeb.dll", key = folder / "key.pem", other = folder / "other.pem";
    std::ofstream(file, std::ios::binary) << std::string(100000, 'x') << "end";
    testing::SigningKey signer, stranger;
    signer.WritePublicKey(key);
    stranger.WritePublicKey(other);
    const std::string good = signer.SignFile(file);

    // An EC key is a public key, but not an Ed25519 one.
    const std::string ecKey = folder / "ec.pem";
    {
        EVP_PKEY* ec = EVP_EC_gen("P-256");
        FILE* out = std::fopen(ecKey.c_str(), "wb");
        ASSERT_TRUE(ec && out && PEM_write_PUBKEY(out, ec) == 1);
        std::fclose(out);
        EVP_PKEY_free(ec);
    }

    std::string flipped = good;
    flipped[10] ^= 1;
    struct Case {
        const char* what;
        std::string signature;
        std::string key;
        bool ok;
    } cases[] = {
        {"good", good, key, true},
        {"a stranger's key", good, other, false},
        {"one bit of the signature", flipped, key, false},
        {"a cut signature", good.substr(0, 63), key, false},
        {"no signature", "", key, false},
        {"no key file", good, folder / "missing.pem", false},
        {"a key of another kind", good, ecKey, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_EQ(VerifyDetachedSignature(file, c.signature, c.key, &why), c.ok) << why;
        EXPECT_EQ(why.empty(), c.ok);
    }

    std::ofstream(file, std::ios::binary | std::ios::app) << "!";
    EXPECT_FALSE(VerifyDetachedSignature(file, good, key, nullptr)) << "a file altered after signing";
}

} // namespace
} // namespace ravelin
