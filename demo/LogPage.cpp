#include "LogPage.h"

#include <QCoreApplication>

#include "DemoText.h"
#include "KXSymmCryptography.h"
#include "TypInfo.h"
#include "fmain.h"
#include "ui_LogPage.h"

namespace demo {

namespace {

enum class TEventShape { Notify, Block, ValidateKey };

// The logged events; a line's text is the event's name without "On".
struct TLoggedEvent {
    const char* Name;
    TEventShape Shape;
};

const TLoggedEvent kLoggedEvents[] = {
    {"OnBeforeEncrypt", TEventShape::Notify},      {"OnAfterEncrypt", TEventShape::Notify},
    {"OnBeforeDecrypt", TEventShape::Notify},      {"OnAfterDecrypt", TEventShape::Notify},
    {"OnBeforeEncryptBlock", TEventShape::Block},  {"OnAfterEncryptBlock", TEventShape::Block},
    {"OnBeforeDecryptBlock", TEventShape::Block},  {"OnAfterDecryptBlock", TEventShape::Block},
    {"OnBeforeGenKeys", TEventShape::Notify},      {"OnAfterGenKeys", TEventShape::Notify},
    {"OnBeforeLoadKeys", TEventShape::Notify},     {"OnAfterLoadKeys", TEventShape::Notify},
    {"OnBeforeSaveKeys", TEventShape::Notify},     {"OnAfterSaveKeys", TEventShape::Notify},
    {"OnChangeKey", TEventShape::Notify},          {"OnChangeInitVector", TEventShape::Notify},
    {"OnPostValidateKey", TEventShape::ValidateKey},
    {"OnBeforeCalcDigest", TEventShape::Notify},   {"OnAfterCalcDigest", TEventShape::Notify},
    {"OnBeforeEncode", TEventShape::Notify},       {"OnAfterEncode", TEventShape::Notify},
    {"OnBeforeDecode", TEventShape::Notify},       {"OnAfterDecode", TEventShape::Notify},
};

}  // namespace

TLogPage::TLogPage(TForm1& Form) : ui(std::make_unique<Ui::TabSheet3>()), FForm(Form), FData(Form.Data()) {
    ui->setupUi(this);
    UseFixedPitch(ui->MemoLog);
    ui->MemoLog->setMaximumBlockCount(MaxLogLines);
    FForm.OnClick(ui->tbClearLog, [this] { tbClearLogClick(); });
    FForm.OnClick(ui->cbLogBlocks, [this] { cbLogBlocksClick(); });
    AttachEvents(false, true);
}

TLogPage::~TLogPage() {
    AttachEvents(false, false);
    AttachEvents(true, false);
}

void TLogPage::tbClearLogClick() { ui->MemoLog->clear(); }

void TLogPage::cbLogBlocksClick() { AttachEvents(true, ui->cbLogBlocks->isChecked()); }

void TLogPage::LogEvent(vcl::TObject* Sender, const vcl::String& EventText) {
    auto* component = dynamic_cast<vcl::TComponent*>(Sender);
    const String name = component != nullptr ? ShortName(component) : String();
    const QString line = ToQ(name + ": " + EventText);
    // Events of a key generation arrive on its worker thread; the memo is written on the window's.
    QMetaObject::invokeMethod(this, [this, line] { ui->MemoLog->appendPlainText(line); });
}

void TLogPage::AttachEvents(bool Blocks, bool Attach) {
    for (const TLoggedEvent& event : kLoggedEvents) {
        if ((event.Shape == TEventShape::Block) != Blocks) continue;
        const String text = String(event.Name).substr(2);
        for (int i = 0; i < FData.GetComponentCount(); ++i) {
            vcl::TComponent* component = FData.GetComponent(i);
            const vcl::TPropInfo* prop = vcl::GetPropInfo(component, event.Name);
            if (prop == nullptr || prop->Kind != vcl::pkEvent) continue;
            if (!Attach) {
                prop->ClearEvent(component);
                continue;
            }
            switch (event.Shape) {
                case TEventShape::Notify:
                    prop->SetEvent(component, vcl::TNotifyEvent([this, text](vcl::TObject* Sender) {
                                       LogEvent(Sender, text);
                                   }));
                    break;
                case TEventShape::Block:
                    // Long runs keep the window responsive.
                    prop->SetEvent(component, kx::TCipherBlockEvent([this, text](vcl::TObject* Sender, void*,
                                                                                 uint32_t, uint32_t) {
                                       LogEvent(Sender, text);
                                       QCoreApplication::processEvents();
                                   }));
                    break;
                case TEventShape::ValidateKey:
                    prop->SetEvent(component, kx::TValidateKeyEvent([this, text](vcl::TObject* Sender, const void*,
                                                                                 int32_t, bool&) {
                                       LogEvent(Sender, text);
                                   }));
                    break;
            }
        }
    }
}

}  // namespace demo
