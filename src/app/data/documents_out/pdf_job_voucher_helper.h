#pragma once

#include "data/documents_out/pdf_builder.h"
#include "model/job_voucher_model.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVariantMap>
#include <functional>

// The A4 layout of a job voucher (material issue, material return or labour charges against a job card): the
// company block with the voucher's title badge, the party and voucher blocks, the lines table (it continues on
// further pages), the narration with the total, and the signature line. The accent colour marks the kind of voucher.
// Reads nothing from the database. Static operations only.
class PdfJobVoucherHelper {
public:
    PdfJobVoucherHelper() = delete;

    // Hands the finished PDF to the operating system's print dialog under a job name.
    using PrintHandOver = std::function<void(const QByteArray& pdf, const QString& jobName)>;

    // The PDF of the voucher. `company` holds company_name, address, gstin and phone (a missing one prints as the
    // layout says). Throws AppException when a font cannot be loaded or the document cannot be written.
    static QByteArray buildVoucherPdf(const QColor& accent, const QVariantMap& company, const QString& quantityCaption,
                                      const QString& title, const JobVoucherModel& voucher);

    // Builds the PDF and hands it to `print` under its file name, "Voucher_" and the voucher number with its path
    // separators replaced (Voucher_MI_26-27_0002.pdf), tracing each step to the debug console; a failure is traced
    // and thrown on.
    static void generateAndShowVoucherPdf(const QColor& accent, const QVariantMap& company,
                                          const QString& quantityCaption, const QString& title,
                                          const JobVoucherModel& voucher, const PrintHandOver& print);

private:
    static pdf::BlockPtr _tableHeader(const QString& text);
    struct CellOptions {
        Qt::Alignment align = Qt::AlignLeft;
        bool bold = false;
    };
    static pdf::BlockPtr _tableCell(const QString& text, const CellOptions& options);
    static pdf::BlockPtr _metaRow(const QString& caption, const QString& value);
    static void _log(const QString& line);
};
