// The Vrex services, called as an add-on calls them: from its entry at start, and later
// from watches and timers.
#include <cmath>
#include <cstring>
#include <thread>

#include "tests/addon/addon_fixture.h"

namespace mavo::test {
namespace {

class AddonServicesTest : public AddonFixture {
protected:
    // Starts -P52 with one probe whose code 1 runs `define`.
    bool StartWith(std::function<void()> define, const std::string& device = "-P52") {
        AddProbe("a.so", [define](int event, void*) {
            if (event == VREX_EVENT_START && define) define();
            return 1;
        });
        return Start(device + " -D a.so");
    }

    // Records the watches the module hands to the host from now on.
    void RecordSetWatch() {
        recorded().clear();
        original() = services().SetWatch;
        services().SetWatch = [](WatchRecord* w) {
            recorded().push_back(*w);
            original()(w);
        };
    }
    static std::vector<WatchRecord>& recorded() {
        static std::vector<WatchRecord> r;
        return r;
    }
    static void (*&original())(WatchRecord*) {
        static void (*o)(WatchRecord*) = nullptr;
        return o;
    }
};

void Nothing() {}

// --- SFR definitions -------------------------------------------------------------------

TEST_F(AddonServicesTest, DefineSfrChecksNameTypeAndDuplicates) {
    const std::string name31(31, 'S'), name32(32, 'S');
    struct Case {
        const char* name;
        uint32_t sfr, type, bit, answer;
    } cases[] = {
        {name31.c_str(), 0xF9, VREX_SFR_BYTE, 0, 1},  // 31 characters fit
        {name32.c_str(), 0xF9, VREX_SFR_BYTE, 0, 0},  // 32 do not
        {nullptr, 0xF9, VREX_SFR_BYTE, 0, 0},
        {"", 0xF9, VREX_SFR_BYTE, 0, 0},
        {"PRB", 0xF9, 2, 0, 0},                    // neither byte nor bit
        {"PRB", 0xF9, VREX_SFR_BYTE, 0, 1},
        {"PRB", 0xF9, VREX_SFR_BYTE, 0, 0xF9},     // defined already: the number
        {"PRB", 0xFA, VREX_SFR_BYTE, 0, 1},        // same name, other number: new
        {"PRB3", 0xF8, VREX_SFR_BIT, 3, 1},
        {"PRB3", 0xF8, VREX_SFR_BIT, 3, 1},        // defined already: 1
        {"PRB3", 0xF8, VREX_SFR_BIT, 4, 1},        // other bit: new
    };
    std::vector<uint32_t> answers;
    ASSERT_TRUE(StartWith([&] {
        for (const Case& c : cases) answers.push_back(vrex.VrexDefineSFR(c.name, c.sfr, c.type, c.bit));
    }));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(answers[i], cases[i].answer) << "case " << i;

    const SfrDefinition* sfr = FindSymbol(name31);
    ASSERT_NE(sfr, nullptr);
    EXPECT_EQ(uint16_t(sfr->Kind), SymbolKind::Sfr);
    EXPECT_EQ(uint32_t(sfr->Address), 0xF9u);
    const SfrDefinition* bit = host().FindSymbolByValue(0xF8, 4);
    ASSERT_NE(bit, nullptr);
    EXPECT_STREQ(bit->Name, "PRB3");
    EXPECT_EQ(uint16_t(bit->Kind), SymbolKind::Bit);
}

TEST_F(AddonServicesTest, DefineSfrCopiesTheNameAndRefusesWhenTheTableIsFull) {
    int accepted = 0;
    uint32_t after = 1;
    ASSERT_TRUE(StartWith([&] {
        char name[16];
        for (int i = 0; i < 300; ++i) {
            std::snprintf(name, sizeof name, "PRB%d", i);
            accepted += vrex.VrexDefineSFR(name, 0xF9, VREX_SFR_BYTE, 0) == 1;
        }
        std::strcpy(name, "GARBAGE");  // the library's buffer changes; the symbols keep theirs
        after = vrex.VrexDefineSFR("PRBFULL", 0xF9, VREX_SFR_BYTE, 0);
    }));
    EXPECT_EQ(accepted, 300);
    EXPECT_EQ(after, 0u);
    EXPECT_NE(FindSymbol("PRB0"), nullptr);
    EXPECT_NE(FindSymbol("PRB299"), nullptr);
    EXPECT_EQ(FindSymbol("PRBFULL"), nullptr);
}

// --- VTRs ------------------------------------------------------------------------------

TEST_F(AddonServicesTest, DefineVtrGivesHostVtrsOfTheRequestedType) {
    float volts = 2.5f;
    uint32_t voltBits = 0;
    std::memcpy(&voltBits, &volts, 4);
    struct Case {
        const char* name;
        uint32_t type, value;
        uint16_t hostType;
        double expected;
    } cases[] = {
        {"PRBB", VREX_VTR_BYTE, 0x1A5, VtrType::Byte, 0xA5},
        {"PRBW", VREX_VTR_WORD, 0x12345, VtrType::Word16, 0x2345},
        {"PRBL", VREX_VTR_LONG, 0xDEADBEEF, VtrType::Uint32, 0xDEADBEEF},
        {"PRBF", VREX_VTR_FLOAT, voltBits, VtrType::Float, 2.5},
    };
    std::vector<VrexVtr*> handles;
    ASSERT_TRUE(StartWith([&] {
        for (const Case& c : cases) handles.push_back(vrex.VrexDefineVTR(c.name, c.type, c.value));
    }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_NE(handles[i], nullptr) << cases[i].name;
        EXPECT_EQ(*handles[i], FindVtr(cases[i].name));
        EXPECT_EQ(host().VtrTypeOf(*handles[i]), cases[i].hostType) << cases[i].name;
        EXPECT_DOUBLE_EQ(Vtr(cases[i].name), cases[i].expected) << cases[i].name;
    }
    // Defined again by name: the same handle, nothing new.
    EXPECT_EQ(vrex.VrexDefineVTR("PRBB", VREX_VTR_LONG, 0), handles[0]);
    EXPECT_EQ(Vtr("PRBB"), 0xA5);
}

TEST_F(AddonServicesTest, DefineVtrRefusesBadNamesAndTypes) {
    const std::string name31(31, 'V'), name32(32, 'V');
    ASSERT_TRUE(StartWith(nullptr));
    EXPECT_NE(vrex.VrexDefineVTR(name31.c_str(), VREX_VTR_BYTE, 0), nullptr);
    EXPECT_EQ(vrex.VrexDefineVTR(name32.c_str(), VREX_VTR_BYTE, 0), nullptr);
    EXPECT_EQ(vrex.VrexDefineVTR(nullptr, VREX_VTR_BYTE, 0), nullptr);
    EXPECT_EQ(vrex.VrexDefineVTR("", VREX_VTR_BYTE, 0), nullptr);
    for (uint32_t type : {0u, 1u, 9u, 14u, 19u, 24u}) EXPECT_EQ(vrex.VrexDefineVTR("PRBT", type, 0), nullptr) << type;
    EXPECT_FALSE(HasVtr("PRBT"));
}

TEST_F(AddonServicesTest, DefineVtrTableHoldsOneHundred) {
    ASSERT_TRUE(StartWith(nullptr));
    char name[16];
    for (int i = 0; i < 100; ++i) {
        std::snprintf(name, sizeof name, "PRB%d", i);
        ASSERT_NE(vrex.VrexDefineVTR(name, VREX_VTR_BYTE, 0), nullptr) << i;
    }
    EXPECT_EQ(vrex.VrexDefineVTR("PRBMORE", VREX_VTR_BYTE, 0), nullptr);
    EXPECT_NE(vrex.VrexDefineVTR("PRB7", VREX_VTR_BYTE, 0), nullptr);  // the known ones still answer
}

// XTAL is the core module's VTR: the add-on gets its handle, and writing it changes CLOCK.
TEST_F(AddonServicesTest, XtalIsTheCoreModulesVtr) {
    VrexVtr* xtal = nullptr;
    ASSERT_TRUE(StartWith([&] { xtal = vrex.VrexDefineVTR("XTAL", VREX_VTR_LONG, 0); }));
    ASSERT_NE(xtal, nullptr);
    EXPECT_EQ(*xtal, FindVtr("XTAL"));
    EXPECT_EQ(Vtr("XTAL"), 12000000);  // the add-on's value is not written
    ASSERT_EQ(vrex.VrexWriteVTR(xtal, 24000000), 1);
    EXPECT_EQ(Vtr("CLOCK"), 2000000);
    uint32_t value = 0;
    ASSERT_EQ(vrex.VrexReadVTR(xtal, &value), 1);
    EXPECT_EQ(value, 24000000u);
}

// VTRs the host keeps itself (its VTR table, name pointer first) are found by name.
TEST_F(AddonServicesTest, HostVtrTableEntriesBecomeAddonEntries) {
    constexpr size_t recordSize = 23 - 4 + sizeof(void*);
    static uint8_t table[2 * recordSize] = {};
    static const char* names[2] = {"HOSTA", "HOSTB"};
    for (int i = 0; i < 2; ++i) std::memcpy(table + i * recordSize, &names[i], sizeof(void*));
    services().VtrTable = table;
    services().VtrCount = 2;
    VrexVtr* b = nullptr;
    ASSERT_TRUE(StartWith([&] { b = vrex.VrexDefineVTR("HOSTB", VREX_VTR_BYTE, 3); }));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(*b, static_cast<void*>(table + recordSize));
    EXPECT_FALSE(HasVtr("HOSTB"));  // not defined anew
    services().VtrTable = nullptr;
    services().VtrCount = 0;
}

TEST_F(AddonServicesTest, ArrayVtrIsDefinedWithItsStorage) {
    VrexVtr* array = nullptr;
    ASSERT_TRUE(StartWith([&] { array = vrex.VrexDefineVTR("PRBARR", VREX_VTR_WORD_ARRAY, 16); }));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(host().VtrTypeOf(*array), VtrType::Bit);
    // An element count whose storage the host cannot give is refused.
    EXPECT_EQ(vrex.VrexDefineVTR("PRBHUGE", VREX_VTR_LONG_ARRAY, 0x7FFFFFFF), nullptr);
    EXPECT_FALSE(HasVtr("PRBHUGE"));
}

TEST_F(AddonServicesTest, VtrServicesRefuseANullHandle) {
    ASSERT_TRUE(StartWith(nullptr));
    uint32_t value = 7;
    EXPECT_EQ(vrex.VrexWriteVTR(nullptr, 1), 0);
    EXPECT_EQ(vrex.VrexReadVTR(nullptr, &value), 0);
    EXPECT_EQ(vrex.VrexSetWatchOnVTR(nullptr, Nothing, VREX_WATCH_WRITE), 0);
}

// --- Watches ---------------------------------------------------------------------------

TEST_F(AddonServicesTest, MemoryWatchesSplitAtBankBoundaries) {
    struct Case {
        uint32_t start, end;
        int answer;
        std::vector<std::pair<uint32_t, uint16_t>> watches;
    } cases[] = {
        {0xFFF0, 0x1000F, 1, {{0x0100FFF0, 16}, {0x01010000, 16}}},
        {0x0000, 0x1FFFF, 1, {{0x01000000, 61440}, {0x0100F000, 4096}, {0x01010000, 61440}, {0x0101F000, 4096}}},
        {0x1234, 0x1234, 1, {{0x01001234, 1}}},
        {0xFF000100, 0xFF0001FF, 1, {{0xFF000100, 256}}},  // tagged: code memory
        {0x0010, 0x000F, 0, {}},                            // end below start
        {0xFF000000, 0x0000FFFF, 0, {}},                    // start and end in other spaces
    };
    ASSERT_TRUE(StartWith(nullptr));
    for (const Case& c : cases) {
        RecordSetWatch();
        EXPECT_EQ(vrex.VrexSetWatchOnMemory(c.start, c.end, Nothing, VREX_WATCH_WRITE), c.answer);
        std::vector<std::pair<uint32_t, uint16_t>> got;
        for (const WatchRecord& w : recorded()) {
            got.emplace_back(uint32_t(w.Target), uint16_t(w.Size));
            EXPECT_EQ(uint8_t(w.Access), WatchAccess::Write);
            EXPECT_EQ(uint16_t(w.Mask), 0xFF);
        }
        EXPECT_EQ(got, c.watches) << std::hex << c.start << ".." << c.end;
        services().SetWatch = original();
    }
}

TEST_F(AddonServicesTest, WatchTypesAndTargets) {
    ASSERT_TRUE(StartWith(nullptr));
    RecordSetWatch();
    VrexVtr* pin = vrex.VrexDefineVTR("PRBPIN", VREX_VTR_BYTE, 0);
    EXPECT_EQ(vrex.VrexSetWatchOnSFR(0xF9, Nothing, VREX_WATCH_READ), 1);
    EXPECT_EQ(vrex.VrexSetWatchOnSFR(0xF00000FA, Nothing, VREX_WATCH_WRITE), 1);
    EXPECT_EQ(vrex.VrexSetWatchOnSFR(0xFB, Nothing, VREX_WATCH_READ_WRITE), 1);
    EXPECT_EQ(vrex.VrexSetWatchOnSFR(0xFC, Nothing, 3), 1);  // unknown type: no access
    EXPECT_EQ(vrex.VrexSetWatchOnVTR(pin, Nothing, VREX_WATCH_WRITE), 1);
    EXPECT_EQ(vrex.VrexSetWatchOnSFR(0xFD, nullptr, VREX_WATCH_WRITE), 0);
    ASSERT_EQ(recorded().size(), 5u);
    const uintptr_t targets[] = {0xF00000F9, 0xF00000FA, 0xF00000FB, 0xF00000FC, reinterpret_cast<uintptr_t>(pin)};
    const uint8_t accesses[] = {WatchAccess::Read, WatchAccess::Write, WatchAccess::ReadWrite, 0, WatchAccess::Write};
    for (size_t i = 0; i < 5; ++i) {
        const WatchRecord w = recorded()[i];
        EXPECT_EQ(uintptr_t(w.Target), targets[i]) << i;
        EXPECT_EQ(uint8_t(w.Access), accesses[i]) << i;
        EXPECT_EQ(uint16_t(w.Size), i == 4 ? WatchSizeVtr : 1) << i;
    }
    services().SetWatch = original();
}

// Watches set at start are registered with the device's (once); later ones at once.
TEST_F(AddonServicesTest, WatchesOfTheStartAreRegisteredOnce) {
    static int calls = 0;
    ASSERT_TRUE(StartWith([&] { EXPECT_EQ(vrex.VrexSetWatchOnSFR(0xF9, [] { ++calls; }, VREX_WATCH_WRITE), 1); }));
    EXPECT_EQ(host().SfrWatchCount(0xF9, WatchAccess::Write), 1u);
    WriteSfr(0xF9, 0x12);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(vrex.VrexSetWatchOnSFR(0xFA, [] { calls += 10; }, VREX_WATCH_WRITE), 1);
    WriteSfr(0xFA, 0x34);
    EXPECT_EQ(calls, 11);
}

TEST_F(AddonServicesTest, WatchTableHoldsOneHundredNinetyNine) {
    ASSERT_TRUE(StartWith(nullptr));
    int accepted = 0;
    for (int i = 0; i < 199; ++i) accepted += vrex.VrexSetWatchOnSFR(0xF9, Nothing, VREX_WATCH_WRITE);
    EXPECT_EQ(accepted, 199);
    EXPECT_EQ(vrex.VrexSetWatchOnSFR(0xF9, Nothing, VREX_WATCH_WRITE), 0);
    EXPECT_EQ(vrex.VrexSetWatchOnMemory(0, 0, Nothing, VREX_WATCH_WRITE), 0);
}

TEST_F(AddonServicesTest, MemoryWatchFillingTheTableKeepsWhatFit) {
    ASSERT_TRUE(StartWith(nullptr));
    for (int i = 0; i < 197; ++i) ASSERT_EQ(vrex.VrexSetWatchOnSFR(0xF9, Nothing, VREX_WATCH_WRITE), 1);
    RecordSetWatch();
    EXPECT_EQ(vrex.VrexSetWatchOnMemory(0x0000, 0x2FFFF, Nothing, VREX_WATCH_WRITE), 0);
    EXPECT_EQ(recorded().size(), 2u);
    services().SetWatch = original();
}

// --- SFR and memory access -------------------------------------------------------------

TEST_F(AddonServicesTest, SfrAccessInsideAWatch) {
    static VrexServices* v = nullptr;
    static uint32_t current = 0, previous = 0, simulator = 2;
    v = &vrex;
    ASSERT_TRUE(StartWith([&] {
        vrex.VrexDefineSFR("PRBR", 0xF9, VREX_SFR_BYTE, 0);
        vrex.VrexSetWatchOnSFR(0xF9, [] {
            v->VrexReadSFR(0xF9, &current, &previous, 0xFF);
            simulator = uint32_t(v->VrexIsSimulatorAccess());
        }, VREX_WATCH_WRITE);
        vrex.VrexSetWatchOnSFR(0xFA, [] { v->VrexSetSFRReadValue(0x5C); }, VREX_WATCH_READ);
    }));
    PokeSfr(0xF9, 0x11);
    WriteSfr(0xF9, 0x22);
    EXPECT_EQ(current, 0x22u);
    EXPECT_EQ(previous, 0x11u);
    EXPECT_EQ(simulator, 1u);
    DebugWriteSfr(0xF9, 0x33);
    EXPECT_EQ(simulator, 0u);
    EXPECT_EQ(ReadSfr(0xFA), 0x5C);

    // A masked write changes only the masked bits.
    PokeSfr(0xFB, 0xF0);
    EXPECT_EQ(vrex.VrexWriteSFR(0xFB, 0x0F, 0x03), 1);
    EXPECT_EQ(PeekSfr(0xFB), 0xF3);
    uint32_t out1 = 9, out2 = 9;
    EXPECT_EQ(vrex.VrexReadSFR(0xFB, &out1, &out2, 0x0F), 1);
    EXPECT_EQ(out1, 0x03u);  // outside an access: previous = current
    EXPECT_EQ(out2, 0x03u);
}

TEST_F(AddonServicesTest, MemoryAccessTagsXdataAndReportsTheHostsAnswer) {
    ASSERT_TRUE(StartWith(nullptr));
    const uint8_t bytes[3] = {1, 2, 3};
    ASSERT_EQ(vrex.VrexWriteMemory(0x1000, 3, bytes), 1);
    EXPECT_EQ(PeekMemory(Space::Xdata | 0x1001), 2);
    PokeMemory(Space::Code | 0x20, 0x77);
    uint8_t out[3] = {};
    ASSERT_EQ(vrex.VrexReadMemory(Space::Code | 0x20, 1, out), 1);
    EXPECT_EQ(out[0], 0x77);
    EXPECT_EQ(vrex.VrexReadMemory(0x1000, 3, nullptr), 0);
    EXPECT_EQ(vrex.VrexWriteMemory(0x1000, 3, nullptr), 0);
}

TEST_F(AddonServicesTest, LastMemoryAddressInsideAMemoryWatch) {
    static VrexServices* v = nullptr;
    static uint32_t seen = 0;
    v = &vrex;
    ASSERT_TRUE(StartWith([&] {
        vrex.VrexSetWatchOnMemory(0x2000, 0x200F, [] { seen = v->VrexGetLastMemoryAddress(); }, VREX_WATCH_WRITE);
    }));
    WriteMemory(Space::Xdata | 0x2007, 0x55);
    EXPECT_EQ(seen & 0xFFFF, 0x2007u);
}

// --- Time, clock and timers --------------------------------------------------------------

TEST_F(AddonServicesTest, AddStatesAcceptsZeroToOneHundredThousand) {
    ASSERT_TRUE(StartWith(nullptr));
    struct Case {
        int32_t n;
        int answer;
        int32_t adjust;
    } cases[] = {{-1, 0, 0}, {0, 1, 0}, {100000, 1, -100000}, {100001, 0, 0}, {1, 1, -1}};
    for (const Case& c : cases) {
        services().StateAdjust = 0;
        EXPECT_EQ(vrex.VrexAddStates(c.n), c.answer) << c.n;
        EXPECT_EQ(services().StateAdjust, c.adjust) << c.n;
    }
}

TEST_F(AddonServicesTest, ClockServices) {
    ASSERT_TRUE(StartWith(nullptr));
    Advance(1000);
    EXPECT_EQ(vrex.VrexGetStates(), Cycles());
    EXPECT_EQ(vrex.VrexGetClock(), Cycles());
    EXPECT_DOUBLE_EQ(vrex.VrexGetClockFactor(), 12.0);
    EXPECT_EQ(vrex.VrexGetExternalClockRate(), 12000000u);
    EXPECT_EQ(vrex.VrexGetInternalClockRate(), 1000000u);
    EXPECT_NEAR(vrex.VrexGetTime(), double(Cycles()) / 1e6, 1e-12);
    ASSERT_EQ(vrex.VrexSetExternalClockRate(6000000), 1);
    EXPECT_EQ(Vtr("XTAL"), 6000000);
    EXPECT_EQ(vrex.VrexGetInternalClockRate(), 500000u);
    services().CyclesToTime = nullptr;
    EXPECT_EQ(vrex.VrexGetTime(), 0.0);
}

TEST_F(AddonServicesTest, TimerFiresAfterItsDelayAndStops) {
    static std::vector<uint64_t> fired;
    static VrexServices* v = nullptr;
    v = &vrex;
    VrexTimer* timer = nullptr;
    ASSERT_TRUE(StartWith([&] { timer = vrex.VrexCreateTimer([] { fired.push_back(v->VrexGetStates()); }); }));
    ASSERT_NE(timer, nullptr);
    Advance(1);  // nothing armed yet: a new timer is stopped
    EXPECT_TRUE(fired.empty());
    const uint64_t t0 = Cycles();
    ASSERT_EQ(vrex.VrexSetTimer(timer, 250), 1);
    Advance(1000);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], t0 + 250);
    ASSERT_EQ(vrex.VrexSetTimer(timer, 100), 1);
    ASSERT_EQ(vrex.VrexSetTimer(timer, 0xFFFFFFFFu), 1);  // stopped
    Advance(1000);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(AddonServicesTest, TimerTableHoldsOneHundred) {
    ASSERT_TRUE(StartWith(nullptr));
    EXPECT_EQ(vrex.VrexCreateTimer(nullptr), nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_NE(vrex.VrexCreateTimer(Nothing), nullptr) << i;
    EXPECT_EQ(vrex.VrexCreateTimer(Nothing), nullptr);
    EXPECT_EQ(vrex.VrexSetTimer(nullptr, 10), 0);
    int notATimer = 0;
    EXPECT_EQ(vrex.VrexSetTimer(reinterpret_cast<VrexTimer*>(&notATimer), 10), 0);
}

// --- Interrupts and menu items -----------------------------------------------------------

TEST_F(AddonServicesTest, DeclaredInterruptIsTakenAtItsVector) {
    VrexInterrupt source{};
    source.Vector = 0x10033;  // the low 16 bits count
    source.Name = "Probe";
    source.Request = {0xF8, 0x01, "PRQ"};
    source.Enable = {0xF8, 0x02, "PEN"};
    source.ClearOnVector = 1;
    ASSERT_TRUE(StartWith([&] { EXPECT_EQ(vrex.VrexDeclareInterrupt(&source), 1); }));
    WriteSfr(0xA8, 0x80);
    WriteSfr(0xF8, 0x03);
    bool taken = false;
    InterruptCheck(&taken);  // the instruction after a write of an interrupt SFR runs first
    EXPECT_FALSE(taken);
    InterruptCheck(&taken);
    ASSERT_TRUE(taken);
    EXPECT_EQ(services().VectorAddress & 0xFFFF, 0x33u);
    EXPECT_EQ(PeekSfr(0xF8) & 0x01, 0);  // cleared on vectoring
}

TEST_F(AddonServicesTest, InterruptAndMenuTablesHoldTwenty) {
    std::vector<int> sources, items;
    ASSERT_TRUE(StartWith([&] {
        VrexInterrupt s{};
        s.Name = "Probe";
        s.Request = {0xF8, 0x01, "R"};
        static char texts[21][16];
        for (int i = 0; i < 21; ++i) {
            s.Vector = 0x43 + 8 * uint32_t(i);
            sources.push_back(vrex.VrexDeclareInterrupt(&s));
            std::snprintf(texts[i], sizeof texts[i], "Probe %d", i);
            const VrexMenuItem item{1, texts[i], nullptr, 0, 200 + i, nullptr};
            items.push_back(vrex.VrexDefineMenuItem(&item));
        }
        s.Vector = 0xFFFF;  // would end the list
        EXPECT_EQ(vrex.VrexDeclareInterrupt(&s), 0);
        EXPECT_EQ(vrex.VrexDeclareInterrupt(nullptr), 0);
        EXPECT_EQ(vrex.VrexDefineMenuItem(nullptr), 0);
    }));
    EXPECT_EQ(std::count(sources.begin(), sources.begin() + 20, 1), 20);
    EXPECT_EQ(sources[20], 0);
    EXPECT_EQ(std::count(items.begin(), items.begin() + 20, 1), 20);
    EXPECT_EQ(items[20], 0);
    const PeripheralWindow* last = FindWindow("Probe 19");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->DialogId, 219);
    EXPECT_EQ(FindWindow("Probe 20"), nullptr);
    EXPECT_EQ(Windows().back()->MenuText, last->MenuText);  // the add-on's entries come last
}

// --- Run control and host ----------------------------------------------------------------

TEST_F(AddonServicesTest, RunControlFlags) {
    ASSERT_TRUE(StartWith(nullptr));
    services().ProgramCounter = Space::Code | 0x1234;
    EXPECT_EQ(vrex.VrexGetProgramCounter(), Space::Code | 0x1234);
    services().ActiveInterruptLevels = 0x02;
    EXPECT_EQ(vrex.VrexIsInInterrupt(), 2);
    services().ActiveInterruptLevels = 0;

    vrex.VrexStopSimulator();
    EXPECT_EQ(services().StopRequest & 0x80, 0x80);
    EXPECT_TRUE(host().BreakRequested());
    vrex.VrexTriggerReset();
    EXPECT_EQ(services().Flags & HostFlag::TriggerReset, HostFlag::TriggerReset);
    EXPECT_TRUE(host().CheckResetRequest());

    vrex.VrexEnterSleep();
    EXPECT_EQ(vrex.VrexIsSleeping(), 1);
    vrex.VrexExitSleep();
    EXPECT_EQ(vrex.VrexIsSleeping(), 0);

    const uint64_t updates = host().UpdateWindowsRequests();
    vrex.VrexUpdateWindows();
    EXPECT_EQ(host().UpdateWindowsRequests(), updates + 1);

    int window = 0;
    EXPECT_EQ(vrex.VrexHandleFocus(&window), &window);
    EXPECT_EQ(services().ActiveWindow, &window);
    EXPECT_EQ(vrex.VrexRegisterExecCallBack(Nothing), 1);
    EXPECT_EQ(services().ExecCallback, reinterpret_cast<void*>(&Nothing));
}

TEST_F(AddonServicesTest, ProjectTextsByKey) {
    ASSERT_TRUE(StartWith(nullptr));
    EXPECT_EQ(vrex.VrexGetTargetKey("ProbeKey"), nullptr);
    vrex.VrexSetTargetKey("ProbeKey", "speed=3");
    ASSERT_NE(vrex.VrexGetTargetKey("ProbeKey"), nullptr);
    EXPECT_STREQ(vrex.VrexGetTargetKey("ProbeKey"), "speed=3");
    EXPECT_STREQ(host().ProjectText("ProbeKey"), "speed=3");
}

TEST_F(AddonServicesTest, LoadInstructionTimesReplacesTheTable) {
    ASSERT_TRUE(StartWith(nullptr));
    uint32_t times[256];
    for (uint32_t i = 0; i < 256; ++i) times[i] = i + 1;
    vrex.VrexLoadInstructionTimes(times);
    EXPECT_EQ(std::memcmp(services().InstructionTimes, times, sizeof times), 0);
    vrex.VrexLoadInstructionTimes(nullptr);  // nothing to copy
    EXPECT_EQ(services().InstructionTimes[255], 256u);
}

TEST_F(AddonServicesTest, SymbolsByNameAndByValue) {
    ASSERT_TRUE(StartWith(nullptr));
    VrexSymbol s{};
    std::strcpy(s.Name, "TCON");
    EXPECT_EQ(vrex.VrexGetSymbolByName(&s), 1);
    EXPECT_EQ(s.Value, 0x88u);
    EXPECT_EQ(s.Type, 3u);
    EXPECT_EQ(s.Found, 1u);

    std::strcpy(s.Name, "TR0");
    EXPECT_EQ(vrex.VrexGetSymbolByName(&s), 1);
    EXPECT_EQ(s.Value, 0x88u);
    EXPECT_EQ(s.Value2, 4u);
    EXPECT_EQ(s.Type, 1u);

    std::strcpy(s.Name, "NOSUCH");
    s.Found = 7;
    EXPECT_EQ(vrex.VrexGetSymbolByName(&s), 0);
    EXPECT_EQ(s.Found, 0u);

    // A name that fills the whole buffer is read within it.
    std::memset(s.Name, 'A', sizeof s.Name);
    EXPECT_EQ(vrex.VrexGetSymbolByName(&s), 0);

    VrexSymbol v{};
    v.Value = 0x88;
    EXPECT_EQ(vrex.VrexGetSymbolByValue(&v), 1);
    EXPECT_STREQ(v.Name, "TCON");
    EXPECT_EQ(v.Type, 3u);
    v.Key = SymbolKind::Bit;
    v.Value2 = 4;
    EXPECT_EQ(vrex.VrexGetSymbolByValue(&v), 1);
    EXPECT_STREQ(v.Name, "TR0");
    EXPECT_EQ(v.Type, 1u);
}

TEST_F(AddonServicesTest, MessagesReachTheOutputWindowCutAt1023) {
    ASSERT_TRUE(StartWith(nullptr));
    ClearOutput();
    vrex.VrexMessage("probe %d %s\n", 42, "ready");
    const std::string longText(1500, 'x');
    vrex.VrexMessage("%s", longText.c_str());
    host().DeliverMessages();
    EXPECT_EQ(Output(), "probe 42 ready\n" + std::string(1023, 'x'));
}

TEST_F(AddonServicesTest, ExecuteCommandLeavesTheLockOnTheSimulationThread) {
    ASSERT_TRUE(StartWith(nullptr));
    static std::vector<std::string> calls;
    static HostLock lock{[](HostLock*) { calls.push_back("enter"); }, [](HostLock*) { calls.push_back("leave"); }};
    HostLock* hostLock = services().SimulationLock;
    services().SimulationLock = &lock;
    host().SetSimulationThread();
    EXPECT_EQ(vrex.VrexExecuteCommand("PORT1 = 0x5A"), 1);
    EXPECT_EQ(Vtr("PORT1"), 0x5A);
    EXPECT_EQ(calls, (std::vector<std::string>{"leave", "enter"}));

    calls.clear();
    int answer = -1;
    std::thread other([&] { answer = vrex.VrexExecuteCommand("PORT1 = 0x33"); });
    other.join();
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(vrex.VrexExecuteCommand("NO SUCH COMMAND"), 0);
    EXPECT_EQ(vrex.VrexExecuteCommand(nullptr), 0);
    services().SimulationLock = hostLock;
}

}  // namespace
}  // namespace mavo::test
