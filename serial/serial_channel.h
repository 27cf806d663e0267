// The standard serial channel (SCON, SBUF, SADDR, SADEN) and the machinery its variants share.
//
// The channel never counts bits. An SBUF write latches the 9-bit value and arms one SimTimer
// for the whole frame (serial/frame_timing.h); when it fires the value goes to the output VTR
// and TI rises. A character written into the input VTR is received at once when the receiver
// is ready: the channel sets the input VTR to 0xFFFF while it is ready and to 0 while REN is
// clear, and leaves the received character there while RI is set.
//
// Under PCON.SMOD0 the SFR bit SCON.7 shows FE instead of SM0; the channel keeps both in
// shadows and always runs on its SM0 shadow.
//
// A channel is a SerialChannel object (its description and state) plus the callbacks of
// SerialCallbacks<channel>, so that every channel has plain host callbacks of its own:
//
//     extern SerialChannel MyChannel;
//     SerialChannelState MyState;
//     SerialChannel MyChannel{MyConfig, MyState, &SerialCallbacks<MyChannel>::TxDone,
//                             &SerialCallbacks<MyChannel>::RxDone};
//     WatchRecord MyWatches[] = {SfrWatch(SerialCallbacks<MyChannel>::SbufRead, 0x99, WatchAccess::Read), ...};
#pragma once

#include <cstdint>

#include "core/host_interface.h"
#include "core/sim_timer.h"
#include "serial/frame_timing.h"

namespace mavo {

// The state of one channel.
struct SerialChannelState {
    uint16_t ReceivedByte = 0;      // last character accepted; what SBUF reads give
    uint16_t TransmitValue = 0;     // 9-bit value latched at the last SBUF write
    uint16_t FrameErrorShadow = 0;  // FE as 0x80 or 0
    uint16_t Sm0Shadow = 0;         // SM0 as 0x80 or 0
    int Busy = 0;                   // 1 while the channel writes its own SCON bits and SIN
    SimTimer TransmitTimer;
    SimTimer ReceiveTimer;          // mode 0 only
};

// What tells one channel from another.
struct SerialChannelConfig {
    // Tagged SFR addresses.
    uint32_t Scon, Sbuf, Saddr, Saden;
    uint32_t Smod0Sfr;  // register of SMOD0 (SCON.7 shows FE)
    uint16_t Smod0Mask;
    uint32_t SmodSfr;   // register of the baud doubler
    uint16_t SmodMask;
    bool FrameError;          // FE under SMOD0 with the two shadows
    bool AddressRecognition;  // SADDR/SADEN in modes 2 and 3 with SM2
    FrameRule Rule;
    uint32_t (*ChannelDivisor)();  // cycles per bit tick
    // Further SFRs of the frame rule (FrameRegisters::Extra0/Extra1); 0 when unused.
    uint32_t Extra0Sfr, Extra1Sfr;
    // Transmit-activity bit, written only while StatusSfrPresent; 0 for none.
    uint32_t StatusSfr;
    uint16_t StatusMask;
    bool ClockSwitchback;  // ClockSwitchbackHook after SBUF and input writes
    // The channel's VTRs: input, output, transfer-time switch (records of one list).
    VtrRecord* Input;
    VtrRecord* Output;
    VtrRecord* Time;
};

class SerialChannel {
public:
    SerialChannel(const SerialChannelConfig& config, SerialChannelState& state, void (*txDone)(), void (*rxDone)());

    const SerialChannelConfig& Config() const { return config_; }
    SerialChannelState& State() { return state_; }

    // Host callbacks (through SerialCallbacks).
    void SerialSbufWrite();
    void SerialTxDone();
    void SerialSconWrite();
    void SerialPconWrite();
    void SerialSbufRead();
    void SerialInputWrite();
    void SerialRxDone();
    void SerialReset();

    // Effective mode 0..3: SM0 from its shadow, SM1 from SCON bit 6.
    uint8_t Mode(uint16_t scon) const { return uint8_t(((state_.Sm0Shadow & 0x80) >> 6) | ((scon >> 6) & 1)); }

private:
    void WriteInput(uint32_t value);
    void WriteStatus(bool sending);
    uint32_t ReadVtr(VtrRecord* vtr) const;

    const SerialChannelConfig& config_;
    SerialChannelState& state_;
    // Group reads, built from the configuration.
    SfrGroupEntry txGroup_[12];   // SBUF write: SBUF, SCON, T2CON, TCON, TMOD, TH1, doubler, RCAP2H, RCAP2L, extras
    SfrGroupEntry rxGroup_[5];    // SCON, SMOD0, SADDR, SADEN
    SfrGroupEntry smodGroup_[3];  // SCON, SMOD0
    SfrGroupEntry sconBit7_[2];
    SfrGroupEntry sconReceive_[2];
    SfrGroupEntry sconTi_[2];
    SfrGroupEntry sconRi_[2];
    SfrGroupEntry status_[2];
};

template <SerialChannel& C>
struct SerialCallbacks {
    static void SbufWrite() { C.SerialSbufWrite(); }
    static void TxDone() { C.SerialTxDone(); }
    static void SconWrite() { C.SerialSconWrite(); }
    static void PconWrite() { C.SerialPconWrite(); }
    static void SbufRead() { C.SerialSbufRead(); }
    static void InputWrite() { C.SerialInputWrite(); }
    static void RxDone() { C.SerialRxDone(); }
    static void Reset() { C.SerialReset(); }
};

// --- The standard channel -----------------------------------------------------------------

extern SerialChannelState StandardSerialState;
extern SerialChannel StandardSerial;

// How the window of the standard channel labels itself; set at ModuleEvent::Start.
struct SerialWindowOptions {
    bool KeepDialogTexts = false;  // all dialog texts stay ("SCON0:", "TI_0", ...)
    bool KeepTitle = false;        // the caption stays "Serial  Channel 0"
    bool SmodLabel = false;        // PCON bit 7 is labelled "SMOD" instead of "SMOD1"
    bool S0Labels = false;         // "S0CON:" and "S0BUF:"
};
extern SerialWindowOptions StandardSerialWindowOptions;

// The module records of the standard channel, one per naming of its registers and VTRs.
extern PeripheralModule SerialModule;          // SIN/SOUT, "&Serial"
extern PeripheralModule SerialModuleSuffixed;  // S0 VTRs, SCON0..., "Serial &0" (Dallas cores)
extern PeripheralModule SerialModule251T;      // S0 VTRs, "Serial &0"
extern PeripheralModule SerialModuleSmod;      // as 251T; PCON.7 labelled "SMOD"
extern PeripheralModule SerialModuleS0Con;     // S0CON/S0BUF, "&Serial"

// The window lists of the standard channel (dialog 99): one window, under the menu texts
// "&Serial" and "Serial &0".
extern PeripheralWindow StandardSerialWindows[2];
extern PeripheralWindow StandardSerialWindows0[2];

}  // namespace mavo
