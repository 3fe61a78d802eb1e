#pragma once

#include <QSqlDatabase>

class QWidget;

// The showcase as the real-window scan check drives it (tests/realwindow). QUARVO_SHOWCASE_SCANNER=1 stocks the
// company with what a scanner reads: twenty products with 13-digit barcodes, the first ten also with part codes
// typed with Shift ("WB-24", "BF-DOT4", ...), and four whose codes hold one another (OF-TY01 and OF-TY01A, MCB-16 and
// MCB-32), each with plenty in stock. The counter then starts with an empty basket, the purchase bill desk with its
// supplier's bill number filled in and the purchase order desk with its supplier and no line, so that only the scans and keys the
// check sends through the window system make the documents. An open purchase order of the supplier waits for Import
// Purchase Order, and the parties screen holds a new customer's opening balance of 500 for MAP BILLS. The receipt and
// payment start with the keyboard in their narration.
namespace ScannerShowcase {

bool enabled();
// Adds the scanner's products to the open company (after the showcase has given its own products their codes).
void stock(QSqlDatabase db);
// Fills in what a screen needs before its first document can be saved, and guards the closing of the window of the
// pages as the program guards its main window (WindowClose::guard).
void prepare(QWidget* window);
// Where QUARVO_SHOWCASE_STATUS names a file, writes there ten times a second what the check cannot read from the
// company file: the focused field or button with its text, the counter's scan field, basket and waiting receipts, the
// open windows and the page each shows, the desks' lines (count, then name and quantity of each; Material Issue's
// tray), the service desk's line being entered, the toasts, the buttons with their places on the screen, the buying
// desks' supplier card and a lookup's first rows with theirs, Material Issue's alternates with theirs, a receipt's amount
// with its place, the bills of an open MAP BILLS, whether prepare() ran, and the last keys the window system delivered
// with the time between them.
void startStatus();

} // namespace ScannerShowcase
