// The interrupt-system modules: one per register family, all over the slot table and the
// selection of interrupts.cpp. They differ in their SFR names and reset values, in the
// SFRs whose write closes the interrupt gate, and in the priority-high and ADuC clock rules.
#include <array>
#include <utility>

#include "core/interrupts.h"
#include "core/module_state.h"
#include "core/modules.h"

namespace mavo {
namespace {

constexpr int kMaxSfrs = 6;

struct InterruptFamily {
    struct Sfr {
        const char* name;
        uint8_t address;
        uint8_t mask;   // bits restored at reset
        uint8_t reset;  // their reset value
    } sfrs[kMaxSfrs];
    uint8_t gates[4];  // further gate SFRs besides IE and IP
    bool priorityHigh;
    bool fastInterruptClock;
    bool powerDownWakeRule;
};

// Register families, in the order of the module declarations.
constexpr InterruptFamily kFamilies[] = {
    // 51: IE, IP
    {{{"IE", 0xA8, 0xFF, 0}, {"IP", 0xB8, 0xFF, 0}}, {}, false, false, false},
    // 52: IE, IP, IPH
    {{{"IE", 0xA8, 0xFF, 0}, {"IP", 0xB8, 0xFF, 0}, {"IPH", 0xB7, 0xFF, 0}}, {0xB7}, true, false, false},
    // 251S
    {{{"IE0", 0xA8, 0xFF, 0}, {"IPL0", 0xB8, 0xFF, 0}, {"IPH0", 0xB7, 0xFF, 0}}, {0xB7}, true, false, false},
    // 552
    {{{"IEN0", 0xA8, 0xFF, 0}, {"IEN1", 0xE8, 0xFF, 0}, {"IP0", 0xB8, 0xFF, 0}, {"IP0H", 0xB7, 0xFF, 0},
      {"IP1", 0xF8, 0xFF, 0}, {"IP1H", 0xF7, 0xFF, 0}},
     {0xE8, 0xB7, 0xF8, 0xF7}, true, false, false},
    // S554
    {{{"IE", 0xA8, 0xFF, 0}, {"IEA", 0xE8, 0xFF, 0}, {"IP", 0xB8, 0xFF, 0}, {"IPH", 0xB7, 0xFF, 0},
      {"IPA", 0xF8, 0xFF, 0}, {"IPAH", 0xF7, 0xFF, 0}},
     {0xE8, 0xB7, 0xF8, 0xF7}, true, false, false},
    // 51XC
    {{{"IE0", 0xA8, 0xFF, 0}, {"IE1", 0xE8, 0xFF, 0}, {"IPL0", 0xB8, 0xFF, 0}, {"IPL1", 0xF8, 0xFF, 0},
      {"IPH0", 0xB7, 0xFF, 0}, {"IPH1", 0xF7, 0xFF, 0}},
     {0xE8, 0xB7, 0xF8, 0xF7}, true, false, false},
    // AD812
    {{{"IE", 0xA8, 0xFF, 0}, {"IE2", 0xA9, 0xFF, 0}, {"IP", 0xB8, 0xFF, 0}}, {0xA9}, false, false, false},
    // AD824 and the other PLL ADuC cores
    {{{"IE", 0xA8, 0xFF, 0}, {"IEIP2", 0xA9, 0xFF, 0xA0}, {"IP", 0xB8, 0xFF, 0}}, {0xA9}, false, true, true},
    // AD831, AD841
    {{{"IE", 0xA8, 0xFF, 0}, {"IEIP2", 0xA9, 0xFF, 0xA0}, {"IP", 0xB8, 0xFF, 0}}, {0xA9}, false, false, true},
    // Dallas-style: EXIF flags in bits 7..4
    {{{"IE", 0xA8, 0xFF, 0}, {"IP", 0xB8, 0xFF, 0}, {"EIE", 0xE8, 0xFF, 0}, {"EIP", 0xF8, 0xFF, 0},
      {"EXIF", 0x91, 0xF0, 0}},
     {0xE8, 0xF8}, false, false, false},
    // 505
    {{{"IE", 0xA8, 0xFF, 0}, {"IP", 0xB8, 0xFF, 0}, {"EIE", 0xE8, 0xFF, 0}, {"EIP", 0xF8, 0xFF, 0}},
     {0xE8, 0xF8}, false, false, false},
    // 1200 family
    {{{"IE", 0xA8, 0xFF, 0}, {"IP", 0xB8, 0xFF, 0x80}, {"EIE", 0xE8, 0xFF, 0xE0}, {"EIP", 0xF8, 0xFF, 0xE0},
      {"EXIF", 0x91, 0xFF, 0x08}},
     {0xE8, 0xF8}, false, false, false},
    // IC2 group and the 80C251T/G/A
    {{{"IE0", 0xA8, 0xFF, 0}, {"IE1", 0xB1, 0xFF, 0}, {"IPL0", 0xB8, 0xFF, 0}, {"IPL1", 0xB2, 0xFF, 0},
      {"IPH0", 0xB7, 0xFF, 0}, {"IPH1", 0xB3, 0xFF, 0}},
     {0xB1, 0xB7, 0xB2, 0xB3}, true, false, false},
    // 660
    {{{"IEN0", 0xA8, 0xFF, 0}, {"IEN1", 0xE8, 0xFF, 0}, {"IP", 0xB8, 0xFF, 0}, {"IPH", 0xB7, 0xFF, 0}},
     {0xE8, 0xB7}, true, false, false},
    // V660
    {{{"IEN0", 0xA8, 0xFF, 0}, {"IEN1", 0xE8, 0xFF, 0}, {"IP0", 0xB8, 0xFF, 0}, {"IP0H", 0xB7, 0xFF, 0},
      {"IP1", 0x91, 0xFF, 0}, {"IP1H", 0x92, 0xFF, 0}},
     {0xE8, 0xB7, 0x91, 0x92}, true, false, false},
    // uPSD33
    {{{"IE", 0xA8, 0xFF, 0}, {"IEA", 0xA7, 0xFF, 0}, {"IP", 0xB8, 0xFF, 0}, {"IPA", 0xB7, 0xFF, 0}},
     {0xA7, 0xB7}, false, false, false},
};
constexpr int kFamilyCount = sizeof(kFamilies) / sizeof(kFamilies[0]);

// Records built from the family table: reset group and values, gate list, symbols.
struct FamilyRecords {
    SfrGroupEntry resetGroup[kMaxSfrs + 1];
    uint16_t resetValues[kMaxSfrs + 1];
    uint32_t gates[5];
    SfrDefinition symbols[kMaxSfrs + 2];  // the SFRs, EA, the list end
    ResetRecord reset;
};

constexpr FamilyRecords MakeRecords(const InterruptFamily& f) {
    FamilyRecords r{};
    int n = 0;
    for (const auto& sfr : f.sfrs) {
        if (!sfr.name) break;
        r.resetGroup[n] = {SfrAddress(sfr.address), sfr.mask};
        r.resetValues[n] = sfr.reset;
        r.symbols[n] = SfrSymbol(sfr.name, sfr.address);
        ++n;
    }
    r.symbols[n] = BitSymbol("EA", 0xA8, 7);
    int g = 0;
    for (uint8_t gate : f.gates)
        if (gate) r.gates[g++] = SfrAddress(gate);
    return r;
}

template <int... I>
constexpr auto MakeAllRecords(std::integer_sequence<int, I...>) {
    return std::array<FamilyRecords, sizeof...(I)>{MakeRecords(kFamilies[I])...};
}

std::array<FamilyRecords, kFamilyCount> gRecords = MakeAllRecords(std::make_integer_sequence<int, kFamilyCount>{});

template <int N>
int FamilyEvent(int code) {
    if (code == ModuleEvent::Start) {
        const InterruptFamily& f = kFamilies[N];
        Services->InterruptCallback = SelectInterrupt;
        PriorityHighPresent = f.priorityHigh;
        InterruptGateGroup = gRecords[N].gates;
        FastInterruptClock = f.fastInterruptClock;
        PowerDownWakeRule = f.powerDownWakeRule;
    }
    return 1;
}

template <int N>
PeripheralModule MakeModule() {
    FamilyRecords& r = gRecords[N];
    r.reset = ResetRecord{r.resetGroup, r.resetValues, nullptr};
    return PeripheralModule{FamilyEvent<N>, &r.reset, InterruptSfrWatches, nullptr, nullptr,
                            InterruptWindowEntries, r.symbols, 0};
}

}  // namespace

PeripheralModule InterruptSystem51 = MakeModule<0>();
PeripheralModule InterruptSystem52 = MakeModule<1>();
PeripheralModule InterruptSystem251S = MakeModule<2>();
PeripheralModule InterruptSystem552 = MakeModule<3>();
PeripheralModule InterruptSystemS554 = MakeModule<4>();
PeripheralModule InterruptSystem51XC = MakeModule<5>();
PeripheralModule InterruptSystemAD812 = MakeModule<6>();
PeripheralModule InterruptSystemAD824 = MakeModule<7>();
PeripheralModule InterruptSystemAD831 = MakeModule<8>();
PeripheralModule InterruptSystemDallas = MakeModule<9>();
PeripheralModule InterruptSystem505 = MakeModule<10>();
PeripheralModule InterruptSystem1200 = MakeModule<11>();
PeripheralModule InterruptSystemIC2 = MakeModule<12>();
PeripheralModule InterruptSystem660 = MakeModule<13>();
PeripheralModule InterruptSystemV660 = MakeModule<14>();
PeripheralModule InterruptSystemUpsd = MakeModule<15>();

}  // namespace mavo
