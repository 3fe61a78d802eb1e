/*
 * Lays out the discount inputs and the total lines of a document desk and keeps them in step with
 * it. What the user enters goes straight to the desk, and nothing is calculated here: refresh()
 * takes the discount from the desk and the figures from the map it is given. The labels then hold
 * the current texts, and totalsText() and grandTotalText() read them back from there, so both are
 * as fresh as the last refresh().
 */
#include "presentation/documents/document_totals_panel.h"

#include "presentation/documents/document_desk_core.h"
#include "presentation/widgets/affixed_field.h"
#include "presentation/framework/screen_parts.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Each value is both the grid row and the index into _lines. The order counts as well: refresh()
// shows the rows up to discountLine at all times and the ones after it with tax.
enum Line { subtotalLine, discountLine, taxableLine, taxLine };
} // namespace

// The desk is kept by reference and used by the handlers below, so it must outlive the panel.
DocumentTotalsPanel::DocumentTotalsPanel(DocumentDeskCore& desk, std::function<QString(double)> money, QWidget* parent)
    : QWidget(parent), _desk(desk), _money(std::move(money))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;

    auto* discount = new QFrame(this);
    discount->setObjectName(QStringLiteral("discountSection"));
    discount->setStyleSheet(QStringLiteral("#discountSection { background: #f1f5f9; border-radius: 6px; }"));
    auto* discountLayout = new QHBoxLayout(discount);
    _discountType = new QComboBox(discount);
    // The second text is the code the desk works with: it is what setDiscountType() receives and
    // what refresh() searches for. The first is for display and can be reworded freely.
    _discountType->addItem(QStringLiteral("No Discount"), QStringLiteral("NONE"));
    _discountType->addItem(QStringLiteral("Percentage"), QStringLiteral("PERCENT"));
    _discountType->addItem(QStringLiteral("Amount"), QStringLiteral("AMOUNT"));
    discountLayout->addWidget(captioned(QStringLiteral("Discount Type"), _discountType, discount), 1);
    // The currency before an amount and "%" after a percentage keep their room: the field stays put as the type changes.
    _discountField = new AffixedField(QString(), QStringLiteral("%"), discount);
    QWidget* valueBox = captioned(QStringLiteral("Discount Amount"), _discountField, discount);
    // captioned() hands back the whole box, so its label is looked up here; refresh() rewords it
    // when the type changes between percentage and amount.
    _discountCaption = valueBox->findChild<QLabel*>();
    _discountCaption->setBuddy(_discountField->edit());
    discountLayout->addWidget(valueBox, 1);
    row->addWidget(discount, 5);

    auto* lines = new QGridLayout;
    for (int i = subtotalLine; i <= taxLine; ++i) {
        auto* label = new QLabel(this);
        auto* amount = new QLabel(this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lines->addWidget(label, i, 0);
        lines->addWidget(amount, i, 1);
        _lines.append(qMakePair(label, amount));
    }
    _lines[discountLine].first->setStyleSheet(QStringLiteral("color: #c62828;"));
    _lines[discountLine].second->setStyleSheet(QStringLiteral("color: #c62828;"));
    // This caption is the same in each state, so it is set once; the other three depend on the tax
    // setting, the discount or the regime and are written by refresh().
    _lines[taxableLine].first->setText(QStringLiteral("Taxable Value"));
    row->addLayout(lines, 6);
    layout->addLayout(row);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    layout->addWidget(rule);
    auto* grand = new QHBoxLayout;
    _grandCaption = new QLabel(QStringLiteral("GRAND TOTAL"), this);
    _grandCaption->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    _grandTotal = new QLabel(this);
    _grandTotal->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 20px; color: #1565c0;"));
    _grandTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grand->addWidget(_grandCaption);
    grand->addWidget(_grandTotal, 1);
    layout->addLayout(grand);

    // activated comes from a choice by the user and not from setCurrentIndex(), so refresh() can
    // set the box without sending the type back to the desk.
    connect(_discountType, &QComboBox::activated, this,
            [this](int index) { _desk.setDiscountType(_discountType->itemData(index).toString()); });
    // textEdited likewise stays silent on setText(). The desk's type at the moment of typing
    // decides where the text goes; with no discount chosen it goes to the amount.
    connect(_discountField->edit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (_desk.discountType() == QLatin1String("PERCENT"))
            _desk.setDiscountPercentText(text);
        else
            _desk.setDiscountAmountText(text);
    });
}

