#pragma once

#include "data/reads/product_catalogue.h"
#include "presentation/framework/user_report.h"
#include "presentation/framework/leave_guard.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cmath>
#include <functional>
#include <algorithm>
#include <optional>

// One line of a stock adjustment: a product, its stored quantity when it was picked and the counted one.
struct AdjustmentLine {
    std::optional<qint64> productId;
    QString itemName;
    QString itemCode;
    // Entry mode: the stored stock when the product was picked. View mode: the saved difference, signed
    // (positive for a gain, negative for a loss).
    std::optional<double> systemQty;
    double physicalQty = 0; // the count; 0 in view mode
    double costRate = 0;    // the rate typed for units found (the product's cost until one is typed); view mode: as saved
    double averageCost = 0; // the product's moving-average cost when it was picked; view mode: the rate saved
    // What the line's item cell shows: the item name, or what the user typed there since.
    QString searchText;

    double adjustedQty() const { return std::fabs(physicalQty - systemQty.value_or(0)); }
    // Units missing leave stock at the average cost, whatever rate is typed; units found come in at the rate typed.
    bool isLoss() const { return physicalQty < systemQty.value_or(0); }
    double valuationRate() const { return isLoss() || !(costRate > 0) ? averageCost : costRate; }
    double adjustmentValue() const { return adjustedQty() * valuationRate(); }
};

// State of the stock adjustment screen: the voucher header, the counted lines, the history of saved
// adjustments, a saved adjustment shown read-only (view mode), and the save that posts the count.
// Results are reported through the report its screen hands it (the screen's message bar).
class StockAdjustmentScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    // The reasons offered, in order.
    static const QStringList& reasons();
    // Products whose name, item code or barcode contains the text (lower-cased as typed), in list order, at
    // most 8; none for a text shorter than 2 characters.
    static QList<QVariantMap> matchProducts(const ProductCatalogue& products, const QString& text);
    // A stored narration without its leading "[<reason>] ".
    static QString cleanedNarration(const QString& narration);

    explicit StockAdjustmentScreenState(QObject* parent = nullptr);

    // The clock of the working date (tests set a fixed one).
    void setClock(std::function<QDateTime()> clock) { _clock = std::move(clock); }

    QString dateFieldText() const { return _dateFieldText; }
    QString narration() const { return _narration; }
    QString voucherNumber() const { return _voucherNumber; }
    QString reason() const { return _reason; }
    QString workingDate() const { return _workingDate; }
    int decimalPlaces() const { return _decimalPlaces; }
    QString currencySymbol() const { return _currencySymbol; }
    const QList<AdjustmentLine>& lines() const { return _lines; }
    const QList<QVariantMap>& history() const { return _history; }
    const ProductCatalogue::Shared& products() const { return _products; }
    std::optional<qint64> viewedVoucherId() const { return _viewedVoucherId; }
    bool viewMode() const { return _viewedVoucherId.has_value(); }
    bool historyLoading() const { return _historyLoading; }
    bool saving() const { return _saving; }
    // Save is open in entry mode, while no save runs, and not again after a successful save until New.
    bool canSave() const { return !viewMode() && !_saving && !_posted && !_loadFailed; }
    // The last load failed: nothing it would have read is shown, and SAVE stays off until a load succeeds.
    bool loadFailed() const { return _loadFailed; }
    // A save succeeded and New has not been pressed since.
    bool posted() const { return _posted; }
    // The lines with a product and the typed narration of an adjustment not saved (see LeaveGuard::entries).
    QString unsavedEntries() const
    {
        if (viewMode() || _posted)
            return {};
        const auto picked = std::count_if(_lines.begin(), _lines.end(),
                                          [](const AdjustmentLine& line) { return line.productId.has_value(); });
        return LeaveGuard::entries(picked, !_narration.trimmed().isEmpty());
    }

    void setNarration(const QString& text);
    void setReason(const QString& reason);
    // The day picked in the date picker.
    void pickDate(const QDate& day);
    // The day the date picker opens on: the working date, or today when that is not a date.
    QDate pickerDate() const;

    void _initScreen();
    // The next number, the history, the products and the company's currency, read together: a failure is told once
    // with its reason and shows none of them.
    void _load();
    void _loadVoucher(qint64 voucherId, const QString& voucherNumber, const QString& voucherDate, const QString& narration);
    void _doNew();
    void _doSave();
    void _toast(const QString& message, bool isError = false);
    // The net value of the lines: gains less losses (negative when the stock went down in value), as booked.
    double _totalValue() const;
    // The net value with the currency and its direction: "₹ 218.85 OUTFLOW", "₹ 370.35 INFLOW", "₹ 0.00".
    QString netValueText() const;
    // The stored voucher PRINT prints: the one shown in view mode, else the one this form just posted.
    std::optional<qint64> printableVoucherId() const;
    // The PDF of that voucher and its file name; nothing, with the reason in a message, when it cannot be printed.
    struct PrintedVoucher {
        QByteArray pdf;
        QString fileName;
    };
    std::optional<PrintedVoucher> _printVoucher();
    void _addBlankLine();
    void _removeLine(int index);

    // A product picked in a line's item cell (a products row).
    void pickProduct(int index, const QVariantMap& product);
    // What a line's item cell holds while the user types; the line itself changes only through a pick.
    void setSearchText(int index, const QString& text);
    // A count or rate as typed: digits only for the count, digits and full stops for the rate. Text that is
    // empty or no number sets 0; text with other characters is refused (false) and changes nothing. A rate is
    // taken only on a line that does not count fewer units than are stored (those leave at the average cost).
    bool setPhysicalCount(int index, const QString& text);
    bool setCostRate(int index, const QString& text);
    // Why the last rate typed into a line was refused ("Line 1 (BOLT): the valuation rate ₹ 99.9996 has more than 3
    // decimals."), shown under the lines; empty once a rate is taken or the form is cleared.
    const QString& lineRefusal() const { return _lineRefusal; }
    // Count minus stored quantity in entry mode (none without a stored quantity); the saved difference in view mode.
    std::optional<double> variance(int index) const;
    // Lines that have a product.
    int activeLineCount() const;

signals:
    void formChanged();          // header fields, mode, saving, footer
    void linesReset();           // lines added, removed or replaced
    void lineChanged(int index); // one line's values
    void historyChanged();

private:
    void setSaving(bool saving);
    void setLineRefusal(const QString& refusal);
    QString _lineRefusal;
    // The first product that is on two lines, as "<name> is on lines a and b; …"; empty when none is.
    QString repeatedProductMessage() const;

    QString _dateFieldText;
    QString _narration;
    QString _voucherNumber;
    QString _reason;
    QString _workingDate;
    int _decimalPlaces = 2;
    QString _currencySymbol;
    QList<AdjustmentLine> _lines;
    QList<QVariantMap> _history;
    ProductCatalogue::Shared _products = std::make_shared<const ProductCatalogue>();
    std::optional<qint64> _viewedVoucherId;
    bool _historyLoading = false;
    bool _loadFailed = false;
    bool _saving = false;
    bool _posted = false; // a save succeeded; Save stays closed until New
    std::optional<qint64> _postedVoucherId; // the voucher that save posted
    QString _postedNumber;
    std::function<QDateTime()> _clock = [] { return QDateTime::currentDateTime(); };
};
