#pragma once

#include "presentation/service_billing/service_document_layout.h"
#include "presentation/service_billing/service_quotation_screen_state.h"
#include "presentation/service_billing/service_screen_header.h"

#include <QWidget>

class AccountPickDialog;
class QLabel;
class QLineEdit;

// "SERVICE QUOTATION": a priced estimate of service work for a customer account, saved and updated under its
// number, printed and reopened; it moves no stock and posts nothing.
class ServiceQuotationScreen : public ServiceScreenFrame {
    Q_OBJECT
public:
    explicit ServiceQuotationScreen(QWidget* parent = nullptr);

    ServiceQuotationScreenState& state() { return _state; }
    QLabel* numberValue() const { return _header->numberValue(); }
    QLabel* customerValue() const { return _header->targetValue(); }
    QLineEdit* refDocDateField() const { return _header->references().date; }

    AccountPickDialog* _openCustomerSearchSelectionModal();
    void _openHistoricalServiceQuotationLookup();

private:
    QWidget* _buildDocumentHeader();
    void refresh();

    // A child of the screen, so that it outlives the widgets that show it.
    ServiceQuotationScreenState& _state = *new ServiceQuotationScreenState(this);
    ServiceScreenHeader* _header = nullptr;
    QLineEdit* _validity = nullptr;
    QLineEdit* _notes = nullptr;
};
