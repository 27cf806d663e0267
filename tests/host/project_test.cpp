// Project texts, the project file and the Request codes of the host.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/host.h"
#include "host/project_store.h"

namespace mavo::test {
namespace {

using host::Host;
using host::ProjectStore;

// mkdtemp replaces the X characters in place, so the pattern must be a writable array, not a
// literal. The directory is not removed afterwards. If none can be created, /tmp itself is used.
std::string TempDir() {
    char pattern[] = "/tmp/mavo-project-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "/tmp";
}

// Reads in binary mode so that comparisons see the exact bytes. A file that cannot be opened gives
// an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is closed at the end of the statement, so the contents are written out
// before the caller goes on. An existing file is replaced.
void WriteFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

TEST(ProjectFile, AnyTextSurvivesARoundTrip) {
    const std::string dir = TempDir();
    const std::string path = dir + "/p.mavo";
    std::string every;
    // Covers the byte values 1 to 255, among them line breaks, the backslash and bytes that are
    // not valid UTF-8. Zero is left out.
    for (int c = 1; c < 256; ++c) every += static_cast<char>(c);
    const std::map<std::string, std::string> texts = {
        {"DLGMavo", "(5000=1,10,20,300,400)(5009=0,-1,0,0,0)"},
        {"Mavo", "CSIOP=32768"},
        {"multi\nline = key", "a\\nb\r\n\tc=d\\"},
        {"bytes", every},
        {"empty", ""},
    };
    {
        // The first store lives only in this block, so the second one can get the texts only from
        // the file.
        ProjectStore store;
        std::string error;
        ASSERT_TRUE(store.Open(path, &error)) << error;  // missing file: new project
        for (const auto& [k, v] : texts) store.Set(k, v);
        ASSERT_TRUE(store.Save(&error)) << error;
    }
    ProjectStore again;
    std::string error;
    ASSERT_TRUE(again.Open(path, &error)) << error;
    // Comparing the whole map also catches extra keys, and it requires the empty text to come back
    // as a key that exists.
    EXPECT_EQ(again.Texts(), texts);
    EXPECT_EQ(access((path + ".tmp").c_str(), F_OK), -1);  // no temporary file left
}

TEST(ProjectFile, UnreadableOrMalformedFileIsRefusedAndNeverOverwritten) {
    const std::string dir = TempDir();
    struct Case {
        const char* name;
        std::string contents;
        const char* message;
    } cases[] = {
        {"foreign.txt", "some other file\nwith text\n", "not a project file"},
        {"badescape.mavo", "mavo-project 1\nkey=bad\\q\n", "line 2: malformed"},
        {"nokey.mavo", "mavo-project 1\n=value\n", "line 2: malformed"},
        {"noequals.mavo", "mavo-project 1\nDLGMavo\n", "line 2: malformed"},
        {"twice.mavo", "mavo-project 1\na=1\na=2\n", "appears twice"},
        {"cut.mavo", "mavo-project 1\nk=\\x4\n", "malformed"},
    };
    // Every case goes through the same steps: the open fails with a reason and the path, no
    // project counts as open, and neither a save nor a stop changes a byte of the file.
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.name;
        WriteFile(path, c.contents);
        Host& host = Host::Get();
        std::string error;
        EXPECT_FALSE(host.OpenProject(path, &error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(path), std::string::npos) << "the message names the file";
        EXPECT_FALSE(host.ProjectOpen());
        // The module stores its layout at stop; nothing may reach the refused file.
        host.SetProjectText("DLGMavo", "(5000=1,1,1,1,1)");
        // The text set just before has no open project to go to, so saving must fail and not fall
        // back on the refused path.
        EXPECT_FALSE(host.SaveProject(&error));
        host.Stop();
        EXPECT_EQ(ReadFile(path), c.contents) << c.name;
    }
    // A directory, and a file without read permission (unless running as root).
    std::string error;
    EXPECT_FALSE(Host::Get().OpenProject(dir, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    const std::string locked = dir + "/locked.mavo";
    WriteFile(locked, "mavo-project 1\nk=v\n");
    chmod(locked.c_str(), 0);
    // Root can read the file whatever its mode, so the refusal can be tested only as another user.
    if (geteuid() != 0) {
        EXPECT_FALSE(Host::Get().OpenProject(locked, &error));
        EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    }
    // Read permission has to return before the contents can be compared.
    chmod(locked.c_str(), 0644);
    EXPECT_EQ(ReadFile(locked), "mavo-project 1\nk=v\n");
}

TEST(ProjectFile, SaveFailureKeepsTheOldFile) {
    const std::string dir = TempDir();
    const std::string path = dir + "/p.mavo";
    WriteFile(path, "mavo-project 1\nMavo=old\n");
    ProjectStore store;
    std::string error;
    ASSERT_TRUE(store.Open(path, &error)) << error;
    store.Set("Mavo", "new");
    // Root can create files in a read-only directory, so the failing save is skipped there and
    // only the successful one at the end is checked.
    if (geteuid() != 0) {
        chmod(dir.c_str(), 0555);  // the temporary file cannot be created
        EXPECT_FALSE(store.Save(&error));
        EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
        // Makes the directory writable again for the second save, which must succeed with the text
        // still held in the store: a failed save does not discard it.
        chmod(dir.c_str(), 0755);
        EXPECT_EQ(ReadFile(path), "mavo-project 1\nMavo=old\n");
    }
    EXPECT_TRUE(store.Save(&error)) << error;
    EXPECT_EQ(ReadFile(path), "mavo-project 1\nMavo=new\n");
}

TEST(ProjectRequests, GetAndSetTargetKeyThroughTheServiceTable) {
    HostServices& h = Host::Get().Services();
    // Expects that nothing has set this key earlier in the same process.
    EXPECT_EQ(h.Request(HostRequest::GetTargetKey, const_cast<char*>("Mavo")), nullptr);
    TargetKeyText set{"Mavo", "CSIOP=4096"};
    h.Request(HostRequest::SetTargetKey, &set);
    auto* text = static_cast<const char*>(h.Request(HostRequest::GetTargetKey, const_cast<char*>("Mavo")));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "CSIOP=4096");
    // The text handed out stays intact while the key is set again.
    TargetKeyText change{"Mavo", "CSIOP=8192"};
    h.Request(HostRequest::SetTargetKey, &change);
    // The pointer was handed out before the second set. It must still show the old text, while a
    // new query already gives the new one.
    EXPECT_STREQ(text, "CSIOP=4096");
    EXPECT_STREQ(Host::Get().ProjectText("Mavo"), "CSIOP=8192");
    // Bad arguments are ignored.
    EXPECT_EQ(h.Request(HostRequest::GetTargetKey, nullptr), nullptr);
    EXPECT_EQ(h.Request(HostRequest::SetTargetKey, nullptr), nullptr);
    TargetKeyText noKey{nullptr, "x"};
    EXPECT_EQ(h.Request(HostRequest::SetTargetKey, &noKey), nullptr);
    // An unknown request code gives null, just like bad arguments.
    EXPECT_EQ(h.Request(12345, nullptr), nullptr);
}

TEST(ProjectRequests, UpdateWindowsIsCountedAndHooked) {
    Host& host = Host::Get();
    int hooked = 0;
    host.SetUpdateWindowsHook([&] { ++hooked; });
    // The counter may already have moved in this process, so only the difference is checked.
    uint64_t before = host.UpdateWindowsRequests();
    host.Services().Request(HostRequest::UpdateWindows, nullptr);
    host.Services().Request(HostRequest::UpdateWindows, nullptr);
    EXPECT_EQ(host.UpdateWindowsRequests() - before, 2u);
    EXPECT_EQ(hooked, 2);
    // The hook refers to a local variable and must be removed before the test returns.
    host.SetUpdateWindowsHook(nullptr);
}

TEST(ProjectRequests, SetTargetKeyReachesTheProjectFile) {
    const std::string dir = TempDir();
    const std::string path = dir + "/p.mavo";
    Host& host = Host::Get();
    std::string error;
    ASSERT_TRUE(host.OpenProject(path, &error)) << error;
    TargetKeyText layout{"DLGMavo", "(5000=1,2,3,4,5)"};
    host.Services().Request(HostRequest::SetTargetKey, &layout);
    ASSERT_TRUE(host.SaveProject(&error)) << error;
    // The exact comparison shows the file format: a header line, then one key=value line per text.
    // The equals sign inside the value is written unchanged, so the key ends at the first one. It
    // also shows that no other text was saved.
    EXPECT_EQ(ReadFile(path), "mavo-project 1\nDLGMavo=(5000=1,2,3,4,5)\n");
}

}  // namespace
}  // namespace mavo::test
