/*
 * Gives each kind of job voucher its fixed text; a value outside the three cases yields a null
 * string.
 */
#include "model/job_voucher_model.h"

QString toString(JobVoucherType type)
{
    switch (type) {
    case JobVoucherType::materialIssue:
        return QStringLiteral("JobVoucherType.materialIssue");
    case JobVoucherType::materialReturn:
        return QStringLiteral("JobVoucherType.materialReturn");
    case JobVoucherType::labourCharge:
        return QStringLiteral("JobVoucherType.labourCharge");
    }
    return {};
}
