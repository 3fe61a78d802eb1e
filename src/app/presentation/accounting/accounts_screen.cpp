/*
 * Shows the chart of accounts: a form that creates or edits an account head, beside a list of
 * heads arranged by group. AccountsScreenState holds the data; the widgets pass user input to it,
 * its changed signal runs syncForm, and headsChanged runs syncList, which rebuilds the rows and
 * then syncs the form. Rows carry their data in item roles, from which ChartRowDelegate paints and
 * editRow starts an edit. The panes are built before the first sync, because both sync methods
 * write into their widgets.
 */
#include "presentation/accounting/accounts_screen.h"

#include "core/number_text.h"
#include "presentation/accounting/entry_list.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/widgets/figure_field.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(AccountsScreen);

namespace {

// syncList fills these roles and the delegate, editRow and shownRows read them, so a change to a
// role's content has to be made on both sides.
constexpr int kGroupRole = Qt::UserRole + 1;   // the group of the row
constexpr int kHeaderRole = Qt::UserRole + 2;  // true: the group's header row
constexpr int kCodeRole = Qt::UserRole + 3;
constexpr int kBalanceRole = Qt::UserRole + 4;
constexpr int kTypeRole = Qt::UserRole + 5;
constexpr int kHeadRole = Qt::UserRole + 6;    // the head's row map

// The edit icon's square at the right of a head row.
QRect editIconRect(const QRect& row)
{
    // One formula serves painting, the tooltip and the click test, which keeps them on the same
    // spot. A row 40 high gets a square of 28 with 6 above and below, starting 36 left of the
    // row's right edge.
    const int side = row.height() - 12;
    return {row.right() - side - 8, row.top() + 6, side, side};
}

// A group header (its badge and "<n> Account Heads") or a head (type icon in the group's colour, name in upper case,
// "#code", the running balance, the edit icon).
class ChartRowDelegate : public EntryDelegate {
public:
    ChartRowDelegate() : EntryDelegate(1, 16) {}

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override
    {
        // The tooltip belongs to the whole view, so it is set anew on each help event: the edit
        // text over a head's icon, nothing elsewhere. Without the clearing below it would linger
        // over names and group headers.
        if (!index.data(kHeaderRole).toBool() && editIconRect(option.rect).contains(event->pos())) {
            view->setToolTip(QStringLiteral("Edit Account Title"));
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        }
        view->setToolTip(QString());
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

protected:
    int padding(const QModelIndex& index) const override { return index.data(kHeaderRole).toBool() ? 22 : 16; }

    bool paintEntry(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString group = index.data(kGroupRole).toString();
        const QRect area = option.rect.adjusted(12, 0, -12, 0);
        QFont bold = option.font;
        bold.setBold(true);
        if (index.data(kHeaderRole).toBool()) {
            // The band starts 6 below the row's top, which leaves a gap to the group above. In a
            // row 48 high it runs from 6 to 48 and the badge from 10 to 44, so 4 remain above and
            // below the badge.
            painter->fillRect(option.rect.adjusted(0, 6, 0, 0), QColor(0xf8, 0xfa, 0xfc));
            const int badgeWidth = QFontMetrics(bold).horizontalAdvance(group) + 20;
            const QRect badge(area.left(), option.rect.top() + 10, badgeWidth, option.rect.height() - 14);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setBrush(AccountsScreenState::_getGroupHeaderBadge(group));
            painter->setPen(Qt::NoPen);
            painter->drawRoundedRect(badge, 6, 6);
            painter->setFont(bold);
            painter->setPen(Qt::white);
            painter->drawText(badge, Qt::AlignCenter, group);
            painter->setPen(QColor(0x64, 0x74, 0x8b));
            painter->setFont(option.font);
            painter->drawText(area.adjusted(badgeWidth + 10, 6, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
            return false;
        }
        fillCurrent(painter, option, QColor(0xee, 0xf2, 0xff));
        const int iconSize = option.fontMetrics.height() + 4;
        const QRect icon(area.left(), option.rect.center().y() - iconSize / 2, iconSize, iconSize);
        painter->setFont(Icons::font(iconSize));
        painter->setPen(AccountsScreenState::_getIconColor(group));
        painter->drawText(icon, Qt::AlignCenter, Icons::text(AccountsScreenState::_getIconForType(index.data(kTypeRole).toString())));
        const QRect edit = editIconRect(option.rect);
        painter->setFont(Icons::font(edit.height()));
        painter->setPen(QColor(0x47, 0x55, 0x69));
        painter->drawText(edit, Qt::AlignCenter, Icons::text(Icons::edit));
        const QString balance = index.data(kBalanceRole).toString();
        painter->setFont(bold);
        painter->setPen(option.palette.color(QPalette::Text));
        const int balanceWidth = QFontMetrics(bold).horizontalAdvance(balance) + 16;
        // The balance claims its width at the right, the code reserves its own, and the name gets
        // the rest. In a text area 400 wide, with a balance of 74 + 16 and a code of 50 + 12, the
        // name has 400 - 90 - 62 = 248 and is elided beyond that.
        const QRect text(icon.right() + 10, option.rect.top(), edit.left() - icon.right() - 20, option.rect.height());
        painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter, balance);
        const QString code = QStringLiteral("#") + index.data(kCodeRole).toString();
        const int codeWidth = option.fontMetrics.horizontalAdvance(code) + 12;
        const QRect name = text.adjusted(0, 0, -balanceWidth - codeWidth, 0);
        painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(bold).elidedText(index.data().toString(), Qt::ElideRight, name.width()));
        painter->setFont(option.font);
        painter->setPen(QColor(0x64, 0x74, 0x8b));
        // The code follows close behind a short name; the minimum stops an elided name from
        // pushing it away by its full length. With 248 available and a name of 300, the code
        // starts at 248 + 8 = 256.
        const int nameWidth = std::min(QFontMetrics(bold).horizontalAdvance(index.data().toString()), name.width());
        painter->drawText(QRect(name.left() + nameWidth + 8, text.top(), codeWidth, text.height()), Qt::AlignLeft | Qt::AlignVCenter, code);
        return true;
    }
};

} // namespace

AccountsScreen::AccountsScreen(QWidget* parent)
    : VoucherScreenFrame(QStringLiteral("CHART OF ACCOUNTS"), parent), _state(new AccountsScreenState(this))
{
    layOutPanes(*_state, {{buildForm(), 0}, {buildList(), 1}}, false);
    LeaveGuard::watch(this, [this] { return _state->unsavedEntries(); });

    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] {
        // Escape acts on an edit alone; mayDrop is asked just when there is one, and a refusal
        // leaves the form as it is.
        if (_state->editing() && LeaveGuard::mayDrop(this))
            _state->_clearFormSessionState();
    });
    // Two signals keep the work apart: a change confined to the form does not rebuild the rows,
    // which would lose the list's current row.
    connect(_state, &AccountsScreenState::changed, this, &AccountsScreen::syncForm);
    connect(_state, &AccountsScreenState::headsChanged, this, &AccountsScreen::syncList);
    syncForm();
    syncList();
}

