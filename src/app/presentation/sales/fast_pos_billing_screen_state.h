#pragma once

#include "data/documents_out/pdf_pos_receipt.h"
#include "data/reads/product_catalogue.h"
#include "presentation/documents/document_desk_core.h"
#include "presentation/framework/user_report.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <functional>

// The state of the point-of-sale counter: the catalogue with its code index (a scan is one lookup), the company
// profile, the basket (the core's lines, one per product), the payment mode, the sale (post, clear, reload, print
// the receipt) and the focus requests for the scan field. The core holds the number preview, the company's tax
// flag, currency and decimals, and the loading state. Messages go to the user report (the shared toasts).
class FastPosBillingScreenState : public DocumentDeskCore, public ReportsToUser {
    Q_OBJECT
public:
    // Hands the receipt's PDF of the stored sale `number` to the printer (the screen's printer or print choice);
    // throws when it cannot be printed.
    using ReceiptPrinter = std::function<void(const QByteArray& pdf, const QString& number)>;

    explicit FastPosBillingScreenState(QObject* parent = nullptr);

    void setReceiptPrinter(ReceiptPrinter printer) { _printer = std::move(printer); }

    // Products, profile and the next number, in one update. A failed read is reported with its reason and keeps
    // nothing read: no product to scan, no number, and no sale until a load succeeds (loadFailed()).
    void _loadPosData();
    bool loadFailed() const { return _loadFailed; }
    // Why the last load failed (empty after a load that succeeded).
    const QString& loadFailure() const { return _loadFailure; }
    // Enter in the scan field: the text is looked up as a barcode or item code (ProductCatalogue::productOfCode). A
    // blank text does nothing (false); otherwise the product goes into the basket, or the code is refused naming it
    // ("Barcode not found", a code several products carry, a price that cannot be billed), and the field is cleared
    // and focused.
    bool _handleBarcodeSubmitted(const QString& submitted);
    // One unit of the catalogue's product into the basket: a further unit on the product's line, or a new line. A
    // product whose price cannot be billed as stored, or a unit beyond its stock, is refused with a message naming the
    // item, and the basket stays as it was. True when the unit went in.
    bool _addItemToCart(int catalogueIndex);
    // F7: the whole last line off the basket.
    void _removeLastEnteredItem();
    // F4 and after every action: the scan field takes the focus.
    void _requestFocus() { emit focusRequested(); }
    // F2: posts the basket, clears it and shows the next number once the sale is stored, then prints the receipt.
    // A basket that the stock no longer covers is refused, as the sales desk refuses it. Does nothing while loading
    // or posting.
    void _executePosSaveAndPrint();
    // F2 or COMPLETE with `scanText` left in the scan field: the text is taken as a scan first and the sale completed
    // with it; a text refused as a scan completes nothing, the refusal naming it, and the basket stays.
    void completeWithScanText(const QString& scanText);
    // Builds the receipt of a posted sale (the posting's result: its number, totals and tax split) and hands it
    // to the printer.
    void _printDirectToThermalPrinter(const QVariantMap& sale, const QList<DocumentLine>& lines);

    QString paymentMode() const { return _paymentMode; }
    // "CASH" or "UPI".
    void setPaymentMode(const QString& mode);
    const QVariantMap& companyProfile() const { return _companyProfile; }
    const ProductCatalogue& products() const { return *_allProducts; }
    // The products scans look in (a load sets them), with their code index.
    void setCatalogue(ProductCatalogue::Shared products);

signals:
    void focusRequested();
    void scanCleared();

private:
    // A code into the basket (one unit of the product it names): empty when it went in, else why not.
    QString takeCode(const QString& code);
    // One unit of the product into the basket: empty when it went in, else why not.
    QString addToCart(int catalogueIndex);
    // The reads of a load, in one update; a failure is reported and marks the counter as not loaded.
    void readPosData();

    ProductCatalogue::Shared _allProducts;
    QVariantMap _companyProfile;
    QString _paymentMode = QStringLiteral("CASH");
    ReceiptPrinter _printer;
    bool _loadFailed = false;
    QString _loadFailure;
};
