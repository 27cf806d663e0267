// Test fixture: the stand-in host with libmavo.so loaded and attached.
//
// Every test case runs in its own process, so each gets a fresh host and module. Typical use:
//
//   class TimerTest : public mavo::test::ModuleFixture {};
//   TEST_F(TimerTest, Overflow) {
//       ASSERT_TRUE(Start("-P52"));
//       WriteSfr(0x89, 0x01);            // program write of TMOD (touched 0xFF)
//       SetSfrBit(0x88, 4, true);        // SETB TR0: read-modify-write, touched bit 4
//       Advance(65536);
//       EXPECT_TRUE(SfrBit(0x88, 5));
//   }
//
// Accesses named Program... / plain act as the executing instruction (HostFlag
// InstructionAccess); Debug... act as a window or the debugger (HostFlag DebuggerAccess).
// Output texts (PrintText and posted PrintMessage texts), message boxes and beeps are
// captured; message boxes are answered with `boxAnswer`.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/host_interface.h"
#include "host/host.h"
#include "platform/ui/message_box.h"

namespace mavo::test {

class ModuleFixture : public ::testing::Test {
protected:
    // Loads MAVO_LIBRARY_PATH and attaches (EnumQx351 code 0); fails the test on error.
    void SetUp() override;
    void TearDown() override;

    // Starts with the parameter line (EnumQx351 code 2), then delivers posted messages.
    // True when the module answered 1. The host resets the CPU once after a good start.
    bool Start(const std::string& parameterLine, uint32_t xtalHz = 12000000);
    // EnumQx351 code 1.
    int32_t Stop();

    host::Host& host() { return host::Host::Get(); }
    HostServices& services() { return host::Host::Get().Services(); }

    // --- SFRs (plain SFR numbers, e.g. 0x88) -------------------------------------------
    // Program access: touched 0xFF for a byte, or one bit for a bit instruction.
    uint8_t ReadSfr(uint32_t sfr, uint8_t touched = 0xFF);
    // Read-modify-write read (ANL/ORL/INC/SETB...): on a port latch it reads the latch.
    uint8_t ReadSfrRmw(uint32_t sfr, uint8_t touched = 0xFF);
    void WriteSfr(uint32_t sfr, uint8_t value, uint8_t touched = 0xFF);
    // A bit instruction: SETB/CLR of one bit (rmw read of the byte, write with that bit).
    void SetSfrBit(uint32_t sfr, int bit, bool value);
    // JB/MOV C,bit: a program read touching one bit.
    bool SfrBit(uint32_t sfr, int bit);
    // Debugger access (read watches skip side effects).
    uint8_t DebugReadSfr(uint32_t sfr);
    void DebugWriteSfr(uint32_t sfr, uint8_t value);
    // Raw store value, no watches.
    uint8_t PeekSfr(uint32_t sfr) { return host().PeekSfr(sfr); }
    void PokeSfr(uint32_t sfr, uint8_t value) { host().PokeSfr(sfr, value); }
    // The module's own service, as another module would call it (group of one entry).
    void ServiceWriteSfr(uint32_t sfr, uint16_t value, uint16_t mask = 0xFF);
    uint16_t ServiceReadSfr(uint32_t sfr, uint16_t mask = 0xFF);

    // --- Memory (tagged addresses, e.g. Space::Xdata | 0x1234) -------------------------
    uint8_t ReadMemory(uint32_t tagged) { return host().ReadMemory(tagged, host::Accessor::Program); }
    void WriteMemory(uint32_t tagged, uint8_t value) {
        host().WriteMemory(tagged, value, host::Accessor::Program);
    }
    uint8_t PeekMemory(uint32_t tagged) { return host().PeekMemory(tagged); }
    void PokeMemory(uint32_t tagged, uint8_t value) { host().PokeMemory(tagged, value); }

    // --- VTRs by name (a missing VTR fails the test) -----------------------------------
    VtrHandle FindVtr(const std::string& name) { return host().FindVtr(name); }
    bool HasVtr(const std::string& name) { return host().FindVtr(name) != nullptr; }
    double Vtr(const std::string& name);
    uint64_t VtrRaw(const std::string& name);
    // Written as the debugger/user would (write watches run, DebuggerAccess set).
    void SetVtr(const std::string& name, double value);

    // --- Time ----------------------------------------------------------------------------
    // Advances CycleCount, running due timers, then runs an interrupt check.
    void Advance(uint64_t cycles);
    uint64_t Cycles() { return host().Cycles(); }
    // Runs HostServices.InterruptCallback when InterruptsChanged (or InterruptGate) is set.
    // True when it was run; `taken` tells whether InterruptTaken came back 1 (it is cleared,
    // and the vector is in services().VectorAddress).
    bool InterruptCheck(bool* taken = nullptr);
    // Reports the end of an interrupt routine as the executor does for RETI: the top level
    // bit leaves ActiveInterruptLevels, InterruptGate := 0xFF, then the interrupt check.
    void Reti();

    // --- Symbols and windows -------------------------------------------------------------
    const SfrDefinition* FindSymbol(const std::string& name) { return host().FindSymbol(name); }
    // HostServices.WindowList up to its end entry (empty before a start).
    std::vector<const PeripheralWindow*> Windows();
    const PeripheralWindow* FindWindow(const std::string& menuText);

    // --- Captured output -----------------------------------------------------------------
    // Every output text so far (PrintText and delivered PrintMessage texts), in order.
    std::string Output();
    void ClearOutput();
    std::vector<ui::MessageBoxRequest> boxes;
    ui::Answer boxAnswer = ui::Answer::Ok;
    int beeps = 0;

private:
    size_t outputStart_ = 0;
};

}  // namespace mavo::test
