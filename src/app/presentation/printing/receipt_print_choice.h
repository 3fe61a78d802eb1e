#pragma once

#include <QByteArray>
#include <QFrame>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class UserReport;

// Where one receipt goes: a printer installed here, or a PDF file.
struct ReceiptJob {
    QString printer; // empty: the PDF file
    QString pdfFile;
    int copies = 1;
};

// The printers a receipt can go to and the printing itself. Tests replace both; the defaults are the printers
// installed here (the default printer first) and the receipt's pages printed at their own size (80 mm wide, as long
// as the sale) on the job's printer, or its bytes written to the job's file.
namespace ReceiptOutput {

using Printers = std::function<QStringList()>;
// Throws AppException with the reason when the receipt cannot be printed.
using Print = std::function<void(const QByteArray& pdf, const ReceiptJob& job)>;
void setPrinters(Printers printers); // nullptr: the installed printers again
void setPrint(Print print);          // nullptr: the real printing again
QStringList printers();
void print(const QByteArray& pdf, const ReceiptJob& job);

} // namespace ReceiptOutput

// The print choice of one stored sale's receipt, shown inside the screen that made the sale (never a window of its
// own, so it takes no keyboard from the screen): the sale's number, the printer (or "Save as PDF file" with the
// file's path), the copies, Print and Cancel. It takes the focus only when a person clicks or tabs into it; there
// Enter prints and Escape cancels. Print prints at once, without waiting on any other choice; a failure is told and
// the choice stays for another try. Printed or cancelled (by Cancel or Escape, either told), the choice hides itself,
// keeping its room where it lies, and says so with done(); its holder deletes it when that room may close up. Its rows
// keep their places whatever the printer chosen.
class ReceiptPrintChoice : public QFrame {
    Q_OBJECT
public:
    ReceiptPrintChoice(const QString& voucherNumber, const QByteArray& pdf, UserReport& report, QWidget* parent);

    const QString& voucherNumber() const { return _voucherNumber; }
    QComboBox* printerBox() const { return _printer; }
    QSpinBox* copiesBox() const { return _copies; }
    QLineEdit* fileField() const { return _file; }
    QPushButton* printButton() const { return _print; }
    QPushButton* cancelButton() const { return _cancel; }
    // The job the choice stands at.
    ReceiptJob job() const;

    // The default path of a receipt written as a PDF file: in the user's documents, named after the sale.
    static QString defaultPdfFile(const QString& voucherNumber);
    // The receipts of the sales `voucherNumbers` as a question names them: "the receipt of POS Invoice A",
    // "the receipts of POS Invoice A and B", "… A, B and C"; past ten, the first nine and how many more.
    static QString receiptsOf(const QStringList& voucherNumbers);

signals:
    void done(bool printed);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void print();
    void cancel();
    void finish(bool printed);
    void syncTarget();

    QString _voucherNumber;
    QByteArray _pdf;
    UserReport& _report;
    bool _finished = false;
    QComboBox* _printer = nullptr;
    QSpinBox* _copies = nullptr;
    QLabel* _fileLabel = nullptr;
    QLineEdit* _file = nullptr;
    QPushButton* _print = nullptr;
    QPushButton* _cancel = nullptr;
};
