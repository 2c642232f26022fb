#pragma once
// What the setpoint chart shows besides the program: everything a view keeps about it. The chart
// functions only read it; they change no view state.

#include <cstdint>

struct SChartOptions
{
    // Print geometry: narrower rows (pitch 30, bar height 11) instead of the screen's 40 and 15.
    bool printing = false;
    // Values of the visible stretch of the angle axis: first .. last - 1. last 0 means the whole
    // scale factor (no zoom).
    uint32_t firstValue = 0;
    uint32_t lastValue = 0;
    // Pixels the chart is scrolled up by.
    int scrollY = 0;
    // Index of the setpoint selected in the list (-1 none); its bars get a black outline, as does
    // the setpoint being dragged.
    int selectedSetPoint = -1;
    int movingSetPoint = -1;
    bool showValues = true;
    // Light vertical lines at every scale tick.
    bool showGrid = false;
};
