/*
 * Shows the units of measure as a searchable table and runs the create, edit and retire dialogs
 * over it. The rows live in the screen's UnitsMasterScreenState; the table model and the form
 * borrow it by reference and keep no list of their own. A click, Enter or the Delete key ends in
 * onCellActivated, which opens the form or the delete question; these write through the state.
 * After a successful write the state reloads and emits changed, and refresh then redraws the
 * count, the table and the page shown. The report and the signal must be connected before the
 * first load.
 */
#include "presentation/widgets/icons.h"
#include "presentation/masters/units_master_screen.h"
#include "presentation/framework/key_focus.h"
#include "presentation/framework/leave_guard.h"

#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/field_message.h"
#include "presentation/framework/screen_parts.h"

#include "presentation/framework/desktop/desktop_window_manager.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The rows of the units list: code badge, description over its caption, and the edit and delete actions.
class UnitsModel : public QAbstractTableModel {
public:
    // The order matters: tests such as `>= EditColumn` treat everything from EditColumn on as an
    // action cell, and the header captions are indexed by these values. ColumnCount stays last so
    // that it equals the number of columns, 4.
    enum Column { CodeColumn, DescriptionColumn, EditColumn, DeleteColumn, ColumnCount };
    explicit UnitsModel(const UnitsMasterScreenState& state, QObject* parent) : QAbstractTableModel(parent), _state(state) {}
    // The state has already replaced its list when this runs, so the model cannot announce single
    // row changes. A full reset makes the view drop its old indexes, and with them the current row
    // and the selection.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_state.shownUnits().size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // An index can be older than the list: the state swaps its rows before reset is called, so
        // the row is checked against the present size.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const sql::Row& unit = _state.shownUnits().at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            case CodeColumn: return unit.value(QStringLiteral("unit_code")).toString();
            // The line break puts the caption under the description; the fixed row height of 48
            // set by the screen leaves room for both lines.
            case DescriptionColumn: return unit.value(QStringLiteral("unit_name")).toString() + QStringLiteral("\nMeasurement Unit");
            case EditColumn: return Icons::text(Icons::edit);
            case DeleteColumn: return Icons::text(Icons::del);
            }
            return {};
        case Qt::ToolTipRole:
            return index.column() == EditColumn ? QStringLiteral("Edit") : index.column() == DeleteColumn ? QStringLiteral("Delete") : QVariant();
        case Qt::TextAlignmentRole:
            return index.column() >= EditColumn ? QVariant::fromValue(Qt::AlignCenter) : QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::FontRole:
            if (index.column() >= EditColumn)
                return Icons::font(18);
            if (index.column() == CodeColumn) {
                QFont font;
                font.setBold(true);
                return font;
            }
            return {};
        case Qt::ForegroundRole:
            return index.column() == DeleteColumn ? QColor(220, 38, 38) : QVariant();
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        // ACTIONS stands over the edit column and serves the delete column too, whose own caption
        // is empty.
        static const char* const captions[] = {"CODE", "DESCRIPTION", "ACTIONS", ""};
        return section < ColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
    }

private:
    const UnitsMasterScreenState& _state;
};

namespace {

// The create/edit form of a unit. It stays open until the unit is saved or the user cancels.
class UnitFormDialog : public QDialog {
public:
    // A given unit means edit mode, none means create mode; the title, the button text, the
    // read-only code and the first focus all follow from that.
    UnitFormDialog(UnitsMasterScreenState& state, const std::optional<sql::Row>& unit, QWidget* parent)
        : QDialog(parent), _state(state), _unit(unit)
    {
        setWindowTitle(unit ? QStringLiteral("Edit Unit") : QStringLiteral("Create New Unit"));
        setMinimumWidth(400);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 20, 24, 20);
        auto* title = new QLabel(windowTitle(), this);
        title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
        layout->addWidget(title);

        layout->addWidget(new QLabel(QStringLiteral("Unit Code"), this));
        _code = new QLineEdit(this);
        _code->setPlaceholderText(QStringLiteral("PCS"));
        _code->setInputMethodHints(Qt::ImhUppercaseOnly);
        // The code is fixed once a unit exists: saveUnit writes only the description of an
        // existing unit.
        _code->setReadOnly(unit.has_value());
        _code->setText(unit ? unit->value(QStringLiteral("unit_code")).toString() : QString());
        // Typing "pcs" shows "PCS". setText moves the cursor to the end, so its position is put
        // back to let the user type in the middle of a code. setText does not emit textEdited, so
        // the handler does not call itself.
        connect(_code, &QLineEdit::textEdited, this, [this](const QString& text) {
            const int cursor = _code->cursorPosition();
            _code->setText(text.toUpper());
            _code->setCursorPosition(cursor);
        });
        layout->addWidget(_code);
        _codeError = errorLabel();
        layout->addWidget(_codeError);

