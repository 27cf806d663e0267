// The channel machinery shared by every serial channel of this kind.
#include "serial/serial_channel.h"

#include <cstring>

#include "core/clock.h"
#include "core/module_state.h"
#include "core/power_modes.h"

namespace mavo {

namespace {

constexpr uint32_t T2CON = SfrAddress(0xC8);
constexpr uint32_t TCON = SfrAddress(0x88);
constexpr uint32_t TMOD = SfrAddress(0x89);
constexpr uint32_t TH1 = SfrAddress(0x8D);
constexpr uint32_t RCAP2L = SfrAddress(0xCA);
constexpr uint32_t RCAP2H = SfrAddress(0xCB);

constexpr uint16_t SM2 = 0x20, REN = 0x10, TB8 = 0x08, RB8 = 0x04, TI = 0x02, RI = 0x01;

constexpr uint32_t InputReady = 0xFFFF;
constexpr uint32_t InputDisabled = 0;

// Indices of the transmit group.
enum { TxSbuf, TxScon, TxT2con, TxTcon, TxTmod, TxTh1, TxSmod, TxRcap2h, TxRcap2l, TxExtra0, TxExtra1 };

}  // namespace

SerialChannel::SerialChannel(const SerialChannelConfig& config, SerialChannelState& state, void (*txDone)(),
                             void (*rxDone)())
    : config_(config), state_(state) {
    state_.TransmitTimer.Callback = txDone;
    state_.ReceiveTimer.Callback = rxDone;
    const SerialChannelConfig& c = config;
    int n = 0;
    txGroup_[n++] = {c.Sbuf, 0xFF};
    // SM0 (for the shadow's SFR image), SM1, SM2 (fast mode 0) and TB8.
    txGroup_[n++] = {c.Scon, 0xE8};
    txGroup_[n++] = {T2CON, 0x16};
    txGroup_[n++] = {TCON, 0x40};
    txGroup_[n++] = {TMOD, 0xF3};
    txGroup_[n++] = {TH1, 0xFF};
    txGroup_[n++] = {c.SmodSfr, c.SmodMask};
    txGroup_[n++] = {RCAP2H, 0xFF};
    txGroup_[n++] = {RCAP2L, 0xFF};
    if (c.Extra0Sfr) txGroup_[n++] = {c.Extra0Sfr, 0xFF};
    if (c.Extra1Sfr) txGroup_[n++] = {c.Extra1Sfr, 0xFF};
    txGroup_[n] = {0, 0};

    rxGroup_[0] = {c.Scon, 0xF5};
    rxGroup_[1] = {c.Smod0Sfr, c.Smod0Mask};
    rxGroup_[2] = {c.Saddr, 0xFF};
    rxGroup_[3] = {c.Saden, 0xFF};
    rxGroup_[4] = {0, 0};
    smodGroup_[0] = {c.Scon, 0xFF};
    smodGroup_[1] = {c.Smod0Sfr, c.Smod0Mask};
    smodGroup_[2] = {0, 0};
    sconBit7_[0] = {c.Scon, 0x80};
    sconReceive_[0] = {c.Scon, 0x80 | RB8 | RI};
    sconTi_[0] = {c.Scon, TI};
    sconRi_[0] = {c.Scon, RI};
    status_[0] = {c.StatusSfr, c.StatusMask};
    sconBit7_[1] = sconReceive_[1] = sconTi_[1] = sconRi_[1] = status_[1] = {0, 0};
}

FrameClocks CoreFrameClocks(uint32_t channelDivisor) {
    FrameClocks c;
    c.ChannelDivisor = channelDivisor;
    c.Timer1Divisor = Timer1ClockDivisor;
    c.Timer2Divisor = Timer2ClockDivisor;
    c.Timer2BaudDivisor = Timer2BaudClockDivisor;
    c.Timer3Divisor = Timer3ClockDivisor;
    c.ClockDivider = ClockDivider;
    c.FastCore = SerialFastCoreRules != 0;
    c.DivisorsInClocks = DivisorsInClocks != 0;
    return c;
}

uint32_t SerialChannel::ReadVtr(VtrRecord* vtr) const {
    uint8_t raw[8] = {};
    if (!vtr || !vtr->Handle) return 0;
    Services->ReadVTR(vtr->Handle, raw);
    uint32_t value = 0;
    std::memcpy(&value, raw, VtrTypeSize(vtr->Type) < 4 ? VtrTypeSize(vtr->Type) : 4);
    return value;
}

void SerialChannel::WriteInput(uint32_t value) {
    if (config_.Input && config_.Input->Handle) Services->WriteVTR(config_.Input->Handle, &value);
}

void SerialChannel::WriteStatus(bool sending) {
    if (!StatusSfrPresent || !config_.StatusSfr) return;
    const uint16_t value[1] = {uint16_t(sending ? 0xFFFF : 0)};
    ++InternalSfrWriteDepth;
    Services->WriteSFR(status_, value);
    --InternalSfrWriteDepth;
}

void SerialChannel::SerialSbufWrite() {
    uint16_t values[12] = {};
    Services->ReadSFR(txGroup_, values, values);
    const bool instant = config_.Time && config_.Time->Handle && (ReadVtr(config_.Time) & 0xFF) == 0;
    const uint16_t scon = values[TxScon];

    state_.TransmitValue = values[TxSbuf] & 0xFF;
    // TB8 is sampled at the write, not when the frame ends.
    if ((state_.Sm0Shadow & 0x80) && (scon & TB8)) state_.TransmitValue |= 0x100;

    SimTimer& timer = state_.TransmitTimer;
    if (instant) {
        timer.Delay = 1;
    } else {
        FrameRegisters r;
        r.Mode = Mode(scon);
        r.Sm2 = (scon & SM2) != 0;
        r.Smod = values[TxSmod] != 0;
        r.T2con = uint8_t(values[TxT2con]);
        r.Tcon = uint8_t(values[TxTcon]);
        r.Tmod = uint8_t(values[TxTmod]);
        r.Th1 = uint8_t(values[TxTh1]);
        r.Rcap2 = uint16_t(values[TxRcap2h] << 8 | values[TxRcap2l]);
        int extra = TxExtra0;
        if (config_.Extra0Sfr) r.Extra0 = uint8_t(values[extra++]);
        if (config_.Extra1Sfr) r.Extra1 = uint8_t(values[extra]);
        const uint32_t frame = FrameTime(config_.Rule, r, CoreFrameClocks(config_.ChannelDivisor()));
        timer.Delay = frame == FrameNone ? SimTimerStopped : frame;
    }
    // A write during a frame restarts it with the new value: the earlier one is never sent.
    ArmSimTimer(&timer);
    WriteStatus(true);
    if (config_.ClockSwitchback && ClockSwitchbackHook) ClockSwitchbackHook();
}

void SerialChannel::SerialTxDone() {
    state_.TransmitTimer.Delay = SimTimerStopped;
    ArmSimTimer(&state_.TransmitTimer);
    if (config_.Output && config_.Output->Handle) {
        const uint32_t value = state_.TransmitValue;
        Services->WriteVTR(config_.Output->Handle, &value);
    }
    const uint16_t set[1] = {0xFFFF};
    state_.Busy = 1;
    Services->WriteSFR(sconTi_, set);
    state_.Busy = 0;
    WriteStatus(false);
}

void SerialChannel::SerialSconWrite() {
    if (state_.Busy) return;
    state_.Busy = 1;
    uint16_t values[4] = {};
    Services->ReadSFR(rxGroup_, values, values);
    const uint16_t scon = values[0];
    const bool smod0 = config_.FrameError && values[1] != 0;
    if (smod0) state_.FrameErrorShadow = scon & 0x80;
    else state_.Sm0Shadow = scon & 0x80;

    SimTimer& rx = state_.ReceiveTimer;
    const bool mode0 = Mode(scon) == 0;
    if (scon & REN) {
        if (!(scon & RI)) {
            WriteInput(InputReady);
            if (mode0) {
                FrameRegisters r;
                r.Sm2 = (scon & SM2) != 0;
                rx.Delay = Mode0ReceiveDelay(config_.Rule, r, CoreFrameClocks(config_.ChannelDivisor()));
                ArmSimTimer(&rx);
            }
        }
        if (!mode0) {
            rx.Delay = SimTimerStopped;
            ArmSimTimer(&rx);
        }
    } else {
        WriteInput(InputDisabled);
        rx.Delay = SimTimerStopped;
        ArmSimTimer(&rx);
    }
    state_.Busy = 0;
}

void SerialChannel::SerialPconWrite() {
    state_.Busy = 1;
    uint16_t values[2] = {};
    Services->ReadSFR(smodGroup_, values, values);
    const uint16_t shown = values[1] ? state_.FrameErrorShadow : state_.Sm0Shadow;
    const uint16_t out[1] = {uint16_t((values[0] & 0x7F) | (shown & 0x80))};
    Services->WriteSFR(sconBit7_, out);
    state_.Busy = 0;
}

void SerialChannel::SerialSbufRead() { Services->SetSFRReadValue(state_.ReceivedByte & 0xFF); }

void SerialChannel::SerialInputWrite() {
    if (state_.Busy) return;
    uint16_t values[4] = {};
    Services->ReadSFR(rxGroup_, values, values);
    const uint16_t scon = values[0];
    const uint32_t v = ReadVtr(config_.Input);
    const bool ninth = v >= 0x100;
    if ((scon & REN) && !(scon & RI)) {
        uint16_t rb8 = scon & RB8;
        bool accept = true;
        switch (Mode(scon)) {
        case 0: break;
        case 1: rb8 = RB8; break;  // the stop bit
        default: {
            rb8 = ninth ? RB8 : 0;
            if (scon & SM2) {
                const uint8_t b = uint8_t(v);
                const uint8_t saddr = uint8_t(values[2]), saden = uint8_t(values[3]);
                const uint8_t broadcast = saddr | saden;
                const bool given = (saden & (b ^ saddr)) == 0;
                const bool all = (broadcast & b) == broadcast;
                accept = ninth && (!config_.AddressRecognition || given || all);
            }
            break;
        }
        }
        if (accept) {
            state_.ReceivedByte = uint16_t(v & 0xFF);
            // Bit 7 goes unchanged with RB8 and RI, so the SCON watch sees the write.
            const uint16_t out[1] = {uint16_t((scon & 0x80) | rb8 | RI)};
            Services->WriteSFR(sconReceive_, out);
        }
    }
    if (config_.ClockSwitchback && ClockSwitchbackHook) ClockSwitchbackHook();
}

void SerialChannel::SerialRxDone() {
    state_.ReceiveTimer.Delay = SimTimerStopped;
    ArmSimTimer(&state_.ReceiveTimer);
    const uint16_t set[1] = {0xFFFF};
    state_.Busy = 1;
    Services->WriteSFR(sconRi_, set);
    state_.Busy = 0;
}

void SerialChannel::SerialReset() {
    CancelSimTimer(&state_.TransmitTimer);
    CancelSimTimer(&state_.ReceiveTimer);
    state_.ReceivedByte = 0;
    state_.FrameErrorShadow = 0;
    state_.Sm0Shadow = 0;
}

}  // namespace mavo
