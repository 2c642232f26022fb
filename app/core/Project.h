#pragma once
// A whole project as one value: the system attributes, the programs and the project
// information. Copies are deep and independent of the open project; two projects are equal when
// no file or device could tell them apart.

#include "ProgramList.h"
#include "ProjectInfo.h"
#include "SystemAttributes.h"

class CProject
{
public:
    CProject() = default;
    virtual ~CProject() = default;
    CProject(const CProject&) = default;
    // The attributes are taken first: the program list counts its sizes with their setpoint width.
    CProject& operator=(const CProject&) = default;
    bool operator==(const CProject&) const = default;

    // Declared in this order so that assignment copies the attributes before the programs.
    CSystemAttributes m_sysAttr;
    CProgramList m_programs;
    CProjectInfo m_projectInfo;
};
