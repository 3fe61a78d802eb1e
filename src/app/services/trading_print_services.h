#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

struct CommercialQuotation;
struct DeliveryOrder;
struct PurchaseInvoice;
struct PurchaseOrder;
struct PurchaseReturnVoucher;
struct SalesInvoice;
struct SalesReturnVoucher;

// The print services of the seven trading documents. Each takes the document's print record, reads the
// company profile, the kind's print configuration and (for the sales invoice, delivery order and quotation)
// the default bank account, and returns the A4 PDF. They never raise: any failure is written as one line
// to the debug console and nothing comes back, its reason kept in failure() for the caller to tell the user.
// Create one service per print.

// The company's default bank account: the company_bank_accounts row named by the profile's
// default_bank_code that is also flagged is_default = 1; nothing otherwise. A failed read throws.
std::optional<QVariantMap> defaultBankForPrinting();

// What the seven services share: the reason the last print returned nothing.
class TradingPrintService {
public:
    // Empty after a print that returned its PDF.
    const QString& failure() const { return _failure; }

protected:
    QString _failure;
};

class InvoicePrintService : public TradingPrintService {
public:
    std::optional<QByteArray> printSalesInvoice(const SalesInvoice& invoice);
    std::optional<QVariantMap> getDefaultBankForPrinting() { return defaultBankForPrinting(); }
};

class DeliveryOrderPrintService : public TradingPrintService {
public:
    std::optional<QByteArray> printCommercialDeliveryOrder(const DeliveryOrder& order);
    std::optional<QVariantMap> getDefaultBankForPrinting() { return defaultBankForPrinting(); }
};

class QuotationPrintService : public TradingPrintService {
public:
    std::optional<QByteArray> printCommercialQuotation(const CommercialQuotation& quotation);
    std::optional<QVariantMap> getDefaultBankForPrinting() { return defaultBankForPrinting(); }
};

class PurchaseOrderPrintService : public TradingPrintService {
public:
    std::optional<QByteArray> printPurchaseOrder(const PurchaseOrder& order);
};

class PurchasePrintService : public TradingPrintService {
public:
    std::optional<QByteArray> printPurchaseInvoice(const PurchaseInvoice& bill);
};

class PurchaseReturnPrintService : public TradingPrintService {
public:
    std::optional<QByteArray> printPurchaseReturnVoucher(const PurchaseReturnVoucher& note);
};

class SalesReturnPrintService : public TradingPrintService {
public:
    std::optional<QByteArray> printSalesReturnVoucher(const SalesReturnVoucher& note);
};
