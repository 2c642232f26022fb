/*
 * Builds one small project in two forms that tests compare with each other: as objects in the
 * application's project, and as the CSV lines expected for it. The line builders put the system
 * attributes first and a program block after them; Join() turns the list into file text and
 * SplitLines() takes such text apart again. The lines are spelled out here, so an error in the
 * exporter cannot agree with itself. Tests count on their order and number: 48 for the system
 * attributes, then 22 for a program without setpoints.
 */
#pragma once
// The worked example of the CSV format, written out line by line as a user would see it.

#include "FileTestSupport.h"
#include "ProjectBuilders.h"

#include <string>
#include <vector>

namespace csvtest
{
inline std::vector<std::string> SystemAttributeLines()
{
    std::vector<std::string> lines = {
        "SYSTEM_ATTRIBUTES,Machine Offset,0",
        "SYSTEM_ATTRIBUTES,Scale Factor,360",
        "SYSTEM_ATTRIBUTES,Direction,CounterClockwise",
        "SYSTEM_ATTRIBUTES,Ignore ModZ[1] for Scale count,0",
        "SYSTEM_ATTRIBUTES,Ignore ModZ[2] for Scale count,0",
        "SYSTEM_ATTRIBUTES,Ignore ModZ[3] for Scale count,0",
        "SYSTEM_ATTRIBUTES,Channel #,ModZ Input",
    };
    for (int channel = 1; channel <= 32; ++channel)
        lines.push_back("SYSTEM_ATTRIBUTES," + std::to_string(channel) + ",PLS");
    lines.push_back("SYSTEM_ATTRIBUTES,Debounce Input,Status");
    for (int input = 1; input <= 8; ++input)
        lines.push_back("SYSTEM_ATTRIBUTES," + std::to_string(input) + ",False");
    return lines;
}

// The program block: header, 16 compensation rows, then the setpoint rows given (with their
// caption when there are any), then the end row.
inline std::vector<std::string> ProgramLines(int number, const std::string& name,
                                             const std::vector<std::string>& setPoints)
{
    std::vector<std::string> lines = {
        "PROGRAM_HEADER_INFO,Program #," + std::to_string(number),
        "PROGRAM_HEADER_INFO,Program Name," + name,
        "PROGRAM_HEADER_INFO,Program Description,",
        "PROGRAM_HEADER_INFO,Scale Factor,360",
        "PROGRAM_HEADER_INFO,Channel #,Dwell Type,Speed Comp On,Speed Comp Off",
    };
    for (int output = 1; output <= 16; ++output)
        lines.push_back("PROGRAM_SPEEDCOMP_INFO," + std::to_string(output) +
                        ",Angle On Angle Off,0,0");
    // A program with one setpoint thus grows from 22 lines to 24.
    if (!setPoints.empty())
        lines.push_back("SETPOINT_INFO,Channel #,Dwell Type,On,Off");
    lines.insert(lines.end(), setPoints.begin(), setPoints.end());
    lines.push_back("END OF SETPOINTS FOR," + std::to_string(number) + "," + name);
    return lines;
}

// The name cell is "Main " with a space at its end, although the project is built with "Main"; an
// import keeps that space.
inline std::vector<std::string> WorkedExampleLines()
{
    std::vector<std::string> lines = SystemAttributeLines();
    for (const std::string& line :
         ProgramLines(1, "Main ", {"SETPOINT_INFO,3,Angle On Angle Off,10,20"}))
        lines.push_back(line);
    return lines;
}

inline std::string Join(const std::vector<std::string>& lines, const char* end = "\r\n")
{
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

// Splits at CR LF alone. A closing CR LF adds no empty line, an empty line in between is kept, and
// text after the last CR LF counts as a line.
inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The project of the worked example: a fresh project with program 1 "Main" holding (3, 10, 20).
inline void BuildWorkedExample()
{
    CProgram program = filetest::MakeProgram(1, "Main");
    filetest::AddSetPoint(program, 3, 10, 20);
    filetest::AddProgram(program);
}
} // namespace csvtest
