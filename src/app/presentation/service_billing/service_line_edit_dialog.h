#pragma once

#include "core/company_currency.h"
#include "presentation/service_billing/service_document_state.h"

#include <QDialog>
#include <optional>

class FieldMessage;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class UserReport;

// "Edit Service Invoice Line": a listed invoice line corrected in a dialog (cost head, description, quantity, rate,
// remarks), its line total following every keystroke in the desk's currency (a dash while UPDATE LINE would refuse
// the figures; nothing while the desk has read no currency). "UPDATE
// LINE" refuses a quantity or rate that is not a number above 0 or that the postings would refuse
// (ServiceDocumentState::readLine, said under the field) and a blank description ("Description is required."
// reported); "CANCEL", Escape or closing the window change nothing, and ask first once anything was edited (KEEP
// EDITING the default).
class ServiceLineEditDialog : public QDialog {
    Q_OBJECT
public:
    // `currency` is the desk's: figures are written in it, and not at all while it is not known.
    ServiceLineEditDialog(QWidget* parent, const ServiceLine& line, const CompanyCurrency& currency, UserReport* report);
    // The corrected line: figures that are no number count 0 (UPDATE LINE refuses them), texts trimmed; the delivery
    // order it came from stays.
    ServiceLine line() const;
    void confirm();
    // The invoice the line stands on (its tax and grand total), so that UPDATE LINE refuses a line that would take
    // either beyond what the company's figures hold.
    void setBound(const ServiceDocumentState::DocumentBound& bound) { _bound = bound; }
    void reject() override;

    QLineEdit* quantityField() const { return _quantity; }
    QLineEdit* rateField() const { return _rate; }
    FieldMessage* quantityMessage() const { return _quantityMessage; }
    FieldMessage* priceMessage() const { return _rateMessage; }
    QPlainTextEdit* descriptionField() const { return _description; }
    QLabel* totalLabel() const { return _total; }
    QPlainTextEdit* remarksField() const { return _remarks; }

    // Opens the dialog for the invoice line at `index` and writes a confirmed result back, unless the invoice has
    // become read-only meanwhile. Nothing happens on a read-only invoice or a position not listed.
    static void editServiceLine(QWidget* parent, ServiceDocumentState& state, int index, UserReport* report);

private:
    // The typed quantity and rate as UPDATE LINE takes them, or why it refuses them.
    ServiceDocumentState::LineFigures figures() const;
    void refreshTotal();

    ServiceLine _original;
    ServiceDocumentState::DocumentBound _bound;
    CompanyCurrency _currency;
    UserReport* _report;
    QComboBox* _costHead;
    QPlainTextEdit* _description;
    QLineEdit* _quantity;
    QLineEdit* _rate;
    FieldMessage* _quantityMessage;
    FieldMessage* _rateMessage;
    QPlainTextEdit* _remarks;
    QLabel* _total;
};
