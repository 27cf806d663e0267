// The module's entry points through the stand-in host: attach answers, start and stop
// sequences, capability queries and the per-device options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <set>
#include <string>

#include "core/device_options.h"
#include "tests/support/module_fixture.h"

namespace mavo {
namespace {

using test::ModuleFixture;

// Drives the loaded library from outside: Enum calls its exported function by name and Cap goes
// through the host, while the remaining helpers turn what a start registered into sets and strings
// that tests can compare.
class EntryPointsTest : public ModuleFixture {
protected:
    int32_t Enum(void* record, int32_t code) { return Entry<EnumQx351Fn>("EnumQx351")(record, code); }
    int32_t Cap(int32_t code, void* argument) { return host().Capability(code, argument); }

    template <class Fn>
    Fn Entry(const char* name) {
        // RTLD_NOLOAD yields a handle only if the library is already loaded, so the function found
        // belongs to the same instance, with the same state, that the fixture uses. The dlclose
        // below merely gives back this extra reference; the returned pointer relies on the library
        // staying loaded elsewhere.
        void* lib = dlopen(MAVO_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(lib, nullptr);
        Fn fn = reinterpret_cast<Fn>(dlsym(lib, name));
        dlclose(lib);
        return fn;
    }

    std::set<std::string> SymbolNames() {
        std::set<std::string> names;
        for (const SfrDefinition* s : host().Symbols()) names.insert(s->Name);
        return names;
    }
    // What the host sees of a device: its symbols and window entries in registration order.
    std::string Signature() {
        std::string text;
        // Each name is followed by a blank, so a search for " P0 " finds the whole name and not a
        // part of a longer one. Such a search needs another symbol in front, as the first name has
        // no blank before it.
        for (const SfrDefinition* s : host().Symbols()) text += std::string(s->Name) + " ";
        text += "|";
        // The kind number stands directly before the menu text, so an entry of kind 2 named
        // "&Timer" reads "2&Timer". The SP35 test searches for exactly this form; a separator here
        // would break it.
        for (const PeripheralWindow* w : Windows()) text += " " + std::to_string(w->Kind) + (w->MenuText ? w->MenuText : "");
        return text;
    }
    // The signature of a start with `line` in a child process, which leaves this process's
    // module unstarted.
    std::string SignatureInChild(const std::string& line) {
        // The pipe carries the signature back, since changes the child makes to its copy of the
        // memory never reach this process.
        int fds[2];
        if (pipe(fds) != 0) return "pipe failed";
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            std::string text = Start(line) ? Signature() : "start failed";
            ssize_t written = write(fds[1], text.data(), text.size());
            // _exit skips the exit handlers and stream buffers inherited from the parent, which
            // would otherwise run or be flushed a second time. A short write is turned into a
            // nonzero status that the parent checks.
            _exit(written == ssize_t(text.size()) ? 0 : 1);
        }
        // The parent must drop its own write end, or the read loop would never see end of file. It
        // also reads everything before waitpid: a child with more text than the pipe holds blocks
        // in write until someone reads.
        close(fds[1]);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof(buffer))) > 0;) text.append(buffer, size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return text;
    }

    std::set<std::string> MenuTexts() {
        std::set<std::string> texts;
        for (const PeripheralWindow* w : Windows()) texts.insert(w->MenuText ? w->MenuText : "");
        return texts;
    }
};

TEST_F(EntryPointsTest, AttachChecksFamilyFirstThenSize) {
    struct Case {
        uint16_t family;
        uint32_t size;
        int32_t answer;
    };
    // The fourth case has both faults and must answer -1, which proves that the family is judged
    // before the size. A size of 0 is refused with -2 like any other wrong size.
    const Case cases[] = {{0, 2864, 1}, {1, 2864, -1}, {0, 2860, -2}, {1, 2860, -1}, {0, 0, -2}};
    HostServices& s = services();
    for (const Case& c : cases) {
        s.CpuFamily = c.family;
        s.Size = c.size;
        EXPECT_EQ(Enum(&s, EnumCode::Attach), c.answer) << c.family << " " << c.size;
    }
    // Attaching again with good values shows that a refusal is not remembered, and leaves the
    // host's services in the accepted form.
    s.CpuFamily = 0;
    s.Size = HostServicesSize;
    EXPECT_EQ(Enum(&s, EnumCode::Attach), 1);
}

