#pragma once

#include "data/report_rows.h"
#include "presentation/framework/user_report.h"
#include "presentation/reports/tax_return_period.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// State of the GCC VAT compliance desk: the period's sales and service invoices as standard-rated supplies, the
// output VAT, the recoverable input VAT of its purchase bills and the net, for a UAE or Oman VAT company; the VAT
// return workbook and PDF made from what is held. Reads only.
class GccVatComplianceDeskScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    explicit GccVatComplianceDeskScreenState(QObject* parent = nullptr);

    const TaxReturnPeriod& period() const { return _period; }
    bool isLoading() const { return _isLoading; }
    bool isSupported() const { return _isSupported; }
    const QList<Gstr1Row>& salesRows() const { return _salesRows; }
    QString taxRegime() const { return _taxRegime; }
    QString currencySymbol() const { return _currencySymbol; }
    int decimalPlaces() const { return _decimalPlaces; }

    // Reads the company's regime, symbol and decimals, then (for a VAT company) the period's sales and input
    // VAT. A failure says "Unable to load VAT compliance data." and clears the figures; an unsupported regime
    // clears them without querying.
    void _loadVatComplianceMetrics();
    // A picked period (its days), then a reload.
    void setPeriod(const QDate& from, const QDate& to);

    QString _authorityName() const;  // "OTA" for Oman, else "FTA"
    QString _countryName() const;    // "Oman" or "UAE"
    QString _currencyCode() const;   // "OMR" or "AED"
    static QString _defaultCurrencyForRegime(const QString& regime);

    // What a sale shows: gross, VAT, taxable (gross less VAT, never below 0), rate (the standard 5 %: the
    // invoice list carries no rate), TRN, customer and place of supply.
    static double _readGross(const Gstr1Row& row) { return row.invoiceValue; }
    static double _readVat(const Gstr1Row& row) { return row.vatTotal; }
    static double _readTaxable(const Gstr1Row& row);
    static double _readVatRate(const Gstr1Row& row);
    static QString _readTrn(const Gstr1Row& row);
    static QString _readCustomerName(const Gstr1Row& row);
    static QString _readPlaceOfSupply(const Gstr1Row& row);
    static QString invoiceNumber(const Gstr1Row& row);

    double _totalGross() const;
    double _totalTaxable() const;
    double _totalOutputVat() const;
    // The VAT of the period's purchase bills.
    double _readRecoverableInputVat() const { return _inputVat; }
    // Output VAT less recoverable input VAT: due at 0 or above, reclaimable below.
    double _netVatPayable() const { return _totalOutputVat() - _readRecoverableInputVat(); }

    // "<symbol> <value>" with the company's decimals, a minus sign kept.
    QString _money(double value) const;
    // The value with the company's decimals alone.
    QString _formatPdfNumber(double value) const;

    void setSaveDialog(WorkbookSaveDialog dialog) { _saveDialog = std::move(dialog); }
    // Writes the held return as "Quarvo_<country>_VAT_Report_<from>_<to>.xlsx" where the user chooses; reports
    // the outcome. Nothing without rows or when the dialog is cancelled.
    void _exportVatReturnToExcel();
    // The workbook's bytes: "VAT Sales Listing" (opened first), "Sheet1" and "VAT Return Summary".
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
    QList<Gstr1Row> _salesRows;
    double _inputVat = 0;
    QString _taxRegime = QStringLiteral("UAE_VAT");
    QString _currencySymbol = QStringLiteral("د.إ");
    int _decimalPlaces = 2;
    WorkbookSaveDialog _saveDialog;
};
