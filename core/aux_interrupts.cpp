// Auxiliary interrupts of the 1200 family.
#include "core/aux_interrupts.h"

#include "core/module_state.h"
#include "core/modules.h"

namespace mavo {

uint16_t AuxInterruptFlags = 0;

namespace {

constexpr uint32_t kEicon = SfrAddress(0xD8);
constexpr uint32_t kAipol = SfrAddress(0xA4);
constexpr uint32_t kPai = SfrAddress(0xA5);
constexpr uint32_t kAie = SfrAddress(0xA6);
constexpr uint32_t kAistat = SfrAddress(0xA7);

// Set while RaiseAuxInterrupt runs. It writes AIPOL, AISTAT, PAI and EICON, whose write watches
// lead back to it, so a nested call has to return at once. AieReadWatch tests it too, so that the
// module's own read of AIE gets the enable bits and not the raw requests.
bool gBusy = false;

// A program read of AIE answers the raw pending requests.
void AieReadWatch() {
    if (gBusy || (Services->Flags & HostFlag::DebuggerAccess)) return;
    Services->SetSFRReadValue(AuxInterruptFlags);
}

void AuxReset() { AuxInterruptFlags = 0; }

const SfrGroupEntry kResetGroup[] = {{kEicon, 0xFF}, {kAipol, 0xFF}, {kPai, 0xFF}, {kAie, 0xFF}, {kAistat, 0xFF}, {0, 0}};
// Values pair by position with kResetGroup: EICON gets 0x40, the others 0, and the last element
// belongs to the terminator.
uint16_t gResetValues[] = {0x40, 0, 0, 0, 0, 0};
ResetRecord gResetRecord{kResetGroup, gResetValues, AuxReset};

// A write to a mirror register or to AIE recomputes all of them, so values a program stores in
// AIPOL, AISTAT or PAI are replaced. The 0x10 mask limits the EICON watch to AI: clearing AI while
// an enabled request is still pending sets it again.
WatchRecord gWatches[] = {SfrWatch(RaiseAuxInterrupt, 0xA4, WatchAccess::Write),
                          SfrWatch(RaiseAuxInterrupt, 0xA5, WatchAccess::Write),
                          SfrWatch(RaiseAuxInterrupt, 0xA6, WatchAccess::Write),
                          SfrWatch(RaiseAuxInterrupt, 0xA7, WatchAccess::Write),
                          SfrWatch(RaiseAuxInterrupt, 0xD8, WatchAccess::Write, 0x10),
                          SfrWatch(AieReadWatch, 0xA6, WatchAccess::Read),
                          WatchListEnd()};

InterruptSource gSources[] = {
    {nullptr, 0, 0x33, "Auxiliary Int", {0, 0, 0, nullptr}, {kEicon, 0x10, 0, "AI"}, {kEicon, 0x20, 0, "EAI"},
     {0, 0, 0, nullptr}, {0, 0}, 32, 0, SourceFlag::NotGatedByEa | SourceFlag::FixedLevel | 4, {}},
    {nullptr, 0, EndOfSources, nullptr, {}, {}, {}, {}, {}, 0, 0, 0, {}}};

SfrDefinition gSymbols[] = {SfrSymbol("EICON", 0xD8), SfrSymbol("AIPOL", 0xA4), SfrSymbol("PAI", 0xA5),
                            SfrSymbol("AIE", 0xA6),   SfrSymbol("AISTAT", 0xA7), SymbolListEnd()};

}  // namespace

// Example: flags 0x0C with AIE 0x08 give AIPOL 0x0C, AISTAT 0x08 and PAI 4. AI is only set here;
// with nothing pending it keeps its value.
void RaiseAuxInterrupt() {
    if (gBusy) return;
    gBusy = true;
    const SfrGroupEntry aie[] = {{kAie, 0xFF}, {0, 0}};
    uint16_t previous[2] = {}, current[2] = {};
    Services->ReadSFR(aie, previous, current);
    const uint16_t pending = AuxInterruptFlags & current[0] & 0xFF;
    uint16_t number = 0;
    // The lowest pending bit wins; PAI is its index plus 1, and 0 means none.
    for (int bit = 0; bit < 8; ++bit) {
        if (pending & (1u << bit)) {
            number = uint16_t(bit + 1);
            break;
        }
    }
    if (pending) {
        const SfrGroupEntry ai[] = {{kEicon, 0x10}, {0, 0}};
        const uint16_t set[] = {0x10, 0};
        Services->WriteSFR(ai, set);
    }
    const SfrGroupEntry group[] = {{kAipol, 0xFF}, {kAistat, 0xFF}, {kPai, 0xFF}, {0, 0}};
    // Same order as group: AIPOL, AISTAT, PAI, terminator.
    const uint16_t values[] = {uint16_t(AuxInterruptFlags & 0xFF), pending, number, 0};
    Services->WriteSFR(group, values);
    gBusy = false;
}

PeripheralModule AuxInterrupts{nullptr, &gResetRecord, gWatches, nullptr, gSources, nullptr, gSymbols, 0};

}  // namespace mavo
