/* iconv on MultiByteToWideChar and WideCharToMultiByte. Every call converts whole texts, as FreeXL
 * hands them over: input that does not fit the output is left unconverted (E2BIG), never cut in the
 * middle of a character. UTF-16 is handled here, every other character set by its code page. */
#include "iconv.h"
#include "localcharset.h"

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* Windows numbers for UTF-16 that MultiByteToWideChar and WideCharToMultiByte do not convert, so
   iconv branches on them and moves the bytes itself. */
enum { CP_UTF16LE = 1200, CP_UTF16BE = 1201 };

/* What an iconv_t points to. It holds no shift state, so each iconv call stands alone. */
typedef struct
{
    UINT from;
    UINT to;
} converter;

/* Compares without regard to case. The loop stops at the end of the shorter name, and the last
   test is true only if both ended, so "UTF8" does not match "UTF8X". */
static int same(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (toupper((unsigned char)*a) != toupper((unsigned char)*b))
            return 0;
    return *a == *b;
}

/* Tries the table first, then a number after "CP" or "WINDOWS-": "cp1252" gives 1252. The result 0
   means unknown; iconv_open must refuse it, because Windows itself reads 0 as the current ANSI
   code page. */
static UINT code_page(const char* name)
{
    static const struct
    {
        const char* name;
        UINT cp;
    } known[] = {
        {"UTF-8", CP_UTF8},        {"UTF8", CP_UTF8},           {"UTF-16LE", CP_UTF16LE},
        {"UTF-16", CP_UTF16LE},    {"UCS-2LE", CP_UTF16LE},     {"UTF-16BE", CP_UTF16BE},
        {"UCS-2BE", CP_UTF16BE},   {"ASCII", 20127},            {"US-ASCII", 20127},
        {"ISO-8859-1", 28591},     {"LATIN1", 28591},           {"ISO-8859-2", 28592},
        {"ISO-8859-15", 28605},    {"MACINTOSH", 10000},       {"MACROMAN", 10000},        {"KOI8-R", 20866},
        {"SHIFT_JIS", 932},        {"EUC-JP", 20932},           {"GB2312", 936},
        {"BIG5", 950},             {"EUC-KR", 51949},
    };
    size_t i;
    if (name == NULL)
        return 0;
    for (i = 0; i < sizeof known / sizeof known[0]; ++i)
        if (same(name, known[i].name))
            return known[i].cp;
    /* CP1252, WINDOWS-1252, ... */
    if ((name[0] == 'C' || name[0] == 'c') && (name[1] == 'P' || name[1] == 'p') && isdigit((unsigned char)name[2]))
        return (UINT)atoi(name + 2);
    /* With no digits after the prefix atoi gives 0, which again means unknown. */
    if (strncmp(name, "WINDOWS-", 8) == 0 || strncmp(name, "windows-", 8) == 0)
        return (UINT)atoi(name + 8);
    return 0;
}

const char* locale_charset(void)
{
    /* The caller gets a pointer to this one buffer and must not free it; each call writes it anew.
       "CP" plus a number is a form code_page reads back. */
    static char name[16];
    snprintf(name, sizeof name, "CP%u", (unsigned)GetACP());
    return name;
}

