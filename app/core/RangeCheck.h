#pragma once

#include <cstdint>
#include <string>

// True when min <= value <= max (signed). Otherwise leaves "<label> should be between <min> and
// <max>." in theApp.m_strLastError and returns false.
bool RangeCheck(int value, int min, int max, const std::string& label);

// Largest angle of a scale factor (scale factor - 1), kept inside int for RangeCheck even for the
// unchecked 32-bit values a file or device may carry.
int MaxAngleFor(uint32_t scaleFactor);
