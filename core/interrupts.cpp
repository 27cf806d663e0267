// Interrupt system: slot table over the interrupt SFRs, source states and selection.
#include "core/interrupts.h"

#include "core/clock.h"
#include "core/module_state.h"
#include "core/modules.h"
#include "core/power_modes.h"
#include "core/window_table.h"

namespace mavo {

SfrGroupEntry InterruptSfrGroup[InterruptSlotCount];
uint16_t InterruptSfrPrevious[InterruptSlotCount];
uint16_t InterruptSfrCurrent[InterruptSlotCount];
WatchRecord InterruptSfrWatches[InterruptSlotCount];
int InterruptSfrCount = 0;
uint16_t EaSlot = 0;

bool PriorityHighPresent = false;
const uint32_t* InterruptGateGroup = nullptr;
bool FastInterruptClock = false;
bool PowerDownWakeRule = false;
uint16_t NmiRequest = 0;
bool WakeUpEnableFilter = false;

namespace {

constexpr uint32_t kIe = SfrAddress(0xA8);
constexpr uint32_t kIp = SfrAddress(0xB8);
constexpr uint32_t kPcon = SfrAddress(0x87);
constexpr uint32_t kStatus = SfrAddress(0xC5);
constexpr uint32_t kPllcon = SfrAddress(0xD7);
constexpr uint32_t kCcon0 = SfrAddress(0xF9);
constexpr uint32_t kEwu = SfrAddress(0xC6);
constexpr uint32_t kC7 = SfrAddress(0xC7);

// Positions in InterruptSource::Slots. BuildInterruptWatches stores table indexes there and
// RecomputeInterrupts reads the values back through them.
enum SlotIndex { kModeSlot = 0, kRequestSlot, kEnableSlot, kPrioritySlot, kPriorityHighSlot };

// The slot of an SFR; enters it (or ors the mask into it) as the table is built.
uint16_t FindSlot(uint32_t sfr, uint16_t mask) {
    // Slot 0 is also the real slot of the first SFR entered, so a returned 0 does not mean "none".
    // Users of a slot must test the Sfr field first, as RecomputeInterrupts does.
    if (sfr == 0) return 0;
    for (int i = 0; i < InterruptSfrCount; ++i) {
        if (InterruptSfrGroup[i].Address == sfr) {
            // Sources that share an SFR share its slot and watch: masks 0x01 and 0x04 merge to
            // 0x05, and a reader must apply its own mask to the value.
            InterruptSfrGroup[i].Mask |= mask;
            InterruptSfrWatches[i].Mask |= mask;
            return uint16_t(i);
        }
    }
    if (InterruptSfrCount >= InterruptSlotCount - 1) return 0;  // full; no device comes near
    int i = InterruptSfrCount++;
    InterruptSfrGroup[i] = {sfr, mask};
    WatchRecord& w = InterruptSfrWatches[i];
    w = WatchRecord{};
    w.Callback = RecomputeInterrupts;
    w.Target = sfr;
    w.Access = WatchAccess::Write;
    w.Size = 1;
    w.Mask = mask;
    return uint16_t(i);
}

// One masked SFR read or write outside the slot table.
// STATUS is read-only to the program; the simulation's own writes raise the depth.
void WriteStatusBits(uint16_t mask, uint16_t value) {
    ++InternalSfrWriteDepth;
    WriteBits(kStatus, mask, value);
    --InternalSfrWriteDepth;
}

void SwitchClockDivider(uint32_t divider) {
    BeginClockChange();
    ClockDivider = divider;
    EndClockChange();
}

// Tells whether the access in progress touches IE, IP or a gate SFR of the family.
// RecomputeInterrupts then closes the gate, which costs SelectInterrupt one call, so an interrupt
// is not taken directly after such a write.
bool WritesGateSfr() {
    HostServices& s = *Services;
    if (s.IsCurrentAccess(kIe, 0xFF) || s.IsCurrentAccess(kIp, 0xFF)) return true;
    if (InterruptGateGroup) {
        for (const uint32_t* g = InterruptGateGroup; *g; ++g)
            if (s.IsCurrentAccess(*g, 0xFF)) return true;
    }
    return false;
}

// The end of a service routine: restore what taking the interrupt changed.
void EndOfServiceRoutine() {
    // The next SelectInterrupt call only resets this to 0, so a pending interrupt is not taken
    // immediately after the return.
    Services->InterruptGate = 1;
    if (StatusSfrPresent) WriteStatusBits(0xE0, 0);
    if (FastInterruptClock) {
        // PLLCON still holds the program's CD bits, because taking the interrupt changes
        // ClockDivider alone. The divider can therefore be recomputed here instead of being saved:
        // CD 3 with a cycle base of 12 gives 96.
        uint32_t divider = FastInterruptDivider(ReadBits(kPllcon, 0x07));
        if (ClockDivider != divider) SwitchClockDivider(divider);
    }
}

// Wake-up filters of the halted CPU; false declines the candidate.
bool PassesWakeFilters(uint16_t vector) {
    HostServices& s = *Services;
    if (WakeUpEnableFilter && s.Sleeping) {
        uint16_t ewu = ReadBits(kEwu, 0xFF);
        bool pass;
        switch (vector) {
        case 0x03: pass = ewu & 0x01; break;
        case 0x13: pass = ewu & 0x02; break;
        case 0x63: pass = ewu & 0x04; break;
        case 0x33: pass = true; break;
        default: pass = false; break;
        }
        if (!pass) return false;
        if (ReadBits(kC7, 0x30) == 0x10) WriteBits(kC7, 0x30, 0);
    }
    if (PowerDownWakeRule && PowerDownActive) {
        uint16_t pcon = ReadBits(kPcon, 0x60);
        bool pass;
        switch (vector) {
        case 0x03: pass = pcon & 0x20; break;
        // Either of the two PCON bits lets this vector through, while vector 0x03 needs bit 5.
        case 0x3B: pass = pcon & 0x60; break;
        case 0x53: pass = true; break;
        default: pass = false; break;
        }
        if (!pass) return false;
        WriteBits(kPcon, 0x03, 0);
        LeavePowerDown();
    }
    return true;
}

bool IsExternalInterruptVector(uint16_t vector) {
    switch (vector) {
    case 0x03: case 0x13: case 0x43: case 0x4B: case 0x53: case 0x5B: return true;
    default: return false;
    }
}

}  // namespace

uint32_t FastInterruptDivider(uint32_t cd) { return (1u << (cd & 7)) * AducCycleBase; }

void BuildInterruptWatches() {
    for (int i = 0; i < InterruptSlotCount; ++i) {
        InterruptSfrGroup[i] = {0, 0};
        InterruptSfrPrevious[i] = InterruptSfrCurrent[i] = 0;
        InterruptSfrWatches[i] = WatchRecord{};
    }
    InterruptSfrCount = 0;
    // Expects a complete source list: an SFR of a source linked in later would get neither a slot
    // nor a watch.
    for (InterruptSource* s = InterruptSourceList(); s; s = s->Next) {
        if (s->RequestSfr.Sfr) s->Slots[kRequestSlot] = FindSlot(s->RequestSfr.Sfr, s->RequestSfr.Mask);
        s->Slots[kEnableSlot] = FindSlot(s->EnableSfr.Sfr, s->EnableSfr.Mask);
        s->Slots[kPrioritySlot] = FindSlot(s->PrioritySfr.Sfr, s->PrioritySfr.Mask);
        s->Slots[kPriorityHighSlot] = FindSlot(s->PriorityHighSfr.Sfr, s->PriorityHighSfr.Mask);
        if (s->ModeSfr.Sfr) s->Slots[kModeSlot] = FindSlot(s->ModeSfr.Sfr, s->ModeSfr.Mask);
    }
    EaSlot = FindSlot(kIe, 0x80);
}

// Rebuilds State of every source from one read of the table. Bits 0 and 1 hold the priority, 0x04
// the request, 0x08 the effective enable, 0x10 the mode bit and 0x20 the enable bit as read. A
// requesting, enabled source whose flags demand a mode bit that is clear gets 0x24, which lacks
// 0x08 and is not eligible.
void RecomputeInterrupts() {
    HostServices& host = *Services;
    host.ReadSFR(InterruptSfrGroup, InterruptSfrPrevious, InterruptSfrCurrent);
    if (WritesGateSfr()) host.InterruptGate = 1;
    const uint16_t* v = InterruptSfrCurrent;
    for (InterruptSource* s = InterruptSourceList(); s; s = s->Next) {
        uint16_t state = 0;
        bool request;
        if (s->Flags & SourceFlag::FromNmi) request = NmiRequest & 1;
        else if (s->RequestSfr.Sfr) request = v[s->Slots[kRequestSlot]] & s->RequestSfr.Mask;
        else request = s->RequestSfr.Mask != 0;
        if (request) state |= 0x04;
        bool enable = s->EnableSfr.Sfr ? (v[s->Slots[kEnableSlot]] & s->EnableSfr.Mask) != 0 : true;
        if (enable) state |= 0x20;
        if (s->PrioritySfr.Sfr && (v[s->Slots[kPrioritySlot]] & s->PrioritySfr.Mask)) state |= 0x01;
        if (PriorityHighPresent && s->PriorityHighSfr.Sfr &&
            (v[s->Slots[kPriorityHighSlot]] & s->PriorityHighSfr.Mask))
            state |= 0x02;
        if (s->ModeSfr.Sfr) {
            bool mode = v[s->Slots[kModeSlot]] & s->ModeSfr.Mask;
            if (mode) state |= 0x10;
            if (s->Flags & SourceFlag::ModeEnables) enable = enable && mode;
            if (s->Flags & SourceFlag::ModeDisables) enable = enable && !mode;
        }
        if (enable) state |= 0x08;
        s->State = state;
    }
    host.InterruptsChanged = 1;
}

void SelectInterrupt() {
    HostServices& host = *Services;
    // The value 0xFF marks the end of a service routine. It is turned into 1, the next call turns
    // that into 0, and only the call after it selects again.
    if (host.InterruptGate) {
        if (host.InterruptGate == 0xFF) EndOfServiceRoutine();
        else host.InterruptGate = 0;
        return;
    }
    if (CpuHeldByPeripheral && NmiRequest == 0) {
        host.InterruptsChanged = 0;
        return;
    }

    const bool ea = InterruptSfrCurrent[EaSlot] & 0x80;
    const uint8_t active = host.ActiveInterruptLevels;
    InterruptSource* best = nullptr;
    uint8_t bestLevel = 0;
    uint16_t bestOrder = 0;
    for (InterruptSource* s = InterruptSourceList(); s; s = s->Next) {
        // A non-maskable request is not gated by EA either.
        if (!ea && !(s->Flags & (SourceFlag::NotGatedByEa | SourceFlag::FromNmi))) continue;
        // A source normally needs both request and effective enable (0x04 and 0x08). An NMI source
        // gets by on NmiRequest alone.
        bool eligible = (s->State & 0x0C) == 0x0C || ((s->Flags & SourceFlag::FromNmi) && NmiRequest);
        if (!eligible) continue;
        uint8_t level = InterruptLevel(*s);
        // Levels are single bits and active is the or of those in service, so a plain compare
        // finds the highest. With levels 1 and 4 active (5), levels 2 and 4 are refused and 8 gets
        // through.
        if (level <= active) continue;
        // On equal levels the larger Order wins; if that is equal too, the source earlier in the
        // list stays.
        if (level > bestLevel || (level == bestLevel && s->Order > bestOrder)) {
            best = s;
            bestLevel = level;
            bestOrder = s->Order;
            // Overwritten by each better candidate, so it ends up with the winner's address.
            // Vector 0x03 gives 0xFF000003, or 0xFFFF0003 in model 1 and 0xFF800003 in model 3.
            uint32_t address = 0xFF000000u + s->Vector;
            if (host.AddressModel == 1) address += 0xFF0000u;
            else if (host.AddressModel == 3) address += 0x800000u;
            host.VectorAddress = address;
        }
    }
    if (!best) {
        host.InterruptsChanged = 0;
        return;
    }
    if (!PassesWakeFilters(best->Vector)) {
        host.InterruptsChanged = 0;
        return;
    }
    if (host.Sleeping) {
        WriteBits(kPcon, 0x01, 0);
        LeaveIdle();
    }
    host.ActiveInterruptLevels |= bestLevel;
    host.InterruptTaken = 1;
    // Without ClearOnVector the request bit stays set and has to be cleared elsewhere.
    if (best->ClearOnVector && best->RequestSfr.Sfr) WriteBits(best->RequestSfr.Sfr, best->RequestSfr.Mask, 0);
    if (DivisorsInClocks) {
        uint16_t ccon0 = ReadBits(kCcon0, 0xFF);
        // Bit 3 decides whether the low three bits are cleared: 0x0D becomes 0x08, while 0x05 is
        // left alone.
        if (ccon0 & 0x08) WriteBits(kCcon0, 0xFF, ccon0 & ~0x07);
    }
    if (StatusSfrPresent) {
        // Vector 0x33 has a bit of its own; the others are told apart by their low priority bit.
        // EndOfServiceRoutine clears all three with mask 0xE0.
        uint16_t bit = best->Vector == 0x33 ? 0x80 : (best->State & 0x01) ? 0x40 : 0x20;
        WriteStatusBits(bit, bit);
    }
    if (ClockSwitchbackHook && IsExternalInterruptVector(best->Vector)) ClockSwitchbackHook();
    if (FastInterruptClock && (ReadBits(kPllcon, 0x08) & 0x08) && ClockDivider != FastInterruptDivider(0))
        SwitchClockDivider(FastInterruptDivider(0));
    host.InterruptsChanged = 0;
}

}  // namespace mavo
