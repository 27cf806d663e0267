// The latch and pin model of Ports 0 to 3: read, pin recompute and refusal rules.
//
// Notation: L and Lp the latch now and before the access in progress, P the pin byte,
// A and As the alternate-output mask now and at the last recompute, D, E and U the digital,
// present and pull-up pins, F the pins Port 1 holds high.
#include "ports/port_model.h"

#include <cstdio>

#include "core/module_state.h"
#include "core/modules.h"
#include "platform/ui/message_box.h"
#include "ports/port_impl.h"
#include "ports/port_windows.h"

namespace mavo {

PortPinMasks Port1PinMasks = {0xFF, 0xFF, 0xFF, 0xFF};
PortPinMasks Port2PinMasks = {0xFF, 0xFF, 0xFF, 0xFF};
PortPinMasks Port3PinMasks = {0xFF, 0xFF, 0xFF, 0xFF};

uint32_t Port1ReadMute = 0;
uint32_t Port3ReadMute = 0;
uint32_t Port4ReadMute = 0;

uint8_t Port0Busy = 0;
uint8_t Port1Busy = 0;
uint8_t Port2Busy = 0;
uint8_t Port3Busy = 0;
uint32_t Port1ForcedHighPins = 0;
uint8_t Port3P36Absent = 0;

VtrRecord Port0PinVtr[2] = {{"PORT0", VtrType::Byte, 0, nullptr, {0xFF}}, {}};
VtrRecord Port1PinVtr[2] = {{"PORT1", VtrType::Byte, 0, nullptr, {0xFF}}, {}};
VtrRecord Port2PinVtr[2] = {{"PORT2", VtrType::Byte, 0, nullptr, {0xFF}}, {}};
VtrRecord Port3PinVtr[2] = {{"PORT3", VtrType::Byte, 0, nullptr, {0xFF}}, {}};

void ShowPinRefusal(const char* portName) {
    char caption[32];
    std::snprintf(caption, sizeof caption, "Port %s Error", portName);
    ui::ShowMessageBox(nullptr, "You have tried to modify a port pin\n   which is configured as output!", caption,
                       ui::Icon::Error);
}

namespace ports {

namespace {

constexpr uint32_t Sfr91 = SfrAddress(0x91);

const SfrGroupEntry Port0Latch[] = {{SfrAddress(0x80), 0xFF}, {0, 0}};
const SfrGroupEntry Port1Latch[] = {{SfrAddress(0x90), 0xFF}, {0, 0}};
const SfrGroupEntry Port2Latch[] = {{SfrAddress(0xA0), 0xFF}, {0, 0}};
const SfrGroupEntry Port3Latch[] = {{SfrAddress(0xB0), 0xFF}, {0, 0}};
const SfrGroupEntry Port0WithMode[] = {{SfrAddress(0x80), 0xFF}, {Sfr91, 0xFF}, {0, 0}};
const SfrGroupEntry Port1WithMode[] = {{SfrAddress(0x90), 0xFF}, {Sfr91, 0xFF}, {0, 0}};
const SfrGroupEntry Port2WithMode[] = {{SfrAddress(0xA0), 0xFF}, {Sfr91, 0xFF}, {0, 0}};
const SfrGroupEntry Port3WithMode[] = {{SfrAddress(0xB0), 0xFF}, {Sfr91, 0xFF}, {0, 0}};
const SfrGroupEntry Sfr91Group[] = {{Sfr91, 0xFF}, {0, 0}};

// The values one watch call works on.
struct PortValues {
    uint8_t L, Lp;   // latch now and before the access in progress
    uint8_t P;       // pins
    uint8_t A, As;   // alternate outputs now and at the last recompute
    uint8_t D, E, U; // digital, present and pull-up pins
    uint8_t F;       // pins held high
    uint8_t Mode;    // SFR 91h (PMOD0 on the 5122, SIOCON on the 5121)
};

bool UsesMode(WriteRule rule) {
    return rule == WriteRule::Modes5122P0 || rule == WriteRule::Modes5122P2 || rule == WriteRule::Modes5122P3 ||
           rule == WriteRule::PullUps5121P3;
}

// Reads the latch (with SFR 91h when the rule needs it), the pins and the masks.
PortValues Gather(const PortUnit& port, bool withMode) {
    uint16_t previous[2] = {0, 0};
    uint16_t current[2] = {0, 0};
    Services->ReadSFR(withMode ? port.WithMode : port.Latch, previous, current);
    uint32_t pins = 0;
    Services->ReadVTR(port.Vtr->Handle, &pins);
    PortValues v{};
    v.L = static_cast<uint8_t>(current[0]);
    v.Lp = static_cast<uint8_t>(previous[0]);
    v.Mode = static_cast<uint8_t>(current[1]);
    v.P = static_cast<uint8_t>(pins);
    v.As = static_cast<uint8_t>(port.SavedAltOutput);
    if (port.Masks) {
        v.A = static_cast<uint8_t>(port.Masks->AltOutput);
        v.D = static_cast<uint8_t>(port.Masks->DigitalPins);
        v.E = static_cast<uint8_t>(port.Masks->PresentPins);
        v.U = static_cast<uint8_t>(port.Masks->PullUpPins);
    } else {
        v.A = v.D = v.E = v.U = 0xFF;
    }
    v.F = static_cast<uint8_t>(Port1ForcedHighPins);
    return v;
}

void SetPins(const PortUnit& port, uint8_t pins) {
    uint32_t value = pins;
    Services->WriteVTR(port.Vtr->Handle, &value);
}

// Pins after a latch write (also the value a 5122 port lets an outside write keep).
uint8_t Recompute(WriteRule rule, const PortValues& v) {
    const uint8_t released = static_cast<uint8_t>((v.P | static_cast<uint8_t>(~v.Lp)) & v.L);
    switch (rule) {
    case WriteRule::OpenDrain:
        return v.P & v.L;
    case WriteRule::Quasi:
        return (v.P | static_cast<uint8_t>(~(v.As & v.Lp))) & v.A & v.L;
    case WriteRule::DigitalMask:
        return (v.P | (v.D & static_cast<uint8_t>(~(v.As & v.Lp)))) & ((v.A & v.L) | static_cast<uint8_t>(~v.D));
    case WriteRule::PullUp:
        return (v.P | v.F | (v.U & static_cast<uint8_t>(~(v.Lp & v.As)))) & v.E & v.L & v.A;
    case WriteRule::Modes5122P0:
        switch (v.Mode & 0x03) {
        case 2: return released;
        case 3: return v.L;
        default: return v.P & v.L;
        }
    case WriteRule::Modes5122P2:
        switch ((v.Mode >> 4) & 0x03) {
        case 1: return v.L;
        case 3: return v.P;
        default: return released;
        }
    case WriteRule::Modes5122P3: {
        uint8_t low;  // P3.0, P3.1, P3.3, P3.4
        switch ((v.Mode >> 6) & 0x03) {
        case 1: low = v.L; break;
        case 3: low = v.P; break;
        default: low = released; break;
        }
        return (released & 0xE4) | (low & 0x1B);
    }
    case WriteRule::PullUps5121P3: {
        const bool p33High = (v.P & 0x08) != 0;
        uint8_t pullUps;
        switch ((v.Mode >> 6) & 0x03) {
        case 1: pullUps = 0xFF; break;
        case 2: pullUps = p33High ? 0xFF : 0xED; break;
        case 3: pullUps = p33High ? 0xED : 0xFF; break;
        default: pullUps = 0xED; break;
        }
        return (v.P | (pullUps & static_cast<uint8_t>(~v.Lp))) & v.L;
    }
    }
    return v.P;
}

bool KeepsAltOutput(WriteRule rule) {
    return rule == WriteRule::Quasi || rule == WriteRule::DigitalMask || rule == WriteRule::PullUp;
}

}  // namespace

PortUnit Port0Unit = {"0", &Port0Busy, 0, nullptr, Port0PinVtr, nullptr,
                      &PortWindows[PortWindowKind::Port0].RefreshRequest, Port0Latch, Port0WithMode};
PortUnit Port1Unit = {"1", &Port1Busy, 0, &Port1PinMasks, Port1PinVtr, &Port1ReadMute,
                      &PortWindows[PortWindowKind::Port1].RefreshRequest, Port1Latch, Port1WithMode};
PortUnit Port2Unit = {"2", &Port2Busy, 0, &Port2PinMasks, Port2PinVtr, nullptr,
                      &PortWindows[PortWindowKind::Port2].RefreshRequest, Port2Latch, Port2WithMode};
PortUnit Port3Unit = {"3", &Port3Busy, 0, &Port3PinMasks, Port3PinVtr, &Port3ReadMute,
                      &PortWindows[PortWindowKind::Port3].RefreshRequest, Port3Latch, Port3WithMode};

void RunRead(const PortVariant& v) {
    PortUnit& port = *v.Port;
    if (*port.Busy || !port.Vtr->Handle) return;
    if (v.ReadMuted && port.ReadMute && *port.ReadMute) return;
    *port.Busy = 1;
    const PortValues in = Gather(port, false);
    uint8_t value;
    switch (v.Read) {
    case ReadRule::LatchAndPins: value = in.L & in.P; break;
    case ReadRule::DigitalMask:
        value = (in.L & in.P & in.D) | ((in.L | in.P) & static_cast<uint8_t>(~in.D));
        break;
    default: value = in.P; break;
    }
    Services->SetSFRReadValue(value);
    *port.Busy = 0;
}

void RunWrite(const PortVariant& v) {
    PortUnit& port = *v.Port;
    // The reset write of PMOD0 leaves the pins alone; the latch's own reset write does not.
    if (v.ModeBits && ResetInProgress && Services->IsCurrentAccess(Sfr91, v.ModeBits)) return;
    if (*port.Busy || !port.Vtr->Handle) return;
    *port.Busy = 1;
    const PortValues in = Gather(port, UsesMode(v.Write));
    const uint8_t pins = Recompute(v.Write, in);
    if (KeepsAltOutput(v.Write)) port.SavedAltOutput = in.A;
    SetPins(port, pins);
    *port.Busy = 0;
}

void RunPin(const PortVariant& v) {
    PortUnit& port = *v.Port;
    if (*port.Busy || !port.Vtr->Handle) return;
    *port.Busy = 1;
    const PortValues in = Gather(port, v.Pin == PinRule::Modes5122);
    uint8_t corrected = in.P;
    bool refuse = false;
    switch (v.Pin) {
    case PinRule::Latch:
        corrected = in.P & in.L;
        refuse = corrected != in.P;
        break;
    case PinRule::AltLatch:
        corrected = in.P & in.A & in.L;
        refuse = corrected != in.P;
        break;
    case PinRule::DigitalMask:
        corrected = in.P & ((in.A & in.L) | static_cast<uint8_t>(~in.D));
        refuse = corrected != in.P;
        break;
    case PinRule::PullUp:
        corrected = (in.P | in.F | (in.U & static_cast<uint8_t>(~in.Lp))) & in.E & in.L & in.A;
        // A change of an absent pin is corrected without a word.
        refuse = ((corrected ^ in.P) & in.E) != 0;
        break;
    case PinRule::Modes5122:
        corrected = Recompute(v.Write, in);
        refuse = corrected != in.P;
        break;
    }
    if (corrected != in.P) {
        if (refuse) ShowPinRefusal(port.Name);
        SetPins(port, corrected);
        *port.RefreshRequest = PortRefresh::Pins;
    }
    *port.Busy = 0;
}

void RunPort1Sfr91() {
    if (Port1Busy) return;
    uint16_t previous[1] = {0};
    uint16_t current[1] = {0};
    Services->ReadSFR(Sfr91Group, previous, current);
    if (current[0] & 0x08)
        Port1PinMasks.PullUpPins &= ~0x04u;
    else
        Port1PinMasks.PullUpPins |= 0x04u;
}

}  // namespace ports

}  // namespace mavo