        layout->addWidget(new QLabel(QStringLiteral("Description"), this));
        _description = new QLineEdit(this);
        _description->setPlaceholderText(QStringLiteral("Pieces"));
        _description->setText(unit ? unit->value(QStringLiteral("unit_name")).toString() : QString());
        layout->addWidget(_description);
        _descriptionError = errorLabel();
        layout->addWidget(_descriptionError);
        // Holds what belongs to neither field alone, such as a refused write or a code that is
        // already taken.
        _failure = new FieldMessage(this, 2);
        layout->addWidget(_failure);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        auto* save = new QPushButton(unit ? QStringLiteral("Save Changes") : QStringLiteral("Create Unit"), this);
        // Enter in either field presses this button.
        save->setDefault(true);
        buttons->addWidget(cancel);
        buttons->addWidget(save);
        layout->addLayout(buttons);
        KeyFocus::leaving(cancel);
        // Tab from the last field goes to the save first; Cancel comes after it.
        setTabOrder(_description, save);
        setTabOrder(save, cancel);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(save, &QPushButton::clicked, this, [this] { trySave(); });
        // Cancel, Escape or the close button with a typed code or description asks before the entry goes.
        const QString openedCode = _code->text();
        const QString openedDescription = _description->text();
        // The texts are compared with those the form opened with, trimmed, so text typed and then
        // restored, or only spaces added at the ends, does not count as an entry. In edit mode
        // only the description can differ.
        LeaveGuard::watch(this, [this, openedCode, openedDescription] {
            return LeaveGuard::entries(0, _code->text().trimmed() != openedCode.trimmed()
                                              || _description->text().trimmed() != openedDescription.trimmed());
        });
        (unit ? _description : _code)->setFocus();
    }

    // Cancel, Escape and the window's close button all arrive here, so one check covers them. A
    // successful save leaves through accept and is not asked about.
    void reject() override
    {
        if (LeaveGuard::mayDrop(this))
            QDialog::reject();
    }

private:
    FieldMessage* errorLabel() { return new FieldMessage(this); }
    void trySave()
    {
        // All three messages are passed on at each attempt, empty ones included, so those of an
        // earlier attempt do not linger. The dialog closes only on a save; otherwise the typed
        // text stays for another try.
        const auto result = _state.saveUnit(_unit, _code->text(), _description->text());
        _codeError->showMessage(result.codeError);
        _descriptionError->showMessage(result.descriptionError);
        _failure->showMessage(result.failure);
        if (result.saved)
            accept();
    }

    UnitsMasterScreenState& _state;
    // A copy, because a successful save reloads the state's lists while the dialog is still open.
    std::optional<sql::Row> _unit;
    QLineEdit* _code;
    QLineEdit* _description;
    FieldMessage* _codeError;
    FieldMessage* _descriptionError;
    FieldMessage* _failure;
};

} // namespace

