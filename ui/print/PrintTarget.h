#pragma once
// Asks where the report goes: the system's printer dialog, or a PDF file where that dialog cannot
// make one. One implementation file per system (PrintTargetPosix.cpp, PrintTargetWin32.cpp).

class QPrinter;
class QWidget;

// False when the user cancelled; `printer` is then as it was.
bool AskPrintTarget(QPrinter& printer, QWidget* parent);
