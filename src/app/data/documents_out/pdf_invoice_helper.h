#pragma once

#include "data/documents_out/pdf_builder.h"
#include "core/company_currency.h"
#include "core/tax_accounting_engine.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

struct VoucherConfigurationModel;

// The figures and texts a printed trading document shows, worked out once from its inputs.
struct PrintedTradingValues {
    CompanyCurrency currency; // the company profile's, as read; its symbol and decimals below
    QString currencySymbol;
    int decimals = 2;
    QString taxRegime; // upper-cased
    QString companyName;
    QString companyAddress;
    QString companyPhone;
    QString companyTaxNumber;
    QString documentNumber;
    QString documentDate; // dd/MM/yyyy
    QString paymentMode;  // upper-cased
    QString expectedDelivery; // dd/MM/yyyy of the header's "expected_delivery" (an order's); empty: none
    QString companyState;
    QString placeOfSupply;
    bool interState = false;
    // A GST tax invoice or credit note (the header's "gst_supply_details" under GST): each line prints its HSN code
    // ("hsn_code") and the party block the place of supply with its state code, "KERALA (32)".
    bool gstSupplyDetails = false;
    QString placeOfSupplyText;
    // A GST credit note: "Against Invoice: <number> dated <dd/MM/yyyy>" of the invoice it returns (the header's
    // "original_invoice_ref" and "original_invoice_date"); empty otherwise.
    QString againstInvoice;
    double gross = 0;
    double discount = 0; // the header's discount amount
    double tax = 0;
    double taxableValue = 0;
    double netPayable = 0;
    bool hasTax = false;
    TaxBreakdownResult split; // the total tax split as the posting splits it
    QString title;
    QString partyCaption;
    bool vatLayout = false;
};

// The one A4 layout of every trading document (sales invoice, delivery order, quotation, purchase order,
// purchase bill, purchase return, sales return): page header, party block, item table flowing over pages,
// terms, bank remittance box with the UPI payment code, totals, signatories and page footer.
// Static operations only; one call builds one document.
class PdfInvoiceHelper {
public:
    PdfInvoiceHelper() = delete;

    // Builds the document from the default bank account (or nothing), the item lines, the company profile
    // row, the document header, the party and the document kind's print configuration; returns the PDF.
    // Throws AppException when a date or a company value cannot be read, a font cannot be loaded or the
    // document cannot be written.
    static QByteArray generateAndPrintA4Invoice(const std::optional<QVariantMap>& bank, const QList<QVariantMap>& items,
                                                const QVariantMap& company, const QVariantMap& header,
                                                const QVariantMap& party, const VoucherConfigurationModel& configuration);

    // The derived values of a document (also what the page shows); throws as generateAndPrintA4Invoice. Amounts
    // are in the company's minor units. The place of supply is the header's, else the party's, else the company's
    // own state, and the tax rule decides whether it is inter-state. A line's "tax_amount", when given, is its tax;
    // a header with "cgst_total" (a stored document) prints the split stored in its four tax totals.
    static PrintedTradingValues deriveValues(const QList<QVariantMap>& items, const QVariantMap& company,
                                             const QVariantMap& header, const QVariantMap& party,
                                             const VoucherConfigurationModel& configuration);
    // The UPI payment text: upi://pay?pa=<id as stored>&pn=<payee>&am=<amount>&tn=<note>, payee and note
    // percent-encoded as URI components.
    static QByteArray upiPaymentUri(const QString& upiId, const QString& payeeName, const QString& amount,
                                    const QString& note);

private:
    static pdf::BlockPtr _buildDocumentHeader(const PrintedTradingValues& values, const QImage& logo,
                                              const VoucherConfigurationModel& configuration);
    static pdf::BlockPtr _buildTitleBlock(const PrintedTradingValues& values);
    static pdf::BlockPtr _buildPartyRow(const PrintedTradingValues& values, const QVariantMap& party,
                                        const VoucherConfigurationModel& configuration);
    static pdf::BlockPtr _buildItemTable(const PrintedTradingValues& values, const QList<QVariantMap>& items);
    static pdf::BlockPtr _buildBottomRow(const PrintedTradingValues& values, const std::optional<QVariantMap>& bank,
                                         const VoucherConfigurationModel& configuration);
    static pdf::BlockPtr _buildBankBox(const PrintedTradingValues& values, const QVariantMap& bank);
    static pdf::BlockPtr _buildTotals(const PrintedTradingValues& values);
    static pdf::BlockPtr _buildPageFooter(const PrintedTradingValues& values,
                                          const VoucherConfigurationModel& configuration, const pdf::PageInfo& page);
    static pdf::BlockPtr _buildSummaryRow(const QString& label, const QString& value, bool isBold = false,
                                          const QColor& color = Qt::black);
    static pdf::BlockPtr _paddedCell(const QString& text, bool alignRight = false, bool isHeader = false);
    static QImage _readLogo(const QVariantMap& company, const VoucherConfigurationModel& configuration);
};
