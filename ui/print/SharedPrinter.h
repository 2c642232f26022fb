#pragma once
// The one printer of the program: Print Setup, Print and Print Preview share its page settings
// for as long as the program runs.

class QPrinter;

// With no printer installed it prints into a PDF file, by default beside the project.
QPrinter& SharedPrinter();