iconv_t iconv_open(const char* tocode, const char* fromcode)
{
    converter* c;
    const UINT to = code_page(tocode), from = code_page(fromcode);
    /* IsValidCodePage also turns away pages that are not installed on this system. The two UTF-16
       numbers skip that test because iconv handles them without Windows. */
    if (to == 0 || from == 0 || (from != CP_UTF16LE && from != CP_UTF16BE && !IsValidCodePage(from)) ||
        (to != CP_UTF16LE && to != CP_UTF16BE && !IsValidCodePage(to)))
    {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    c = (converter*)malloc(sizeof *c);
    if (c == NULL)
    {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    c->from = from;
    c->to = to;
    return c;
}

int iconv_close(iconv_t cd)
{
    /* A failed iconv_open returns (iconv_t)-1, which must not reach free. */
    if (cd == (iconv_t)-1 || cd == NULL)
    {
        errno = EBADF;
        return -1;
    }
    free(cd);
    return 0;
}

/* Swaps in place; n counts 16-bit units, not bytes. A second swap undoes the first, so the same
   function serves big-endian input and output. */
static void swap_bytes(WCHAR* w, size_t n)
{
    size_t i;
    for (i = 0; i < n; ++i)
        w[i] = (WCHAR)((w[i] >> 8) | (w[i] << 8));
}

/* Converts in two steps: input to UTF-16 in wide, then wide to the target. The caller's pointers
   and counts move only at the very end, so after an error they still describe the whole input and
   the call can be repeated with a larger buffer. */
size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft)
{
    const converter* c = (const converter*)cd;
    WCHAR* wide = NULL;
    size_t nwide = 0, nout = 0;
    if (cd == (iconv_t)-1 || cd == NULL)
    {
        errno = EBADF;
        return (size_t)-1;
    }
    /* No input: reset the (stateless) conversion. */
    if (inbuf == NULL || *inbuf == NULL || inbytesleft == NULL || *inbytesleft == 0)
        return 0;
    /* The length is passed to Windows as an int, so anything above 2147483647 cannot be cast. */
    if (*inbytesleft > 0x7fffffff)
    {
        errno = E2BIG;
        return (size_t)-1;
    }
    if (c->from == CP_UTF16LE || c->from == CP_UTF16BE)
    {
        if (*inbytesleft % 2 != 0)
        {
            errno = EINVAL;
            return (size_t)-1;
        }
        nwide = *inbytesleft / 2;
        wide = (WCHAR*)malloc((nwide ? nwide : 1) * sizeof(WCHAR));
        if (wide == NULL)
        {
            errno = ENOMEM;
            return (size_t)-1;
        }
        /* Working on a copy keeps the byte swap out of the caller's input and does not depend on
           how that input is aligned. */
        memcpy(wide, *inbuf, nwide * sizeof(WCHAR));
        if (c->from == CP_UTF16BE)
            swap_bytes(wide, nwide);
    }
    else
    {
        /* Invalid UTF-8 makes the call below return 0 and ends in EILSEQ. Other code pages are
           converted without this flag. */
        const DWORD strict = c->from == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
        /* An output size of 0 only asks for the number of units needed; the second call fills a
           buffer of exactly that size. */
        const int n = MultiByteToWideChar(c->from, strict, *inbuf, (int)*inbytesleft, NULL, 0);
        if (n <= 0)
        {
            errno = EILSEQ;
            return (size_t)-1;
        }
        wide = (WCHAR*)malloc((size_t)n * sizeof(WCHAR));
        if (wide == NULL)
        {
            errno = ENOMEM;
            return (size_t)-1;
        }
        nwide = (size_t)MultiByteToWideChar(c->from, strict, *inbuf, (int)*inbytesleft, wide, n);
    }
    if (c->to == CP_UTF16LE || c->to == CP_UTF16BE)
    {
        /* Each unit takes two bytes, so 3 units need 6. The size is checked before anything is
           written to the output. */
        nout = nwide * 2;
        if (nout > *outbytesleft)
        {
            free(wide);
            errno = E2BIG;
            return (size_t)-1;
        }
        if (c->to == CP_UTF16BE)
            swap_bytes(wide, nwide);
        memcpy(*outbuf, wide, nout);
    }
    else
    {
        BOOL lossy = FALSE;
        /* For CP_UTF8 and page 65000 Windows requires this pointer to be NULL and fails the call
           otherwise. */
        BOOL* pLossy = (c->to == CP_UTF8 || c->to == 65000) ? NULL : &lossy;
        const int n = nwide == 0 ? 0 : WideCharToMultiByte(c->to, 0, wide, (int)nwide, NULL, 0, NULL, pLossy);
        if (nwide != 0 && n <= 0)
        {
            free(wide);
            errno = EILSEQ;
            return (size_t)-1;
        }
        if ((size_t)n > *outbytesleft)
        {
            free(wide);
            errno = E2BIG;
            return (size_t)-1;
        }
        /* Some character has no counterpart in the target page and Windows would put a default
           character in its place. The sizing call already tells this, so the text is refused
           before any output is written. */
        if (lossy)
        {
            free(wide);
            errno = EILSEQ;
            return (size_t)-1;
        }
        if (n > 0)
            WideCharToMultiByte(c->to, 0, wide, (int)nwide, *outbuf, n, NULL, NULL);
        nout = (size_t)n;
    }
    free(wide);
    *inbuf += *inbytesleft;
    *inbytesleft = 0;
    *outbuf += nout;
    *outbytesleft -= nout;
    return 0;
}
