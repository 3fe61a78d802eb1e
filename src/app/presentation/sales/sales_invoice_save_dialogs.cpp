/*
 * Builds the two modal warnings as plain widget trees and reports the user's answer through the
 * QDialog result. The stock warning only informs, so its result carries no decision. The credit
 * warning asks a question: its static opener builds the dialog on the stack, blocks in `exec` and
 * turns acceptance into true. Amounts are formatted by the company's currency before they reach a
 * row, so the rows handle text only.
 */
#include "presentation/widgets/icons.h"
#include "presentation/sales/sales_invoice_save_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// The message is kept beside the widget, so `message()` returns it exactly as passed in.
InsufficientStockDialog::InsufficientStockDialog(const QString& message, QWidget* parent)
    : QDialog(parent), _message(message)
{
    setWindowTitle(QStringLiteral("INSUFFICIENT STOCK"));
    setModal(true);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(Icons::html(Icons::inventory2, 20, QColor(0xc6, 0x28, 0x28)) + QStringLiteral(" <b>INSUFFICIENT STOCK</b>"));
    // A plain text edit shows the message literally, so item names containing markup characters
    // are not interpreted, and a long shortage list scrolls.
    auto* body = new QPlainTextEdit(message);
    body->setReadOnly(true);
    body->setFixedWidth(520);
    body->setStyleSheet(QStringLiteral("font-size: 13px; line-height: 1.5;"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    column->addWidget(title);
    column->addWidget(body);
    column->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The text edit would otherwise be first in line for the focus; with it on the button, Enter
    // or Space closes the dialog at once.
    ok->setFocus();
}

// Shows the figures of `check` as given and adds nothing up, so the projected amount must already
// include this invoice. Widgets made without a parent are owned by the dialog once their layouts
// are installed.
CreditLimitWarningDialog::CreditLimitWarningDialog(const CreditLimitCheckResult& check, const CompanyCurrency& currency,
                                                   QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Credit Limit Exceeded"));
    setModal(true);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(Icons::html(Icons::warning, 20, QColor(0xef, 0x6c, 0x00)) + QStringLiteral(" <b>Credit Limit Exceeded</b>"));
    auto* body = new QWidget;
    body->setFixedWidth(430);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(new QLabel(QStringLiteral("This customer has exceeded the configured credit limit.")));
    rows->addWidget(_creditLimitRow(QStringLiteral("Credit Limit"), currency.amount(check.creditLimit)));
    rows->addWidget(_creditLimitRow(QStringLiteral("Current Outstanding"), currency.amount(check.currentBalance)));
    rows->addWidget(_creditLimitRow(QStringLiteral("This Invoice"), currency.amount(check.invoiceAmount)));
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    rows->addWidget(divider);
    rows->addWidget(_creditLimitRow(QStringLiteral("Projected Outstanding"), currency.amount(check.projectedBalance), true));
    auto* excess = new QLabel(excessText(check, currency));
    // The name lets this label be found with findChild.
    excess->setObjectName(QStringLiteral("excess"));
    excess->setStyleSheet(QStringLiteral("color: #c62828; font-weight: 600;"));
    rows->addWidget(excess);
    auto* question = new QLabel(QStringLiteral("Do you want to authorize this transaction and continue saving the invoice?"));
    question->setWordWrap(true);
    rows->addWidget(question);

    _cancel = new QPushButton(QStringLiteral("Cancel"));
    _cancel->setFlat(true);
    _authorise = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Authorize & Continue"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_authorise);
    column->addWidget(title);
    column->addWidget(body);
    column->addLayout(buttons);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_authorise, &QPushButton::clicked, this, &QDialog::accept);
    // Enter refuses unless the focus has moved to the other button, so passing the limit takes a
    // deliberate choice.
    _cancel->setDefault(true);
}

// With a projected 5,500 against a limit of 5,000 the excess is 500. The sign is not checked: a
// projection below the limit would read as a negative excess, so call it only when the limit is
// passed.
QString CreditLimitWarningDialog::excessText(const CreditLimitCheckResult& check, const CompanyCurrency& currency)
{
    return QStringLiteral("Credit limit will be exceeded by ") + currency.amount(check.projectedBalance - check.creditLimit) +
           QLatin1Char('.');
}

bool CreditLimitWarningDialog::_showCreditLimitWarningDialog(QWidget* context, const CreditLimitCheckResult& check,
                                                             const CompanyCurrency& currency)
{
    CreditLimitWarningDialog dialog(check, currency, context);
    // Escape and the window's close button end in Rejected, so anything but the authorise button
    // gives false.
    return dialog.exec() == QDialog::Accepted;
}

// The label takes all the spare width, which pushes the amounts of all rows to the same right
// edge. The returned row has no parent until the caller adds it to a layout.
QWidget* CreditLimitWarningDialog::_creditLimitRow(const QString& label, const QString& amount, bool bold)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(label);
    auto* value = new QLabel(amount);
    name->setStyleSheet(bold ? QStringLiteral("font-weight: bold;") : QStringLiteral("font-weight: normal;"));
    value->setStyleSheet(bold ? QStringLiteral("font-weight: bold;") : QStringLiteral("font-weight: 500;"));
    line->addWidget(name, 1);
    line->addWidget(value);
    return row;
}
