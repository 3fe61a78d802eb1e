#pragma once

#include <QDate>
#include <QString>

// A trading and service company with five years of business, made only through the program's postings: sales
// invoices (cash, UPI and credit, within and across states), purchase bills, credit and debit notes, receipts and
// payments settling the bills, the day's cash banked by a contra journal, expenses, job cards with labour and
// material, and a closing journal at the end of every financial year (1 April to 31 March).
namespace DecadeCompany {

struct Size {
    QDate firstDay;         // the first day of business; the company's history ends on firstDay + days - 1
    int days = 1826;
    int salesPerDay = 80;   // invoices of 2 to 6 lines
    int purchasesPerDay = 5;
    int products = 2000;
    int customers = 300;
    int suppliers = 40;
};

// The full company: five years up to today, about a million journal lines.
Size decade();

struct Made {
    qint64 documents = 0;   // postings made (masters and opening stock not counted)
    qint64 journalLines = 0;
};

// Sets up the open company (profile, parties, products with their opening stock) and posts its history, each
// document as its screen saves it. The file is written without waiting for the disk (synchronous = OFF) while it
// is made; the next open restores the program's settings.
Made build(const Size& size);

} // namespace DecadeCompany
