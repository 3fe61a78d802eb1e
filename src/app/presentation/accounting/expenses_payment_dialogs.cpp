/*
 * Offers a searchable account picker and a small form that creates an expense category through a
 * callback. The picker rebuilds its rows on each change of the search text: refill() filters the
 * accounts into _shown and tags each account row with its index there, and pick() follows that tag
 * back to the account. A search without a match can be handed to createAction, and the account
 * that comes back counts as the choice. Both dialogs store their result before accept(), so it is
 * ready when the accepted signal goes out.
 */
#include "presentation/accounting/expenses_payment_dialogs.h"

#include "presentation/accounting/expenses_payment_screen_state.h"
#include "presentation/framework/leave_guard.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Heading rows carry only kHeadingRole; on account rows it is unset and reads as false. kIndexRole
// is the position in _shown, which differs from the row number once headings are in the list.
constexpr int kHeadingRole = Qt::UserRole + 1;
constexpr int kCodeRole = Qt::UserRole + 2;
constexpr int kIndexRole = Qt::UserRole + 3;

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #0f172a;"));
    return label;
}

// An account row: its name in bold over "ACCOUNT CODE: <code>", an arrow at the right; a heading row: its text.
class AccountRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The 14 extra pixels hold the 5-pixel margins above and below and the 2-pixel gap between the
    // lines that paint() uses, with 2 to spare. At a font height of 16 a heading is 30 pixels high
    // and an account 46, so a change of the margins in paint() has to be matched here.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int lines = index.data(kHeadingRole).toBool() ? 1 : 2;
        return {QStyledItemDelegate::sizeHint(option, index).width(), lines * option.fontMetrics.height() + 14};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const QRect area = option.rect.adjusted(10, 5, -10, -5);
        const int lineHeight = option.fontMetrics.height();
        QFont bold = option.font;
        bold.setBold(true);
        if (index.data(kHeadingRole).toBool()) {
            painter->fillRect(option.rect, QColor(0xf1, 0xf5, 0xf9));
            const QString text = index.data().toString();
            // A heading is read as a pictograph, a space and the caption. Without a space
            // indexOf() gives -1, so left() and mid() both return the whole text and nothing of
            // the caption is lost.
            const int space = text.indexOf(QLatin1Char(' '));
            // The pictographs lie outside the 16-bit range and take two QChars each, so the text
            // is converted to UCS-4 before the first character is compared. Empty text gives 0 and
            // ends at the category icon.
            const char32_t pictograph = text.left(space).toUcs4().value(0);
            const char16_t icon = pictograph == U'💰' ? Icons::payments : pictograph == U'🏢' ? Icons::storefront : Icons::category;
            painter->setFont(Icons::font(lineHeight));
            painter->setPen(QColor(0x47, 0x55, 0x69));
            painter->drawText(QRect(area.left(), area.top(), lineHeight, lineHeight), Qt::AlignCenter, Icons::text(icon));
            painter->setFont(bold);
            painter->drawText(area.adjusted(lineHeight + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text.mid(space + 1));
            painter->restore();
            return;
        }
        if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus))
            painter->fillRect(option.rect, QColor(0xe0, 0xe7, 0xff));
        painter->setFont(bold);
        painter->setPen(option.palette.color(QPalette::Text));
        // The name gives up a line height and 6 pixels at the right for the arrow: in an area 400
        // wide with 16-pixel lines it gets 378.
        const QRect first(area.left(), area.top(), area.width() - lineHeight - 6, lineHeight);
        // Measured with the bold font it is drawn in; the metrics of the plain font could let a
        // long name run past its rectangle.
        painter->drawText(first, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(bold).elidedText(index.data().toString(), Qt::ElideRight, first.width()));
        painter->setFont(option.font);
        painter->setPen(QColor(0x64, 0x74, 0x8b));
        painter->drawText(QRect(area.left(), area.top() + lineHeight + 2, area.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("ACCOUNT CODE: ") + index.data(kCodeRole).toString());
        painter->setFont(Icons::font(lineHeight));
        // A square one line high, centred over both lines of the row rather than set on either of
        // them.
        painter->drawText(QRect(area.right() - lineHeight, area.center().y() - lineHeight / 2, lineHeight, lineHeight),
                          Qt::AlignCenter, Icons::text(Icons::chevronRight));
        painter->setPen(QColor(0xe2, 0xe8, 0xf0));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

// Each word's first letter in upper case, the rest as typed.
QString capitaliseWords(QString text)
{
    // A word starts at the beginning or after white space only, so "office o'neil" becomes "Office
    // O'neil" and "petty CASH" becomes "Petty CASH". One character is replaced by one character,
    // so the length stays the same and a cursor position taken before still fits.
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i).isLetter() && (i == 0 || text.at(i - 1).isSpace()))
            text[i] = text.at(i).toUpper();
    return text;
}

} // namespace