TEST_F(EntryPointsTest, UnknownCodesAnswerZeroAndChangeNothing) {
    // The null record shows that an unknown code is answered without touching the argument. Among
    // the capability calls, code 2 is the known one and answers 8051 even for a null argument.
    EXPECT_EQ(Enum(nullptr, 5), 0);
    EXPECT_EQ(Enum(nullptr, -1), 0);
    EXPECT_EQ(Cap(0, nullptr), 0);
    EXPECT_EQ(Cap(7, nullptr), 0);
    EXPECT_EQ(Cap(2, nullptr), 8051);
    EXPECT_EQ(services().WindowList, nullptr);
    EXPECT_EQ(services().ResetCallback, nullptr);
}

TEST_F(EntryPointsTest, SyntaxErrorShowsTheBoxAndRegistersNothing) {
    // A bare "52" without an option dash is the syntax error. Everything checked after the box
    // must still be empty or null, so the line has to be parsed before anything is handed to the
    // host.
    EXPECT_FALSE(Start("52"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Syntax Error in Peripheral Dialog Parameter Line");
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[0].icon, ui::Icon::Error);
    EXPECT_EQ(boxes[0].buttons, ui::Buttons::Ok);
    EXPECT_EQ(boxes[0].owner, services().MainWindow);

    EXPECT_TRUE(host().Symbols().empty());
    EXPECT_TRUE(host().AllVtrs().empty());
    EXPECT_EQ(services().WindowList, nullptr);
    EXPECT_EQ(services().ResetCallback, nullptr);
    EXPECT_EQ(services().UpdateWindowsCallback, nullptr);
    EXPECT_EQ(services().NotifyCallback, nullptr);
    EXPECT_EQ(services().InterruptCallback, nullptr);
    EXPECT_TRUE(host().SerialChannels().empty());
}

TEST_F(EntryPointsTest, MalformedLinesFailCleanly) {
    const char* lines[] = {"-P5-2", "-O zz", "-P", "-D a-b", "x -P52"};
    for (const char* line : lines) {
        // Clearing the boxes for each line makes the count below mean exactly one box per failed
        // start, not a running total.
        boxes.clear();
        EXPECT_FALSE(Start(line)) << line;
        EXPECT_EQ(boxes.size(), 1u) << line;
    }
    // A good start afterwards still works.
    EXPECT_TRUE(Start("-P52"));
}

TEST_F(EntryPointsTest, StartInstallsTheHostCallbacks) {
    ASSERT_TRUE(Start(""));
    EXPECT_TRUE(boxes.empty());
    HostServices& s = services();
    ASSERT_NE(s.WindowList, nullptr);
    // The list has no length of its own and ends at an entry of kind End. The assertion both
    // advances the index and limits it to below 60, so a missing end entry fails the test instead
    // of reading on through memory.
    int n = 0;
    while (s.WindowList[n].Kind != WindowKind::End) ASSERT_LT(++n, 60);
    EXPECT_NE(s.ResetCallback, nullptr);
    EXPECT_NE(s.UpdateWindowsCallback, nullptr);
    EXPECT_NE(s.NotifyCallback, nullptr);
    // Neither call has a result to compare; the point is that both callbacks can be run right
    // after a start and return.
    s.UpdateWindowsCallback();
    s.NotifyCallback(3);
}

// The host's own symbols stay at the head of the chain; the device's follow them.
TEST_F(EntryPointsTest, DeviceSymbolsFollowTheHostsOwn) {
    std::vector<const SfrDefinition*> before;
    for (const SfrDefinition* s = services().SfrSymbols; s; s = s->Next) before.push_back(s);
    ASSERT_TRUE(Start("-P52"));
    std::vector<const SfrDefinition*> after;
    // The limit ends the walk if a faulty registration has linked the chain into a loop. The size
    // check below must come before std::equal, which reads as many elements from the second chain
    // as the first one has.
    for (const SfrDefinition* s = services().SfrSymbols; s && after.size() < 100000; s = s->Next) after.push_back(s);
    ASSERT_GE(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    EXPECT_EQ(host().Symbols().size(), after.size());
}

// The serial windows are connected exactly to the input VTRs the device defines.
TEST_F(EntryPointsTest, SerialWindowsFollowTheDefinedVtrs) {
    ASSERT_TRUE(Start("-P52"));
    std::set<std::string> connected;
    // Each connection becomes a pair such as "WIN S0IN". Comparing whole sets catches both a
    // defined input left unconnected and a window connected to an input the device lacks.
    for (const auto& channel : host().SerialChannels())
        connected.insert(channel.window + " " + host().VtrName(channel.input));
    std::set<std::string> expected;
    if (HasVtr("SIN")) expected.insert("WIN SIN");
    if (HasVtr("S0IN")) expected.insert("WIN S0IN");
    if (HasVtr("S1IN")) expected.insert("WIN2 S1IN");
    EXPECT_EQ(connected, expected);
}

TEST_F(EntryPointsTest, HostResetArgumentZeroLeavesTheCpuAsItIs) {
    ASSERT_TRUE(Start("-P52"));
    // Sleeping serves as the marker: it survives a callback with argument 0 and is cleared by
    // argument 1, the one that really resets the CPU.
    services().Sleeping = 1;
    services().ResetCallback(0);
    EXPECT_EQ(services().Sleeping, 1);
    services().ResetCallback(1);
    EXPECT_EQ(services().Sleeping, 0);
}

TEST_F(EntryPointsTest, UpsdQueryComparesTheKeyWithoutCase) {
    struct Case {
        const char* line;
        int32_t answer;
    };
    // An unknown option such as "-X abc" before the key is skipped, but a malformed "-P5-2" after
    // a good key makes the answer 0, so the query depends on the whole line being valid.
    const Case cases[] = {{"-PuPsD33", 1}, {"-PUPSD33", 1}, {"-P52", 0}, {"-X abc -PuPSD33", 1},
                          {"-PuPSD33 -P5-2", 0}, {"-PuPSD3", 0}};
    for (const Case& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(Cap(3, line.data()), c.answer) << c.line;
    }
    // A text without -P keeps the previous key.
    char upsd[] = "-PuPSD33", none[] = "-D x.so";
    // This call sets the key that the next one, without -P, falls back on. A null text answers 0
    // even though that key is still uPSD33, so null is not treated like an empty line.
    ASSERT_EQ(Cap(3, upsd), 1);
    EXPECT_EQ(Cap(3, none), 1);
    EXPECT_EQ(Cap(3, nullptr), 0);
}

TEST_F(EntryPointsTest, SetupOptionsForAnotherDeviceShowNothing) {
    char key[] = "-P52";
    // Used only for its side effect: the query stores "52" as the current key, which the setup
    // call then finds. For that device the call answers 1 without touching the option text, and a
    // null record gets the same answer.
    Cap(3, key);
    char buffer[32] = "unchanged";
    SetupOptionsRecord record{};
    record.OptionText = buffer;
    EXPECT_EQ(Cap(4, &record), 1);
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Cap(4, nullptr), 1);
}

TEST_F(EntryPointsTest, OverlongKeySelectsTheDefaultDevice) {
    // The key is far longer than any in the table, yet it is no syntax error: the start succeeds
    // without a box.
    EXPECT_TRUE(Start("-P" + std::string(1000, 'k')));
    EXPECT_TRUE(boxes.empty());
}

// An over-long library name is cut, not overflowed: the add-on host reports the cut name
// as missing and the start goes on.
TEST_F(EntryPointsTest, OverlongLibraryNameIsCut) {
    EXPECT_TRUE(Start("-D /" + std::string(700, 'd')));
    // The number of boxes is left open; the loop only limits what they may say. A run of 268 d's
    // in a text would mean that the 700-character name was not cut short enough.
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text.find("Syntax Error"), std::string::npos);
        EXPECT_EQ(box.text.find(std::string(268, 'd')), std::string::npos);
    }
}

