#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// The numbering and print options of one document type: one voucher_sequences row.
struct VoucherConfigurationModel {
    QString voucherType;
    QString prefix;
    qint64 lastCounter = 0;
    int paddingLength = 4;
    std::optional<QString> printTitle;
    std::optional<QString> taxVariation;
    std::optional<QString> partyLabel;
    bool printHeader = false;
    bool printLogo = false;
    std::optional<QString> leftSignatory;
    std::optional<QString> centerSignatory;
    std::optional<QString> rightSignatory;
    std::optional<QString> footerNote;
    bool configurable = false;

    // The fields an edit sets; every field left out of an edit is none (texts) or zero/off.
    struct Edit {
        std::optional<QString> centerSignatory = std::nullopt;
        std::optional<QString> footerNote = std::nullopt;
        qint64 lastCounter = 0;
        std::optional<QString> leftSignatory = std::nullopt;
        int paddingLength = 0;
        QString prefix = QString();
        bool printHeader = false;
        bool printLogo = false;
        std::optional<QString> partyLabel = std::nullopt;
        std::optional<QString> taxVariation = std::nullopt;
        std::optional<QString> printTitle = std::nullopt;
        std::optional<QString> rightSignatory = std::nullopt;
    };

    // Reads a row; throws AppException when voucher_type or prefix is not text, or a counter not an integer.
    static VoucherConfigurationModel fromMap(const QVariantMap& row);
    // All 14 columns by name: flags as 1/0, absent texts as NULL.
    QVariantMap toMap() const;
    // A new model with this one's voucher type and configurable flag and every other field from the edit.
    VoucherConfigurationModel copyWith(const Edit& edit) const;

    // The title a document of this type prints: with tax the tax variation when one is set, then the print title;
    // without a configured title (absent or blank) the standard title of the type.
    QString titleFor(bool taxed) const;
    // A taxed sales or service invoice is a "TAX INVOICE"; any other document prints its name ("SALES INVOICE",
    // "PURCHASE INVOICE", "DELIVERY ORDER"; a type the program does not name prints its code with blanks).
    static QString standardTitle(const QString& voucherType, bool taxed);
};
