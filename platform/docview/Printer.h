#pragma once

// The application's printer, which the print dialog, print setup and direct printing all use:
// for the seam's printing and for the tests, which point it at a PDF file, never for the
// program above the seam.
// Leaves out: several printers at once, the printer's device context for GDI drawing.

class QPrinter;

// Made on first use with the system's default printer, kept until the process ends.
QPrinter *AfxGetPrinter();

// Whether the last printing job that started reached its end.
bool AfxLastPrintSucceeded();
void AfxSetLastPrintSucceeded(bool bSucceeded);
