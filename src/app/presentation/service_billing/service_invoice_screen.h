#pragma once

#include "presentation/service_billing/service_document_layout.h"
#include "presentation/service_billing/service_invoice_screen_state.h"
#include "presentation/service_billing/service_screen_header.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// "SERVICE INVOICE": bills the customer of one job card for service lines and posts the invoice (the job's income,
// the customer's receivable and bill, the output taxes) once; a saved invoice is printed or reopened read-only.
class ServiceInvoiceScreen : public ServiceScreenFrame {
    Q_OBJECT
public:
    explicit ServiceInvoiceScreen(QWidget* parent = nullptr);

    ServiceInvoiceScreenState& state() { return _state; }
    QPushButton* importButton() const { return _import; }
    QLineEdit* customerField() const { return _customer; }
    QLineEdit* refDocNumberField() const { return _refNumber; }
    QLineEdit* refDocDateField() const { return _refDate; }
    QLineEdit* narrationField() const { return _narration; }
    QLabel* numberValue() const { return _header->numberValue(); }
    QLabel* jobValue() const { return _header->targetValue(); }

    void _openJobCardSearchSelectionModal();
    void _openHistoricalServiceInvoiceLookup();

private:
    QWidget* _buildDocumentHeader();
    void refresh();

    // A child of the screen, so that it outlives the widgets that show it.
    ServiceInvoiceScreenState& _state = *new ServiceInvoiceScreenState(this);
    ServiceScreenHeader* _header = nullptr;
    QPushButton* _import = nullptr;
    QLineEdit* _customer = nullptr;
    QLineEdit* _refNumber = nullptr;
    QLineEdit* _refDate = nullptr;
    QLineEdit* _narration = nullptr;
};
