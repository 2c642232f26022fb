#pragma once
// Pieces several device dialogs are built from, so that they look alike.

#include <QString>

class CTextProgressBar;
class QBoxLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace DeviceDialogParts
{
QString Text(const char* text);
// A button with its text also as its accessible name, never the default on Enter.
QPushButton* Button(const char* text, QWidget* parent);
// The "Current Action" group with its word-wrapped line.
QGroupBox* ActionGroup(QWidget* parent, QLabel*& line);
// A progress bar with an accessible name, range 0-100 and step 1.
CTextProgressBar* ProgressBar(QWidget* parent, const char* name);
} // namespace DeviceDialogParts
