#pragma once

#include "data/report_rows.h"
#include "presentation/framework/user_report.h"
#include "presentation/reports/tax_return_period.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// State of the GST compliance desk: the filing period, its GSTR-1 invoice list and GSTR-3B figures, and the
// GSTR-1 workbook and PDF made from what is held. Reads only; every amount is written with "₹".
class GstComplianceDeskScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    explicit GstComplianceDeskScreenState(QObject* parent = nullptr);

    const TaxReturnPeriod& period() const { return _period; }
    bool isLoading() const { return _isLoading; }
    const QList<Gstr1Row>& gstr1Rows() const { return _gstr1Rows; }
    const Gstr3bSummary& gstr3bSummary() const { return _gstr3bSummary; }

    // Reloads both returns for the held period. A failure says "Unable to load GST compliance data." and clears
    // the figures, so nothing of an earlier period stays on show or goes into an export.
    void _loadGstComplianceMetrics();
    // A picked period (its days), then a reload.
    void setPeriod(const QDate& from, const QDate& to);

    // The column totals of the held rows, in row order.
    struct Totals {
        double taxable = 0;
        double cgst = 0;
        double sgst = 0;
        double igst = 0;
        double gross = 0;
    };
    Totals totals() const;

    // Asks for the workbook's path; the screen hands the platform's dialog, tests their own.
    void setSaveDialog(WorkbookSaveDialog dialog) { _saveDialog = std::move(dialog); }
    // Writes the held list as "Quarvo_GSTR1_<from>_<to>.xlsx" where the user chooses (replacing a file there
    // only once it is complete); reports the outcome. Nothing without rows or when the dialog is cancelled.
    void _exportGstr1ToExcelSpreadsheet();
    // The workbook's bytes: "Sheet1", "GSTR-1" and "GSTR-1 Summary". Throws AppException when it cannot be made.
    QByteArray gstr1Workbook() const;

    struct PrintOut {
        QByteArray bytes;
        QString fileName;
    };
    // The PDF of the held list, named "Quarvo_GSTR1_<from>_<to>.pdf"; nothing after reporting why.
    std::optional<PrintOut> _printGstr1Report();
    // Throws AppException when a font cannot be loaded or the document cannot be written.
    QByteArray _generateGstr1Pdf() const;

    // What the desk, the workbook and the PDF show of a row.
    static double taxableAmount(const Gstr1Row& row);
    static QString invoiceNumber(const Gstr1Row& row);
    static QString partyName(const Gstr1Row& row);
    static QString gstinStatus(const Gstr1Row& row); // "UNREGISTERED (B2C)" without a GSTIN
    static QString placeOfSupply(const Gstr1Row& row);
    // "₹1234.57": two decimals, no space or grouping, the minus sign after the symbol.
    static QString money(double value);

signals:
    void changed();

private:
    TaxReturnPeriod _period;
    bool _isLoading = true;
    QList<Gstr1Row> _gstr1Rows;
    Gstr3bSummary _gstr3bSummary;
    WorkbookSaveDialog _saveDialog;
};
