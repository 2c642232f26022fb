#pragma once

#include <string>

// True when min <= value <= max (signed). Otherwise leaves "<label> should be between <min> and
// <max>." in theApp.m_strLastError and returns false.
bool RangeCheck(int value, int min, int max, const std::string& label);
