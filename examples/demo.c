/* Demo firmware: greets and counts over the serial port of device "52" at 9600 baud
 * (11.0592 MHz crystal, Timer 1 in mode 2), then stops its timer and ends. */
#include <8052.h>

static void send(char c)
{
    TI = 0;
    SBUF = c;
    while (!TI)
        ;
}

static void print(const char *s)
{
    while (*s)
        send(*s++);
}

void main(void)
{
    unsigned char i;
    SCON = 0x50;
    TMOD = 0x20;
    TH1 = 0xFD;
    TL1 = 0xFD;
    TR1 = 1;
    print("Hello from Mavo!\r\n");
    for (i = 1; i <= 10; i++) {
        print("count ");
        if (i >= 10)
            send('0' + i / 10);
        send('0' + i % 10);
        print("\r\n");
    }
    TR1 = 0;
    for (;;)
        ;
}
