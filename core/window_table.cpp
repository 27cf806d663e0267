/*
 * Keeps two registration tables: a linked list of interrupt sources and an array of window entries
 * that stays terminated after each change.
 */
#include "core/window_table.h"

namespace mavo {

namespace {

constexpr PeripheralWindow TableEnd{WindowKind::End, nullptr, nullptr, 0, 0, nullptr};

InterruptSource* SourceHead = nullptr;
PeripheralWindow Windows[WindowTableCapacity + 1] = {TableEnd};
int Count = 0;

}  // namespace

InterruptSource* InterruptSourceList() { return SourceHead; }

// Links the module's own records instead of copying them, so they must outlive the list. Inserting
// a record that is already linked would make its Next point to itself.
void InsertInterruptSources(InterruptSource* sources) {
    if (!sources) return;
    for (InterruptSource* source = sources; source->Vector != EndOfSources; ++source) {
        // After the last source whose vector is lower or equal.
        InterruptSource** link = &SourceHead;
        while (*link && (*link)->Vector <= source->Vector) link = &(*link)->Next;
        source->Next = *link;
        *link = source;
    }
}

PeripheralWindow* WindowTable() { return Windows; }
int WindowCount() { return Count; }

void AppendWindows(const PeripheralWindow* entries) {
    if (!entries) return;
    // Entries are copied; the extra array element leaves room for the end entry at Count 59.
    for (; entries->Kind != WindowKind::End && Count < WindowTableCapacity; ++entries) Windows[Count++] = *entries;
    Windows[Count] = TableEnd;
}

void CloseWindowTable() { Windows[Count] = TableEnd; }

void ClearRegistrationTables() {
    SourceHead = nullptr;
    Count = 0;
    Windows[0] = TableEnd;
}

}  // namespace mavo
