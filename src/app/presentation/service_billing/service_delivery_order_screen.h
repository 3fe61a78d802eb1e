#pragma once

#include "presentation/service_billing/service_delivery_order_screen_state.h"
#include "presentation/service_billing/service_document_layout.h"
#include "presentation/service_billing/service_screen_header.h"

class QLabel;
class QLineEdit;
class QPushButton;
class ServiceQuotationImportDialog;

// "SERVICE DELIVERY ORDER": service work delivered against one job card, often taken from the customer's service
// quotation; saved and updated under its number, printed and reopened. It moves no stock and posts nothing.
class ServiceDeliveryOrderScreen : public ServiceScreenFrame {
    Q_OBJECT
public:
    explicit ServiceDeliveryOrderScreen(QWidget* parent = nullptr);

    ServiceDeliveryOrderScreenState& state() { return _state; }
    QPushButton* importButton() const { return _import; }
    QLabel* numberValue() const { return _header->numberValue(); }
    QLabel* jobValue() const { return _header->targetValue(); }
    QLineEdit* customerField() const { return _customer; }
    QLineEdit* refDocDateField() const { return _header->references().date; }
    QLineEdit* narrationField() const { return _narration; }

    void _openJobCardSearchSelectionModal();
    void _openHistoricalServiceDeliveryOrderLookup();
    // Opens the import dialog (none when there is nothing to import); the screen stays busy until it closes.
    ServiceQuotationImportDialog* _showServiceQuotationImportDialog();

private:
    QWidget* _buildDocumentHeader();
    void refresh();

    // A child of the screen, so that it outlives the widgets that show it.
    ServiceDeliveryOrderScreenState& _state = *new ServiceDeliveryOrderScreenState(this);
    ServiceScreenHeader* _header = nullptr;
    QPushButton* _import = nullptr;
    QLineEdit* _customer = nullptr;
    QLineEdit* _narration = nullptr;
};