// A stop stores the layout only after a start that succeeded: a stop after a failed start,
// a stop without a start and a second stop keep the text an earlier session stored.
TEST_F(EntryPointsTest, StopKeepsTheSavedLayoutUnlessAStartSucceeded) {
    const std::string saved = "(98=120,80,520,400,1)";
    host().SetProjectText("DLGMavo", saved);
    // First the stop without any start, then below the stop after a failed one. Both answer 1, so
    // the return value does not tell whether a layout was stored; only the project text does.
    EXPECT_EQ(Stop(), 1);
    EXPECT_STREQ(host().ProjectText("DLGMavo"), saved.c_str());

    EXPECT_FALSE(Start("52"));
    EXPECT_EQ(Stop(), 1);
    ASSERT_NE(host().ProjectText("DLGMavo"), nullptr);
    EXPECT_STREQ(host().ProjectText("DLGMavo"), saved.c_str());
}

TEST_F(EntryPointsTest, StopAfterAStartStoresTheLayoutOnce) {
    ASSERT_TRUE(Start("-P52"));
    // Written after the start, so only the stop can replace it. The second marker further down
    // works the other way round: it has to survive, because the first stop has already ended the
    // session.
    host().SetProjectText("DLGMavo", "old");
    EXPECT_EQ(Stop(), 1);
    EXPECT_EQ(services().WindowList, nullptr);
    ASSERT_NE(host().ProjectText("DLGMavo"), nullptr);
    const std::string stored = host().ProjectText("DLGMavo");
    EXPECT_NE(stored, "old");
    host().SetProjectText("DLGMavo", "(5=1,2,3,4,1)");
    EXPECT_EQ(Stop(), 1);
    EXPECT_STREQ(host().ProjectText("DLGMavo"), "(5=1,2,3,4,1)");
}

