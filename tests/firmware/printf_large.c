/* A larger program in the large memory model: printf with integer and long formats, 32-bit
 * and float arithmetic from the compiler's library, a sieve in xdata, recursion and string
 * functions. The text goes to a buffer in xdata (out_text); the test compares it. */
#include <stdio.h>
#include <string.h>

#include "report.h"

__xdata __at(0x8000) char out_text[0x800];
static unsigned int out_len;

int putchar(int c)
{
    if (out_len < sizeof(out_text) - 1) {
        out_text[out_len++] = (char)c;
        out_text[out_len] = 0;
    }
    return c;
}

static unsigned long crc32(const char *s)
{
    unsigned long crc = 0xFFFFFFFFUL;
    while (*s) {
        unsigned char i;
        crc ^= (unsigned char)*s++;
        for (i = 0; i < 8; i++)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320UL : crc >> 1;
    }
    return ~crc;
}

static unsigned int fib(unsigned char n) __reentrant
{
    return n < 2 ? n : fib(n - 1) + fib(n - 2);
}

static __xdata unsigned char composite[1000];

void main(void)
{
    static int values[] = {42, -7, 1000, 3, -32768, 32767, 0, 15};
    char buffer[40];
    unsigned int i, j, count = 0;
    unsigned long sum = 0, factorial = 1;
    volatile float x = 3.5f;
    volatile int a = -17, b = 5;

    printf("Hello %s %c %d %u %x %X\n", "world", 'Z', -1234, 54321u, 0xbeefu, 0xcafeu);
    printf("%ld %lu %lx\n", -123456L * 789L, 4000000000UL, 0xDEADBEEFUL);
    for (i = 2; i <= 12; i++)
        factorial *= i;
    printf("12! = %lu, crc = %08lx\n", factorial, crc32("123456789"));
    for (i = 2; i < 1000; i++) {
        if (composite[i])
            continue;
        count++;
        sum += i;
        for (j = i + i; j < 1000; j += i)
            composite[j] = 1;
    }
    printf("primes %u sum %lu\n", count, sum);
    printf("%d %d %d %d\n", a / b, a % b, -a / -b, -a % -b);
    printf("%lu %lu\n", 123456789UL / 12345UL, 123456789UL % 12345UL);
    printf("fib %u float %d\n", fib(15), (int)(x * 2.25f * 100.0f));
    for (i = 1; i < 8; i++) {
        int v = values[i];
        for (j = i; j > 0 && values[j - 1] > v; j--)
            values[j] = values[j - 1];
        values[j] = v;
    }
    for (i = 0; i < 8; i++)
        printf("%d%c", values[i], i == 7 ? '\n' : ' ');
    strcpy(buffer, "abc");
    strcat(buffer, "def");
    printf("%s %u %d\n", buffer, (unsigned)strlen(buffer), strcmp(buffer, "abd") < 0);
    report_finish();
}
