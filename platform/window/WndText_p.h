#pragma once

// The text of a multi-line box as the program sets it (the code box's), for the seam's files.

class QPlainTextEdit;
class QString;

// Gives pPlain strNew as setPlainText would leave it (caret and view at the start, nothing to
// undo, not modified), but lays out again only the lines that differ.
void AfxReplacePlainText(QPlainTextEdit *pPlain, const QString &strNew);
