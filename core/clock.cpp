/*
 * Keeps the machine-cycle rate in step with the oscillator, multiplier and divider, and publishes
 * it in the CLOCK VTR. Callers change the globals between BeginClockChange and EndClockChange; the
 * latter has UpdateCoreClock recompute the rate, store it in CoreClockHz and write CLOCK.
 * RefuseClockWrite puts that stored value back when CLOCK is written from elsewhere. Both writers
 * set clockUpdateBusy, so their own writes to CLOCK are not taken for foreign ones.
 */
#include "core/clock.h"

#include "core/module_state.h"
#include "core/modules.h"
#include "platform/ui/message_box.h"

namespace mavo {

uint32_t ClockDivider = 12;
uint32_t ClockMultiplier = 1;
uint32_t CoreClockHz = 0;

uint32_t Timer0ClockDivisor = 1;
uint32_t Timer1ClockDivisor = 1;
uint32_t Timer2ClockDivisor = 1;
uint32_t Timer3ClockDivisor = 1;
uint32_t Timer2BaudClockDivisor = 1;
uint32_t Serial0ClockDivisor = 1;
uint32_t Serial1ClockDivisor = 1;
uint32_t Serial1ExClockDivisor = 1;
uint32_t Serial2ClockDivisor = 1;
uint32_t PcaClockDivisor = 1;
uint32_t WatchdogClockDivisor = 1;
uint32_t CanClockDivisor = 1;
uint32_t I2cClockDivisor = 1;
uint32_t SpiClockDivisor = 1;
uint32_t SmartCardClockDivisor = 1;

uint32_t DivisorsInClocks = 0;
uint32_t PllMultiplier = 1;
uint32_t AducCycleBase = 12;
uint32_t SerialFastCoreRules = 0;
uint32_t StatusSfrPresent = 0;
int32_t InternalSfrWriteDepth = 0;
int32_t TimedAccessState = -1;
uint32_t X2Latched = 0;
uint32_t ConfigVtrValue = 0;

VtrRecord StandardClockVtrs[3] = {
    {"XTAL", VtrType::Uint32, 0, nullptr, {.Dword = 12000000}},
    {"CLOCK", VtrType::Uint32, 0, nullptr, {.Dword = 1000000}},
    {nullptr, 0, 0, nullptr, {}},
};
// These are references into the list above: assigning to one overwrites the handle stored in the
// standard record, and later reads through that record see the new handle.
VtrHandle& ActiveOscillator = StandardClockVtrs[0].Handle;
VtrHandle& ClockVtr = StandardClockVtrs[1].Handle;

VtrRecord HwbVtrs[2] = {
    {"HWB", VtrType::Byte, 0, nullptr, {.Byte = 0xFF}},
    {nullptr, 0, 0, nullptr, {}},
};

namespace {
// Set while the module itself writes CLOCK; the refusal watch lets such writes stand.
bool clockUpdateBusy = false;
}  // namespace

uint32_t ReadVtr32(VtrHandle handle) {
    if (!handle || !Services || !Services->ReadVTR) return 0;
    VtrValue value{};
    Services->ReadVTR(handle, &value);
    return value.Dword;
}

// The FFh fallback equals the initial value in HwbVtrs, so cores see the same byte whether or not
// the VTR is defined yet.
uint8_t ReadHardwareByte() {
    VtrHandle handle = HwbVtrs[0].Handle;
    if (!handle || !Services || !Services->ReadVTR) return 0xFF;
    VtrValue value{};
    Services->ReadVTR(handle, &value);
    return value.Byte;
}

void UpdateCoreClock() {
    if (clockUpdateBusy || !Services) return;
    clockUpdateBusy = true;
    uint64_t oscillator = ReadVtr32(ActiveOscillator);
    // A divider of 0 never comes from the chip's registers; count it as 1 rather than trap.
    uint64_t divider = ClockDivider ? ClockDivider : 1;
    // 12000000 x 1 / 12 gives 1000000. The product of two 32-bit values fits in 64 bits; the
    // division drops the fraction.
    uint64_t rate = oscillator * ClockMultiplier / divider;
    CoreClockHz = rate > UINT32_MAX ? UINT32_MAX : uint32_t(rate);
    if (ClockVtr && Services->WriteVTR) {
        VtrValue value{};
        value.Dword = CoreClockHz;
        Services->WriteVTR(ClockVtr, &value);
    }
    clockUpdateBusy = false;
}

void RefuseClockWrite() {
    // Writes during a reset stand, as do those made by UpdateCoreClock.
    if (ResetInProgress || clockUpdateBusy || !Services) return;
    ui::ShowMessageBox(nullptr, "CLOCK cannot be modified. \nThe old value has been restored",
                       "Warning", ui::Icon::Warning);
    clockUpdateBusy = true;
    if (ClockVtr && Services->WriteVTR) {
        VtrValue value{};
        value.Dword = CoreClockHz;
        Services->WriteVTR(ClockVtr, &value);
    }
    clockUpdateBusy = false;
}

void BeginClockChange() { BroadcastModuleEvent(ModuleEvent::ClockChanging); }

void EndClockChange() {
    // The new rate must be in place before the event, because units re-arm from it.
    UpdateCoreClock();
    BroadcastModuleEvent(ModuleEvent::ClockChanged);
}

}  // namespace mavo
