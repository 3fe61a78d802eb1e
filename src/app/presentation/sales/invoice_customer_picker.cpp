/*
 * Shows the desk's customers in a searchable list and writes the choice straight into the desk's
 * state. The accounts are copied once at opening; each change of the search text filters that copy
 * into _listed and rebuilds the model from it in the same order, so one row number serves both.
 * Picking a row or assigning the cash account changes the state and then accepts the dialog, while
 * cancelling leaves the state alone.
 */
#include "presentation/widgets/icons.h"
#include "presentation/sales/invoice_customer_picker.h"

#include "core/number_text.h"
#include "core/stored_figure.h"
#include "presentation/sales/invoice_desk_state.h"

#include <QHBoxLayout>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

InvoiceCustomerPicker::InvoiceCustomerPicker(QWidget* parent, InvoiceDeskState& state)
    : SearchPickDialog(parent, QStringLiteral("Link Customer Account Profile"), QStringLiteral("Search customer name or phone...")),
      _state(state), _customers(state.customerAccounts())
{
    // The dialog deletes itself when closed, so a caller must not use the returned pointer after
    // that. The state is held by reference and must outlive the dialog.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(520, 560);
    QVBoxLayout* layout = _layout;
    _model = new QStandardItemModel(this);
    _list = new QListView(this);
    _list->setModel(_model);
    _list->setUniformItemSizes(true);
    setPickView(_list);
    layout->addWidget(_list, 1);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    auto* buttons = new QHBoxLayout;
    auto* cash = new QPushButton(QStringLiteral("ASSIGN CASH A/C"), this);
    cash->setIcon(Icons::icon(Icons::payments, QColor(QStringLiteral("#2e7d32"))));
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    // Push buttons in a dialog are auto-default, so without this Enter in the search field could
    // press one of them instead of picking a customer.
    cash->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(cash);
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(cash, &QPushButton::clicked, this, [this] {
        _state.assignCashAccount();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_search, &QLineEdit::textChanged, this, &InvoiceCustomerPicker::refill);
    // textChanged fires only on an edit, so the first filling is done by hand.
    refill();
}

void InvoiceCustomerPicker::refill()
{
    _listed = InvoiceDeskState::filterCustomers(_customers, _search->text());
    _model->clear();
    for (const QVariantMap& account : std::as_const(_listed)) {
        auto* item = new QStandardItem(
            Icons::icon(Icons::person, QColor(QStringLiteral("#546e7a"))),
            QStringLiteral("%1\nType: %2 | Balance: %3")
                .arg(account.value(QStringLiteral("name")).toString(), account.value(QStringLiteral("account_type")).toString(),
                     StoredFigure::shown(account.value(QStringLiteral("current_balance")),
                                                         [this](double balance) { return _state.currency().balance(balance); })));
        _model->appendRow(item);
    }
    // Preselecting the first match gives Enter a row to pick without moving into the list.
    if (!_listed.isEmpty())
        _list->setCurrentIndex(_model->index(0, 0));
}

void InvoiceCustomerPicker::pick(int row)
{
    // Guards against a missing selection: with no matches even row 0 is out of range, and the
    // dialog stays open.
    if (row < 0 || row >= _listed.size())
        return;
    _state.pickCustomer(_listed.at(row));
    accept();
}

InvoiceCustomerPicker* _openSearchableCustomerLookupModal(QWidget* parent, InvoiceDeskState& state)
{
    auto* picker = new InvoiceCustomerPicker(parent, state);
    picker->open();
    return picker;
}
