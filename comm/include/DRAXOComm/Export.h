#pragma once

// Everything the library exports carries DRAXOCOMM_API; the rest stays hidden.
#if defined(DRAXOCOMM_BUILDING)
#define DRAXOCOMM_API __attribute__((visibility("default")))
#else
#define DRAXOCOMM_API
#endif
