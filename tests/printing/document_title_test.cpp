// The title a document prints: the configured one, else the standard title of its type.
#include "model/voucher_configuration_model.h"

#include <gtest/gtest.h>

namespace {

// titleFor decides in this order: with tax, a tax variation that is not blank; then a print title
// that is not blank; then the standard title. The last row has a variation but no tax, so the
// variation is passed over and the standard title prints.
TEST(DocumentTitle, ADocumentWithoutAConfiguredTitlePrintsItsStandardTitle)
{
    const struct {
        const char* type;
        bool taxed;
        // Unset and blank must act alike, so the rows use std::nullopt as well as empty or
        // space-only text. Configured text is trimmed before it prints.
        std::optional<QString> printTitle;
        std::optional<QString> taxVariation;
        // The standard title depends on tax for sales and service invoices, which both become TAX
        // INVOICE; a purchase bill prints PURCHASE INVOICE.
        const char* title;
    } cases[] = {
        {"SALES_INVOICE", true, std::nullopt, std::nullopt, "TAX INVOICE"},
        {"SALES_INVOICE", false, std::nullopt, std::nullopt, "SALES INVOICE"},
        {"SERVICE_INVOICE", true, QString("  "), QString(""), "TAX INVOICE"}, // blank counts as not configured
        {"SERVICE_INVOICE", false, std::nullopt, std::nullopt, "SERVICE INVOICE"},
        {"PURCHASE_BILL", true, std::nullopt, std::nullopt, "PURCHASE INVOICE"},
        {"SALES_RETURN", true, std::nullopt, std::nullopt, "SALES RETURN"},
        {"PURCHASE_RETURN", false, std::nullopt, std::nullopt, "PURCHASE RETURN"},
        {"QUOTATION", true, std::nullopt, std::nullopt, "QUOTATION"},
        {"DELIVERY_ORDER", false, std::nullopt, std::nullopt, "DELIVERY ORDER"},
        {"SERVICE_QUOTATION", true, std::nullopt, std::nullopt, "SERVICE QUOTATION"},
        {"SERVICE_DELIVERY_ORDER", false, std::nullopt, std::nullopt, "SERVICE DELIVERY ORDER"},
        {"PURCHASE_ORDER", false, std::nullopt, std::nullopt, "PURCHASE ORDER"},
        {"MATERIAL_ISSUE", false, std::nullopt, std::nullopt, "MATERIAL ISSUE"},
        // What is configured wins: the tax variation with tax, else the print title.
        {"SALES_INVOICE", true, QString("INVOICE"), QString(" VAT INVOICE "), "VAT INVOICE"},
        {"SALES_INVOICE", false, QString("INVOICE"), QString("VAT INVOICE"), "INVOICE"},
        {"SALES_INVOICE", true, QString("BILL OF SUPPLY"), std::nullopt, "BILL OF SUPPLY"},
        {"SERVICE_INVOICE", false, std::nullopt, QString("TAX INVOICE"), "SERVICE INVOICE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.taxed ? " taxed" : " untaxed"));
        // A new model for each row, so no title set by an earlier row remains.
        VoucherConfigurationModel configuration;
        configuration.voucherType = QString::fromLatin1(c.type);
        configuration.printTitle = c.printTitle;
        configuration.taxVariation = c.taxVariation;
        EXPECT_EQ(configuration.titleFor(c.taxed), c.title);
    }
}

} // namespace