void AccountsScreen::firstShown()
{
    _state->_refreshAccounts();
    _name->setFocus();
}

QWidget* AccountsScreen::buildForm()
{
    QFrame* form = whitePane(QStringLiteral("accountForm"), this);
    form->setFixedWidth(320);
    auto* layout = new QVBoxLayout(form);
    layout->setSpacing(10);
    _heading = boldHeading(QString(), 15, form);
    layout->addWidget(_heading);
    _subheading = new QLabel(form);
    _subheading->setWordWrap(true);
    _subheading->setStyleSheet(QStringLiteral("color: #64748b;"));
    layout->addWidget(_subheading);

    _category = new QComboBox(form);
    _category->setPlaceholderText(QStringLiteral("Select Category"));
    _category->addItems(AccountsScreenState::parentHeaders());
    // activated fires on a user's choice but not on setCurrentIndex, and textEdited below likewise
    // ignores setText, so syncForm can fill the widgets without the values coming back to the
    // state as input.
    connect(_category, &QComboBox::activated, this, [this](int index) { _state->setParentHeader(_category->itemText(index)); });
    layout->addWidget(captioned(QStringLiteral("Primary Category Type *"), _category, form));
    _subType = new QComboBox(form);
    _subType->setPlaceholderText(QStringLiteral("Select Sub-Type"));
    _subType->addItems(AccountsScreenState::assetSubTypes());
    connect(_subType, &QComboBox::activated, this, [this](int index) { _state->setAssetSubType(_subType->itemText(index)); });
    _subTypeField = captioned(QStringLiteral("Asset Matrix Sub-Type *"), _subType, form);
    layout->addWidget(_subTypeField);
    // The asset fields keep their room under another category, so the name and the buttons stay where they are.
    const auto keepRoom = [](QWidget* field) {
        QSizePolicy policy = field->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        field->setSizePolicy(policy);
    };
    keepRoom(_subTypeField);

    _name = new QLineEdit(form);
    _name->setPlaceholderText(QStringLiteral("e.g. Office Rent"));
    connect(_name, &QLineEdit::textEdited, _state, &AccountsScreenState::setNameText);
    connect(_name, &QLineEdit::returnPressed, _state, &AccountsScreenState::_saveAccountHead);
    layout->addWidget(captioned(QStringLiteral("Account Name *"), _name, form));
    _nameError = new FieldMessage(form);
    layout->addWidget(_nameError);

    _opening = new QLineEdit(form);
    _opening->setAlignment(Qt::AlignRight);
    FigureField::mark(_opening);
    connect(_opening, &QLineEdit::textEdited, _state, &AccountsScreenState::setOpeningText);
    connect(_opening, &QLineEdit::returnPressed, _state, &AccountsScreenState::_saveAccountHead);
    _openingField = captioned(QStringLiteral("Opening Balance"), _opening, form);
    keepRoom(_openingField);
    layout->addWidget(_openingField);

    _cancelEdit = new QPushButton(Icons::icon(Icons::close, QColor(0x47, 0x55, 0x69)), QStringLiteral("CANCEL EDIT"), form);
    _cancelEdit->setToolTip(QStringLiteral("Escape"));
    connect(_cancelEdit, &QPushButton::clicked, _state, &AccountsScreenState::_clearFormSessionState);
    layout->addWidget(_cancelEdit);
    _save = new QPushButton(form);
    _save->setStyleSheet(primaryButtonStyle());
    connect(_save, &QPushButton::clicked, _state, &AccountsScreenState::_saveAccountHead);
    layout->addWidget(_save);
    layout->addStretch();
    return form;
}