ExpenseAccountPickerDialog::ExpenseAccountPickerDialog(QWidget* parent, const QString& title, const QList<QVariantMap>& accounts,
                                                       bool grouped)
    : SearchPickDialog(parent, title, QStringLiteral("Filter ledger categories by account title or code...")), _title(title),
      _accounts(accounts), _grouped(grouped)
{
    resize(480, 400);

    auto* area = new QWidget(this);
    auto* stack = new QStackedLayout(area);
    _model = new QStandardItemModel(this);
    _list = new QListView(area);
    _list->setModel(_model);
    _list->setItemDelegate(new AccountRowDelegate(_list));
    _list->setSelectionMode(QAbstractItemView::SingleSelection);
    _list->setFrameShape(QFrame::NoFrame);
    setPickView(_list);
    _emptyArea = new QWidget(area);
    auto* emptyLayout = new QVBoxLayout(_emptyArea);
    auto* icon = new QLabel(Icons::text(Icons::category), _emptyArea);
    icon->setStyleSheet(Icons::style(36) + QStringLiteral("color: #94a3b8;"));
    icon->setAlignment(Qt::AlignCenter);
    _empty = new QLabel(_emptyArea);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    _empty->setStyleSheet(QStringLiteral("color: #64748b;"));
    _create = new QPushButton(Icons::icon(Icons::editNote, Qt::white), QString(), _emptyArea);
    _create->setStyleSheet(QStringLiteral("QPushButton { background: #4338ca; color: white; font-weight: bold; padding: 6px 14px; "
                                          "border-radius: 4px; } QPushButton:focus { outline: 2px solid #f59e0b; }"));
    emptyLayout->addStretch();
    emptyLayout->addWidget(icon);
    emptyLayout->addWidget(_empty);
    emptyLayout->addWidget(_create, 0, Qt::AlignCenter);
    emptyLayout->addStretch();
    // The list and the empty area share one place; refill() decides which of them shows.
    stack->addWidget(_list);
    stack->addWidget(_emptyArea);
    _layout->addWidget(area, 1);
    connect(_search, &QLineEdit::textChanged, this, &ExpenseAccountPickerDialog::refill);
    connect(_create, &QPushButton::clicked, this, [this] {
        // createAction is a public member that is set after construction, and calling an empty
        // std::function would throw.
        if (!createAction)
            return;
        if (const std::optional<QVariantMap> account = createAction(_search->text().trimmed())) {
            // The new account has no row in the model, so it is stored here directly instead of
            // going through pick(). If nothing comes back, the picker stays open with its search
            // text.
            _picked = *account;
            accept();
        }
    });
    // Has to come last: refill() uses the search field, the list, the message, the button and the
    // stack built above.
    refill();
}

void ExpenseAccountPickerDialog::refill()
{
    // Clearing also drops the view's current index, which is why a row is made current again at
    // the end.
    _model->clear();
    const QString query = _search->text().trimmed();
    _shown = ExpensesPaymentScreenState::filterAccounts(_accounts, query);
    QString previousGroup;
    for (int i = 0; i < _shown.size(); ++i) {
        const QVariantMap& account = _shown.at(i);
        if (_grouped) {
            const QString group = ExpensesPaymentScreenState::_getAccountGroup(account.value(QStringLiteral("account_type")).toString());
            // A heading is added wherever the group differs from that of the account before, so
            // accounts of one group must be adjacent or their heading repeats. Groups A, A, B give
            // heading, account, account, heading, account, and the last account sits in row 4 with
            // index 2. The test for i == 0 covers a first group whose name is empty, which would
            // equal the initial previousGroup.
            if (i == 0 || group != previousGroup) {
                auto* heading = new QStandardItem(ExpensesPaymentScreenState::groupHeading(group));
                heading->setData(true, kHeadingRole);
                // Leaving out ItemIsSelectable keeps a heading from being selected while it still
                // counts as an enabled row.
                heading->setFlags(Qt::ItemIsEnabled);
                _model->appendRow(heading);
            }
            previousGroup = group;
        }
        auto* item = new QStandardItem(account.value(QStringLiteral("name")).toString());
        item->setData(account.value(QStringLiteral("code")), kCodeRole);
        item->setData(i, kIndexRole);
        _model->appendRow(item);
    }
    const bool empty = _shown.isEmpty();
    _empty->setText(query.isEmpty() ? QStringLiteral("No expense categories available.")
                                    : QStringLiteral("No expense category matches \"%1\".").arg(query));
    // The title doubles as the switch for this offer: it is compared literally, so the text passed
    // by the screen that opens the picker must stay the same as the one here. A grouped picker or
    // an empty search never offers CREATE.
    const bool offerCreate = empty && !_grouped && !query.isEmpty() && _title == QLatin1String("Select Expense Account");
    // Only the caption is in upper case; createAction gets the search text as typed, trimmed.
    _create->setText(QStringLiteral("CREATE \"%1\"").arg(query.toUpper()));
    _create->setVisible(offerCreate);
    // The cast is unchecked and relies on the list's parent being the area that was given the
    // QStackedLayout in the constructor.
    static_cast<QStackedLayout*>(_list->parentWidget()->layout())->setCurrentWidget(empty ? _emptyArea : static_cast<QWidget*>(_list));
    // Makes the first account current, so that Enter after a search takes it; headings are passed
    // over, and with no accounts nothing is current.
    for (int row = 0; row < _model->rowCount(); ++row)
        if (!_model->item(row)->data(kHeadingRole).toBool()) {
            _list->setCurrentIndex(_model->index(row, 0));
            break;
        }
}

