// A bare host (no module) with the executor: code is poked at an address and run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "core/host_interface.h"
#include "host/cpu.h"
#include "host/host.h"

namespace mavo::test {

class CpuFixture : public ::testing::Test {
protected:
    void SetUp() override { cpu = std::make_unique<host::Cpu>(host()); }
    void TearDown() override { cpu.reset(); }

    host::Host& host() { return host::Host::Get(); }
    HostServices& services() { return host().Services(); }

    void Code(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) host().PokeMemory(Space::Code | address++, b);
    }
    // Places the bytes at `address`, sets PC there and runs `steps` instructions.
    void Exec(uint16_t address, std::initializer_list<uint8_t> bytes, int steps = 1) {
        Code(address, bytes);
        cpu->SetPc(address);
        for (int i = 0; i < steps; ++i) cpu->Step();
    }
    uint8_t Sfr(uint8_t address) { return host().PeekSfr(address); }
    void SetSfr(uint8_t address, uint8_t value) { host().PokeSfr(address, value); }
    uint8_t Ram(uint8_t address) { return cpu->Iram(address); }
    uint8_t Xdata(uint16_t address) { return host().PeekMemory(Space::Xdata | address); }

    std::unique_ptr<host::Cpu> cpu;
};

}  // namespace mavo::test
