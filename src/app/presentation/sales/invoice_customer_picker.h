#pragma once

#include "presentation/widgets/search_pick_dialog.h"

#include <QList>
#include <QVariantMap>

class InvoiceDeskState;
class QListView;
class QStandardItemModel;

// "Link Customer Account Profile": the customer picker of both invoice desks. Lists the desk's customer
// accounts, narrowed by name as the user types; picking a row links the customer on credit, "ASSIGN CASH A/C"
// returns to the walk-in cash account. Keyboard: type to search, Down into the list, Enter picks.
class InvoiceCustomerPicker : public SearchPickDialog {
    Q_OBJECT
public:
    InvoiceCustomerPicker(QWidget* parent, InvoiceDeskState& state);
    QListView* list() const { return _list; }
    // The customers listed now, in order.
    const QList<QVariantMap>& listed() const { return _listed; }
    void pick(int row) override;

private:
    void refill();

    InvoiceDeskState& _state;
    QList<QVariantMap> _customers; // the desk's customers when the picker opened
    QList<QVariantMap> _listed;
    QListView* _list;
    QStandardItemModel* _model;
};

// Opens the picker over the desk and returns it at once; a pick reaches the desk's state directly.
InvoiceCustomerPicker* _openSearchableCustomerLookupModal(QWidget* parent, InvoiceDeskState& state);
