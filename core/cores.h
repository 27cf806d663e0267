// The CPU core and clock modules: the first module of every device list.
#pragma once

#include "core/host_interface.h"

namespace mavo {

// 12-clock, six-clock, X2 and per-unit X2 cores.
extern PeripheralModule CoreStandard;   // 52 51 51R 53 54 51W 52W RH051 552 652 ... RF24E2
extern PeripheralModule Core51RPlus;
extern PeripheralModule CoreGlobalX2;   // 51X 52X 54X 51XR 51U 5101
extern PeripheralModule Core8253;
extern PeripheralModule Core52X2;
extern PeripheralModule Core51R2;
extern PeripheralModule CoreS554R;
extern PeripheralModule Core51R2H;
extern PeripheralModule Core660;        // 660 V660 V662 V664
extern PeripheralModule Core51RD2;
extern PeripheralModule Core51XC;       // 51XC 51AC2
extern PeripheralModule Core51XC2;      // 51XC2 5115
extern PeripheralModule Core51AC3;      // 51AC3 ATXC3
extern PeripheralModule CoreS554;
extern PeripheralModule Core554;
extern PeripheralModule Core591;
extern PeripheralModule Core51M;        // 51M 669
extern PeripheralModule CoreSP35;
extern PeripheralModule CoreAT53;       // AT53 8252
extern PeripheralModule CoreAT51;       // AT51 AT52 AT51R
extern PeripheralModule CoreAD812;

// Clock-control cores with prescaler, oscillator selection and PLL.
extern PeripheralModule Core51IC2;
extern PeripheralModule CoreATxD2;      // ATRD2 ATED2 ATID2
extern PeripheralModule Core51RB2;      // 51RB2 51RC2
extern PeripheralModule CoreATRE2;      // ATRE2 ATIE2
extern PeripheralModule Core5103;
extern PeripheralModule Core5111;       // 5111 5112
extern PeripheralModule Core5121;
extern PeripheralModule Core5122;
extern PeripheralModule Core5131;
extern PeripheralModule Core5132;       // 5132 51SND1

// Analog-microcontroller cores.
extern PeripheralModule CoreAD814;
extern PeripheralModule CoreAD816;
extern PeripheralModule CoreAD824;
extern PeripheralModule CoreAD831;
extern PeripheralModule CoreAD832;
extern PeripheralModule CoreAD834;
extern PeripheralModule CoreAD836;
extern PeripheralModule CoreAD841;
extern PeripheralModule CoreAD842;      // AD842 AD843
extern PeripheralModule CoreAD844;
extern PeripheralModule CoreAD845;
extern PeripheralModule CoreAD847;
extern PeripheralModule CoreAD848;

extern PeripheralModule CoreUpsd33;
extern PeripheralModule Core251S;       // 251S 251T
extern PeripheralModule Core251G;       // 251G 251A
extern PeripheralModule CoreLP;         // AT89LP2052 AT89LP4052

// The oscillator VTR lists of the clock-control cores (the sub-clock counts one of them).
extern VtrRecord Ic2ClockVtrs[];   // XTAL_A, XTAL_B, CLOCK
extern VtrRecord Osc3ClockVtrs[];  // XTAL_A, XTAL_B, XTAL_C, CLOCK, CONFIG (5111, 5112)

}  // namespace mavo
