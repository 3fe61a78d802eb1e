#pragma once

#include <QVariantMap>
#include <QWidget>
#include <functional>

class AffixedField;
class DocumentDeskCore;
class QComboBox;
class QLabel;
class QLineEdit;

// The foot of a trading-document desk: the discount section (type and value, the currency before an amount and
// "%" after a percentage), the total lines (sub-total, the discount in red when one applies, and with tax the
// taxable value and the tax of the regime) and the grand total under its caption. It changes the desk's discount
// through the core and shows the figures it is given.
class DocumentTotalsPanel : public QWidget {
    Q_OBJECT
public:
    // `money` writes an amount as the desk shows it.
    DocumentTotalsPanel(DocumentDeskCore& desk, std::function<QString(double)> money, QWidget* parent = nullptr);

    // Shows the desk's discount and the figures of its totals ("subtotal", "tax", "grand_total").
    void refresh(const QVariantMap& totals);
    void setGrandCaption(const QString& caption);

    QComboBox* discountTypeBox() const { return _discountType; }
    QLineEdit* discountField() const;
    QLabel* discountPrefix() const;
    QLabel* discountSuffix() const;
    QString grandTotalText() const;
    // Every total line shown, "label: value" per line, the grand total last.
    QString totalsText() const;

private:
    DocumentDeskCore& _desk;
    std::function<QString(double)> _money;
    QComboBox* _discountType;
    QLabel* _discountCaption;
    AffixedField* _discountField;
    QList<QPair<QLabel*, QLabel*>> _lines; // sub-total, discount, taxable value, tax
    QLabel* _grandCaption;
    QLabel* _grandTotal;
};
