#pragma once

#include "data/postings/db_inventory.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// The benchmark company, built only through the program's postings: the profile with its opening balances, the
// customers, the products with their opening stock, and the sales invoices posted as the save does.
namespace BenchCompany {

constexpr int products = 500;
constexpr int customers = 20;
constexpr int linesPerInvoice = 10;

struct Invoice {
    QList<QVariantMap> cart;
    QString mode;
    std::optional<int> party;
    bool interState = false;
    QString discountType;
    double discountValue = 0;
};

// Makes the company file <folder>/Companies/<fileName> through the program and sets it up as seed() does;
// leaves it closed and the application-support folder pointed at <folder>.
void create(const QString& folder, const QString& fileName);
// Sets up the open company: profile (Indian GST, Tamil Nadu), customers 100001… (odd codes in Karnataka),
// products 1… with their opening stock posted.
void seed();
// The same invoices on every run: a fixed pseudo-random sequence of carts, payment modes and discounts.
QList<Invoice> makeInvoices(int count);
// The figures of an invoice through the tax engine.
QVariantMap figures(const Invoice& invoice);
// What the invoice desk hands to the save: the cart, the figures it has worked out and shown, the party and payment.
InventoryQueries::SalesInvoicePosting postingOf(const Invoice& invoice);
// Posts one invoice on the open company as the save does, in one transaction; returns its voucher number.
QString post(const InventoryQueries::SalesInvoicePosting& posting);
QString post(const Invoice& invoice);
// Posts every invoice on the open company as the save does, one transaction each.
void postThroughProgram(const QList<Invoice>& invoices);
void postThroughProgram(const QList<InventoryQueries::SalesInvoicePosting>& postings);

} // namespace BenchCompany
