/*
 * Edits a hex value in a memo of hex lines: the property hands its text to the dialog and stores
 * GetValue on OK, while the file and Base64 buttons replace or save the memo's content, their kit
 * errors shown by OnClick.
 */
#include "KXPropHexStr.h"

#include "AtomicFile.h"
#include "Base64.h"
#include "KXQtText.h"
#include "KXUtils.h"
#include "SecureRandom.h"
#include "ui_KXPropHexStr.h"

namespace kx {

TKX_HexStrDialog::TKX_HexStrDialog(dsgn::TDesignRegistry& Designer, QWidget* Parent)
    : TKX_EditDialog(Parent), ui(std::make_unique<Ui::TKX_HexStrDialog>()), FDesigner(Designer) {
    ui->setupUi(this);
    OnClick(ui->BtnLoadBinary, [this] { LoadBinaryFile(); });
    OnClick(ui->BtnLoadText, [this] { LoadTextFile(); });
    OnClick(ui->BtnSaveBinary, [this] { SaveBinaryFile(); });
    OnClick(ui->BtnSaveText, [this] { SaveTextFile(); });
    OnClick(ui->BtnDecodeBase64, [this] { DecodeBase64(); });
}

TKX_HexStrDialog::~TKX_HexStrDialog() = default;

void TKX_HexStrDialog::SetValue(const String& HexStr) { kxqt::SetMemoHexLines(ui->MemoValue, HexStr); }

String TKX_HexStrDialog::GetValue() const { return kxqt::GetMemoHex(ui->MemoValue); }

bool TKX_HexStrDialog::CheckValues() {
    vcl::TStringList lines;
    kxqt::GetMemoLines(ui->MemoValue, &lines);
    // Refuse runs only when the lines are not hex, and its false then keeps the dialog open.
    return AreHexLines(&lines) || Refuse(ui->PageControl, ui->TabValue, ui->MemoValue, sHexStrInvalid);
}

String TKX_HexStrDialog::ChooseFile(bool Save) const {
    return FDesigner.ExecuteFileDialog({Save, sAllFilesFilter, String(), String()});
}

void TKX_HexStrDialog::LoadBinaryFile() {
    const String name = ChooseFile(false);
    // An empty name is a cancelled file dialog, so nothing is read.
    if (name.empty()) return;
    vcl::TMemoryStream data;
    data.LoadFromFile(name);
    SetValue(BytesToHexStr(data.GetMemory(), static_cast<int32_t>(data.GetSize())));
}

void TKX_HexStrDialog::LoadTextFile() {
    const String name = ChooseFile(false);
    if (name.empty()) return;
    vcl::TStringList lines;
    lines.LoadFromFile(name);
    kxqt::SetMemoLines(ui->MemoValue, &lines);
}

void TKX_HexStrDialog::SaveBinaryFile() {
    const String name = ChooseFile(true);
    if (name.empty()) return;
    String octets = HexStrToStr(GetValue());
    // The decoded octets are wiped when the scope ends, also when the write raises.
    const vcl::TWipeOnExit wipe(octets);
    vcl::WriteSecretFile(name, octets.data(), octets.size());
}

void TKX_HexStrDialog::SaveTextFile() {
    const String name = ChooseFile(true);
    if (name.empty()) return;
    vcl::TStringList lines;
    kxqt::GetMemoLines(ui->MemoValue, &lines);
    String text = lines.GetText();
    // As with the binary save, the joined text is wiped at scope exit, whether or not the write
    // succeeds.
    const vcl::TWipeOnExit wipe(text);
    vcl::WriteSecretFile(name, text.data(), text.size());
}

void TKX_HexStrDialog::DecodeBase64() {
    vcl::TStringList lines;
    kxqt::GetMemoLines(ui->MemoValue, &lines);
    String text;
    // Trimming and joining drops line breaks and indentation, so a Base64 block spread over many
    // lines reads as one text.
    for (int i = 0; i < lines.GetCount(); ++i) text += vcl::Trim(lines.Get(i));
    SetValue(Base64DecodeString(text));
}

void TKX_HexStrProperty::Edit() {
    TKX_HexStrDialog dialog(Designer());
    dialog.setWindowTitle(kxqt::ToQ(PropertyCaption(GetComponent(0), GetName())));
    dialog.SetValue(GetStrValue());
    // Only OK writes back; Cancel leaves the property unchanged.
    if (dialog.Execute()) SetStrValue(dialog.GetValue());
}

void TKX_OIDStrProperty::SetValue(const String& Value) {
    if (IsValidOIDText(Value))
        SetStrValue(Value);
    else
        ShowDesignError(vcl::Format(sInvalidObjectID, {Value}));
}

}  // namespace kx
