/*
 * Converts a voucher settings row to and from a model and works out the title a document prints.
 * fromMap reads the row through small readers: type, prefix and the two numbers must be present
 * with the right type, while the other texts may be null and the flags fall back to off. toMap
 * writes the same columns back, copyWith builds the model that an edit results in, and titleFor
 * turns to standardTitle when no title is configured.
 */
#include "model/voucher_configuration_model.h"

#include "core/app_exception.h"

#include <QHash>

namespace {

QString requiredText(const QVariantMap& row, const char* column)
{
    const QVariant value = row.value(QLatin1String(column));
    if (value.isNull() || value.typeId() != QMetaType::QString)
        throw AppException(QStringLiteral("Voucher configuration: %1 must be text.").arg(QLatin1String(column)));
    return value.toString();
}

qint64 requiredInteger(const QVariantMap& row, const char* column)
{
    const QVariant value = row.value(QLatin1String(column));
    // A null value can still carry a type, so it is mapped to UnknownType first; otherwise a null
    // integer would be read as 0. Doubles and digits held as text also reach the default branch
    // and throw.
    switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    default:
        throw AppException(QStringLiteral("Voucher configuration: %1 must be an integer.").arg(QLatin1String(column)));
    }
}

std::optional<QString> optionalText(const QVariantMap& row, const char* column)
{
    const QVariant value = row.value(QLatin1String(column));
    // Null, which a missing column also gives, is the one case of none: an empty text stays an
    // empty text, and toMap writes it back as such.
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

bool flag(const QVariantMap& row, const char* column)
{
    const QVariant value = row.value(QLatin1String(column));
    // Exactly 1 is on; null, a missing column, 0 and 2 all read as off, without an exception.
    return !value.isNull() && value.toLongLong() == 1;
}

QVariant textOrNull(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

VoucherConfigurationModel VoucherConfigurationModel::fromMap(const QVariantMap& row)
{
    VoucherConfigurationModel model;
    model.voucherType = requiredText(row, "voucher_type");
    model.prefix = requiredText(row, "prefix");
    model.lastCounter = requiredInteger(row, "last_counter");
    model.paddingLength = static_cast<int>(requiredInteger(row, "padding_length"));
    model.printTitle = optionalText(row, "print_title");
    model.taxVariation = optionalText(row, "tax_variation");
    model.partyLabel = optionalText(row, "party_label");
    model.printHeader = flag(row, "print_header");
    model.printLogo = flag(row, "print_logo");
    model.leftSignatory = optionalText(row, "left_signatory");
    model.centerSignatory = optionalText(row, "center_signatory");
    model.rightSignatory = optionalText(row, "right_signatory");
    model.footerNote = optionalText(row, "footer_note");
    model.configurable = flag(row, "configurable");
    return model;
}

QVariantMap VoucherConfigurationModel::toMap() const
{
    return {
        {"voucher_type", voucherType},
        {"prefix", prefix},
        {"last_counter", lastCounter},
        {"padding_length", paddingLength},
        {"print_title", textOrNull(printTitle)},
        {"tax_variation", textOrNull(taxVariation)},
        {"party_label", textOrNull(partyLabel)},
        {"print_header", printHeader ? 1 : 0},
        {"print_logo", printLogo ? 1 : 0},
        {"left_signatory", textOrNull(leftSignatory)},
        {"center_signatory", textOrNull(centerSignatory)},
        {"right_signatory", textOrNull(rightSignatory)},
        {"footer_note", textOrNull(footerNote)},
        {"configurable", configurable ? 1 : 0},
    };
}

VoucherConfigurationModel VoucherConfigurationModel::copyWith(const Edit& edit) const
{
    // Starts from a blank model, not from this one, so a caller who changes one field must pass
    // the current values of the others too: an Edit holding just a prefix sets lastCounter and
    // paddingLength to 0 and clears the optional texts.
    VoucherConfigurationModel model;
    model.voucherType = voucherType;
    model.configurable = configurable;
    model.prefix = edit.prefix;
    model.lastCounter = edit.lastCounter;
    model.paddingLength = edit.paddingLength;
    model.printTitle = edit.printTitle;
    model.taxVariation = edit.taxVariation;
    model.partyLabel = edit.partyLabel;
    model.printHeader = edit.printHeader;
    model.printLogo = edit.printLogo;
    model.leftSignatory = edit.leftSignatory;
    model.centerSignatory = edit.centerSignatory;
    model.rightSignatory = edit.rightSignatory;
    model.footerNote = edit.footerNote;
    return model;
}

QString VoucherConfigurationModel::titleFor(bool taxed) const
{
    // Blanks alone count as no title. With the print title "Bill" and no tax variation, a taxed
    // sales invoice prints "Bill", since the standard "TAX INVOICE" comes after both configured
    // texts.
    const auto configured = [](const std::optional<QString>& text) { return text ? text->trimmed() : QString(); };
    if (taxed && !configured(taxVariation).isEmpty())
        return configured(taxVariation);
    if (!configured(printTitle).isEmpty())
        return configured(printTitle);
    return standardTitle(voucherType, taxed);
}

QString VoucherConfigurationModel::standardTitle(const QString& voucherType, bool taxed)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("SALES_INVOICE"), QStringLiteral("SALES INVOICE")},
        {QStringLiteral("SERVICE_INVOICE"), QStringLiteral("SERVICE INVOICE")},
        {QStringLiteral("PURCHASE_BILL"), QStringLiteral("PURCHASE INVOICE")},
        {QStringLiteral("PURCHASE_INVOICE"), QStringLiteral("PURCHASE INVOICE")},
        {QStringLiteral("SALES_RETURN"), QStringLiteral("SALES RETURN")},
        {QStringLiteral("PURCHASE_RETURN"), QStringLiteral("PURCHASE RETURN")},
        {QStringLiteral("QUOTATION"), QStringLiteral("QUOTATION")},
        {QStringLiteral("SERVICE_QUOTATION"), QStringLiteral("SERVICE QUOTATION")},
        {QStringLiteral("DELIVERY_ORDER"), QStringLiteral("DELIVERY ORDER")},
        {QStringLiteral("SERVICE_DELIVERY_ORDER"), QStringLiteral("SERVICE DELIVERY ORDER")},
        {QStringLiteral("PURCHASE_ORDER"), QStringLiteral("PURCHASE ORDER")},
    };
    const QString type = voucherType.trimmed().toUpper();
    // Tested before the table, which holds the untaxed names of these two types.
    if (taxed && (type == QLatin1String("SALES_INVOICE") || type == QLatin1String("SERVICE_INVOICE")))
        return QStringLiteral("TAX INVOICE");
    const auto named = names.constFind(type);
    // A type outside the table, such as STOCK_JOURNAL, prints as STOCK JOURNAL. The copy is needed
    // because replace changes the string it is called on and type is const.
    return named != names.cend() ? *named : QString(type).replace(QLatin1Char('_'), QLatin1Char(' '));
}
