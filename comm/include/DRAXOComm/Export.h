#pragma once

// Everything the library exports carries DRAXOCOMM_API; the rest stays hidden.
#if defined(_WIN32)
#if defined(DRAXOCOMM_BUILDING)
#define DRAXOCOMM_API __declspec(dllexport)
#else
#define DRAXOCOMM_API __declspec(dllimport)
#endif
#elif defined(DRAXOCOMM_BUILDING)
#define DRAXOCOMM_API __attribute__((visibility("default")))
#else
#define DRAXOCOMM_API
#endif
