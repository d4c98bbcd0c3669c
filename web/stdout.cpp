// Standard output for the page: printf as the viewer calls it, each line
// handed to the page whole (page.js), in place of the C library's, whose
// streams, buffers and number formatting would be most of the program.
// It formats what the viewer's status line needs, %d and %s (and %%);
// any other conversion is written as it stands, so that it shows.

#include <cstdarg>

#include "page.h"

namespace {

// The line so far, until its newline; a longer one goes out in pieces.
char line[256];
int used = 0;
// The characters one call has written, which printf returns.
int written = 0;

void flush()
{
    writeLine(0, line, used);
    used = 0;
}

void put(char c)
{
    ++written;
    if (c == '\n')
        return flush();
    if (used == static_cast<int>(sizeof line))
        flush();
    line[used++] = c;
}

void putNumber(int value)
{
    // Counted from the last digit, as a negative number, so that the most
    // negative int has its digits too.
    char digits[10];
    int count = 0, rest = value < 0 ? value : -value;
    do {
        digits[count++] = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        put('-');
    while (count > 0)
        put(digits[--count]);
}

int format(const char *text, va_list values)
{
    written = 0;
    for (; *text; ++text) {
        const char next = text[1];
        if (*text != '%' || (next != 'd' && next != 's' && next != '%')) {
            put(*text);
            continue;
        }
        ++text;
        if (next == 'd')
            putNumber(va_arg(values, int));
        else if (next == 's')
            for (const char *s = va_arg(values, const char *); *s; ++s)
                put(*s);
        else
            put('%');
    }
    return written;
}

} // namespace

extern "C" int printf(const char *text, ...)
{
    va_list values;
    va_start(values, text);
    const int count = format(text, values);
    va_end(values);
    return count;
}

// What the compiler makes of a printf that formats no floating point.
extern "C" int iprintf(const char *text, ...) __attribute__((alias("printf")));
