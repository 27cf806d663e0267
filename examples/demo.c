/* Demo firmware of device "52": prints a greeting and the numbers 1 to 200, one a line, over
 * the serial port at 9600 baud (11.0592 MHz, Timer 1 in mode 2), then stops Timer 1 and ends. Each character is
 * prepared while the previous one is on the line, so the run takes the frame times. */
#include <8052.h>

static __bit started;

static void send(char c)
{
    if (started) {
        while (!TI)
            ;
        TI = 0;
    }
    started = 1;
    SBUF = c;
}

static void print(const char *s)
{
    while (*s)
        send(*s++);
}

/* The line number as decimal digits, counted up without division. */
static char digits[3] = {'0', '0', '0'};

static void count_up(void)
{
    if (++digits[2] <= '9')
        return;
    digits[2] = '0';
    if (++digits[1] <= '9')
        return;
    digits[1] = '0';
    digits[0]++;
}

static void print_number(void)
{
    unsigned char i = 0;
    while (i < 2 && digits[i] == '0')
        i++;
    for (; i < 3; i++)
        send(digits[i]);
}

void main(void)
{
    unsigned char n;
    SCON = 0x50;
    TMOD = 0x20;
    TH1 = 0xFD;
    TL1 = 0xFD;
    TR1 = 1;
    print("Hello from Mavo!\r\n");
    for (n = 1;; n++) {
        count_up();
        print_number();
        print("\r\n");
        if (n == 200)
            break;
    }
    while (!TI)
        ;
    TR1 = 0;
    for (;;)
        ;
}
