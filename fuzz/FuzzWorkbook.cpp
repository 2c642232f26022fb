/*
 * Gives path-based readers a file held in memory, and runs a sheet through check, import and image
 * building.
 */
#include "FuzzWorkbook.h"

#include "FuzzSupport.h"
#include "workbook/WorkbookCommands.h"
#include "workbook/WorkbookExchange.h"

#include <string>

#include <sys/mman.h>
#include <unistd.h>

CFuzzFile::CFuzzFile(const uint8_t* data, size_t size, const char* name)
{
    m_fd = memfd_create(name, MFD_CLOEXEC);
    if (m_fd < 0)
        return;
    if (size > 0 && write(m_fd, data, size) != static_cast<ssize_t>(size))
    {
        close(m_fd);
        m_fd = -1;
        return;
    }
    // The path leads to the open descriptor, so it works only while this object lives.
    m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

CFuzzFile::~CFuzzFile()
{
    if (m_fd >= 0)
        close(m_fd);
}

void FuzzImportSheet(const CWorkbookSheet& sheet)
{
    CWorkbookExchange exchange;
    if (exchange.CheckSheet(sheet))
        (void)ImportWorkbookSheet(sheet, "fuzz.xlsx");
    FuzzBuildImages();
}
