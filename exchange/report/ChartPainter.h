#pragma once
// Draws the setpoint chart of one program into a rectangle of any painter: a widget, an image,
// a printer page. Pure: it reads the program and the options and changes nothing else.

#include "ChartLayout.h"

#include <QFont>

class QPainter;

// The chart's one font: Liberation Sans (the metric twin of Arial), 12 pixels, medium weight.
QFont ChartFont();

// Draws what LayoutChart gives for the same arguments, and returns that layout.
CChartLayout DrawChart(QPainter& painter, const CProgram& program, const QRect& rect,
                       const SChartOptions& options);
void DrawChart(QPainter& painter, const CProgram& program, const CChartLayout& layout,
               const SChartOptions& options);
