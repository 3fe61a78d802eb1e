#pragma once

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

// Sets up the open company: profile (Indian GST, Tamil Nadu), customers 100001… (odd codes in Karnataka),
// products 1… with their opening stock posted.
void seed();
// The same invoices on every run: a fixed pseudo-random sequence of carts, payment modes and discounts.
QList<Invoice> makeInvoices(int count);
// The figures of an invoice through the tax engine.
QVariantMap figures(const Invoice& invoice);
// Posts every invoice on the open company as the save does, one transaction each.
void postThroughProgram(const QList<Invoice>& invoices);

} // namespace BenchCompany
