#pragma once

#include "data/documents_out/pdf_builder.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVariantMap>

struct ServiceInvoice;
struct VoucherConfigurationModel;

// The A4 layout of a service quotation, service delivery order or service invoice: a page header and footer on every
// page, the party and reference blocks, the lines table (it continues on further pages), the narration and terms
// beside the summary, and the signatures on the last page. The summary comes from the stored totals, never from the
// lines. Reads nothing from the database. Static operations only.
class ServiceInvoicePdfHelper {
public:
    ServiceInvoicePdfHelper() = delete;

    // Throws AppException for a voucher type other than the three ("Unsupported service document type: <type>"), a
    // reference date that is set but not a date, or a font or document that cannot be written.
    static QByteArray generatePdf(const ServiceInvoice& document, const QVariantMap& company, const QString& taxLabel,
                                  const VoucherConfigurationModel& configuration, const QString& voucherType);

private:
    static pdf::BlockPtr _buildSummaryRow(const QString& label, const QString& value, const QColor& color = Qt::black,
                                          bool isBold = false);
    static pdf::BlockPtr _pdfInfoRow(const QString& caption, const QString& value, const QColor& color);
};
