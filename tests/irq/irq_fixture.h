// Fixture of the interrupt tests: the fixture host plus the handshake steps a test needs.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/module_fixture.h"

namespace mavo::test {

class IrqFixture : public ModuleFixture {
protected:
    // One interrupt check as the host runs it after an instruction: the vector taken, or -1.
    int Check() {
        bool taken = false;
        InterruptCheck(&taken);
        if (!taken) return -1;
        return int(services().VectorAddress & 0xFFFF);
    }
    // Checks until the gate of a register write or a return from interrupt has passed.
    int CheckAfterGate() {
        int vector = Check();
        return vector >= 0 ? vector : Check();
    }
    uint8_t ActiveLevels() { return services().ActiveInterruptLevels; }
    bool Sleeping() { return services().Sleeping != 0; }
    bool Pin(const std::string& port, int bit) { return (VtrRaw(port) >> bit) & 1; }
    void SetPin(const std::string& port, uint8_t value) { SetVtr(port, value); }
};

}  // namespace mavo::test