UnitsMasterScreen::UnitsMasterScreen(QWidget* parent) : QWidget(parent)
{
    // Set before the load at the end of the constructor, since a failed load is told through this
    // report.
    _state.setUserReport(&_toasts);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Units Master"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    _count = new QLabel(this);
    _count->setStyleSheet(QStringLiteral("color: #64748b;"));
    auto* titles = new QVBoxLayout;
    titles->addWidget(title);
    titles->addWidget(_count);
    header->addLayout(titles);
    header->addStretch();
    auto* newUnit = new QPushButton(QStringLiteral("New Unit"), this);
    auto* close = new QToolButton(this);
    close->setText(Icons::text(Icons::close));
    close->setStyleSheet(Icons::style(20));
    close->setToolTip(QStringLiteral("Close"));
    header->addWidget(newUnit);
    header->addWidget(close);
    layout->addLayout(header);

    _search = new QLineEdit(this);
    _search->setPlaceholderText(QStringLiteral("Search unit code or description..."));
    _search->setClearButtonEnabled(true);
    layout->addWidget(_search);

    // The order in which pages are added is their index, and refresh relies on it: 0 is the
    // progress bar, 1 the table, 2 the text for an empty list.
    _body = new QStackedWidget(this);
    auto* progress = new QProgressBar(_body);
    // An empty range makes the bar show activity without a percentage.
    progress->setRange(0, 0);
    _body->addWidget(progress);
    _model = new UnitsModel(_state, this);
    _table = new QTableView(_body);
    _table->setModel(_model);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(48);
    _table->horizontalHeader()->setSectionResizeMode(UnitsModel::CodeColumn, QHeaderView::Fixed);
    _table->horizontalHeader()->setSectionResizeMode(UnitsModel::DescriptionColumn, QHeaderView::Stretch);
    _table->horizontalHeader()->setSectionResizeMode(UnitsModel::EditColumn, QHeaderView::Fixed);
    _table->horizontalHeader()->setSectionResizeMode(UnitsModel::DeleteColumn, QHeaderView::Fixed);
    _table->setColumnWidth(UnitsModel::CodeColumn, 90);
    _table->setColumnWidth(UnitsModel::EditColumn, 60);
    _table->setColumnWidth(UnitsModel::DeleteColumn, 40);
    _body->addWidget(_table);
    auto* empty = new QLabel(QStringLiteral("<b>No Units Found</b><br>Click 'New Unit' to create one."), _body);
    empty->setAlignment(Qt::AlignCenter);
    _body->addWidget(empty);
    layout->addWidget(_body, 1);

    connect(&_state, &UnitsMasterScreenState::changed, this, &UnitsMasterScreen::refresh);
    // Each change of the text filters the list again, in memory and without a database read.
    connect(_search, &QLineEdit::textChanged, &_state, &UnitsMasterScreenState::setSearchText);
    connect(newUnit, &QPushButton::clicked, this, [this] { _showUnitFormDialog(); });
    connect(close, &QToolButton::clicked, this, &UnitsMasterScreen::closeRequested);
    KeyFocus::leaving(close);
    // Clicks on the code or description also arrive here, but onCellActivated acts only on the two
    // action columns.
    connect(_table, &QTableView::clicked, this, [this](const QModelIndex& index) { onCellActivated(index.row(), index.column()); });
    // Enter on a row edits it; Delete retires it.
    connect(_table, &QTableView::activated, this, [this](const QModelIndex& index) {
        // Action cells are left out because the clicked handler already serves them; where the
        // platform activates on a mouse click, the form would otherwise open twice.
        if (index.column() < UnitsModel::EditColumn)
            onCellActivated(index.row(), UnitsModel::EditColumn);
    });
    auto* retire = new QAction(this);
    retire->setShortcut(QKeySequence::Delete);
    // Limits the key to the table itself, so Delete in the search field still removes a character.
    retire->setShortcutContext(Qt::WidgetShortcut);
    _table->addAction(retire);
    connect(retire, &QAction::triggered, this, [this] {
        // A reset clears the current row, so after a reload the key does nothing until a row is
        // chosen again.
        if (_table->currentIndex().isValid())
            onCellActivated(_table->currentIndex().row(), UnitsModel::DeleteColumn);
    });

    // The state starts as loading, so this first call selects the progress page. The load then
    // emits changed when it ends, which brings up the table or the empty text.
    refresh();
    _state._loadUnits();
}

void UnitsMasterScreen::open(QWidget* context)
{
    auto* screen = new UnitsMasterScreen;
    // The screen only asks to be closed; the window that holds it is closed here.
    connect(screen, &UnitsMasterScreen::closeRequested, screen, [screen] { DesktopWindowManager::close(screen, QVariant()); });
    DesktopWindowManager::show(context, QStringLiteral("Units Master"), screen, 450, 650, {});
}

void UnitsMasterScreen::refresh()
{
    _model->reset();
    _count->setText(_state.countText());
    // Loading is tested first, so a list not read yet is not presented as empty. With three units
    // and a search that matches none, the count reads "0 Units" and page 2 appears.
    _body->setCurrentIndex(_state.loading() ? 0 : _state.shownUnits().isEmpty() ? 2 : 1);
}

void UnitsMasterScreen::onCellActivated(int row, int column)
{
    if (row < 0 || row >= _state.shownUnits().size())
        return;
    // Copied, not referenced: saving or retiring replaces the list this row comes from while the
    // callee still uses the unit.
    const sql::Row unit = _state.shownUnits().at(row);
    if (column == UnitsModel::EditColumn)
        _showUnitFormDialog(unit);
    else if (column == UnitsModel::DeleteColumn)
        _confirmDelete(unit);
}

void UnitsMasterScreen::_showUnitFormDialog(const std::optional<sql::Row>& unit)
{
    // exec blocks until the form closes. Nothing needs refreshing afterwards, because a save has
    // already reloaded the list and emitted changed.
    UnitFormDialog dialog(_state, unit, this);
    dialog.exec();
}

void UnitsMasterScreen::_confirmDelete(const sql::Row& unit)
{
    // The question is built at this moment, so its product count is read afresh each time. The
    // result of retireUnit is not needed here: the state reports a refusal itself.
    if (askYesOr(this, QStringLiteral("Delete Unit"), UnitsMasterScreenState::deleteQuestion(unit), QStringLiteral("Delete"),
                   QStringLiteral("Cancel")))
        _state.retireUnit(unit);
}

QUARVO_REGISTER_SCREEN(UnitsMasterScreen);
