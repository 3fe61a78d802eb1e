#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The kinds of job voucher, in this order.
enum class JobVoucherType { materialIssue, materialReturn, labourCharge };

// "JobVoucherType." followed by the value's name, e.g. "JobVoucherType.labourCharge".
QString toString(JobVoucherType type);

// Print record of one job voucher line.
struct JobVoucherLineItem {
    QString itemCode;
    QString itemName;
    QString unit;
    double quantity = 0;
    double rate = 0;
    double amount = 0;
};

// Print record of a job voucher, filled by the material issue, material return and service charges screens.
struct JobVoucherModel {
    QString voucherNumber;
    JobVoucherType type = JobVoucherType::materialIssue;
    QString jobNumber;  // "PENDING" when no job is chosen
    QString jobTitle;
    QString partyLabel; // the customer's name; the print service fills it from the customer account
    qint64 customerCode = 0;
    QString address;    // "PENDING" until the print service reads the customer account
    QString taxNumber;  // "PENDING" until then
    QString phone;      // "PENDING" until then
    QDateTime date;
    QList<JobVoucherLineItem> lines;
    double totalAmount = 0;
    QString remarks;
    bool preview = false; // printed before posting, under a preview number: the page is marked as a preview
};
