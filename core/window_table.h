// The vector-sorted interrupt-source list and the window table handed to the host.
#pragma once

#include "core/host_interface.h"

namespace mavo {

// Head of the list of every registered interrupt source, sorted by ascending vector;
// sources of equal vector stand in registration order.
InterruptSource* InterruptSourceList();
// Inserts a module's sources (up to the record with vector 0xFFFF) into the list.
void InsertInterruptSources(InterruptSource* sources);

// Window table: up to 59 entries followed by the end entry {-1, null, null, 0, 0, null}.
constexpr int WindowTableCapacity = 59;
PeripheralWindow* WindowTable();
int WindowCount();
// Copies a module's entries (up to its end entry) while fewer than 59 are in the table;
// the entries beyond are dropped. Then writes the end entry after the last one.
void AppendWindows(const PeripheralWindow* entries);
// Writes the end entry after the entries the table holds.
void CloseWindowTable();

// Empties the source list and the window table (before a registration).
void ClearRegistrationTables();

}  // namespace mavo
