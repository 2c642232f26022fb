/* locale_charset() for Windows: the name of the ANSI code page, such as "CP1252". */
#ifndef ZORVE_LOCALCHARSET_STANDIN_H
#define ZORVE_LOCALCHARSET_STANDIN_H

#ifdef __cplusplus
extern "C" {
#endif

const char* locale_charset(void);

#ifdef __cplusplus
}
#endif

#endif
