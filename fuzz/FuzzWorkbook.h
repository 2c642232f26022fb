#pragma once
// What the workbook targets share: the input as a file only this process sees (the readers take
// a path), and the import of a sheet a reader handed over.

#include "workbook/WorkbookSheet.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CFuzzFile
{
public:
    CFuzzFile(const uint8_t* data, size_t size, const char* name);
    ~CFuzzFile();
    CFuzzFile(const CFuzzFile&) = delete;
    CFuzzFile& operator=(const CFuzzFile&) = delete;

    bool Ok() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
};

// The sheet's check and import into theApp, then the device images of what arrived.
void FuzzImportSheet(const CWorkbookSheet& sheet);
