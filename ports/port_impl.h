// One implementation of the P0 to P3 watches; the variants differ only in the rules they
// select (port_variants.cpp holds the records).
#pragma once

#include <cstdint>

#include "core/host_interface.h"
#include "ports/port_model.h"

namespace mavo::ports {

// What a program read of the latch returns.
enum class ReadRule : uint8_t {
    LatchAndPins,  // L & P
    DigitalMask,   // digital pins L & P, input-only pins L | P
    Pins,          // P
};

// How the pins follow a latch write.
enum class WriteRule : uint8_t {
    OpenDrain,     // P & L
    Quasi,         // released pins pulled high, driven pins low, alternate outputs ANDed
    DigitalMask,   // as Quasi on the digital pins; input-only pins keep their level
    PullUp,        // only pins with a pull-up rise on release; absent pins 0
    Modes5122P0,   // by PMOD0 bits 1:0
    Modes5122P2,   // by PMOD0 bits 5:4
    Modes5122P3,   // by PMOD0 bits 7:6
    PullUps5121P3, // pull-ups chosen by SIOCON bits 7:6
};

// What an outside pin write may not change.
enum class PinRule : uint8_t {
    Latch,        // drive mask L
    AltLatch,     // drive mask A & L
    DigitalMask,  // drive mask (A & L) | ~D
    PullUp,       // the pull-up rule's result; absent pins corrected silently
    Modes5122,    // the write rule of the port's current mode
};

// State of one port, shared by all its variants.
struct PortUnit {
    const char* Name;             // "0" ... "3": refusal caption
    uint8_t* Busy;                // re-entry flag
    uint32_t SavedAltOutput;      // AltOutput at the last pin recompute
    PortPinMasks* Masks;          // null on Port 0
    VtrRecord* Vtr;               // the pin VTR record
    uint32_t* ReadMute;           // null: the port has no read-mute counter
    int32_t* RefreshRequest;      // of the port's window
    const SfrGroupEntry* Latch;   // {latch}
    const SfrGroupEntry* WithMode;  // {latch, SFR 91h}
};

struct PortVariant {
    PortUnit* Port;
    ReadRule Read;
    WriteRule Write;
    PinRule Pin;
    bool ReadMuted;     // the read watch honours the port's read-mute counter
    uint8_t ModeBits;   // PMOD0 bits of the 5122 records, else 0
};

void RunRead(const PortVariant& v);
void RunWrite(const PortVariant& v);
void RunPin(const PortVariant& v);
// Bit 3 of SFR 91h takes the pull-up off P1.2.
void RunPort1Sfr91();

// Watch callbacks of one variant.
template <const PortVariant& V> void OnRead() { RunRead(V); }
template <const PortVariant& V> void OnWrite() { RunWrite(V); }
template <const PortVariant& V> void OnPin() { RunPin(V); }

extern PortUnit Port0Unit;
extern PortUnit Port1Unit;
extern PortUnit Port2Unit;
extern PortUnit Port3Unit;

}  // namespace mavo::ports