QStringList ExpenseAccountPickerDialog::shownRows() const
{
    QStringList rows;
    for (int row = 0; row < _model->rowCount(); ++row)
        rows << _model->item(row)->text();
    return rows;
}

void ExpenseAccountPickerDialog::pick(int row)
{
    // Enter with no row current picks the first account.
    if (row < 0)
        for (row = 0; row < _model->rowCount() && _model->item(row)->data(kHeadingRole).toBool(); ++row) {
        }
    // On an empty model the search above ends at row 0, where item() returns null. A heading can
    // still arrive here by a click and is ignored, which leaves the dialog open.
    const QStandardItem* item = _model->item(row);
    if (!item || item->data(kHeadingRole).toBool())
        return;
    // Goes by the stored index and not by the row, since each heading above shifts the rows
    // against _shown.
    _picked = _shown.value(item->data(kIndexRole).toInt());
    accept();
}

bool ExpenseAccountPickerDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Enter over an empty list creates the head searched for, when that is offered.
    if (event->type() == QEvent::KeyPress && _shown.isEmpty()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (_create->isVisible())
                _create->click();
            // The key is consumed even when CREATE is hidden, so Enter on an empty list does not
            // reach the base class.
            return true;
        }
    }
    return SearchPickDialog::eventFilter(watched, event);
}

ExpenseCategoryDialog::ExpenseCategoryDialog(QWidget* parent, const QString& initialName, std::function<Result(const QString&)> save)
    : QDialog(parent), _save(std::move(save))
{
    setModal(true);
    setWindowTitle(QStringLiteral("CREATE EXPENSE CATEGORY"));
    setMinimumWidth(440);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading(QStringLiteral("CREATE EXPENSE CATEGORY"), this));
    auto* note = new QLabel(QStringLiteral("This category will be added to the Chart of Accounts under EXPENSES."), this);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #475569;"));
    layout->addWidget(note);
    auto* caption = new QLabel(QStringLiteral("Expense Category Name *"), this);
    caption->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px; font-weight: bold;"));
    layout->addWidget(caption);
    _name = new QLineEdit(capitaliseWords(initialName.trimmed()), this);
    _name->setPlaceholderText(QStringLiteral("e.g. Office Cleaning"));
    caption->setBuddy(_name);
    // textEdited reports only the user's edits, so the setText() below does not call this again.
    // setText() moves the cursor to the end; it is put back, otherwise typing in the middle of a
    // name would jump.
    connect(_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int cursor = _name->cursorPosition();
        _name->setText(capitaliseWords(text));
        _name->setCursorPosition(cursor);
    });
    connect(_name, &QLineEdit::returnPressed, this, &ExpenseCategoryDialog::create);
    layout->addWidget(_name);
    _error = new FieldMessage(this);
    layout->addWidget(_error);
    auto* after = new QLabel(QStringLiteral("The new category will be selected automatically for this expense entry."), this);
    after->setWordWrap(true);
    after->setStyleSheet(QStringLiteral("color: #475569; font-style: italic;"));
    layout->addWidget(after);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter in the name field
    // would then press one of them besides emitting returnPressed. With both turned off, Enter in
    // the field runs create() once.
    cancel->setAutoDefault(false);
    _createButton = new QPushButton(QStringLiteral("CREATE CATEGORY"), this);
    _createButton->setAutoDefault(false);
    _createButton->setStyleSheet(QStringLiteral("QPushButton { background: #4338ca; color: white; font-weight: bold; padding: 6px 14px; "
                                                "border-radius: 4px; } QPushButton:focus { outline: 2px solid #f59e0b; }"));
    buttons->addWidget(cancel);
    buttons->addWidget(_createButton);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_createButton, &QPushButton::clicked, this, &ExpenseCategoryDialog::create);
    _name->setFocus();
    LeaveGuard::watchFields(this, {_name});
}

// CANCEL, Escape and closing the window all come through here, so the question is asked in one
// place; accept() does not pass through it.
void ExpenseCategoryDialog::reject()
{
    if (LeaveGuard::mayDrop(this))
        QDialog::reject();
}

// The field and the button are disabled while _save runs, so that a second Enter or click cannot
// start another one should events be handled meanwhile. The name is passed on untrimmed and
// possibly empty, so a refusal has to come back from _save as a result without an account.
void ExpenseCategoryDialog::create()
{
    _name->setEnabled(false);
    _createButton->setEnabled(false);
    _createButton->setText(QStringLiteral("CREATING..."));
    const Result result = _save(_name->text());
    _name->setEnabled(true);
    _createButton->setEnabled(true);
    _createButton->setText(QStringLiteral("CREATE CATEGORY"));
    _error->showMessage(result.error);
    // The account alone decides success; the error text is only displayed.
    if (result.account) {
        _created = result.account;
        accept();
        return;
    }
    // Disabling the field took the focus away from it, so it is given back for correcting the
    // name.
    _name->setFocus();
}
