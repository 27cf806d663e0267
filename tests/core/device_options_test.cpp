// Device selection and the per-device options, over the small device table of this binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/addon_module.h"
#include "core/device_options.h"
#include "core/device_table.h"
#include "core/menu_modules.h"
#include "core/module_state.h"
#include "core/parameter_line.h"
#include "tests/core/core_units.h"

namespace mavo {
namespace {

using namespace test;

// Each line goes through the real parser, which leaves its key for FindDevice, and the first
// module of the returned list tells which table entry was chosen. "-PuPSD3" is a mere prefix of a
// known key and must still fall back to "52", so the whole key has to match.
TEST(FindDevice, ComparesKeysWithoutCaseAndDefaultsToTheFirstEntry) {
    struct Case {
        const char* line;
        PeripheralModule* first;
    };
    const Case cases[] = {{"-PuPsD33", &Upsd33}, {"-PUPSD33", &Upsd33}, {"-p52", &Default52},
                          {"-PnoSuchDevice", &Default52}, {"-P\"\"", &Default52}, {"-PuPSD3", &Default52}};
    for (const Case& c : cases) {
        ASSERT_EQ(ParseParameterLine(c.line, false), 1) << c.line;
        EXPECT_EQ(FindDevice()[0], c.first) << c.line;
    }
    DeviceKey[0] = '\0';  // the empty key of a line without -P
    EXPECT_EQ(FindDevice()[0], &Default52);
}

// Runs parse, lookup and options in the order they depend on each other and returns the resulting
// list. The options rebuild Sp35Modules in place, so the pointer taken before ApplyDeviceOptions
// sees the new contents up to the null entry.
std::vector<PeripheralModule*> Sp35List(uint32_t flags) {
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%X", flags);
    const std::string line = std::string("-PSP35 -O ") + hex;
    EXPECT_EQ(ParseParameterLine(line.c_str(), false), 1);
    PeripheralModule** list = FindDevice();
    EXPECT_EQ(list, Sp35Modules);
    ApplyDeviceOptions(nullptr);
    std::vector<PeripheralModule*> modules;
    for (; *list; ++list) modules.push_back(*list);
    return modules;
}

// A set flag bit leaves its group out; the CPU core stays first and the add-on module last.
TEST(Sp35Options, FlagsLeaveTheirGroupsOut) {
    // A handler table, even one with empty entries, has to be present here: without it a request
    // to disable instructions prints a message, and this test ends by expecting no printed text.
    static OpcodeHandler handlers[256];
    static HostServices services{};
    services.OpcodeHandlers = handlers;
    Services = &services;

    using L = std::vector<PeripheralModule*>;
    const L interrupts{&Sp35TestInterrupts};
    const L ports{&Sp35TestExternal, &MenuPortsBegin, &Sp35TestPort0, &MenuEnd};
    const L serial{&Sp35TestSerial};
    const L timers{&MenuTimerBegin, &Sp35TestTimer0, &Sp35TestTimer1, &MenuEnd};
    // Covers all 16 combinations of the four group bits. The groups are appended in table order 1,
    // 8, 2, 4, not by bit value: flags 5 drops interrupts and timers and leaves core, the four
    // port entries, serial, add-on.
    for (uint32_t flags = 0; flags < 16; ++flags) {
        L expected{&Sp35TestCore};
        if (!(flags & 1)) expected.insert(expected.end(), interrupts.begin(), interrupts.end());
        if (!(flags & 8)) expected.insert(expected.end(), ports.begin(), ports.end());
        if (!(flags & 2)) expected.insert(expected.end(), serial.begin(), serial.end());
        if (!(flags & 4)) expected.insert(expected.end(), timers.begin(), timers.end());
        expected.push_back(&AddonModule);
        EXPECT_EQ(Sp35List(flags), expected) << "flags " << flags;
    }
    EXPECT_EQ(Sp35List(0x0F), (L{&Sp35TestCore, &AddonModule}));
    EXPECT_TRUE(PrintedText.empty());
    Services = nullptr;
}

TEST(Sp35Options, WithoutHandlerTableTheListIsStillRebuilt) {
    static HostServices services{};
    Services = &services;
    // 0x70F sets the four group bits and also bits 8 to 10, which ask for instructions to be
    // disabled. Only that second part needs the handler table, so the message appears while the
    // list still shrinks to core and add-on.
    ASSERT_EQ(ParseParameterLine("-PSP35 -O 70F", false), 1);
    ApplyDeviceOptions(nullptr);
    EXPECT_EQ(PrintedText, "Torvik.dll is too old. Instructions cannot be disabled\n");
    EXPECT_EQ(Sp35Modules[0], &Sp35TestCore);
    EXPECT_EQ(Sp35Modules[1], &AddonModule);
    EXPECT_EQ(Sp35Modules[2], nullptr);
    Services = nullptr;
}

TEST(CsiopOption, TakesTheStartAddressOnlyForUpsd33) {
    struct Case {
        const char* key;
        const char* text;
        uint32_t value;  // expected initial value; 0x1234 before each case
    };
    // The number follows C prefixes, so "0100" is octal 64. Blanks after the equals sign and text
    // after the number are accepted; a blank before the name, lower case or a missing number
    // leaves the value alone.
    const Case cases[] = {
        {"-PuPSD33", "CSIOP=0x8000", 0x8000}, {"-Pupsd33", "CSIOP=512", 512},   {"-PuPSD33", "CSIOP=0100", 0100},
        {"-PuPSD33", "CSIOP=  0x200", 0x200}, {"-PuPSD33", "CSIOP=0x200 x", 0x200},
        {"-PuPSD33", "csiop=0x8000", 0x1234}, {"-PuPSD33", "CSIOP=", 0x1234}, {"-PuPSD33", "CSIOP=zz", 0x1234},
        {"-PuPSD33", " CSIOP=1", 0x1234},     {"-PuPSD33", "", 0x1234},       {"-PuPSD33", nullptr, 0x1234},
        {"-P52", "CSIOP=0x8000", 0x1234},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ParseParameterLine(c.key, false), 1);
        // Preset before each case, so a rejected text shows up as an unchanged 0x1234 and no value
        // carries over from the case before.
        CsiopVtr.Initial.Dword = 0x1234;
        ApplyDeviceOptions(c.text);
        EXPECT_EQ(CsiopVtr.Initial.Dword, c.value) << c.key << " " << (c.text ? c.text : "(null)");
    }
    EXPECT_STREQ(CsiopVtr.Name, "CSIOP");
    EXPECT_EQ(CsiopVtr.Type, VtrType::Word16);
}

}  // namespace
}  // namespace mavo
