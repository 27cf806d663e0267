// Machine cycles per opcode of the CPU core families, and the patches the cores apply to the
// host's table (HostServices::InstructionTimes) when wait states change.
#pragma once

#include <array>
#include <cstdint>

namespace mavo {

using InstructionTimeTable = std::array<uint32_t, 256>;

// The classic 12-clock MCS-51 core: one, two or four machine cycles.
extern const InstructionTimeTable StandardInstructionTimes;
// The single-cycle AT89LP2052/4052 core (clock cycles per instruction).
extern const InstructionTimeTable LpInstructionTimes;
// The single-cycle 8052 core of the ADuC84x.
extern const InstructionTimeTable Aduc84xInstructionTimes;

// Copies a family table over the host's table (nothing when the host has none).
void LoadInstructionTimes(const InstructionTimeTable& table);
// Sets the six MOVX entries (E0h, E2h, E3h, F0h, F2h, F3h).
void SetMovxTimes(uint32_t cycles);

}  // namespace mavo
