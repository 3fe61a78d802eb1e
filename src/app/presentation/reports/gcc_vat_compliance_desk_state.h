#pragma once

#include "data/reads/report_rows.h"
#include "data/reads/tax_return_figures.h"
#include "presentation/framework/user_report.h"
#include "presentation/reports/tax_return_period.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

// State of the GCC VAT compliance desk: the period's sales and service invoices as standard-rated supplies and its
// credit notes taken away from them, the output VAT (net of the credit notes), the recoverable input VAT of its
// purchase bills (net of the debit notes) and the net, for a UAE or Oman VAT company; the VAT return workbook and
// PDF made from what is held. Reads only.
class GccVatComplianceDeskScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    explicit GccVatComplianceDeskScreenState(QObject* parent = nullptr);

    const TaxReturnPeriod& period() const { return _period; }
    bool isLoading() const { return _isLoading; }
    bool isSupported() const { return _isSupported; }
    // The listing: the period's invoices, oldest first, then its credit notes.
    const QList<TaxReturnRow>& salesRows() const { return _salesRows; }
    const QVariantMap& company() const { return _company; }
    QString taxRegime() const { return _taxRegime; }
    QString currencySymbol() const { return _currencySymbol; }
    int decimalPlaces() const { return _decimalPlaces; }

    // Reads the company's regime, symbol and decimals, then (for a VAT company) the period's sales and input
    // VAT. A failure says "Unable to load VAT compliance data: <reason>", clears the figures and leaves nothing to
    // print or export until a load works; an unsupported regime clears them without querying.
    void _loadVatComplianceMetrics();
    // Why the last load failed ("" when it worked).
    const QString& loadFailure() const { return _loadFailure; }
    // A picked period (its days), then a reload.
    void setPeriod(const QDate& from, const QDate& to);

    QString _authorityName() const;  // "OTA" for Oman, else "FTA"
    QString _countryName() const;    // "Oman" or "UAE"
    QString _currencyCode() const;   // "OMR" or "AED"

    // What a listed document shows: gross, VAT, taxable (gross less VAT, never below 0), each taken away (below 0)
    // for a credit note; rate (the standard 5 %: the invoice list carries no rate), TRN, customer and place of
    // supply.
    static bool isCreditNote(const Gstr1Row& row) { return row.voucherType == QLatin1String("SALES_RETURN"); }
    static double _readGross(const Gstr1Row& row) { return sign(row) * row.invoiceValue; }
    static double _readVat(const Gstr1Row& row) { return sign(row) * row.vatTotal; }
    static double _readTaxable(const Gstr1Row& row);
    static double _readVatRate(const Gstr1Row& row);
    static QString _readTrn(const Gstr1Row& row);
    static QString _readCustomerName(const Gstr1Row& row);
    static QString _readPlaceOfSupply(const Gstr1Row& row);
    // The invoice's number; a credit note's with the invoice it reverses: "<note> (CN of <invoice>)".
    static QString invoiceNumber(const TaxReturnRow& row);

    double _totalGross() const;
    double _totalTaxable() const;
    double _totalOutputVat() const;
    // The VAT given back on the period's credit notes (already taken away from the totals above).
    double creditNoteVat() const;
    // The VAT of the period's purchase bills less that of its debit notes.
    double _readRecoverableInputVat() const { return _inputVat; }
    // The VAT taken back on the period's debit notes (already taken away from the input VAT).
    double debitNoteVat() const { return _debitNoteVat; }
    // Output VAT less recoverable input VAT: due at 0 or above, refundable or carried forward below.
    double _netVatPayable() const { return _totalOutputVat() - _readRecoverableInputVat(); }
    // A net of 0 or more in the company's minor units: VAT is due; below, it is refundable or carried forward.
    bool netVatIsDue() const;
    // How the return ends: "Net VAT Due" or "VAT Refundable / Carried Forward"; the amount beside it is the net
    // without its sign.
    QString netVatCaption() const;

    // "<symbol> <value>" with the company's decimals, a minus sign kept.
    QString _money(double value) const;
    // The value with the company's decimals alone.
    QString _formatPdfNumber(double value) const;

    void setSaveDialog(WorkbookSaveDialog dialog) { _saveDialog = std::move(dialog); }
    // Writes the held return as "Quarvo_<country>_VAT_Report_<from>_<to>.xlsx" where the user chooses; reports
    // the outcome. Nothing without rows or when the dialog is cancelled.
    void _exportVatReturnToExcel();
    // The workbook's bytes: "VAT Sales Listing" and "VAT Return Summary", each under title rows naming the company
    // and its tax number, amounts rounded to the company's decimals.
    QByteArray vatReturnWorkbook() const;

    struct PrintOut {
        QByteArray bytes;
        QString fileName;
    };
    std::optional<PrintOut> _printVatReport();
    QByteArray _generateVatReportPdf() const;
    // "Quarvo_<country>_VAT_Report_<from>_<to>.<extension>".
    QString fileName(const QString& extension) const;

signals:
    void changed();

private:
    TaxReturnPeriod _period;
    bool _isLoading = true;
    bool _isSupported = true;
    QString _loadFailure;
    static double sign(const Gstr1Row& row) { return isCreditNote(row) ? -1 : 1; }

    QList<TaxReturnRow> _salesRows;
    double _inputVat = 0;
    double _debitNoteVat = 0;
    QVariantMap _company;
    QString _taxRegime = QStringLiteral("UAE_VAT");
    QString _currencySymbol = QStringLiteral("د.إ");
    int _decimalPlaces = 2;
    WorkbookSaveDialog _saveDialog;
};
