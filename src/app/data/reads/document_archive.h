#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Reads of the stored trading, stock and service documents (inventory_vouchers) for the document history viewer.
// It writes nothing.
namespace DocumentArchive {

// A stored document with its party account's name, phone and region. A column that may be null is a QVariant.
struct Document {
    qint64 id = 0;
    QVariant voucherNumber;
    QString voucherType;
    QVariant voucherDate;
    QVariant paymentMode;
    // The stored figures, nothing where one is not stored or cannot be read (shown as "—").
    std::optional<double> totalAmount;
    std::optional<double> cgstTotal;
    std::optional<double> sgstTotal;
    std::optional<double> igstTotal;
    std::optional<double> vatTotal;
    std::optional<double> discountAmount; // the discount taken off the lines before tax
    QVariant partyCode;
    QVariant jobId;
    QVariant partyName;
    QVariant partyPhone;
    QVariant partyState;
    QString partyAccountType; // the party account's type ("CASH" and "BANK" hold money); empty without one

    // The party is the cash or a bank account: the money moved there at once, and the document has no party of its
    // own.
    bool partyHoldsMoney() const;
    // Whether a figure above could not be read.
    bool hasUnreadFigure() const;
};

// A document's line as the viewer shows it: an item line (quantity without its sign, the product's unit) or a
// service line (cost head, quantity with its sign, unit "SERVICE", its own amount).
struct DisplayLine {
    QString name;
    QString costHead;           // service lines: "GENERAL" when none
    // The stored figures, nothing where one cannot be read (shown as "—").
    std::optional<double> qty;
    QString unit;
    std::optional<double> price;
    std::optional<double> amount; // service lines: the line's amount, or qty × price when it stores none
    std::optional<double> taxPercent;
    int stockMultiplier = 0;      // item lines: +1 stock in, -1 stock out
    bool service = false;
    // The line's amount: a service line's own, else qty × price; nothing when a figure it needs cannot be read.
    std::optional<double> total() const;
    // Whether a figure the line shows could not be read.
    bool hasUnreadFigure() const;
};

// The lines, party account and job card of one document.
struct Details {
    QList<DisplayLine> lines;
    bool hasUnreadFigure() const;
    std::optional<QVariantMap> party;
    std::optional<QVariantMap> jobCard;
};

// "SERVICE_QUOTATION", "SERVICE_DELIVERY_ORDER" or "SERVICE_INVOICE", in any case.
bool isServiceDocument(const QString& voucherType);
// "STOCK_ADJUSTMENT", in any case: no party and no tax; its lines are gains and losses of stock.
bool isStockAdjustment(const QString& voucherType);
// "LABOUR", in any case: labour charged to a job card, with service lines and no party or payment of its own.
bool isLabourVoucher(const QString& voucherType);

// Up to `limit` documents of the days from..to (both included), newest stored first (by id), after `beforeId`
// when given. A document dated by a text that starts with no ISO date is in every period; one without a date in
// none.
QList<Document> documents(const QDate& from, const QDate& to, std::optional<qint64> beforeId, int limit);

// The document's lines (service lines for a service document or a labour voucher, else its items), its party
// account and, for a service document or a labour voucher, its job card.
Details details(const Document& document);

} // namespace DocumentArchive
