/*
 * Edits a certificate time as six two-digit fields: SetValueYMDHNSZ splits the stored text into
 * them, CheckValues refuses OK at the first field outside its range, and GetValueYMDHNSZ joins
 * them back for the property to store.
 */
#include "KXPropDateTime.h"

#include <string>

#include "KXQtText.h"
#include "KXUtils.h"
#include "ui_KXPropDateTime.h"

namespace kx {

namespace {

// A field's number: decimal digits only, so that "+1" or " 1" are refused like any other text.
bool ReadField(const QLineEdit* Edit, int Min, int Max, int& Value) {
    const String text = kxqt::FromQ(Edit->text());
    // At most nine digits keeps std::stoi within a 32-bit int, so "1234567890" is refused here
    // instead of overflowing, while "007" reads as 7.
    if (text.empty() || text.find_first_not_of("0123456789") != String::npos || text.size() > 9) return false;
    Value = std::stoi(text);
    return Value >= Min && Value <= Max;
}

}  // namespace

TKX_DateTimeDialog::TKX_DateTimeDialog(QWidget* Parent)
    : TKX_EditDialog(Parent), ui(std::make_unique<Ui::TKX_DateTimeDialog>()) {
    ui->setupUi(this);
}

TKX_DateTimeDialog::~TKX_DateTimeDialog() = default;

std::vector<TKX_DateTimeDialog::TField> TKX_DateTimeDialog::Fields() const {
    // The field order is the YMDHNS order that both the split and the join rely on.
    return {{ui->EditY, "year", 0, 99},   {ui->EditM, "month", 1, 12},  {ui->EditD, "day", 0, 31},
            {ui->EditH, "hours", 0, 23},  {ui->EditN, "minutes", 0, 59}, {ui->EditS, "seconds", 0, 59}};
}

void TKX_DateTimeDialog::SetValueYMDHNSZ(const String& Text) {
    if (Text.empty()) return;
    int32_t numbers[6];
    if (!StrToYMDHNS(Text, numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5])) {
        ShowDesignError(vcl::Format(sX509InvalidDateTime, {Text}));
        return;
    }
    int i = 0;
    // "%.2d" pads, so a month of 5 is shown as "05".
    for (const TField& field : Fields()) field.Edit->setText(kxqt::ToQ(vcl::Format("%.2d", {numbers[i++]})));
}

String TKX_DateTimeDialog::GetValueYMDHNSZ() const {
    int numbers[6] = {};
    int i = 0;
    // The results are ignored, and an unreadable field stays 0, which is why the value only counts
    // once CheckValues has passed.
    for (const TField& field : Fields()) ReadField(field.Edit, field.Min, field.Max, numbers[i++]);
    return YMDHNSToStr(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]);
}

bool TKX_DateTimeDialog::CheckValues() {
    for (const TField& field : Fields()) {
        int value;
        if (!ReadField(field.Edit, field.Min, field.Max, value))
            return Refuse(ui->PageControl, ui->TabValue, field.Edit,
                          vcl::Format(sInvalidDateTimeField, {field.Word, kxqt::FromQ(field.Edit->text())}));
    }
    return true;
}

void TKX_X509DateTimeProperty::Edit() {
    TKX_DateTimeDialog dialog;
    dialog.setWindowTitle(kxqt::ToQ(vcl::Format("%s - %s", {GetComponent(0)->GetName(), GetName()})));
    dialog.SetValueYMDHNSZ(GetStrValue());
    if (dialog.Execute()) SetStrValue(dialog.GetValueYMDHNSZ());
}

}  // namespace kx
