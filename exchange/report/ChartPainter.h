#pragma once
// Draws the setpoint chart of one program into a rectangle of any painter: a widget, an image,
// a printer page. Pure: it reads the program and the options and changes nothing else (a screen
// paint keeps the texts it laid out for the next one, which shows in nothing but its speed).

#include "ChartLayout.h"
#include "ChartMetrics.h"

class QPainter;

// Draws what LayoutChart gives for the same arguments, and returns that layout.
CChartLayout DrawChart(QPainter& painter, const CProgram& program, const QRect& rect,
                       const SChartOptions& options);
// Draws a laid-out chart. Only the rows that reach into `exposed` are drawn (all of them when
// it is empty); the painter's clip must keep the rest of the picture as it was.
void DrawChart(QPainter& painter, const CChartLayout& layout, const SChartOptions& options,
               const QRect& exposed = QRect());
