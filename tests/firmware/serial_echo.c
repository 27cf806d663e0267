/* Echoes every character received on the serial port (9600 baud at 11.0592 MHz). */
#include <8052.h>

void main(void)
{
    SCON = 0x50;
    TMOD = 0x20;
    TH1 = 0xFD;
    TL1 = 0xFD;
    TR1 = 1;
    for (;;) {
        char c;
        while (!RI)
            ;
        c = SBUF;
        RI = 0;
        SBUF = c;
        while (!TI)
            ;
        TI = 0;
    }
}
