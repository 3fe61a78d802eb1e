#pragma once

#include <QRegularExpression>
#include <QValidator>

// The decimal rule of the service desks' rate fields: an edit is taken when it leaves the field empty or leaves
// digits with at most one decimal point and at most `decimals` digits after it (no sign, no grouping, no exponent);
// any other edit is refused and the field keeps its text. Text the program sets is not vetted.
class DecimalTextInputFormatter : public QValidator {
public:
    explicit DecimalTextInputFormatter(int decimals, QObject* parent = nullptr);
    int decimals() const { return _decimals; }
    State validate(QString& input, int& position) const override;
    // Whether the rule takes this text.
    bool accepts(const QString& text) const;

private:
    int _decimals;
    QRegularExpression _pattern;
};
