#pragma once

#include "model/service_invoice_model.h"

#include <QByteArray>
#include <QString>

class DatabaseHelper;

// Prints a saved service quotation, service delivery order or service invoice by its stored id (numbers can repeat
// across document types, whose prefixes are editable): reads the document, its service lines and the party's account, the company profile, the tax label and the print
// configuration of the document's kind, and returns the A4 PDF. Only reads; every failure is thrown
// (AppException) to the calling screen.
class ServiceInvoicePrintService {
public:
    explicit ServiceInvoicePrintService(DatabaseHelper& database) : _database(database) {}

    struct DocumentData {
        ServiceInvoice document;
        QString voucherType; // trimmed, upper case
    };

    QByteArray generateServiceDocumentPdf(qint64 documentId);
    DocumentData fetchServiceDocumentData(qint64 documentId);
    // The PDF of a document already read.
    QByteArray generateServiceDocumentPdf(const DocumentData& data);

    // "Service_Quotation_", "Service_Delivery_Order_" or "Service_Invoice_" by the type, then the number with every
    // character a file name cannot hold ("/" among them) replaced by "_", and ".pdf".
    static QString fileName(const QString& voucherType, const QString& voucherNumber);

private:
    DatabaseHelper& _database;
};
