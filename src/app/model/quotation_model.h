#pragma once

#include "model/customer_document_record.h"

// Print record of one quotation line.
struct QuotationItem : CustomerDocumentLine {
    QString itemReference; // "" when missing
};

// Print record of a quotation, filled by the quotation forms.
struct CommercialQuotation : CustomerDocumentRecord<QuotationItem> {
    QDateTime validUntil;
};
