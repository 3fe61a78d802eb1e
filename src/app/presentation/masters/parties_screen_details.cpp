/*
 * Lays out a stack of two pages, a prompt and a detail page, and fills the second from the row of
 * the selected party. The page is built once; its two helpers create the value labels and hand
 * them back through pointers to members. Each later refresh only picks the page and writes into
 * those labels, so the builder has to run before the first refresh. Data flows one way here, from
 * the state to the labels.
 */
#include "presentation/masters/parties_screen.h"

#include "presentation/masters/parties_screen_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

// The read-only account details of the party picked in the register.

using namespace PartiesParts;

// Creates the value label itself and stores it through the out parameter, so the caller passes the
// address of a member and can set the text later. The label belongs to the returned card through
// its layout and goes when the card goes.
QWidget* PartiesScreen::_buildInspectionMetricsCard(const QString& title, QLabel** value, const QString& caption)
{
    auto* card = new QFrame;
    card->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(card);
    auto* titleLabel = new QLabel(title);
    titleLabel->setStyleSheet(QStringLiteral("color: #607d8b; font-size: 11px; font-weight: bold;"));
    layout->addWidget(titleLabel);
    *value = new QLabel;
    (*value)->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    layout->addWidget(*value);
    auto* captionLabel = new QLabel(caption);
    captionLabel->setStyleSheet(QStringLiteral("color: #90a4ae; font-size: 10px;"));
    layout->addWidget(captionLabel);
    return card;
}

QWidget* PartiesScreen::_buildInspectionDataRow(const QString& label, QLabel** value)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto* labelWidget = new QLabel(label);
    // Every row has a layout of its own, so this shared minimum is what lines the values up under
    // each other. A caption wider than 230 would push only its own value to the right.
    labelWidget->setMinimumWidth(230);
    labelWidget->setStyleSheet(QStringLiteral("color: #607d8b;"));
    layout->addWidget(labelWidget);
    *value = new QLabel;
    (*value)->setWordWrap(true);
    (*value)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(*value, 1);
    return row;
}

QWidget* PartiesScreen::_buildReadOnlyInspectionTerminalView()
{
    _details = new QStackedWidget;
    auto* prompt = new QLabel(QStringLiteral("Select an account in the register on the left to inspect its ledger details."));
    prompt->setAlignment(Qt::AlignCenter);
    prompt->setWordWrap(true);
    // Added first, so the prompt is page 0 and the detail page becomes page 1; _refreshDetails
    // picks them by these numbers.
    _details->addWidget(prompt);

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    _detailHeading = new QFrame;
    // The style sheets in _refreshDetails find the frame by this name. Renaming it in one place
    // only would lose the coloured background.
    _detailHeading->setObjectName(QStringLiteral("partyHeading"));
    auto* headingLayout = new QVBoxLayout(_detailHeading);
    _detailName = new QLabel;
    _detailName->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    _detailReference = new QLabel;
    headingLayout->addWidget(_detailName);
    headingLayout->addWidget(_detailReference);
    layout->addWidget(_detailHeading);

    auto* cards = new QHBoxLayout;
    cards->addWidget(_buildInspectionMetricsCard(QStringLiteral("RUNNING POSITION (BAL)"), &_detailBalance,
                                                 QStringLiteral("Pre-calculated snap")));
    cards->addWidget(_buildInspectionMetricsCard(QStringLiteral("HISTORICAL OPENING"), &_detailOpening,
                                                 QStringLiteral("Immutable standard")));
    cards->addWidget(_buildInspectionMetricsCard(QStringLiteral("ASSIGNED CREDIT LIMIT"), &_detailCredit,
                                                 QStringLiteral("Risk allowance limits")));
    layout->addLayout(cards);
    layout->addWidget(heading(QStringLiteral("METADATA COMPLIANCE LOGS")));
    layout->addWidget(_buildInspectionDataRow(QStringLiteral("Tax Identification Number"), &_detailTax));
    layout->addWidget(_buildInspectionDataRow(QStringLiteral("Primary Communications Telephone"), &_detailPhone));
    layout->addWidget(_buildInspectionDataRow(QStringLiteral("E-Mail Audit Destination"), &_detailEmail));
    layout->addWidget(_buildInspectionDataRow(QStringLiteral("Tax Region State Jurisdiction"), &_detailState));
    layout->addWidget(_buildInspectionDataRow(QStringLiteral("Registered Physical Office Address"), &_detailAddress));
    layout->addStretch();
    _details->addWidget(page);
    return _details;
}

void PartiesScreen::_refreshDetails()
{
    // Has to come before the dereference below: without a selection the optional is empty and
    // there is no row to read.
    if (!_state->selectedParty) {
        _details->setCurrentIndex(0);
        return;
    }
    _details->setCurrentIndex(1);
    const QVariantMap& row = *_state->selectedParty;
    // Any type other than CUSTOMER, a missing one included, gets the supplier's colour in the
    // heading.
    const bool customer = valueText(row, "account_type") == QLatin1String("CUSTOMER");
    const QString name = valueText(row, "name");
    _detailName->setText(name.isEmpty() ? QStringLiteral("N/A") : name);
    // The form of arg with two values fills both places in one pass, so a code that itself
    // contained %2 would not be filled in again.
    _detailReference->setText(QStringLiteral("System Reference Code: %1 | Classification: %2")
                                  .arg(valueText(row, "code"), valueText(row, "account_type")));
    _detailHeading->setStyleSheet(customer ? QStringLiteral("#partyHeading { background: #e8f5e9; border-radius: 6px; }")
                                           : QStringLiteral("#partyHeading { background: #fff3e0; border-radius: 6px; }"));
    _detailBalance->setText(_state->amountText(row.value(QStringLiteral("current_balance")).toDouble()));
    _detailOpening->setText(_state->amountText(row.value(QStringLiteral("opening_balance")).toDouble()));
    _detailCredit->setText(_state->amountText(row.value(QStringLiteral("credit_limit")).toDouble()));

    // A column that is absent from the row gives an invalid QVariant, which counts as null, so
    // absent and null both bring the fallback text. The result tells whether a real value was
    // shown; only the tax number uses it.
    const auto show = [&](QLabel* label, const char* column, const QString& missing) {
        const QVariant value = row.value(QLatin1String(column));
        label->setText(value.isNull() ? missing : value.toString());
        return !value.isNull();
    };
    const bool hasTax = show(_detailTax, "gstin", QStringLiteral("UNREGISTERED / B2C"));
    // Set in both cases because the label is reused: without the plain style, the green of the
    // party shown before would stay on the fallback text.
    _detailTax->setStyleSheet(hasTax ? QStringLiteral("font-family: monospace; color: #2e7d32;")
                                     : QStringLiteral("font-family: monospace;"));
    show(_detailPhone, "phone", QStringLiteral("NOT AVAILABLE"));
    show(_detailEmail, "email", QStringLiteral("NOT SET"));
    show(_detailState, "state_region", QStringLiteral("NOT SET"));
    show(_detailAddress, "address", QStringLiteral("NO ADDRESS LOGGED WITHIN SYSTEM RECORD"));
}
