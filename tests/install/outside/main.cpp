// A program of someone else's that uses DRAXOComm only through its installed headers and library.
#include <DRAXOComm/DRAXOComm.h>

#include <cstdio>

int main()
{
    CSerialComm link;
    link.SetDefault();
    if (link.GetBaudRate() != GetBaudRateFromBaudEnum(KVX_BAUD_38400))
    {
        std::fprintf(stderr, "default baud rate %u\n", static_cast<unsigned>(link.GetBaudRate()));
        return 1;
    }
    // A device that is not there is a status code, not a crash.
    if (link.OpenCOMPortPath("/nonexistent/draxo-tty") == 0)
    {
        std::fprintf(stderr, "opened a port that does not exist\n");
        return 1;
    }
    std::puts("draxocomm ok");
    return 0;
}
