#pragma once

#include "data/documents_out/pdf_job_voucher_helper.h"
#include "model/job_voucher_model.h"

class QWidget;

// Prints a job voucher from the screen's data: completes the company block from the profile and the customer's
// name, address, tax number and phone from their account, and sends the A4 voucher straight to the print dialog (no
// preview, nothing saved). Stateless: create one per print.
class JobVoucherPrintService {
public:
    // The operating system's print dialog, then the pages printed as they are; tests replace it here.
    static void setPrintHandOver(PdfJobVoucherHelper::PrintHandOver handOver);

    // Returns once the voucher has been handed over (or the dialog was cancelled). A failure while building or
    // handing it over is shown on `context` as the error toast "Error in (Print Service) Generating data to send
    // to Printer : <error>".
    void executePrintJobWorkflow(QWidget* context, const JobVoucherModel& voucher);

    // The quantity caption, title and accent colour of a kind of voucher.
    struct Kind {
        QString quantityCaption;
        QString title;
        QColor accent;
    };
    static Kind kindOf(JobVoucherType type);
};
