/*
 * Builds the fixed settings and texts that make one desk state serve four desks. A single builder
 * derives most texts from the document's name and picks the rest by document kind, while the
 * spare-parts flag changes only the form and what NEW keeps. The two accessors hand out shared
 * constant instances.
 */
#include "presentation/quotations/commercial_desk_kind.h"

namespace {

// One desk's kind. Most texts follow from the document's name; the others are the kind's own.
CommercialDeskKind commercialKind(bool quotation, bool spareParts)
{
    // The document's name as a title ("Quotation") and within a sentence ("quotation"; a delivery order keeps its
    // capitals there).
    const QString title = quotation ? QStringLiteral("Quotation") : QStringLiteral("Delivery Order");
    // Used inside sentences, so the ready text ends in "new quotation." or "new Delivery Order."
    const QString name = quotation ? QStringLiteral("quotation") : title;

    // Fields not set below keep the defaults of the struct; noCustomerType therefore stays an
    // error for all four desks.
    CommercialDeskKind kind;
    kind.voucherType = quotation ? QStringLiteral("QUOTATION") : QStringLiteral("DELIVERY_ORDER");
    kind.isQuotation = quotation;
    kind.spareParts = spareParts;
    kind.customerPrompt = quotation ? QStringLiteral("Click to Link Customer Account...") : QStringLiteral("Click to Choose Customer");
    kind.rateCaption = title + QStringLiteral(" Unit Rate");
    kind.rejection = quotation ? QStringLiteral("Please enter valid positive values.")
                               : QStringLiteral("Please enter a positive value to Qty and Rate");
    kind.noCustomer = quotation ? QStringLiteral("Please link a customer account code first.")
                                : QStringLiteral("Please Select the Customer");
    kind.emptyDocument = quotation ? QStringLiteral("Cannot issue an empty quotation document.")
                                   : QStringLiteral("Delivery Order Can not be Empty");
    kind.savedMessage = title + QStringLiteral(" saved successfully.");
    kind.updatedMessage = title + QStringLiteral(" updated successfully.");
    kind.saveFailed = QStringLiteral("Unable to save ") + title + QLatin1Char('.');
    kind.notFound = title + QStringLiteral(" to update was not found.");
    kind.ready = QStringLiteral("Ready to create a new ") + name + QLatin1Char('.');
    kind.loadFailed = QStringLiteral("Unable to load the ") + name + QStringLiteral(" desk.");
    kind.openFailed = QStringLiteral("Unable to open the ") + name + QLatin1Char('.');
    kind.historyTitle = QStringLiteral("Historical ") + title + QLatin1Char('s');
    kind.numberCaption = title + QStringLiteral(" No");
    kind.noHistory = QStringLiteral("No historical ") + name + QStringLiteral("s found.");
    kind.printGuard = QStringLiteral("Please open or save a ") + name + QStringLiteral(" before printing.");
    kind.printFailed = QStringLiteral("Unable to print the ") + name + QLatin1Char('.');
    kind.notStored = QStringLiteral("The ") + name + QStringLiteral(" is no longer stored.");
    // The copy is needed because remove() changes the string in place and title is const.
    // "Delivery Order" becomes "DeliveryOrder_", so the file name prefix has no space.
    kind.filePrefix = QString(title).remove(QLatin1Char(' ')) + QLatin1Char('_');
    // True for the spare-parts quotation alone; the other three kinds clear the contacts on NEW.
    kind.newKeepsContacts = quotation && spareParts;
    kind.referenceDateByDefault = quotation;
    return kind;
}

} // namespace

const CommercialDeskKind& CommercialDeskKind::quotation(bool spareParts)
{
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // returned reference. The first argument is the document kind, the second the form.
    static const CommercialDeskKind general = commercialKind(true, false), parts = commercialKind(true, true);
    return spareParts ? parts : general;
}

const CommercialDeskKind& CommercialDeskKind::deliveryOrder(bool spareParts)
{
    static const CommercialDeskKind general = commercialKind(false, false), parts = commercialKind(false, true);
    return spareParts ? parts : general;
}
