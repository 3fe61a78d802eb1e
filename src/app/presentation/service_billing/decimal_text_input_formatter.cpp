/*
 * Tests the whole text after each edit against one pattern built from the decimal count. With 2
 * decimals "12.", ".5" and "12.34" pass, while "12.345" is refused.
 */
#include "presentation/service_billing/decimal_text_input_formatter.h"

DecimalTextInputFormatter::DecimalTextInputFormatter(int decimals, QObject* parent)
    : QValidator(parent), _decimals(std::max(decimals, 0)),
      _pattern(QStringLiteral("^[0-9]*\\.?[0-9]{0,%1}$").arg(_decimals))
{
}

bool DecimalTextInputFormatter::accepts(const QString& text) const
{
    return text.isEmpty() || _pattern.match(text).hasMatch();
}

QValidator::State DecimalTextInputFormatter::validate(QString& input, int& /*position*/) const
{
    return accepts(input) ? Acceptable : Invalid;
}
