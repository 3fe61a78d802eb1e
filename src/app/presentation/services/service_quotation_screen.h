#pragma once

#include "presentation/services/service_document_layout.h"
#include "presentation/services/service_quotation_screen_state.h"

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
    QLabel* numberValue() const { return _numberValue; }
    QLabel* customerValue() const { return _customerValue; }
    QLineEdit* refDocDateField() const { return _refDate; }

    AccountPickDialog* _openCustomerSearchSelectionModal();
    void _openHistoricalServiceQuotationLookup();

private:
    QWidget* _buildDocumentHeader();
    void refresh();

    // A child of the screen, so that it outlives the widgets that show it.
    ServiceQuotationScreenState& _state = *new ServiceQuotationScreenState(this);
    QLabel* _dateValue = nullptr;
    QLabel* _numberValue = nullptr;
    QLabel* _customerValue = nullptr;
    QLineEdit* _refNumber = nullptr;
    QLineEdit* _refDate = nullptr;
    QLineEdit* _contactPerson = nullptr;
    QLineEdit* _contactNumber = nullptr;
    QLineEdit* _validity = nullptr;
    QLineEdit* _notes = nullptr;
};