QWidget* AccountsScreen::buildList()
{
    QFrame* pane = whitePane(QStringLiteral("accountList"), this);
    auto* layout = new QVBoxLayout(pane);
    _listArea = new EntryListArea(new ChartRowDelegate, pane, false);
    // syncList picks pages by number: 0 while loading, 1 when there are no rows, 2 otherwise.
    // Adding these two in another order would show the wrong page.
    _listArea->addPage(busyPage(_listArea));
    _listArea->addMessagePage(QStringLiteral("No corporate accounts registered in general ledger matrix."));
    QListView* list = _listArea->list();
    list->setMouseTracking(true);
    // Two filters are needed because a view gets its mouse events on the viewport but its key
    // presses on the view itself.
    list->viewport()->installEventFilter(this);
    list->installEventFilter(this);
    layout->addWidget(_listArea);
    return pane;
}

QStackedWidget* AccountsScreen::listArea() const
{
    return _listArea;
}

QListView* AccountsScreen::list() const
{
    return _listArea->list();
}

bool AccountsScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The position is relative to the viewport, as indexAt and visualRect expect, so no
        // mapping is needed. A hit on the icon returns true, which keeps the release from the
        // view; a click elsewhere on the row goes on to it.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QModelIndex index = list()->indexAt(at);
        if (index.isValid() && editIconRect(list()->visualRect(index)).contains(at)) {
            editRow(index.row());
            return true;
        }
    }
    if (watched == list() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) && list()->currentIndex().isValid()) {
            editRow(list()->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AccountsScreen::editRow(int row)
{
    const QStandardItem* item = _listArea->model()->item(row);
    // A row out of range gives a null item. Headers carry no head map, yet both the click test and
    // the keys can land on one.
    if (!item || item->data(kHeaderRole).toBool())
        return;
    _state->startEdit(item->data(kHeadRole).toMap());
    // During an edit syncForm locks the category and sub-type and hides the opening balance, so
    // the name is what remains to change; selecting it lets typing replace it.
    _name->setFocus();
    _name->selectAll();
}

// Gives the rows as plain text in list order, such as "ASSETS · 3 Account Heads" and then "CASH
// #1001" with its balance; names come whole, not elided as painted.
QStringList AccountsScreen::shownRows() const
{
    QStringList rows;
    for (int row = 0; row < _listArea->model()->rowCount(); ++row) {
        const QStandardItem* item = _listArea->model()->item(row);
        if (item->data(kHeaderRole).toBool())
            rows << QStringLiteral("%1 · %2").arg(item->data(kGroupRole).toString(), item->text());
        else
            rows << QStringLiteral("%1 #%2 %3").arg(item->text(), item->data(kCodeRole).toString(), item->data(kBalanceRole).toString());
    }
    return rows;
}

void AccountsScreen::syncForm()
{
    const AccountsScreenState& s = *_state;
    const bool editing = s.editing();
    const bool asset = s.parentHeader() == QLatin1String("ASSETS");
    _heading->setText(editing ? QStringLiteral("EDIT ACCOUNT HEAD") : QStringLiteral("CREATE NEW ACCOUNTS"));
    // The code is dereferenced on the editing branch alone, so the state must hold one whenever
    // editing() is true.
    _subheading->setText(editing ? QStringLiteral("Modifying parameters for Account Code #%1. Parent mappings and historic entry "
                                                  "indices are completely preserved.")
                                       .arg(*s.editingCode())
                                 : QStringLiteral("Create your different account heads under relevant category for the financial "
                                                  "reports generation"));
    // findText gives -1 for a value the list does not hold, and index -1 makes the box show its
    // placeholder.
    _category->setCurrentIndex(_category->findText(s.parentHeader()));
    _category->setEnabled(!editing);
    _subTypeField->setVisible(asset);
    _subType->setCurrentIndex(_subType->findText(s.assetSubType()));
    _subType->setEnabled(!editing);
    // setText moves the cursor to the end and drops the undo history, so it is skipped when the
    // text already matches; otherwise a sync while the user types in the middle of a name would
    // move the cursor away.
    if (_name->text() != s.nameText())
        _name->setText(s.nameText());
    _nameError->showMessage(s.nameError());
    _openingField->setVisible(asset && !editing);
    _opening->setPlaceholderText(NumberText::fixed(0, s.decimalPlaces()));
    if (_opening->text() != s.openingText())
        _opening->setText(s.openingText());
    _cancelEdit->setVisible(editing);
    _save->setText(editing ? QStringLiteral("UPDATE ACCOUNT") : QStringLiteral("CREATE ACCOUNT"));
    _save->setIcon(Icons::icon(editing ? Icons::edit : Icons::save, Qt::white));
}

void AccountsScreen::syncList()
{
    const AccountsScreenState& s = *_state;
    _listArea->model()->clear();
    for (const QString& group : AccountsScreenState::groupOrder()) {
        const QList<QVariantMap> heads = s.headsOf(group);
        // An empty group gets no header, so a row count of 0 below means that no listed group has
        // heads.
        if (heads.isEmpty())
            continue;
        auto* header = new QStandardItem(QStringLiteral("%1 Account Heads").arg(heads.size()));
        header->setData(group, kGroupRole);
        header->setData(true, kHeaderRole);
        header->setFlags(Qt::ItemIsEnabled);
        _listArea->model()->appendRow(header);
        for (const QVariantMap& head : heads) {
            // Upper case is for display; the map under kHeadRole keeps the name as the state holds
            // it, and an edit starts from that map.
            auto* item = new QStandardItem(head.value(QStringLiteral("name")).toString().toUpper());
            item->setData(group, kGroupRole);
            item->setData(head.value(QStringLiteral("code")), kCodeRole);
            item->setData(head.value(QStringLiteral("account_type")), kTypeRole);
            // The balance is stored as finished text, so a new currency symbol or number of
            // decimals reaches the rows with the next syncList, not through syncForm.
            item->setData(NumberText::money(s.currencySymbol(), NumberText::lenient(head.value(QStringLiteral("current_balance"))), s.decimalPlaces()),
                          kBalanceRole);
            item->setData(head, kHeadRole);
            _listArea->model()->appendRow(item);
        }
    }
    // Loading is tested first, so a list that has no rows yet shows the busy page and not the
    // message that no accounts exist.
    _listArea->setCurrentIndex(s.isLoading() ? 0 : _listArea->model()->rowCount() == 0 ? 1 : 2);
    // headsChanged is connected to syncList alone, so the form is refreshed from here; its
    // placeholder, for one, depends on the state's decimal places.
    syncForm();
}
