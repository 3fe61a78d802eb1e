/*
 * Lets the user link an invoice to a customer account, or to the cash account, from a modal
 * dialog. The account list is read from the shared InvoiceDeskState once, at construction, and
 * each change of the search text filters that list again. The filtered accounts and the rows of
 * the view are rebuilt together, so a row number from a click or from Enter indexes both. The
 * choice is written to the state and the dialog is then accepted; cancelling leaves the state as
 * it was.
 */
#include "presentation/widgets/icons.h"
#include "presentation/widgets/invoice_customer_picker.h"

#include "domain/number_text.h"
#include "presentation/sales/invoice_desk_state.h"

#include <QHBoxLayout>
#include <QFrame>
#include <QStyle>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

InvoiceCustomerPicker::InvoiceCustomerPicker(QWidget* parent, InvoiceDeskState& state)
    : QDialog(parent), _state(state), _customers(state.customerAccounts())
{
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Link Customer Account Profile"));
    resize(520, 560);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Link Customer Account Profile"), this);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    title->setFont(font);
    layout->addWidget(title);

    _search = new QLineEdit(this);
    _search->setPlaceholderText(QStringLiteral("Search customer name or phone..."));
    _search->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    _search->installEventFilter(this);
    layout->addWidget(_search);

    _model = new QStandardItemModel(this);
    _list = new QListView(this);
    _list->setModel(_model);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row and reuse its size, which holds because each row is built from
    // the same two-line pattern.
    _list->setUniformItemSizes(true);
    _list->installEventFilter(this);
    layout->addWidget(_list, 1);
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) { pick(index.row()); });

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    auto* buttons = new QHBoxLayout;
    auto* cash = new QPushButton(QStringLiteral("ASSIGN CASH A/C"), this);
    cash->setIcon(Icons::icon(Icons::payments, QColor(QStringLiteral("#2e7d32"))));
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    cash->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(cash);
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The state is changed before accept(), so whoever reacts to the accepted dialog already finds
    // the cash account assigned.
    connect(cash, &QPushButton::clicked, this, [this] {
        _state.assignCashAccount();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_search, &QLineEdit::textChanged, this, &InvoiceCustomerPicker::refill);
    // The first fill needs the search field, the model and the view, so it comes after all three
    // are built; the empty search text is filtered like any other.
    refill();
    _search->setFocus();
}

void InvoiceCustomerPicker::refill()
{
    _listed = InvoiceDeskState::filterCustomers(_customers, _search->text());
    _model->clear();
    for (const QVariantMap& account : std::as_const(_listed)) {
        // All four texts go into one arg() call, which fills the places in a single pass, so a
        // customer name that itself contains "%2" is shown as typed.
        auto* item = new QStandardItem(
            Icons::icon(Icons::person, QColor(QStringLiteral("#546e7a"))),
            QStringLiteral("%1\nType: %2 | Balance: %3 %4")
                .arg(account.value(QStringLiteral("name")).toString(), account.value(QStringLiteral("account_type")).toString(),
                     _state.currencySymbol(),
                     NumberText::real(NumberText::lenient(account.value(QStringLiteral("current_balance"))))));
        _model->appendRow(item);
    }
    // Clearing the model also drops the current index. Making row 0 current again lets Enter in
    // the search field pick the first match; with no match the index stays invalid and its row is
    // -1.
    if (!_listed.isEmpty())
        _list->setCurrentIndex(_model->index(0, 0));
}

void InvoiceCustomerPicker::pick(int row)
{
    // Turns away the -1 that Enter brings when the list is empty, and the dialog stays open.
    if (row < 0 || row >= _listed.size())
        return;
    _state.pickCustomer(_listed.at(row));
    accept();
}

bool InvoiceCustomerPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pick(_list->currentIndex().row());
            return true;
        }
        // Returning false still delivers this key to the search field, not to the list, so the
        // first Down only moves the focus and row 0 stays current; the second Down goes to row 1.
        if (watched == _search && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            _list->setFocus();
            return false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Shows the dialog without blocking and returns at once. The dialog deletes itself on closing, so
// the returned pointer must not be used after that.
InvoiceCustomerPicker* _openSearchableCustomerLookupModal(QWidget* parent, InvoiceDeskState& state)
{
    auto* picker = new InvoiceCustomerPicker(parent, state);
    picker->open();
    return picker;
}