// A key that is not in the table, and an empty one, select the first entry "52"; keys
// compare without regard to case.
TEST_F(EntryPointsTest, DeviceKeySelectsItsList) {
    const std::string device52 = SignatureInChild("-P52");
    // Guards the comparisons below: without it, two failed starts would both yield "start failed"
    // and count as equal signatures.
    ASSERT_NE(device52.find("IPH"), std::string::npos);
    EXPECT_EQ(SignatureInChild("-PnoSuchDevice"), device52);
    EXPECT_EQ(SignatureInChild("-P" + std::string(300, 'k')), device52);
    EXPECT_EQ(SignatureInChild("-pUpsd33"), SignatureInChild("-PuPSD33"));
    EXPECT_NE(SignatureInChild("-PuPSD33"), device52);
    // This start may run in the test's own process because no other start follows it. It also
    // shows that a signature taken in a child equals one taken here.
    ASSERT_TRUE(Start(""));
    EXPECT_EQ(Signature(), device52);
}

// SP35 keeps a group unless its flag bit is set; the groups keep their order.
TEST_F(EntryPointsTest, Sp35GroupsFollowTheFlags) {
    struct Case {
        const char* flags;
        bool interrupts, ports, serial, timers;
    };
    // The flags are hexadecimal: "D" is 8 + 4 + 1 and drops ports, timers and interrupts, so only
    // serial remains.
    const Case cases[] = {{"0", true, true, true, true},   {"1", false, true, true, true},
                          {"8", true, false, true, true},  {"2", true, true, false, true},
                          {"4", true, true, true, false},  {"D", false, false, true, false},
                          {"F", false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const std::string signature = SignatureInChild(std::string("-PSP35 -O ") + c.flags);
        // One symbol of each group, in the order the groups must stand.
        const std::pair<bool, const char*> groups[] = {
            {c.interrupts, " IPH "}, {c.ports, " P0 "}, {c.serial, " SBUF "}, {c.timers, " TH0 "}};
        // Holds the position of the last symbol found. Groups left out are skipped without moving
        // it, so the order is checked among the kept groups only.
        size_t last = 0;
        for (const auto& [kept, symbol] : groups) {
            const size_t at = signature.find(symbol);
            EXPECT_EQ(at != std::string::npos, kept) << symbol;
            if (at == std::string::npos) continue;
            EXPECT_GT(at, last) << symbol;
            last = at;
        }
        EXPECT_EQ(signature.find("2I/O-&Ports") != std::string::npos, c.ports);
        EXPECT_EQ(signature.find("2&Timer") != std::string::npos, c.timers);
    }
}

// SP35 with every group flag set keeps only its CPU core and the add-on module.
TEST_F(EntryPointsTest, Sp35FlagsLeaveTheirGroupsOut) {
    ASSERT_TRUE(Start("-PSP35 -O 0F"));
    const std::set<std::string> symbols = SymbolNames();
    for (const char* name : {"IE", "IP", "IPH", "EA", "P0", "P1", "P2", "P3", "SCON", "SBUF", "TCON", "TMOD", "TH0",
                             "T2CON"})
        EXPECT_EQ(symbols.count(name), 0u) << name;
    const std::set<std::string> menus = MenuTexts();
    for (const char* text : {"I/O-&Ports", "&Timer", "&Serial", "None", "&Interrupt"})
        EXPECT_EQ(menus.count(text), 0u) << text;
    // 0x0F sets none of the bits that disable instructions, so the message about an old host must
    // not appear.
    EXPECT_EQ(Output().find("Torvik.dll is too old"), std::string::npos);
}

// These four are never called; the next test only compares their addresses to see which handler
// ends up in which table slot.
void Nop() {}
void Div() {}
void Da() {}
void Mul() {}

TEST_F(EntryPointsTest, Sp35FlagsTurnInstructionsIntoNop) {
    OpcodeHandler* handlers = services().OpcodeHandlers;
    ASSERT_NE(handlers, nullptr);
    // The table belongs to the host, so the entries are put back before the first assertion that
    // can leave the test; otherwise a failed start would leave the test's handlers in place.
    const OpcodeHandler saved[4] = {handlers[0x00], handlers[0x84], handlers[0xD4], handlers[0xA4]};
    handlers[0x00] = Nop;
    handlers[0x84] = Div;
    handlers[0xD4] = Da;
    handlers[0xA4] = Mul;
    // 0x50F also sets the four group bits. Bit 9 is clear, so the entry at 0xD4 must stay, while
    // 0x84 and 0xA4 must now hold whatever stood at 0x00, here Nop.
    const bool started = Start("-PSP35 -O 50F");  // bits 8 (DIV AB) and 10 (MUL AB)
    const OpcodeHandler div = handlers[0x84], da = handlers[0xD4], mul = handlers[0xA4];
    handlers[0x00] = saved[0];
    handlers[0x84] = saved[1];
    handlers[0xD4] = saved[2];
    handlers[0xA4] = saved[3];
    ASSERT_TRUE(started);
    EXPECT_EQ(div, &Nop);
    EXPECT_EQ(da, &Da);
    EXPECT_EQ(mul, &Nop);
}

TEST_F(EntryPointsTest, Sp35WithoutHandlerTableReportsAnOldHost) {
    services().OpcodeHandlers = nullptr;
    // 0x700 sets only instruction bits. The missing handler table leads to a printed message, not
    // to a failed start.
    ASSERT_TRUE(Start("-Psp35 -O 700"));
    EXPECT_NE(Output().find("Torvik.dll is too old. Instructions cannot be disabled\n"), std::string::npos);
}

// Every key of the device table starts and stops. What registration hands the host must be
// sound for each: a symbol chain without a record twice in it (a record shared by two
// modules of one list would loop the chain), 1 to 28 window entries with balanced submenus,
// a state and a callback for every window, and a dialog id of its own for each window (the
// id keys the saved layout).
TEST_F(EntryPointsTest, EveryDeviceRegistersASoundTable) {
    const char* const keys[] = {
        "52", "51", "51R", "51R+", "51R2H", "51R2", "52X2", "51X", "52X", "54X", "51XR", "51XC", "51XC2", "51AC2",
        "51AC3", "ATXC3", "5115", "51IC2", "51RB2", "51RC2", "51RD2", "ATRD2", "ATED2", "ATID2", "ATRE2", "ATIE2",
        "51U", "53", "54", "51W", "52W", "58", "468", "RH051", "AD812", "AD814", "AD816", "AD824", "AD831",
        "AD832", "AD834", "AD836", "AD841", "AD842", "AD843", "AD844", "AD845", "AD847", "AD848", "552", "554",
        "591", "652", "51M", "310", "320", "390", "400", "520", "530", "5240", "5250", "7651", "1200", "1210",
        "1211", "1212", "251S", "251T", "251G", "251A", "5101", "5103", "5111", "5112", "5121", "5122", "5131",
        "5132", "51SND1", "660", "669", "V660", "V662", "V664", "505", "SST5X", "SSTF5X", "S554", "S554R", "1051",
        "x051", "AT51", "AT52", "AT51R", "AT53", "8252", "8253", "uPSD33", "AT89LP2052", "AT89LP4052",
        "DR8051CPU", "DR8051", "DR8051XP", "DR80390CPU", "DR80390", "DR80390XP", "DP8051CPU", "DP8051",
        "DP8051XP", "DP80390CPU", "DP80390", "DP80390XP", "51FP1", "AN21", "FX", "FX2", "5000", "420", "550",
        "51G", "575", "562", "750", "751", "752", "558", "592", "354", "374", "issi", "SP35", "RF24E2"};
    // Ties the list to the expected number of keys, so an entry lost or added by accident is
    // noticed.
    ASSERT_EQ(std::size(keys), 133u);

    // Every key gets a process of its own: each start meets an unstarted module, and a crash ends
    // only that child while the loop goes on with the next key.
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // Faults are gathered as text because a failed expectation inside the child would be
            // recorded only in the child's copy of the test framework. The parent makes the one
            // real comparison.
            std::string faults;
            if (!Start(std::string("-P") + key)) faults += "start failed; ";
            std::vector<const SfrDefinition*> chain = host().Symbols();
            std::set<const SfrDefinition*> seen(chain.begin(), chain.end());
            if (seen.size() != chain.size()) faults += "a symbol record stands twice in the chain; ";
            const std::vector<const PeripheralWindow*> windows = Windows();
            if (windows.empty() || windows.size() > 28)
                faults += std::to_string(windows.size()) + " window entries; ";
            int depth = 0;
            std::set<int32_t> ids;
            for (const PeripheralWindow* w : windows) {
                const std::string text = w->MenuText ? w->MenuText : "(null)";
                if (w->Kind == WindowKind::SubmenuBegin) ++depth;
                // The depth is decremented only for an end entry, as the left side of && decides
                // first. Begin, item, end gives 1, 1, 0; an end that comes too early drops below 0
                // and is reported even if a later begin evens out the total.
                if (w->Kind == WindowKind::SubmenuEnd && --depth < 0) faults += "submenu end without begin; ";
                if (w->Kind != WindowKind::Item) continue;
                if (!w->State || !w->Open) faults += text + " has no state or callback; ";
                if (!ids.insert(w->DialogId).second) faults += text + " repeats dialog id " + std::to_string(w->DialogId) + "; ";
            }
            if (depth != 0) faults += "unbalanced submenus; ";
            if (Stop() != 1) faults += "stop failed; ";
            ssize_t written = write(fds[1], faults.data(), faults.size());
            _exit(written == ssize_t(faults.size()) ? 0 : 1);
        }
        close(fds[1]);
        std::string faults;
        char buffer[4096];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof(buffer))) > 0;) faults.append(buffer, size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        // A child that crashes before writing leaves an empty fault text, which would pass the
        // check below; the exit status is what reveals it.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the start or stop crashed";
        EXPECT_EQ(faults, "");
    }
}

}  // namespace
}  // namespace mavo
