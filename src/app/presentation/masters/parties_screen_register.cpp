/*
 * Draws the party register and turns clicks and keys in it into calls on the screen's state. The
 * model keeps no rows of its own: it reads the state's shownParties directly, so reload() has to
 * run after that list changes. Typing in the search box goes to the state, which refilters the
 * list. A click, Enter or F2 hands the row's map back to the state, either to show its details or
 * to load it into the form; loading by click or F2 asks the leave guard first.
 */
#include "presentation/masters/parties_screen.h"

#include "presentation/framework/leave_guard.h"
#include "presentation/masters/parties_screen_parts.h"
#include "presentation/widgets/icons.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

// The party register: its rows, and the pane with the search, the count of matches and the table.

using namespace PartiesParts;

namespace {

const QColor customerColor(0x2e, 0x7d, 0x32);
const QColor supplierColor(0xef, 0x6c, 0x00);
const QColor negativeColor(0xc6, 0x28, 0x28);

} // namespace

PartyRegisterModel::PartyRegisterModel(const PartiesScreenState* state, QObject* parent)
    : QAbstractTableModel(parent)
    , _state(state)
{
}

// Announces a full reset without touching any data, because the rows live in the state. The view
// then asks for counts and cells again, and loses its current row and selection in doing so.
void PartyRegisterModel::reload()
{
    beginResetModel();
    endResetModel();
}

int PartyRegisterModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_state->shownParties.size());
}

int PartyRegisterModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PartyRegisterModel::data(const QModelIndex& index, int role) const
{
    // The state may have shortened its list before the view was told, so a row past the end gets
    // an empty value instead of a read outside the list.
    if (!index.isValid() || index.row() >= _state->shownParties.size())
        return {};
    const QVariantMap& row = _state->shownParties.at(index.row());
    // Whatever is not exactly CUSTOMER is drawn as a supplier; the state's query loads only these
    // two types.
    const bool customer = row.value(QStringLiteral("account_type")).toString() == QLatin1String("CUSTOMER");
    const double balance = row.value(QStringLiteral("current_balance")).toDouble();
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case TagColumn:
            return customer ? QStringLiteral("CUST") : QStringLiteral("SUPP");
        case NameColumn:
            return valueText(row, "name");
        case CodeColumn:
            return QStringLiteral("Code: %1 | Region: %2").arg(valueText(row, "code"), valueText(row, "state_region"));
        case BalanceColumn:
            return _state->registerBalanceText(balance);
        case EditColumn:
            return Icons::text(Icons::edit);
        }
        break;
    case Qt::FontRole:
        if (index.column() == EditColumn)
            return Icons::font(18);
        break;
    case Qt::ForegroundRole:
        if (index.column() == TagColumn)
            return customer ? customerColor : supplierColor;
        if (index.column() == BalanceColumn && balance < 0)
            return negativeColor;
        break;
    case Qt::BackgroundRole:
        // The selected row is recognised by party code, not by row number, so the highlight
        // follows the party through a search: picked in row 5 and filtered up to row 0, it is
        // tinted in row 0.
        if (_state->selectedParty && _state->selectedParty->value(QStringLiteral("code")) == row.value(QStringLiteral("code")))
            return QColor(0xe3, 0xf2, 0xfd);
        break;
    case Qt::ToolTipRole:
        if (index.column() == EditColumn)
            return QStringLiteral("Modify Profile Properties");
        if (index.column() == BalanceColumn)
            return QStringLiteral("Cur Bal");
        if (index.column() == NameColumn)
            return valueText(row, "name");
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == BalanceColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() == TagColumn || index.column() == EditColumn)
            return int(Qt::AlignCenter);
        break;
    default:
        break;
    }
    return {};
}

QVariant PartyRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Name");
    case CodeColumn:
        return QStringLiteral("Code / Region");
    case BalanceColumn:
        return QStringLiteral("Cur Bal");
    default:
        return QString();
    }
}

QWidget* PartiesScreen::_buildRegister()
{
    // Created without a parent, so the caller has to take it over. The layout makes the widgets
    // below its children, and they are deleted with it.
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    _search = new QLineEdit;
    _search->setClearButtonEnabled(true);
    connect(_search, &QLineEdit::textChanged, _state, &PartiesScreenState::_applySearchQueryFilterFiltering);
    layout->addWidget(_search);

    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(heading(QStringLiteral("ACTIVE REGISTERED PARTIES")));
    headingRow->addStretch();
    _matches = new QLabel;
    headingRow->addWidget(_matches);
    layout->addLayout(headingRow);

    _registerView = new QTableView;
    // The model has to be set before the header is configured, since the sections exist only once
    // a model supplies the columns.
    _registerView->setModel(_model);
    _registerView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _registerView->setSelectionMode(QAbstractItemView::SingleSelection);
    _registerView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _registerView->verticalHeader()->hide();
    _registerView->setWordWrap(false);
    _registerView->setTextElideMode(Qt::ElideRight);
    auto* header = _registerView->horizontalHeader();
    header->setSectionResizeMode(PartyRegisterModel::NameColumn, QHeaderView::Stretch);
    // Name and code share the width left by the fixed columns, so balance and edit stay in view at 1280 px.
    header->setSectionResizeMode(PartyRegisterModel::CodeColumn, QHeaderView::Stretch);
    // These three take 52 + 130 + 36 = 218 px, so in a viewport 1000 px wide the two stretched
    // columns get 391 px each.
    header->resizeSection(PartyRegisterModel::TagColumn, 52);
    header->resizeSection(PartyRegisterModel::BalanceColumn, 130);
    header->resizeSection(PartyRegisterModel::EditColumn, 36);
    connect(_registerView, &QTableView::clicked, this, &PartiesScreen::_activateRow);
    // Keyboard: Enter shows the party's details, F2 loads it into the form.
    connect(_registerView, &QTableView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid())
            _state->selectParty(_state->shownParties.at(index.row()));
    });
    // F2 works only while the table itself has the focus, so it does not fire from the search box.
    auto* edit = new QShortcut(QKeySequence(Qt::Key_F2), _registerView, nullptr, nullptr, Qt::WidgetShortcut);
    connect(edit, &QShortcut::activated, this, [this] {
        const QModelIndex index = _registerView->currentIndex();
        // The row is checked first, so without a current row F2 does nothing and asks nothing.
        if (index.isValid() && LeaveGuard::mayDrop(this))
            _state->editParty(_state->shownParties.at(index.row()));
    });
    layout->addWidget(_registerView, 1);
    _emptyRegister = new QLabel;
    _emptyRegister->setAlignment(Qt::AlignCenter);
    _emptyRegister->setWordWrap(true);
    layout->addWidget(_emptyRegister, 1);
    return pane;
}

void PartiesScreen::_activateRow(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= _state->shownParties.size())
        return;
    // A copy keeps the party's values even if the state refills its list before they are used.
    const QVariantMap row = _state->shownParties.at(index.row());
    // The party picked for editing takes the form's place: entries not saved there are asked about first.
    if (index.column() == PartyRegisterModel::EditColumn) {
        if (LeaveGuard::mayDrop(this))
            _state->editParty(row);
    } else {
        _state->selectParty(row);
    }
}