// A figure missing from `totals` reads as 0.
void DocumentTotalsPanel::refresh(const QVariantMap& totals)
{
    const QString type = _desk.discountType();
    const bool percent = type == QLatin1String("PERCENT");
    // findData() gives -1 for a type the box does not list; the lower bound of 0 then shows "No
    // Discount" instead of an empty box.
    _discountType->setCurrentIndex(std::max(_discountType->findData(type), 0));
    _discountCaption->setText(percent ? QStringLiteral("Discount %") : QStringLiteral("Discount Amount"));
    const QString typed = percent ? _desk.discountPercentText() : _desk.discountAmountText();
    // setText() moves the cursor to the end even when the text is the same, which would disturb
    // someone typing in the middle of the number.
    if (_discountField->edit()->text() != typed)
        _discountField->edit()->setText(typed);
    _discountField->setPrefix(_desk.currencySymbol());
    _discountField->showAffixes(type == QLatin1String("AMOUNT"), percent);

    const double subtotal = totals.value(QStringLiteral("subtotal")).toDouble();
    // The discount and the taxable value as the tax engine rounds them, so that the panel adds up as posted.
    const double discount = totals.value(QStringLiteral("discount")).toDouble();
    const bool tax = _desk.isTaxEnabled();
    _lines[subtotalLine].first->setText(tax ? QStringLiteral("Sub-Total Excl. Tax") : QStringLiteral("Sub-Total"));
    _lines[subtotalLine].second->setText(_money(subtotal));
    // The discount row stays whether a discount is typed or not (a dash without one), so that the field being
    // typed in does not move when its first digit adds the row.
    const bool discounted = type != QLatin1String("NONE") && discount > 0;
    // With type PERCENT, a typed text of 5 and a discount of 50, the row reads "Discount (5%)" and
    // "- " before the written 50. While the discount is still 0 it reads plain "Discount" and a
    // dash.
    _lines[discountLine].first->setText(percent && discounted ? QStringLiteral("Discount (%1%)").arg(_desk.discountPercentText())
                                                              : QStringLiteral("Discount"));
    _lines[discountLine].second->setText(discounted ? QStringLiteral("- ") + _money(discount) : QStringLiteral("—"));
    _lines[taxableLine].second->setText(_money(totals.value(QStringLiteral("taxable_amount")).toDouble()));
    _lines[taxLine].first->setText(QStringLiteral("Tax Component Split (%1)").arg(_desk.taxRegime()));
    _lines[taxLine].second->setText(_money(totals.value(QStringLiteral("tax")).toDouble()));
    for (int i = subtotalLine; i <= taxLine; ++i) {
        // Without tax, rows 0 and 1 remain and rows 2 and 3 are hidden, which also takes them out
        // of totalsText().
        const bool shown = i <= discountLine || tax;
        _lines[i].first->setVisible(shown);
        _lines[i].second->setVisible(shown);
    }
    _grandTotal->setText(_money(totals.value(QStringLiteral("grand_total")).toDouble()));
}

void DocumentTotalsPanel::setGrandCaption(const QString& caption)
{
    _grandCaption->setText(caption);
}

QLineEdit* DocumentTotalsPanel::discountField() const
{
    return _discountField->edit();
}

QLabel* DocumentTotalsPanel::discountPrefix() const
{
    return _discountField->prefixLabel();
}

QLabel* DocumentTotalsPanel::discountSuffix() const
{
    return _discountField->suffixLabel();
}

QString DocumentTotalsPanel::grandTotalText() const
{
    return _grandTotal->text();
}

QString DocumentTotalsPanel::totalsText() const
{
    QStringList rows;
    // isHidden() asks whether the label itself was hidden, while isVisible() would also be false
    // for each row as long as the window is not on screen, leaving the text without its lines.
    for (const auto& [label, value] : _lines)
        if (!label->isHidden())
            rows << label->text() + QStringLiteral(": ") + value->text();
    rows << _grandCaption->text() + QStringLiteral(": ") + _grandTotal->text();
    return rows.join(QLatin1Char('\n'));
}
