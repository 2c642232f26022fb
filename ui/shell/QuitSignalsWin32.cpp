#include "QuitSignals.h"

// Windows sends a window program no SIGTERM or SIGINT: logging off or shutting down closes its
// windows, which ends it the way File > Exit does, and the demo's simulator leaves when the
// program's end closes its standard input. Nothing to watch here.
CQuitSignals::CQuitSignals(QObject* parent) : QObject(parent) {}

CQuitSignals::~CQuitSignals() = default;

void CQuitSignals::Read() {}
