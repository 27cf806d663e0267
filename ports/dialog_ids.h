// Dialog ids of the port windows: the key of each window in the saved layout.
//
// Ports 4 to 7 and the PSD ports keep their established ids. The other port windows got ids
// of their own from the 6101 block, which no other window of any device uses; all assigned
// ids are in the second group below and nowhere else.
#pragma once

#include <cstdint>

namespace mavo::PortDialogId {

// Established ids.
constexpr int32_t Port4 = 5009;
constexpr int32_t Port42 = 5094;
constexpr int32_t Port43 = 5103;
constexpr int32_t Port4W = 5011;
constexpr int32_t Port45 = 5136;
constexpr int32_t Port46 = 5060;
constexpr int32_t Port5 = 5010;
constexpr int32_t Port6 = 5105;
constexpr int32_t Port6W = 5091;
constexpr int32_t Port7 = 5106;
constexpr int32_t PortA = 5128;
constexpr int32_t PortB = 5129;

// Assigned ids.
constexpr int32_t Port0 = 6101;
constexpr int32_t Port0X = 6102;
constexpr int32_t Port1 = 6103;
constexpr int32_t Port1X = 6104;
constexpr int32_t Port1EX = 6105;
constexpr int32_t Port1UPSD = 6106;
constexpr int32_t Port2 = 6107;
constexpr int32_t Port22 = 6108;
constexpr int32_t Port2X = 6109;
constexpr int32_t Port2EX = 6110;
constexpr int32_t Port3 = 6111;
constexpr int32_t Port3X = 6112;
constexpr int32_t Port3EX = 6113;
constexpr int32_t Port3UPSD = 6114;
constexpr int32_t Port4EX = 6115;
constexpr int32_t Port4UPSD = 6116;
constexpr int32_t PortI2 = 6117;
constexpr int32_t PortMode = 6118;

}  // namespace mavo::PortDialogId
