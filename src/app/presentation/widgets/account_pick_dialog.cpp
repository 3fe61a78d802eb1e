/*
 * Shows a searchable list of accounts and hands the chosen one to a callback. Each change of the
 * search text runs refill(), which asks the caller's filter for the accounts and rebuilds the
 * model from them. _listed and the model rows are filled in the same order, so a row number from
 * the view is also the index that pick() uses.
 */
#include "presentation/widgets/account_pick_dialog.h"

#include "presentation/widgets/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

// Both sides are lowered before comparing, so " Ra " finds the name "Kiran" as well as the code
// "RA01". An account that matches by name and code is still kept once.
QList<QVariantMap> accountsByNameOrCode(const QList<QVariantMap>& accounts, const QString& text)
{
    const QString needle = text.trimmed().toLower();
    if (needle.isEmpty())
        return accounts;
    QList<QVariantMap> kept;
    for (const QVariantMap& account : accounts)
        if (account.value(QStringLiteral("name")).toString().toLower().contains(needle) ||
            account.value(QStringLiteral("code")).toString().toLower().contains(needle))
            kept.append(account);
    return kept;
}

// The base class is initialised first, so the title and the placeholder are read before `options`
// is moved into _options.
AccountPickDialog::AccountPickDialog(QWidget* parent, Options options)
    : SearchPickDialog(parent, options.title, options.placeholder), _options(std::move(options))
{
    setAttribute(Qt::WA_DeleteOnClose);
    _body = new QStackedWidget(this);
    _model = new QStandardItemModel(this);
    _list = new QListView(_body);
    _list->setModel(_model);
    _list->setUniformItemSizes(true);
    setPickView(_list);
    _body->addWidget(_list);
    auto* empty = new QLabel(_options.emptyText, _body);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("font-style: italic; color: #64748b;"));
    _body->addWidget(empty);
    _layout->addWidget(_body, 1);
    if (!_options.cancelCaption.isEmpty()) {
        auto* buttons = new QHBoxLayout;
        auto* cancel = new QPushButton(_options.cancelCaption, this);
        // Otherwise Enter could press this button as the dialog's default.
        cancel->setAutoDefault(false);
        buttons->addStretch();
        buttons->addWidget(cancel);
        _layout->addLayout(buttons);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    connect(_search, &QLineEdit::textChanged, this, &AccountPickDialog::refill);
    refill();
}

void AccountPickDialog::refill()
{
    _listed = _options.filter(_search->text());
    _model->clear();
    for (const QVariantMap& account : std::as_const(_listed))
        _model->appendRow(new QStandardItem(Icons::icon(Icons::person, QColor(QStringLiteral("#546e7a"))),
                                            _options.describe(account)));
    // The pages follow the order of addWidget above: 0 is the list, 1 the empty text.
    _body->setCurrentIndex(_listed.isEmpty() ? 1 : 0);
    if (!_listed.isEmpty())
        _list->setCurrentIndex(_model->index(0, 0));
}

// A row outside the list is ignored, such as row 0 when nothing is listed. The dialog closes
// before onPick runs, so the callback can open another window without this one in front. Deletion
// on close waits for the event loop, so _options still exists for the call.
void AccountPickDialog::pick(int row)
{
    if (row < 0 || row >= _listed.size())
        return;
    const QVariantMap account = _listed.at(row);
    accept();
    _options.onPick(account);
}
